// takeoff-cli quota: quota libraries (.dek) as JSON, built from a JSON or CSV price
// list, and the quick search over them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_json.h"
#include "cli/cli_support.h"
#include "quota/price_list.h"
#include "quota/quick_list.h"
#include "quota/quota_file.h"
#include "quota/quota_library.h"
#include "text/gbk.h"
#include "text/paths.h"

namespace takeoff::cli {
namespace {

using text::Gbk;

// The message the program shows for a library it cannot read.

// The library at `arg`, or nothing after its message on standard error: the
// program's message for a damaged file, the reason for one that is not there.
std::optional<quota::PriceList> OpenLibrary(const char* arg) {
  const std::string path = ArgToGbk(arg, "quota");
  quota::PriceList list;
  try {
    quota::QuotaFile file = quota::ReadQuotaFile(path);
    list.Header = file.Header;
    list.Entries = quota::DecodeQuotaTable(file.Image);
  } catch (const quota::QuotaFileError& e) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(text::NativePath(path), ec))
      std::cerr << "error: " << ShowText(quota::DamagedLibraryMessage()) << "\n  " << ShowText(e.what()) << '\n';
    else
      std::cerr << "error: " << ShowText(e.what()) << '\n';
    return std::nullopt;
  }
  return list;
}

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  if (s.size() < end.size()) return false;
  return text::UpperAscii(s.substr(s.size() - end.size())) == text::UpperAscii(end);
}

// A price list is JSON by its extension, else CSV by its extension, else JSON when its
// first character (after a byte order mark and white space) is "{".
bool IsJson(std::string_view path, std::string_view bytes) {
  if (EndsWithNoCase(path, ".json")) return true;
  if (EndsWithNoCase(path, ".csv")) return false;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '{';
}

int Dump(int argc, char** argv) {
  if (argc != 1) throw UsageError("usage: quota dump FILE.dek");
  const std::optional<quota::PriceList> list = OpenLibrary(argv[0]);
  if (!list) return 1;
  int unconvertible = 0;
  std::cout << quota::PriceListToJson(*list, &unconvertible);
  if (unconvertible > 0)
    std::cerr << "warning: " << unconvertible
              << Utf8(Gbk("处文字不是代码页936的文字，显示为U+FFFD；这样的文档不能原样重建定额库")) << '\n';
  return 0;
}

int Build(int argc, char** argv) {
  if (argc != 2) throw UsageError("usage: quota build IN.json|IN.csv OUT.dek");
  const std::string out = ArgToGbk(argv[1], "quota build");
  std::ifstream in(argv[0], std::ios::binary);
  if (!in) {
    std::cerr << "error: " << Utf8(Gbk("无法读取")) << argv[0] << '\n';
    return 1;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  quota::PriceList list;
  try {
    list = IsJson(argv[0], bytes) ? quota::PriceListFromJson(bytes) : quota::PriceListFromCsv(bytes);
  } catch (const quota::PriceListError& e) {
    for (const quota::PriceListIssue& issue : e.Issues()) std::cerr << "error: " << ShowText(issue.Message) << '\n';
    std::cerr << "error: " << Utf8(Gbk("共") + std::to_string(e.Issues().size()) + Gbk("处错误，没有写入定额库"))
              << '\n';
    return 1;
  }
  try {
    quota::WriteQuotaFile(out, quota::ToQuotaFile(list));
  } catch (const quota::QuotaFileError& e) {
    std::cerr << "error: " << ShowText(e.what()) << '\n';
    return 1;
  }
  return 0;
}

int Search(int argc, char** argv) {
  if (argc != 2) throw UsageError("usage: quota search FILE.dek PATTERN");
  const std::string pattern = ArgToGbk(argv[1], "quota search");
  std::optional<quota::PriceList> list = OpenLibrary(argv[0]);
  if (!list) return 1;
  // In id order, as the program holds the library it loaded.
  std::stable_sort(list->Entries.begin(), list->Entries.end(),
                   [](const quota::QuotaEntry& a, const quota::QuotaEntry& b) { return a.id < b.id; });
  for (const std::string& line : quota::QuotaQuickLines(list->Entries, pattern)) std::cout << ShowText(line) << '\n';
  return 0;
}

}  // namespace

int RunQuota(int argc, char** argv) {
  if (argc < 1) throw UsageError("quota needs a SUBCOMMAND: dump, build or search");
  const std::string command = argv[0];
  if (command == "dump") return Dump(argc - 1, argv + 1);
  if (command == "build") return Build(argc - 1, argv + 1);
  if (command == "search") return Search(argc - 1, argv + 1);
  throw UsageError("unknown quota command: " + command);
}

}  // namespace takeoff::cli
