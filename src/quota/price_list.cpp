/*
 * Reads a price list from a JSON document, checking each header key and each item against what a
 * library file can hold, and writes a list back out as JSON; CSV input goes to ReadCsv. The
 * price_list_detail helpers here (UTF-8 decoding, conversion to code page 936 with a reason, width
 * checks) are also used by the CSV reader. Every problem is added to an Issues collection under
 * its item number, or 0 for the document, so one run reports all refused rows. Texts stay code
 * page 936 inside the list and become UTF-8 only on output.
 */
#include "quota/price_list.h"
#include "quota/price_list_private.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "data/field.h"
#include "quota/quota_tree.h"
#include "text/gbk.h"

namespace takeoff::quota {
namespace price_list_detail {

using text::Gbk;

// Pads a code page 936 mark with NUL bytes to exactly kMarkBytes; a longer mark gives nullopt
// rather than being cut.
std::optional<std::string> MarkBytes(const std::string& gbk) {
  if (gbk.size() > kMarkBytes) return std::nullopt;
  std::string mark = gbk;
  mark.resize(kMarkBytes, '\0');
  return mark;
}

// Writes at least four upper-case hex digits: 0x4E2D gives "4E2D" and 0x1F600 gives "1F600".
std::string Hex4(char32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(u));
  return buf;
}

// Decodes the code point that starts at `i`, which must be below s.size(), into `u` and moves `i`
// past it; on failure `i` is left alone. Lead bytes 80 to C1 and F5 up, truncated or broken
// continuation bytes, overlong forms, surrogates and values above 0x10FFFF are refused. For E4 B8
// AD, n is 2, u runs 0x4, 0x138, 0x4E2D, passes the 0x800 minimum, and `i` grows by 3.
bool NextUtf8(std::string_view s, std::size_t& i, char32_t& u) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n;
  char32_t min;
  if (c < 0x80) {
    u = c;
    ++i;
    return true;
  }
  if (c >= 0xC2 && c <= 0xDF) {
    n = 1;
    u = c & 0x1Fu;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 2;
    u = c & 0x0Fu;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 3;
    u = c & 0x07u;
    min = 0x10000;
  } else {
    return false;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) return false;
    u = u << 6 | (b(i + k) & 0x3Fu);
  }
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
  i += n + 1;
  return true;
}

bool IsUtf8(std::string_view s) {
  char32_t u;
  for (std::size_t i = 0; i < s.size();)
    if (!NextUtf8(s, i, u)) return false;
  return true;
}

// On a failed conversion, `reason` gets `what` followed by the code point at the reported offset,
// as U+ and Hex4, or by a note of invalid bytes when no valid sequence starts there.
std::optional<std::string> FromUtf8(std::string_view utf8, const std::string& what, std::string& reason) {
  try {
    return text::Utf8ToCp936(utf8);
  } catch (const text::ConversionError& e) {
    std::size_t at = e.Offset;
    char32_t u;
    if (at < utf8.size() && NextUtf8(utf8, at, u))
      reason = what + Gbk("含有代码页936无法表示的字符 U+") + Hex4(u);
    else
      reason = what + Gbk("含有无效的UTF-8字节");
    return std::nullopt;
  }
}

std::string Quoted(const std::string& gbk) { return Gbk("“") + gbk + Gbk("”"); }

// `showValue` puts the value into the message; the name fields pass false and leave it out.
void CheckWidth(const std::string& value, std::size_t bytes, const char* whatUtf8, bool showValue, int line,
                Issues& issues) {
  if (value.size() <= bytes) return;
  issues.Add(line, Gbk(whatUtf8) + (showValue ? Quoted(value) : std::string()) + Gbk("超过") +
                       Num(static_cast<std::int64_t>(bytes)) + Gbk("个字节"));
}

}  // namespace price_list_detail

namespace {

using namespace price_list_detail;
using text::Gbk;
using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// JSON

const char* const kItemKeys[] = {"parent", "id", "deNumber", "fxname", "danw", "danj"};
// Only these keys are known; any other key, at the top level or in an item, is reported rather
// than ignored.
const char* const kHeaderKeys[] = {"LastItemId", "LastOwnItemId", "kept", "QuotaTypeMark", "items"};

// Only JSON integers in the int32 range pass, so 5.0, strings and booleans do not. Unsigned values
// are checked on their own so that a large one is not wrapped by get<int64_t>: 4294967296 gives
// nullopt and -1 gives -1.
std::optional<std::int32_t> Int32Of(const Json& j) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return static_cast<std::int32_t>(v);
    return std::nullopt;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(v);
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


// Reports each unknown key, then reads each known key that is present. An absent key keeps the
// header's default, and `lastItemGiven` is set only when LastItemId is a valid int32.
void ReadJsonHeader(const Json& doc, PriceList& list, bool& lastItemGiven, Issues& issues) {
  for (const auto& [key, value] : doc.items()) {
    bool known = false;
    for (const char* k : kHeaderKeys) known = known || key == k;
    if (!known) {
      std::string reason;
      const auto name = FromUtf8(key, Gbk("键名"), reason);
      issues.Add(0, name ? Gbk("未知的键") + Quoted(*name) : reason);
    }
  }
  if (const auto it = doc.find("LastItemId"); it != doc.end()) {
    if (const auto v = Int32Of(*it)) {
      list.Header.LastItemId = *v;
      lastItemGiven = true;
    } else {
      issues.Add(0, Gbk("LastItemId应为32位整数"));
    }
  }
  if (const auto it = doc.find("LastOwnItemId"); it != doc.end()) {
    // A negative number is not unsigned in JSON terms, so -1 is refused here rather than wrapped.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max())
      list.Header.LastOwnItemId = static_cast<std::uint32_t>(it->get<std::uint64_t>());
    else
      issues.Add(0, Gbk("LastOwnItemId应为0到4294967295的整数"));
  }
  if (const auto it = doc.find("kept"); it != doc.end()) {
    const std::string* s = it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    bool ok = s && s->size() == 4;
    // Four hex digits in either case fill the two Kept bytes, high digit first: "0a1F" gives 0x0A
    // and 0x1F.
    for (std::size_t i = 0; ok && i < 4; ++i) ok = HexDigit((*s)[i]) >= 0;
    if (ok) {
      for (std::size_t i = 0; i < 2; ++i)
        list.Header.Kept[i] = static_cast<std::uint8_t>(HexDigit((*s)[2 * i]) * 16 + HexDigit((*s)[2 * i + 1]));
    } else {
      issues.Add(0, Gbk("kept应为4个十六进制数字"));
    }
  }
  if (const auto it = doc.find("QuotaTypeMark"); it != doc.end()) {
    std::string reason;
    std::optional<std::string> mark;
    // The first failure wins: not a string, then no code page 936 form (reason from FromUtf8),
    // then longer than kMarkBytes.
    if (!it->is_string()) reason = Gbk("QuotaTypeMark应为文字");
    else if (const auto gbk = FromUtf8(it->get_ref<const std::string&>(), Gbk("QuotaTypeMark"), reason))
      if (!(mark = MarkBytes(*gbk))) reason = Gbk("QuotaTypeMark超过2个字节");
    if (mark) list.Header.QuotaTypeMark = *mark;
    else issues.Add(0, reason);
  }
}

// `n` is the item's position from 1 and serves as its issue line. A non-object adds no entry; any
// other item is appended even with issues, because the caller checks the collected issues before
// it returns the list.
void ReadJsonItem(const Json& item, int n, PriceList& list, Issues& issues) {
  if (!item.is_object()) {
    issues.Add(n, Gbk("应为对象"));
    return;
  }
  for (const auto& [key, value] : item.items()) {
    bool known = false;
    for (const char* k : kItemKeys) known = known || key == k;
    if (!known) {
      std::string reason;
      const auto name = FromUtf8(key, Gbk("键名"), reason);
      issues.Add(n, name ? Gbk("未知的键") + Quoted(*name) : reason);
    }
  }
  QuotaEntry e;
  const auto missing = [&](const char* key) {
    if (item.contains(key)) return false;
    issues.Add(n, Gbk("缺少") + Quoted(key));
    return true;
  };
  for (const auto& [key, target] : {std::pair<const char*, std::int32_t*>{"parent", &e.parent}, {"id", &e.id}}) {
    if (missing(key)) continue;
    if (const auto v = Int32Of(item.at(key))) *target = *v;
    else issues.Add(n, std::string(key) + Gbk("应为32位整数"));
  }
  // The three text fields, each with its message name and its byte limit in the library file.
  const struct {
    const char* Key;
    std::string* Target;
    const char* What;  // UTF-8
    std::size_t Bytes;
  } texts[] = {{"deNumber", &e.deNumber, "编号", kCodeBytes},
               {"fxname", &e.fxname, "名称", kNameBytes},
               {"danw", &e.danw, "单位", kUnitBytes}};
  for (const auto& t : texts) {
    if (missing(t.Key)) continue;
    const Json& j = item.at(t.Key);
    if (!j.is_string()) {
      issues.Add(n, std::string(t.Key) + Gbk("应为文字"));
      continue;
    }
    std::string reason;
    if (auto gbk = FromUtf8(j.get_ref<const std::string&>(), Gbk(t.What), reason)) {
      CheckWidth(*gbk, t.Bytes, t.What, t.Target != &e.fxname, n, issues);
      *t.Target = std::move(*gbk);
    } else {
      issues.Add(n, reason);
    }
  }
  if (!missing("danj")) {
    const Json& j = item.at("danj");
    if (j.is_number()) e.danj = j.get<double>();
    else issues.Add(n, Gbk("danj应为数值"));
  }
  list.Entries.push_back(std::move(e));
}

// A code page 936 text for JSON, counting the texts that are none.
std::string ToUtf8(std::string_view gbk, int& unconvertible) { return text::Cp936ToUtf8Counted(gbk, unconvertible); }

}  // namespace

PriceListError::PriceListError(std::vector<PriceListIssue> issues)
    : std::runtime_error(issues.empty() ? std::string() : issues.front().Message), issues_(std::move(issues)) {}

// Problems that leave nothing to read (not JSON, a number out of range, not an object) are
// reported at 0, and ThrowIfAny is called at once instead of going on.
PriceList PriceListFromJson(std::string_view utf8) {
  Issues issues("项");
  Json doc;
  try {
    doc = Json::parse(utf8);
  } catch (const Json::parse_error& e) {
    issues.Add(0, Gbk("不是JSON文档（第") + Num(static_cast<std::int64_t>(e.byte)) + Gbk("个字节出错）"));
    issues.ThrowIfAny();
  } catch (const Json::exception&) {
    issues.Add(0, Gbk("JSON文档中有超出范围的数值"));  // a number no double holds
    issues.ThrowIfAny();
  }
  if (!doc.is_object()) {
    issues.Add(0, Gbk("JSON文档应为对象"));
    issues.ThrowIfAny();
  }
  PriceList list;
  bool lastItemGiven = false;
  ReadJsonHeader(doc, list, lastItemGiven, issues);
  const auto items = doc.find("items");
  if (items == doc.end() || !items->is_array()) {
    issues.Add(0, Gbk("缺少items数组"));
  } else {
    list.Entries.reserve(items->size());
    // Items are numbered from 1 so that 0 stays free for the document.
    for (std::size_t i = 0; i < items->size(); ++i) ReadJsonItem((*items)[i], static_cast<int>(i + 1), list, issues);
  }
  issues.ThrowIfAny();
  // Without a valid LastItemId, the value is the highest of the header default and the entry ids:
  // ids 5, 12 and 3 give 12 unless the default is higher.
  if (!lastItemGiven)
    for (const QuotaEntry& e : list.Entries) list.Header.LastItemId = std::max(list.Header.LastItemId, e.id);
  return list;
}

PriceList PriceListFromCsv(std::string_view bytes) { return ReadCsv(bytes); }

// The header object is dumped, its closing brace is dropped, and "items":[ follows with one
// compact item per line and a closing ]}. The mark loses the NUL padding that MarkBytes adds. Kept
// is written as four lower-case hex digits, which ReadJsonHeader reads back to the same bytes.
// `bad` goes to every conversion and is stored only when `unconvertible` is given.
std::string PriceListToJson(const PriceList& list, int* unconvertible) {
  int bad = 0;
  std::string mark = list.Header.QuotaTypeMark;
  while (!mark.empty() && mark.back() == '\0') mark.pop_back();
  char kept[8];
  std::snprintf(kept, sizeof kept, "%02x%02x", list.Header.Kept[0], list.Header.Kept[1]);
  const Json head = {{"LastItemId", list.Header.LastItemId},
                     {"LastOwnItemId", list.Header.LastOwnItemId},
                     {"kept", kept},
                     {"QuotaTypeMark", ToUtf8(mark, bad)}};
  std::string out = head.dump();
  out.pop_back();  // the closing brace: the items follow
  out += ",\n\"items\":[";
  for (std::size_t i = 0; i < list.Entries.size(); ++i) {
    const QuotaEntry& e = list.Entries[i];
    const Json item = {{"parent", e.parent},          {"id", e.id},
                       {"deNumber", ToUtf8(e.deNumber, bad)}, {"fxname", ToUtf8(e.fxname, bad)},
                       {"danw", ToUtf8(e.danw, bad)}, {"danj", e.danj}};
    out += i == 0 ? "\n" : ",\n";
    out += item.dump();
  }
  out += "\n]}\n";
  if (unconvertible) *unconvertible = bad;
  return out;
}

// A data::TableError from encoding the entries is rethrown as QuotaFileError with the same
// message.
QuotaFile ToQuotaFile(const PriceList& list) {
  try {
    return QuotaFile{list.Header, EncodeQuotaTable(list.Entries)};
  } catch (const data::TableError& e) {
    throw QuotaFileError(e.what());
  }
}

}  // namespace takeoff::quota
