/*
 * Reads and writes small line-based files as raw bytes, without converting their code page 936
 * text. ReadLines splits the whole file on CR, LF or CR LF. WriteLines joins the lines with CR LF
 * and writes them through ReplaceFileContents.
 */
#include "text/line_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "text/paths.h"

namespace takeoff::text {

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // CR LF counts as one line end, while CR CR yields an empty line between.
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A final line without an end is kept, but a file that ends in a line end adds no empty last
  // line.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string bytes;
  for (const std::string& l : lines) bytes.append(l).append("\r\n");
  // Through a temporary file: a failed write leaves the old list as it was.
  return ReplaceFileContents(file, bytes) == 0;
}

}  // namespace takeoff::text
