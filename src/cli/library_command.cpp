// takeoff-cli library: formula libraries (.gsk, .mck) and template export files (.tgs)
// as readable JSON, and built from it.
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "cli/cli_json.h"
#include "cli/cli_support.h"
#include "data/field.h"
#include "formulas/library_file.h"
#include "formulas/library_json.h"
#include "formulas/template_export.h"
#include "text/gbk.h"
#include "text/paths.h"

namespace takeoff::cli {
namespace {

using text::Gbk;

// Compares the tail in ASCII upper case, so ".TGS" and ".tgs" both match.
bool EndsWithNoCase(std::string_view s, std::string_view end) {
  if (s.size() < end.size()) return false;
  return text::UpperAscii(s.substr(s.size() - end.size())) == text::UpperAscii(end);
}

// Reads the file as raw bytes; the error names the argument as typed, not the converted path.
std::optional<std::string> ReadWhole(const char* arg, const std::string& gbkPath) {
  std::ifstream in(text::NativePath(gbkPath), std::ios::binary);
  if (!in) {
    std::cerr << "error: " << Utf8(Gbk("无法读取")) << arg << '\n';
    return std::nullopt;
  }
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Dump(int argc, char** argv) {
  if (argc != 1) throw UsageError("usage: library dump FILE.gsk|FILE.mck|FILE.tgs");
  const std::string path = ArgToGbk(argv[0], "library dump");
  const std::optional<std::string> bytes = ReadWhole(argv[0], path);
  if (!bytes) return 1;
  formulas::LibraryDocument doc;
  try {
    // The extension alone picks the reader: .tgs reads a template file, and anything else is read
    // as a library container.
    doc = EndsWithNoCase(path, ".tgs") ? formulas::ReadTemplateFile(*bytes) : formulas::ReadLibraryContainer(*bytes);
  } catch (const formulas::LibraryFileError& e) {
    std::cerr << "error: " << ShowText(e.what()) << '\n';
    return 1;
  } catch (const formulas::TemplateExportError& e) {
    std::cerr << "error: " << ShowText(e.what()) << '\n';
    return 1;
  } catch (const data::TableError& e) {
    std::cerr << "error: " << ShowText(e.what()) << '\n';
    return 1;
  }
  int unconvertible = 0, reshaped = 0;
  // The JSON still goes to standard output when warnings follow: the counters give texts shown as
  // U+FFFD and shapes whose bytes a rebuild would change.
  std::cout << formulas::LibraryToJson(doc, &unconvertible, &reshaped);
  if (unconvertible > 0)
    std::cerr << "warning: " << unconvertible
              << Utf8(Gbk("处文字不是代码页936的文字，显示为U+FFFD；这样的文档不能原样重建公式库")) << '\n';
  if (reshaped > 0)
    std::cerr << "warning: " << reshaped << Utf8(Gbk("个图形的字节不是标准写法，重建后的字节会不同")) << '\n';
  return 0;
}

int Build(int argc, char** argv) {
  if (argc != 2) throw UsageError("usage: library build IN.json OUT.gsk|OUT.mck|OUT.tgs");
  const std::string in = ArgToGbk(argv[0], "library build");
  const std::string out = ArgToGbk(argv[1], "library build");
  const std::optional<std::string> json = ReadWhole(argv[0], in);
  if (!json) return 1;
  // The output extension decides the format; a template file holds one template, so a document
  // with any other count is refused through the same issue path as JSON errors.
  const bool tgs = EndsWithNoCase(out, ".tgs");
  std::string bytes;
  try {
    const formulas::LibraryDocument doc = formulas::LibraryFromJson(*json);
    if (tgs && doc.Templates.size() != 1)
      throw formulas::LibraryJsonError({Gbk("模板文件只能有一个模板，文档有") + std::to_string(doc.Templates.size()) +
                                        Gbk("个")});
    // front() relies on the check above having proved there is exactly one template.
    bytes = tgs ? formulas::WriteTemplateFile(doc.Templates.front()) : formulas::WriteLibraryContainer(doc);
  } catch (const formulas::LibraryJsonError& e) {
    // Each issue is printed on its own line, then one total line with the issue count and what was
    // not written.
    for (const std::string& issue : e.Issues()) std::cerr << "error: " << ShowText(issue) << '\n';
    const char* what = tgs ? "处错误，没有写入模板文件" : "处错误，没有写入公式库";
    std::cerr << "error: " << Utf8(Gbk("共") + std::to_string(e.Issues().size()) + Gbk(what)) << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "error: " << ShowText(e.what()) << '\n';
    return 1;
  }
  // The file is only touched once the whole document has been built; a nonzero return from
  // ReplaceFileContents is a failed write.
  if (text::ReplaceFileContents(text::NativePath(out), bytes) != 0) {
    std::cerr << "error: " << Utf8(Gbk("无法写入")) << argv[1] << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

// argv[0] is the subcommand; its handler gets the remaining arguments shifted by one, so its argc
// counts only them.
int RunLibrary(int argc, char** argv) {
  if (argc < 1) throw UsageError("library needs a SUBCOMMAND: dump or build");
  const std::string command = argv[0];
  if (command == "dump") return Dump(argc - 1, argv + 1);
  if (command == "build") return Build(argc - 1, argv + 1);
  throw UsageError("unknown library command: " + command);
}

}  // namespace takeoff::cli
