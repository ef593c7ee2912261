/*
 * Lists the quota items whose code or name begins with what the user typed, as text lines for a
 * pick list. QuickMatch walks the pattern once over both texts through two Side cursors. Each
 * cursor steps one byte for a single-byte character or two bytes for a Chinese one, and a side
 * survives while its Latin or its pinyin-initial flag holds. QuotaQuickLines sends every
 * non-chapter item of a table or an entry list through QuickMatch and formats each match with
 * QuotaLine, and QuotaQuickList joins those lines.
 */
#include "quota/quick_list.h"

#include "data/table.h"
#include "engine/number_text.h"
#include "quota/pinyin.h"
#include "text/gbk.h"

namespace takeoff::quota {
namespace {

// Only ASCII letters change; bytes of a double-byte character pass unchanged.
constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One side of the match (the code or the name) with its two flags.
struct Side {
  std::string_view Text;
  std::size_t At = 0;
  bool Latin = true;    // still matching through single-byte characters
  bool Chinese = true;  // still matching through pinyin initials

  void Step(char p, bool wildcard) {
    const char up = Upper(p);
    // A byte above 0x80 starts a two-byte character, and the pair gives its pinyin initial; a
    // missing trail byte at the text's end is read as 0. Such a character continues a match that
    // either flag or a preceding "?" still held, but it ends the Latin flag, so a Latin character
    // after it needs "?".
    if (At < Text.size() && static_cast<unsigned char>(Text[At]) > 0x80) {
      const unsigned char hi = static_cast<unsigned char>(Text[At]);
      const unsigned char lo = At + 1 < Text.size() ? static_cast<unsigned char>(Text[At + 1]) : 0;
      const char initial = PinyinInitial(hi, lo);
      Chinese = (Latin || Chinese || wildcard) && initial != 0 && up == initial;
      Latin = false;
      At += 2;
      return;
    }
    Chinese = false;
    if (At >= Text.size())
      Latin = false;  // beyond the end of the text nothing matches
    else
      Latin = (Latin || wildcard) && up == Upper(Text[At]);
    ++At;
  }
  bool Alive() const { return Latin || Chinese; }
};

bool IsChapter(std::string_view code) { return !code.empty() && code.front() == '*'; }

std::string_view TextOf(const data::Value& v) { return v.IsText() ? v.Text() : std::string_view(); }
double PriceOf(const data::Value& v) {
  if (v.IsDouble()) return v.Double();
  if (v.IsInt()) return static_cast<double>(v.Int());
  return 0;
}

}  // namespace

bool QuickMatch(std::string_view code, std::string_view name, std::string_view pattern) {
  Side a{code}, b{name};
  bool wildcard = true;
  // Take pattern "a?2" against code "A12". Here "a" keeps Latin, and "?" kills it because the code
  // has no "?" byte, but it sets wildcard, so "2" revives Latin against "2" and the match holds.
  // Only the start of the text must match, so an empty pattern is true.
  for (char p : pattern) {
    a.Step(p, wildcard);
    b.Step(p, wildcard);
    wildcard = p == '?';
    // A side killed by "?" is not final, because the next character may revive it, so the early
    // exit waits; a trailing "?" therefore always matches.
    if (!a.Alive() && !b.Alive() && !wildcard) return false;
  }
  return true;
}

std::string QuotaLine(std::string_view code, std::string_view name, double price, std::string_view unit) {
  static const std::string yuan = text::Gbk("元/");
  std::string line;
  // The extra 24 bytes leave room for the price text, the separators and the two-byte 元.
  line.reserve(code.size() + name.size() + unit.size() + 24);
  line.append(code).append("/").append(name).append("[");
  line += engine::FormatNumberText(price);
  line.append(yuan).append(unit).append("]");
  return line;
}

std::vector<std::string> QuotaQuickLines(const data::Table& table, std::string_view pattern) {
  std::vector<std::string> lines;
  if (!table.Active()) return lines;
  const int code = table.FieldIndex("deNumber"), name = table.FieldIndex("fxname"), unit = table.FieldIndex("danw"),
            price = table.FieldIndex("danj");
  // A table lacking any of the four fields lists nothing instead of failing.
  if (code < 0 || name < 0 || unit < 0 || price < 0) return lines;
  for (std::size_t i = 0; i < table.StoredRowCount(); ++i) {
    const std::vector<data::Value>& row = table.StoredRow(i);
    // A cell that is not text reads as empty text, and a price that is not numeric reads as 0.
    const std::string_view c = TextOf(row[static_cast<std::size_t>(code)]);
    if (IsChapter(c)) continue;
    const std::string_view n = TextOf(row[static_cast<std::size_t>(name)]);
    if (!QuickMatch(c, n, pattern)) continue;
    lines.push_back(QuotaLine(c, n, PriceOf(row[static_cast<std::size_t>(price)]),
                              TextOf(row[static_cast<std::size_t>(unit)])));
  }
  return lines;
}

std::vector<std::string> QuotaQuickLines(const std::vector<QuotaEntry>& entries, std::string_view pattern) {
  std::vector<std::string> lines;
  for (const QuotaEntry& e : entries)
    if (!IsChapter(e.deNumber) && QuickMatch(e.deNumber, e.fxname, pattern))
      lines.push_back(QuotaLine(e.deNumber, e.fxname, e.danj, e.danw));
  return lines;
}

std::string QuotaQuickList(const data::Table& table, std::string_view pattern) {
  std::string text;
  for (const std::string& line : QuotaQuickLines(table, pattern)) {
    // CR goes between lines only, never after the last one.
    if (!text.empty()) text += '\r';
    text += line;
  }
  return text;
}

}  // namespace takeoff::quota
