// The CSV form of price lists: the rows split as RFC 4180 has them, the header and
// the mark line, chapters by level and items under them, ids handed out in order.
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "quota/price_list_private.h"
#include "quota/quota_tree.h"
#include "text/gbk.h"

namespace takeoff::quota::price_list_detail {
namespace {

using text::Gbk;

// ---------------------------------------------------------------------------
// CSV

struct CsvRow {
  // The line the row starts on, counted from 1; a quoted field can carry the row over several
  // lines.
  int Line = 0;
  std::vector<std::string> Fields;  // in the file's encoding
  // When set, the row is reported with this message and its fields are not used.
  std::string Problem;              // code page 936; the row cannot be read
};

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// Splits the bytes into rows. Commas, quotes and line ends are single bytes in both
// encodings (no second byte of a code page 936 character is below 0x40).
std::vector<CsvRow> SplitCsv(std::string_view s) {
  std::vector<CsvRow> rows;
  std::size_t i = 0;
  int line = 1;
  // Each pass reads one row. Every row has at least one field, so an empty line gives one empty
  // field and a trailing comma adds an empty one.
  while (i < s.size()) {
    CsvRow row;
    row.Line = line;
    for (;;) {
      std::string field;
      // Blanks around a quoted field are not part of it.
      std::size_t start = i;
      while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
      // A quoted field starts after its leading blanks; an unquoted field keeps them, and Trim
      // removes them later.
      if (start < s.size() && s[start] == '"') {
        i = start + 1;
        bool closed = false;
        while (i < s.size()) {
          if (s[i] == '"') {
            if (i + 1 < s.size() && s[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'))) ++line;
          field += s[i++];
        }
        // An unclosed quote runs to the end of the input, so every later line joins this row.
        if (!closed) row.Problem = Gbk("引号没有结束");
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        // Text after the closing quote is skipped up to the next comma or line end, and only the
        // first problem is kept.
        if (i < s.size() && s[i] != ',' && !LineEnd(s[i])) {
          if (row.Problem.empty()) row.Problem = Gbk("引号之后多出文字");
          while (i < s.size() && s[i] != ',' && !LineEnd(s[i])) ++i;
        }
      } else {
        while (i < s.size() && s[i] != ',' && !LineEnd(s[i])) field += s[i++];
      }
      row.Fields.push_back(std::move(field));
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    // The row's line end: CR LF, LF or CR.
    if (i < s.size() && s[i] == '\r') ++i;
    // Only one line end is taken, so a following empty line becomes a row of its own.
    if (i < s.size() && s[i] == '\n') ++i;
    ++line;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

enum Column { kLevel, kCode, kName, kUnit, kPrice, kColumns };

// The column names of the header, English and Chinese (UTF-8).
const char* const kColumnNames[kColumns][2] = {
    {"level", "层级"}, {"code", "编号"}, {"name", "名称"}, {"unit", "单位"}, {"price", "单价"}};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

class CsvReader {
public:
  // A byte order mark forces UTF-8 and is removed. Otherwise the input is UTF-8 only when some
  // byte is 0x80 or above and the whole is valid UTF-8, so pure ASCII is read as code page 936,
  // where its bytes mean the same.
  explicit CsvReader(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      bytes.remove_prefix(3);
      utf8_ = true;
    } else {
      bool high = false;
      for (char c : bytes) high = high || static_cast<unsigned char>(c) >= 0x80;
      utf8_ = high && IsUtf8(bytes);
    }
    rows_ = SplitCsv(bytes);
  }

  // The supplementary chapter is added only while no issue has been found. The list is moved out,
  // so a reader serves one read.
  PriceList Read() {
    for (const CsvRow& row : rows_) Row(row);
    if (!headerSeen_) issues_.Add(0, Gbk("没有表头（level,code,name,unit,price）"));
    if (issues_.Empty()) AddSupplementaryChapter();
    issues_.ThrowIfAny();
    list_.Header.LastItemId = lastId_;
    list_.Header.LastOwnItemId = kOwnItemIdBase;
    return std::move(list_);
  }

private:
  // A field in code page 936; `what` names it for the message.
  std::optional<std::string> Text(std::string_view raw, const std::string& what, int line) {
    // A line break can only come from a quoted field, and it is refused in every text.
    if (raw.find_first_of("\r\n") != std::string_view::npos) {
      issues_.Add(line, what + Gbk("中不能换行"));
      return std::nullopt;
    }
    if (utf8_) {
      std::string reason;
      auto gbk = FromUtf8(raw, what, reason);
      if (!gbk) issues_.Add(line, reason);
      return gbk;
    }
    // In code page 936 mode the raw bytes are kept; the conversion only checks them and its result
    // is dropped.
    try {
      text::Cp936ToUtf8(raw);
    } catch (const text::ConversionError&) {
      issues_.Add(line, what + Gbk("含有代码页936无法表示的字节"));
      return std::nullopt;
    }
    return std::string(raw);
  }

  // A raw field as a message shows it.
  std::string Shown(std::string_view raw) const {
    if (!utf8_) return std::string(raw);
    try {
      return text::Utf8ToCp936(raw);
    } catch (const text::ConversionError&) {
      return "?";
    }
  }

  // Checks run in this order: all-blank rows without a problem are skipped, a problem row is
  // reported whatever it holds, comment lines are taken next, and the first remaining row is the
  // header, the rest data. front() is always there because each row has at least one field.
  void Row(const CsvRow& row) {
    bool blank = true;
    for (const std::string& f : row.Fields) blank = blank && Trim(f).empty();
    if (blank && row.Problem.empty()) return;
    // Also in a comment: an open quote has taken the lines after it.
    if (!row.Problem.empty()) {
      issues_.Add(row.Line, row.Problem);
      return;
    }
    const std::string_view first = Trim(row.Fields.front());
    if (!first.empty() && first.front() == '#') {
      if (Lower(first) == "#mark") Mark(row);
      return;
    }
    if (!headerSeen_) Header(row);
    else Data(row);
  }

  // Accepted once and only before the header. The value is the trimmed second field, empty when
  // absent, and it must fit kMarkBytes.
  void Mark(const CsvRow& row) {
    if (headerSeen_) {
      issues_.Add(row.Line, Gbk("“#mark”应写在表头之前"));
      return;
    }
    if (markSeen_) {
      issues_.Add(row.Line, Gbk("“#mark”重复"));
      return;
    }
    markSeen_ = true;
    const std::string_view value = row.Fields.size() > 1 ? Trim(row.Fields[1]) : std::string_view();
    const auto gbk = Text(value, Gbk("定额类别标记"), row.Line);
    if (!gbk) return;
    if (const auto mark = MarkBytes(*gbk)) list_.Header.QuotaTypeMark = *mark;
    else issues_.Add(row.Line, Gbk("定额类别标记") + Quoted(*gbk) + Gbk("超过2个字节"));
  }

  // Each field matches an English name in any letter case or a Chinese name exactly. Unmatched
  // columns are ignored, and a repeated column is reported with the later position kept. Any
  // missing column sets headerBroken_, which stops every data row.
  void Header(const CsvRow& row) {
    headerSeen_ = true;
    column_.fill(-1);
    for (std::size_t f = 0; f < row.Fields.size(); ++f) {
      const auto name = Text(Trim(row.Fields[f]), Gbk("表头"), row.Line);
      if (!name) continue;
      for (int c = 0; c < kColumns; ++c) {
        if (Lower(*name) != kColumnNames[c][0] && *name != Gbk(kColumnNames[c][1])) continue;
        if (column_[static_cast<std::size_t>(c)] >= 0)
          issues_.Add(row.Line, Gbk("表头的") + Quoted(*name) + Gbk("列重复"));
        column_[static_cast<std::size_t>(c)] = static_cast<int>(f);
      }
    }
    for (int c = 0; c < kColumns; ++c)
      if (column_[static_cast<std::size_t>(c)] < 0) {
        issues_.Add(row.Line, Gbk("表头缺少“") + kColumnNames[c][0] + Gbk("”列（应为 level,code,name,unit,price）"));
        headerBroken_ = true;
      }
  }

  std::string_view Field(const CsvRow& row, Column c) const {
    const std::size_t at = static_cast<std::size_t>(column_[static_cast<std::size_t>(c)]);
    return at < row.Fields.size() ? Trim(row.Fields[at]) : std::string_view();
  }

  // Code, name and unit are converted before the level is checked, so their encoding issues are
  // reported even on a row whose level is refused.
  void Data(const CsvRow& row) {
    if (headerBroken_) return;  // the columns are not known: only the header is reported
    const int line = row.Line;
    const std::string_view level = Field(row, kLevel);
    const auto code = Text(Field(row, kCode), Gbk("编号"), line);
    const auto name = Text(Field(row, kName), Gbk("名称"), line);
    const auto unit = Text(Field(row, kUnit), Gbk("单位"), line);
    const std::string_view price = Field(row, kPrice);

    if (level.empty()) {
      Item(line, code, name, unit, price);
      return;
    }
    int depth = 0;
    // A level is one to three ASCII digits with a value of at least 1: "2" gives 2, while "0",
    // "+1" and "1000" are refused.
    bool ok = level.size() <= 3;
    for (char c : level) ok = ok && c >= '0' && c <= '9';
    if (ok) std::from_chars(level.data(), level.data() + level.size(), depth);
    if (!ok || depth < 1) {
      issues_.Add(line, Gbk("层级") + Shown(level) + Gbk("不是正整数"));
      return;
    }
    Chapter(line, depth, code, name, !Field(row, kUnit).empty() || !price.empty());
  }

  void Chapter(int line, int depth, const std::optional<std::string>& code, const std::optional<std::string>& name,
               bool unitOrPrice) {
    // `current` is the depth of the open chapter path. A level may go at most one deeper; a deeper
    // one is reported and clamped, so with two levels open a level 4 row becomes depth 3.
    const int current = static_cast<int>(chapters_.size());
    if (depth > current + 1) {
      if (current == 0)
        issues_.Add(line, Gbk("层级") + Num(depth) + Gbk("的章节前面没有层级1的章节"));
      else
        issues_.Add(line, Gbk("层级从") + Num(current) + Gbk("跳到") + Num(depth) + Gbk("，缺少层级") +
                              Num(current + 1) + Gbk("的章节"));
      depth = current + 1;  // the rows below still find their chapter
    }
    // The limit is reported only at the first chapter past kMaxCsvChapters; ids go on counting
    // after it.
    if (++chapterCount_ == kMaxCsvChapters + 1)
      issues_.Add(line, Gbk("章节超过") + Num(kMaxCsvChapters) + Gbk("个"));
    const std::int32_t id = chapterCount_;
    // The parent is the open chapter one level up, or 0 at the top. The path is cut to depth - 1
    // before the new id is pushed: with chapters_ [1,2,3], a level 2 chapter with id 4 gets parent
    // 1 and leaves [1,4].
    const std::int32_t parent = depth > 1 ? chapters_[static_cast<std::size_t>(depth - 2)] : 0;
    chapters_.resize(static_cast<std::size_t>(depth - 1));
    chapters_.push_back(id);
    if (unitOrPrice) issues_.Add(line, Gbk("章节不填单位和单价"));
    QuotaEntry e{parent, id, {}, {}, {}, 0};
    if (code) {
      // The prefix is added unless IsChapterCode accepts the code as it is, and the width is
      // checked on the prefixed code.
      e.deNumber = IsChapterCode(*code) ? *code : "*" + *code;
      CheckWidth(e.deNumber, kCodeBytes, "编号", true, line, issues_);
    }
    if (name) {
      if (name->empty()) issues_.Add(line, Gbk("缺少名称"));
      CheckWidth(*name, kNameBytes, "名称", false, line, issues_);
      e.fxname = *name;
    }
    if (depth == 1) lastTopName_ = e.fxname;
    Take(std::move(e));
  }

  void Item(int line, const std::optional<std::string>& code, const std::optional<std::string>& name,
            const std::optional<std::string>& unit, std::string_view price) {
    // An item belongs to the innermost open chapter; before any chapter it is reported and keeps
    // the entry's default parent.
    QuotaEntry e;
    if (chapters_.empty()) issues_.Add(line, Gbk("项目前面没有章节"));
    else e.parent = chapters_.back();
    if (code) {
      if (code->empty()) {
        issues_.Add(line, Gbk("缺少编号"));
      } else if (IsChapterCode(*code)) {
        issues_.Add(line, Gbk("项目的编号不能以“*”开头"));
      } else if (const auto [at, fresh] = codes_.emplace(*code, line); !fresh) {
        issues_.Add(line, Gbk("编号") + Quoted(*code) + Gbk("与第") + Num(at->second) + Gbk("行重复"));
      }
      CheckWidth(*code, kCodeBytes, "编号", true, line, issues_);
      e.deNumber = *code;
    }
    if (name) {
      if (name->empty()) issues_.Add(line, Gbk("缺少名称"));
      CheckWidth(*name, kNameBytes, "名称", false, line, issues_);
      e.fxname = *name;
    }
    if (unit) {
      CheckWidth(*unit, kUnitBytes, "单位", true, line, issues_);
      e.danw = *unit;
    }
    if (!price.empty()) {
      // One leading "+" is dropped because from_chars takes none; a second one stays in `digits`
      // and is refused. Trailing text, overflow, inf and nan are refused as well: "+2.5" gives
      // 2.5, while "++2" and "1e400" do not pass.
      const std::string_view digits = price.front() == '+' ? price.substr(1) : price;
      double v = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v) ||
          digits.front() == '+')
        issues_.Add(line, Gbk("单价") + Quoted(Shown(price)) + Gbk("不是数值"));
      e.danj = v;
    }
    // Item ids stay below those of the user's supplementary items.
    if (itemCount_ < static_cast<std::int64_t>(kOwnItemIdBase) - kFirstItemId)
      e.id = static_cast<std::int32_t>(kFirstItemId + itemCount_);
    else if (itemCount_ == static_cast<std::int64_t>(kOwnItemIdBase) - kFirstItemId)
      issues_.Add(line, Gbk("定额项目太多"));
    // The count goes up for every item, refused ones included, so ids follow row order: the third
    // item gets kFirstItemId + 2. Items from the one that would reach kOwnItemIdBase on keep the
    // default id.
    ++itemCount_;
    Take(std::move(e));
  }

  void Take(QuotaEntry e) {
    lastId_ = std::max(lastId_, e.id);
    list_.Entries.push_back(std::move(e));
  }

  // Nothing is added when the last top-level name already contains the supplementary name as code
  // page 936 bytes. Otherwise a top-level chapter with code "*" is added, which becomes chapter 1
  // when the list has no chapters, provided the next id stays within kMaxCsvChapters.
  void AddSupplementaryChapter() {
    const std::string supplementary = Gbk(kSupplementaryChapterUtf8);
    if (lastTopName_.find(supplementary) != std::string::npos) return;
    if (chapterCount_ + 1 > kMaxCsvChapters) {
      issues_.Add(0, Gbk("章节已有") + Num(kMaxCsvChapters) + Gbk("个，无法再添加“补充定额”章节"));
      return;
    }
    Take({0, ++chapterCount_, "*", supplementary, {}, 0});
  }

  bool utf8_ = false;
  std::vector<CsvRow> rows_;
  Issues issues_{"行"};
  PriceList list_;
  bool headerSeen_ = false, headerBroken_ = false, markSeen_ = false;
  std::array<int, kColumns> column_{};
  std::vector<std::int32_t> chapters_;  // the open chapter at each depth
  std::int32_t chapterCount_ = 0, lastId_ = 0;
  std::int64_t itemCount_ = 0;
  std::string lastTopName_;
  std::map<std::string, int> codes_;  // item code -> its line
};

}  // namespace

PriceList ReadCsv(std::string_view bytes) { return CsvReader(bytes).Read(); }

}  // namespace takeoff::quota::price_list_detail
