// Arbitrary bytes as a quota library file (.dek), as they come and with the table
// image's length and checksum made to fit: refused with QuotaFileError, or read into
// entries that the tree holds each once, that the quick search lists without a
// chapter, that the writer writes back unchanged, and whose JSON document reads back
// to the same library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "data/field.h"
#include "quota/price_list.h"
#include "quota/quick_list.h"
#include "quota/quota_file.h"
#include "quota/quota_tree.h"

using namespace takeoff::quota;

namespace {

// The input with its length field set to the rest of the input and the image's last
// four bytes replaced by the checksum of the bytes before them.
std::string Resealed(std::string_view in) {
  std::string out(in.substr(0, in.size() - 4));
  const auto n = static_cast<std::uint32_t>(in.size() - kHeaderBytes);
  for (int i = 0; i < 4; ++i) out[12 + static_cast<std::size_t>(i)] = static_cast<char>(n >> (8 * i));
  const std::string_view image = std::string_view(out).substr(kHeaderBytes);
  const auto crc = static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(image.data()), static_cast<uInt>(image.size())));
  for (int i = 0; i < 4; ++i) out += static_cast<char>(crc >> (8 * i));
  return out;
}

bool FitsTheTable(const QuotaEntry& e) {
  return e.deNumber.size() <= 12 && e.fxname.size() <= 96 && e.danw.size() <= 10;
}

void CheckTree(const std::vector<QuotaEntry>& entries) {
  const QuotaTree tree = BuildQuotaTree(entries, "root");
  if (tree.Empty() || tree.Size() > static_cast<int>(entries.size()) + 1) std::abort();
  for (int i = 1; i < tree.Size(); ++i) {
    const QuotaTreeNode& node = tree.Node(i);
    if (node.Parent < 0 || node.Parent >= i) std::abort();  // depth first: parents come first
    if (tree.Node(node.Parent).Id > kMaxParentId && node.Parent != 0) std::abort();
    int seen = 0;
    for (int c : tree.Node(node.Parent).Children) seen += c == i;
    if (seen != 1) std::abort();
  }
  if (tree.LastTopLevel() >= tree.Size()) std::abort();
}

void CheckQuickLines(const std::vector<QuotaEntry>& entries) {
  std::size_t items = 0;
  for (const QuotaEntry& e : entries) items += e.deNumber.empty() || e.deNumber.front() != '*';
  if (QuotaQuickLines(entries, "").size() != items) std::abort();
  std::vector<std::string> patterns = {"1", "hnt", "?-1", "4-1"};
  if (!entries.empty()) patterns.push_back(entries.front().deNumber.substr(0, 4));
  for (const std::string& p : patterns)
    if (QuotaQuickLines(entries, p).size() > items) std::abort();
}

void Check(std::string_view in) {
  QuotaFile file;
  std::vector<QuotaEntry> entries;
  try {
    file = ParseQuotaFile(in);
    entries = DecodeQuotaTable(file.Image);
  } catch (const QuotaFileError&) {
    return;
  }
  CheckTree(entries);
  CheckQuickLines(entries);

  // The container writes back as it was read (but for a raised LastOwnItemId).
  const std::string again = EncodeQuotaFile(file);
  if (again.size() != kHeaderBytes + file.Image.size() || again.substr(8) != in.substr(8, again.size() - 8) ||
      again.substr(0, 4) != in.substr(0, 4))
    std::abort();

  // The entries write and read back unchanged, unless a text is wider than its field.
  bool fits = true;
  for (const QuotaEntry& e : entries) fits = fits && FitsTheTable(e);
  std::string image;
  try {
    image = EncodeQuotaTable(entries);
  } catch (const takeoff::data::TableError&) {
    if (fits) std::abort();
    return;
  }
  if (!fits) std::abort();
  try {
    if (DecodeQuotaTable(image) != entries) std::abort();
  } catch (const QuotaFileError&) {
    std::abort();
  }

  // Its JSON document builds the same library when every text is code page 936.
  const PriceList list{file.Header, entries};
  int unconvertible = 0;
  const std::string json = PriceListToJson(list, &unconvertible);
  if (unconvertible > 0) return;
  try {
    const PriceList back = PriceListFromJson(json);
    if (!(back.Header == list.Header) || back.Entries != list.Entries) std::abort();
  } catch (const PriceListError&) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  Check(in);
  if (size >= kHeaderBytes + 4) Check(Resealed(in));
  return 0;
}
