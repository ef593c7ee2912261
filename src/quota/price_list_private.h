#pragma once
// What the JSON and the CSV readers of price lists share: the field widths, the
// collected refusals, strict UTF-8 and the width checks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quota/price_list.h"
#include "text/gbk.h"

namespace takeoff::quota::price_list_detail {

// The widths of the quota table's text fields, in bytes of code page 936.
inline constexpr std::size_t kCodeBytes = 12, kNameBytes = 96, kUnitBytes = 10, kMarkBytes = 2;

inline std::string Num(std::int64_t n) { return std::to_string(n); }

// Collects the refusals of one list.
class Issues {
public:
  explicit Issues(std::string_view where) : where_(text::Gbk(where)) {}  // "行" or "项"
  void Add(int line, const std::string& reason) {
    std::string m = line > 0 ? text::Gbk("第") + Num(line) + where_ + text::Gbk("：") + reason : reason;
    list_.push_back({line, std::move(m)});
  }
  bool Empty() const { return list_.empty(); }
  void ThrowIfAny() {
    if (!list_.empty()) throw PriceListError(std::move(list_));
  }

private:
  std::string where_;
  std::vector<PriceListIssue> list_;
};

std::string Hex4(char32_t u);
// Reads one UTF-8 character at `i` strictly (no overlong forms, no surrogates, up to
// U+10FFFF); false for bytes that are no UTF-8.
bool NextUtf8(std::string_view s, std::size_t& i, char32_t& u);
bool IsUtf8(std::string_view s);
// A UTF-8 text in code page 936, or the reason it cannot be one (`what` names the field).
std::optional<std::string> FromUtf8(std::string_view utf8, const std::string& what, std::string& reason);
std::string Quoted(const std::string& gbk);
// The width checks of the three text fields.
void CheckWidth(const std::string& value, std::size_t bytes, const char* whatUtf8, bool showValue, int line,
                Issues& issues);
// The mark as the header holds it: at most two bytes, padded with zero bytes.
std::optional<std::string> MarkBytes(const std::string& gbk);
inline bool IsChapterCode(std::string_view code) { return !code.empty() && code.front() == '*'; }

// The CSV form (price_list_csv.cpp).
PriceList ReadCsv(std::string_view bytes);

}  // namespace takeoff::quota::price_list_detail
