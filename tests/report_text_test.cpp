// The report engine's text handling: wrapping code page 936 text into a column,
// report variables, and the rows it reads (plain cells and a table's rows).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/table.h"
#include "report/data_source.h"
#include "report/measure.h"
#include "report/table_source.h"
#include "report/variables.h"
#include "text/gbk.h"

namespace takeoff::report {
namespace {

using text::Gbk;
using Lines = std::vector<std::string>;

// A 10 px font: every byte 5 px wide, a Chinese character 10 px.
const Font kFont{"f", 10};

// One wrapping case: the text, the box width in px, and the lines WrapText must return.
struct WrapCase {
  const char* Name;
  std::string Text;
  double Width;
  Lines Expected;
};

TEST(ReportWrap, BreaksAtSpacesAndCharactersNeverInsideOne) {
  // With 5 px per byte and 10 px per Chinese character, "aaaa bbbb" at 25 px fits "aaaa " (25) but
  // not the whole 45 px, so it breaks at the space. "abcdefghij" at 20 px fits four bytes per
  // line, giving abcd, efgh, ij.
  const WrapCase cases[] = {
      {"fits", "abc def", 100, {"abc def"}},
      {"at a space", "aaaa bbbb", 25, {"aaaa", "bbbb"}},
      {"spaces at the break dropped", "aa    bb", 15, {"aa", "bb"}},
      {"leading spaces kept", "  ab", 100, {"  ab"}},
      {"a word wider than the box", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
      {"Chinese characters are words", Gbk("中文字符"), 25, {Gbk("中文"), Gbk("字符")}},
      {"a word after Chinese", Gbk("长度") + "12.5m", 40, {Gbk("长度"), "12.5m"}},
      // Second bytes that look like brackets stay with their first byte.
      {"trail bytes like brackets", Gbk("擺沒擺沒"), 15, {Gbk("擺"), Gbk("沒"), Gbk("擺"), Gbk("沒")}},
      {"a character wider than the box", Gbk("中文"), 3, {Gbk("中"), Gbk("文")}},
      {"hard breaks", "a\r\nb\nc\rd", 100, {"a", "b", "c", "d"}},
      {"an empty line kept", "a\n\nb", 100, {"a", "", "b"}},
      {"empty text is one empty line", "", 100, {""}},
      {"no width: only hard breaks", "aaaa bbbb\ncc", 0, {"aaaa bbbb", "cc"}},
      {"negative width", "aaaa bbbb", -5, {"aaaa bbbb"}},
      {"width not a number", "aaaa bbbb", std::nan(""), {"aaaa bbbb"}},
      {"a lone first byte at the end", "ab\x81", 10, {"ab", "\x81"}},
  };
  // FixedMeasurer supplies the fixed widths that the kFont comment describes, so the expected
  // lines do not depend on real font metrics.
  const FixedMeasurer m;
  for (const WrapCase& c : cases) EXPECT_EQ(WrapText(c.Text, c.Width, kFont, m), c.Expected) << c.Name;
}

TEST(ReportWrap, AHugeTextInANarrowBoxStopsAtTheLineLimit) {
  const FixedMeasurer m;
  // 4 MiB of one-byte characters. At a 1 px width each byte becomes its own line, far more than
  // kMaxTextLines.
  const std::string huge(4 * 1024 * 1024, 'x');
  const Lines lines = WrapText(huge, 1, kFont, m);
  EXPECT_EQ(lines.size(), kMaxTextLines);
  EXPECT_EQ(lines.front(), "x");
  // The line cap also holds for hard breaks alone: 100000 newlines give kMaxTextLines lines, not
  // 100001.
  EXPECT_EQ(HardLines(std::string(100000, '\n')).size(), kMaxTextLines);
}

TEST(ReportVariables, BracketedNamesAreReplacedOnce) {
  const Variables vars{{"A", "1"}, {"B", "[A]"}, {"path", Gbk("一层→柱")}};
  // Adapts the map to the optional-returning lookup that Substitute takes. An absent name yields
  // nullopt, so its bracketed text is kept.
  const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  // Each pair is a template and its text after one pass. A replaced value is not scanned again, so
  // "[B]" becomes the literal "[A]".
  const std::pair<std::string, std::string> cases[] = {
      {"[A]-[A]", "1-1"},
      {"[B]", "[A]"},            // a value is not searched again
      {"[X] [A]", "[X] 1"},      // an unknown name keeps its brackets
      {"[[A]", "[1"},
      {"[A", "[A"},
      {Gbk("路径：[path]"), Gbk("路径：一层→柱")},
      {Gbk("擺A]沒[A]"), Gbk("擺A]沒1")},  // second bytes '[' and ']' open and close nothing
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Substitute(text, lookup), expected) << text;
}

TEST(ReportVariables, DateAndTime) {
  std::tm when{};
  // std::tm counts years from 1900 and months from zero, so these fields mean 2024 and March,
  // which gives "2024-03-01".
  when.tm_year = 124;
  when.tm_mon = 2;
  when.tm_mday = 1;
  when.tm_hour = 14;
  when.tm_min = 5;
  when.tm_sec = 9;
  Variables vars;
  AddDateAndTime(vars, when);
  EXPECT_EQ(vars["Date"], "2024-03-01");
  EXPECT_EQ(vars["Time"], "14:05:09");
}

TEST(ReportData, DecimalTextsKeepTheirPlaces) {
  struct Case {
    const char* Text;
    std::string Shown;
    std::optional<Number> Num;
  };
  // Number holds the value scaled by 10000 and the count of decimal places shown. 3.5 gives 35000
  // with 1 place. 1.23456 rounds to 12346 with 4 places, shown as "1.2346". Non-numeric text keeps
  // its text and gets no number.
  const Case cases[] = {
      {"3.5", "3.5", Number{35000, 1}},
      {"-0.125", "-0.125", Number{-1250, 3}},
      {"12", "12", Number{120000, 0}},
      {"1.23456", "1.2346", Number{12346, 4}},
      {"abc", "abc", std::nullopt},
  };
  for (const Case& c : cases) {
    const Cell cell = DecimalCell(c.Text);
    EXPECT_EQ(cell.Text, c.Shown) << c.Text;
    EXPECT_EQ(cell.Num, c.Num) << c.Text;
  }
}

// Builds a field definition. Size defaults to 0 for types that take none, and the Decimal field
// uses it as its places.
data::FieldDef Def(const char* name, data::FieldType type, int size = 0) {
  data::FieldDef f;
  f.Name = name;
  f.Type = type;
  f.Size = size;
  return f;
}

TEST(ReportData, ATableIsReadInItsCurrentOrdering) {
  using data::FieldType;
  data::Table t("T");
  t.SetFieldDefs({Def("Name", FieldType::Text, 20), Def("Val", FieldType::Decimal, 3),
                  Def("Num", FieldType::Int32), Def("D", FieldType::Double), Def("B", FieldType::Bool),
                  Def("Pic", FieldType::Blob)});
  // Before CreateDataSet the table has no rows, yet FromTable still exposes its field layout:
  // "Val" is index 1.
  RowSet closed = FromTable(t);
  EXPECT_EQ(closed.RowCount(), 0u);
  EXPECT_EQ(closed.FieldIndex("Val"), 1);

  t.CreateDataSet();
  const auto add = [&](const std::string& name, double val, std::optional<int> num) {
    t.Append();
    t.SetAsString(t.FieldNo("Name"), name);
    t.SetAsFloat(t.FieldNo("Val"), val);
    // When num is absent the Num field is left unset, so that row reads as null.
    if (num) t.SetAsInteger(t.FieldNo("Num"), *num);
    t.SetAsFloat(t.FieldNo("D"), 0.5);
    t.SetAsBoolean(t.FieldNo("B"), true);
    t.Post();
  };
  add(Gbk("乙"), 2.5, 3);
  add(Gbk("甲"), -1.25, std::nullopt);
  // Ordering by Val puts 甲 (-1.25) before 乙 (2.5), the reverse of their insertion order. Last
  // leaves the cursor on the second record, which is checked again at the end.
  t.SetIndexFields({"Val"});
  t.Last();

  const RowSet rows = FromTable(t);
  ASSERT_EQ(rows.RowCount(), 2u);
  const RowRef first(&rows, 0), second(&rows, 1);
  EXPECT_EQ(first.Text("Name"), Gbk("甲"));
  // Val's 3 places show as "-1.250" and scale to -12500.
  EXPECT_EQ(first.Text("Val"), "-1.250");
  EXPECT_EQ(first.Num("Val"), (Number{-12500, 3}));
  EXPECT_EQ(first.Text("Num"), "");  // null
  EXPECT_FALSE(first.Num("Num"));
  EXPECT_EQ(second.Text("Num"), "3");
  EXPECT_EQ(second.Num("Num"), (Number{30000, 0}));
  EXPECT_EQ(second.Text("D"), "0.5");
  EXPECT_EQ(second.Text("B"), "True");
  // A blob field and an unknown field name both read as empty text.
  EXPECT_EQ(second.Text("Pic"), "");
  EXPECT_EQ(second.Text("Missing"), "");
  EXPECT_EQ(t.RecNo(), 2);  // the cursor stayed
}

}  // namespace
}  // namespace takeoff::report
