/*
 * Reads and writes the library container: a signed 32-bit little-endian length, that many bytes of
 * table image, then CR LF-ended group names. ParseLibraryFile and EncodeLibraryFile convert
 * between these bytes and LibraryFile. LoadLibraryFile reads a path, checks that the image
 * decodes, then loads it into a data::Table, through the table's working file when it has one, and
 * only then replaces the groups. SaveLibraryFile reads the table image back from the working file
 * and writes the encoded container to the target path.
 */
#include "formulas/library_file.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "data/table.h"
#include "data/table_storage.h"
#include "text/gbk.h"
#include "text/paths.h"

namespace takeoff::formulas {
namespace {

std::int32_t I32(std::string_view b) {
  // Little-endian: byte 0 is least significant, and each byte goes through unsigned char so high
  // bytes do not sign-extend; e.g. bytes 10 00 00 00 give 16. The caller ensures at least four
  // bytes.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(b[0])) |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(b[1])) << 8 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(b[2])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(b[3])) << 24);
}

// The group list: lines ended by CR LF; a last line without its end counts too, and
// an empty rest gives no group.
std::vector<std::string> SplitGroups(std::string_view rest) {
  std::vector<std::string> groups;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    // With no CR LF left, substr(0, npos) takes the whole rest as the last group.
    groups.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    // Skips the name and its two-byte end; a rest ending in CR LF then becomes empty, so no
    // trailing empty group is added.
    rest.remove_prefix(end + 2);
  }
  return groups;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(text::NativePath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  // Only badbit is taken as a read failure.
  return !in.bad();
}

}  // namespace

LibraryFile ParseLibraryFile(std::string_view bytes) {
  if (bytes.size() < 4) throw LibraryFileError(text::Gbk("公式库文件太短"));
  const std::int32_t n = I32(bytes);
  // A negative n is refused, and n must fit in what follows the 4-byte header; e.g. a 20-byte file
  // allows n up to 16. The size was checked above, so the subtraction cannot wrap.
  if (n < 0 || static_cast<std::size_t>(n) > bytes.size() - 4)
    throw LibraryFileError(text::Gbk("公式库文件的表长度超出文件"));
  LibraryFile file;
  file.Image = std::string(bytes.substr(4, static_cast<std::size_t>(n)));
  // Everything after the image is group text; an n equal to the remaining size gives no groups.
  file.Groups = SplitGroups(bytes.substr(4 + static_cast<std::size_t>(n)));
  return file;
}

std::string EncodeLibraryFile(const LibraryFile& file) {
  // The length must fit the signed field that ParseLibraryFile reads back.
  if (file.Image.size() > static_cast<std::size_t>(INT32_MAX)) throw LibraryFileError(text::Gbk("公式库的表太大"));
  const auto n = static_cast<std::uint32_t>(file.Image.size());
  std::string out;
  // Least significant byte first, the inverse of I32.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  out += file.Image;
  // Every group, the last one included, gets its CR LF, which SplitGroups strips again.
  for (const std::string& g : file.Groups) out.append(g).append("\r\n");
  return out;
}

bool LoadLibraryFile(const std::string& path, data::Table& table, std::vector<std::string>& groups) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return false;
  try {
    LibraryFile file = ParseLibraryFile(bytes);
    data::DecodeTable(file.Image);  // a damaged image fails here, before anything changes
    table.Close();
    // A table with a working file is reloaded from that file after it is rewritten with the image;
    // otherwise the table loads the bytes directly.
    if (!table.FileName().empty()) {
      data::WriteTableFile(table.FileName(), file.Image);
      table.LoadFromFile();
    } else {
      table.LoadFromBytes(file.Image);
    }
    groups = std::move(file.Groups);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SaveLibraryFile(const std::string& targetPath, const std::string& workingFile,
                     const std::vector<std::string>& groups) {
  try {
    LibraryFile file{data::ReadTableFile(workingFile), groups};
    // ReplaceFileContents returns 0 on success.
    return text::ReplaceFileContents(text::NativePath(targetPath), EncodeLibraryFile(file)) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace takeoff::formulas
