// Arbitrary bytes as a CSV price list and as a JSON one: refused with PriceListError
// (every refusal with its message), or read into a list that the library writer
// takes and the reader reads back unchanged. A CSV list numbers its chapters below
// the first item id and its items from there, and ends with its supplementary chapter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quota/price_list.h"
#include "quota/quota_file.h"
#include "quota/quota_tree.h"
#include "text/gbk.h"

using namespace takeoff::quota;

namespace {

bool IsChapter(const QuotaEntry& e) { return !e.deNumber.empty() && e.deNumber.front() == '*'; }

void WritesAndReadsBack(const PriceList& list) {
  QuotaHeader expected = list.Header;  // read back as the reader raises it
  if (expected.LastOwnItemId < kOwnItemIdBase) expected.LastOwnItemId = kOwnItemIdBase;
  try {
    const QuotaFile file = ParseQuotaFile(EncodeQuotaFile(ToQuotaFile(list)));
    if (!(file.Header == expected) || DecodeQuotaTable(file.Image) != list.Entries) std::abort();
  } catch (const QuotaFileError&) {
    std::abort();
  }
}

void CheckCsv(std::string_view in) {
  PriceList list;
  try {
    list = PriceListFromCsv(in);
  } catch (const PriceListError& e) {
    if (e.Issues().empty()) std::abort();
    for (const PriceListIssue& i : e.Issues())
      if (i.Message.empty() || i.Line < 0) std::abort();
    return;
  }
  std::int32_t highest = 0, top = -1;
  for (std::size_t i = 0; i < list.Entries.size(); ++i) {
    const QuotaEntry& e = list.Entries[i];
    if (IsChapter(e) != (e.id < kFirstItemId) || e.id < 1) std::abort();
    if (!IsChapter(e) && e.parent < 1) std::abort();  // every item has its chapter
    if (e.parent == 0) top = static_cast<std::int32_t>(i);
    highest = std::max(highest, e.id);
  }
  static const std::string supplementary = takeoff::text::Gbk(kSupplementaryChapterUtf8);
  if (top < 0 || list.Entries[static_cast<std::size_t>(top)].fxname.find(supplementary) == std::string::npos)
    std::abort();
  if (list.Header.LastItemId != highest || list.Header.LastOwnItemId != kOwnItemIdBase) std::abort();
  WritesAndReadsBack(list);
}

void CheckJson(std::string_view in) {
  PriceList list;
  try {
    list = PriceListFromJson(in);
  } catch (const PriceListError& e) {
    if (e.Issues().empty()) std::abort();
    return;
  }
  WritesAndReadsBack(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  CheckCsv(in);
  CheckJson(in);
  return 0;
}
