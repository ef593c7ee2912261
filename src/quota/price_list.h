#pragma once
// Price lists: the contents of a quota library (header and entries) as a JSON document
// or a CSV table, and back from JSON.
//
// JSON (UTF-8), as `takeoff-cli quota dump` writes it:
//   {"LastItemId": int, "LastOwnItemId": uint, "kept": "4 hex digits",
//    "QuotaTypeMark": text, "items": [{"parent","id","deNumber","fxname","danw","danj"}]}
// Reading it takes every entry as it stands (ids and parents included); only what
// the library file cannot hold is refused. Missing header keys take defaults:
// LastItemId the highest id, LastOwnItemId 1600000000, kept "0000", no mark.
//
// CSV, the way surveyors keep a standard in a spreadsheet: UTF-8 (with or without a
// byte order mark) or code page 936, told apart by the bytes (valid UTF-8 with a byte
// from 0x80 up is UTF-8, anything else code page 936). Fields as RFC 4180 has them
// (quotes around a field with commas or quotes, "" for a quote); lines end with
// CR LF, LF or CR.
//   #mark,土                       optional, before the header: the QuotaTypeMark
//   level,code,name,unit,price     the header (any order; 层级,编号,名称,单位,单价
//                                  name the same columns; other columns are ignored)
//   1,1,土石方工程,,               level 1, 2, 3 ...: a chapter at that depth
//   ,1-1,人工挖土方 三类土,100m3,2350.00   no level: an item of the chapter above
// Other lines whose first field begins with "#" and empty lines are skipped.
// A chapter's code becomes "*" + code ("*" alone when empty; a code already beginning
// with "*" stays); chapters have no unit and no price. An item's empty price is 0.
// Chapters are numbered 1..999 in the order they appear, items from 1000 on;
// LastItemId is the highest id given, LastOwnItemId 1600000000. When the last
// top-level chapter is not the supplementary one (its name holds "补充定额"), a
// chapter "补充定额" without items is added at the end. Within a chapter the tree
// shows the sub-chapters before the items.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quota/quota_file.h"

namespace takeoff::quota {

// The most chapters a CSV list may have (their ids stay below the first item id).
inline constexpr int kMaxCsvChapters = 999;
// The name of the chapter of supplementary items that a CSV list gets when it lacks one.
inline constexpr std::string_view kSupplementaryChapterUtf8 = "补充定额";

struct PriceList {
  QuotaHeader Header;
  std::vector<QuotaEntry> Entries;  // in file order
};

// One refused row: the CSV line or the JSON item it came from (from 1; 0 for the list
// as a whole) and the whole message, code page 936 ("第12行：名称超过96个字节").
struct PriceListIssue {
  int Line = 0;
  std::string Message;
};

// A list that cannot become a library. Every refused row is in `Issues`, in order.
class PriceListError : public std::runtime_error {
public:
  explicit PriceListError(std::vector<PriceListIssue> issues);
  const std::vector<PriceListIssue>& Issues() const { return issues_; }

private:
  std::vector<PriceListIssue> issues_;
};

PriceList PriceListFromJson(std::string_view utf8);
PriceList PriceListFromCsv(std::string_view bytes);

// The JSON document of a library, one item per line. Texts that are no valid code
// page 936 (a damaged library) are shown with U+FFFD; `unconvertible` counts them.
std::string PriceListToJson(const PriceList& list, int* unconvertible = nullptr);

// The library file of a list.
QuotaFile ToQuotaFile(const PriceList& list);

}  // namespace takeoff::quota
