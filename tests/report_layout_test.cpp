// The report engine's pagination with the fixed measurer: rows through groups onto
// pages, page breaks, rows higher than the room left or than a page, the row
// spacing, page numbers, running footers, outline, and input that must not hang it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/layout.h"
#include "report/prepare.h"

namespace takeoff::report {
namespace {

constexpr double kLine = 12;  // px: a line of the 10 px font
const Font kFont{"f", 10};

// A text of a growing band showing a function of the row.
TextItem Shows(TextFn value, double width = 40) {
  TextItem t;
  t.Width = width;
  t.Value = std::move(value);
  t.Style.Typeface = kFont;
  t.Stretch = true;
  return t;
}

Band Growing(TextFn value) {
  Band b;
  b.Grow = true;
  b.Texts.push_back(Shows(std::move(value)));
  return b;
}

Band Fixed(double height, std::string text) {
  Band b;
  b.Height = height;
  TextItem t;
  t.Width = 90;
  t.Height = height;
  t.Text = std::move(text);
  t.Style.Typeface = kFont;
  b.Texts.push_back(std::move(t));
  return b;
}

// Pages 100 mm wide whose body holds `lines` lines of one-line rows, between a header
// of 5 mm with the page numbers and a footer of 10 mm with the running text.
TablePages Pages(int lines) {
  TablePages t;
  t.Sheet.Width = 100;
  t.Sheet.Height = 5 + PxToMm(lines * kLine) + 10 + 0.01;
  t.Source = "rows";
  t.PageHeader = Fixed(5, "[Page#]/[TotalPages#]");
  t.PageFooter = Fixed(10, "[BootStr]");
  t.Detail = Growing([](const Context& c) { return std::string(c.Row.Text("Text")); });
  return t;
}

// Grouped by the field G: a header "G:key n", the running text "run key".
GroupLevel ByG() {
  GroupLevel g;
  g.Key = [](const RowRef& r) { return std::string(r.Text("G")); };
  g.Header = Growing([](const Context& c) { return "G:" + std::string(c.Row.Text("G")) + " " + c.GroupPath(); });
  g.Outline = true;
  g.Running = [](const Context& c) { return "run " + std::string(c.Row.Text("G")); };
  return g;
}

// Rows of groups: each group's key and number of rows, named key1, key2 …
RowSet Rows(const std::vector<std::pair<std::string, int>>& groups) {
  RowSet rows({"G", "Text", "Val"});
  for (const auto& [key, n] : groups)
    for (int i = 1; i <= n; ++i) rows.Add({TextCell(key), TextCell(key + std::to_string(i))});
  return rows;
}

// Every text of a page in the order it was put there (its lines joined by '|').
std::vector<std::string> Texts(const Page& page) {
  std::vector<std::string> out;
  for (const TextBox& box : page.Texts) {
    std::string s;
    for (std::size_t i = 0; i < box.Lines.size(); ++i) s += (i ? "|" : "") + box.Lines[i];
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> Seq(const std::string& key, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(key + std::to_string(i));
  return out;
}

std::vector<std::string> Cat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Document Laid(const Report& r, const DataSource& rows, const Variables& vars = {}) {
  return Prepare(r, Sources{{"rows", &rows}}, vars, FixedMeasurer());
}

Report One(TablePages t) {
  Report r;
  r.Tables.push_back(std::move(t));
  return r;
}

TEST(ReportPagination, GroupsRunOverPagesWithNumbersRunningFootersAndOutline) {
  TablePages t = Pages(10);
  t.Groups.push_back(ByG());
  const RowSet rows = Rows({{"A", 3}, {"B", 18}, {"C", 1}});
  const Document d = Laid(One(t), rows);
  ASSERT_EQ(d.Pages.size(), 3u);
  // Page 1 is named by its first group; page 2 starts none and names the group in
  // progress; page 3 by the group starting on it, though B goes on at its top.
  EXPECT_EQ(Texts(d.Pages[0]), Cat({{"1/3", "G:A 1"}, Seq("A", 1, 3), {"G:B 2"}, Seq("B", 1, 5), {"run A"}}));
  EXPECT_EQ(Texts(d.Pages[1]), Cat({{"2/3"}, Seq("B", 6, 15), {"run B"}}));
  EXPECT_EQ(Texts(d.Pages[2]), Cat({{"3/3"}, Seq("B", 16, 18), {"G:C 3", "C1", "run C"}}));
  ASSERT_EQ(d.Outline.size(), 3u);
  EXPECT_EQ(d.Outline[0].Text, "A");
  EXPECT_EQ(d.Outline[1].Page, 0);
  EXPECT_EQ(d.Outline[2].Text, "C");
  EXPECT_EQ(d.Outline[2].Page, 2);
  EXPECT_NEAR(d.Outline[2].Y, MmToPx(5) + 3 * kLine, 1e-6);
}

TEST(ReportPagination, AGroupLineGoesWithItsFirstRowAndFootersSumExactly) {
  TablePages t = Pages(10);
  GroupLevel g = ByG();
  g.Running = nullptr;
  g.Sums = {"Val"};
  g.Footer = Growing([](const Context& c) {
    return "sum " + c.Sum("Val") + " " + c.GroupPath() + ".1-" + std::to_string(c.RowInGroup);
  });
  t.Groups.push_back(g);
  RowSet rows({"G", "Text", "Val"});
  for (int i = 1; i <= 7; ++i) rows.Add({TextCell("A"), TextCell("A" + std::to_string(i)), DecimalCell("0.1")});
  rows.Add({TextCell("B"), TextCell("B1"), DecimalCell("1.5")});
  rows.Add({TextCell("B"), TextCell("B2"), DecimalCell("-2.25")});
  const Document d = Laid(One(t), rows);
  ASSERT_EQ(d.Pages.size(), 2u);
  // The group line of B would fit on page 1, its first row would not.
  EXPECT_EQ(Texts(d.Pages[0]), Cat({{"1/2", "G:A 1"}, Seq("A", 1, 7), {"sum 0.7 1.1-7", ""}}));
  EXPECT_EQ(Texts(d.Pages[1]), Cat({{"2/2", "G:B 2"}, Seq("B", 1, 2), {"sum -0.75 2.1-2", ""}}));
}

// A row of `lines` lines of 30 bytes in the 40 mm column (151 px: 30 bytes of 5 px).
std::string Tall(char c, int lines) { return std::string(static_cast<std::size_t>(lines) * 30, c); }

TEST(ReportPagination, ARowThatDoesNotFitTheRoomLeftStartsTheNextPage) {
  RowSet rows({"Text"});
  for (int i = 1; i <= 8; ++i) rows.Add({TextCell("r" + std::to_string(i))});
  rows.Add({TextCell(Tall('x', 4))});
  const Document d = Laid(One(Pages(10)), rows);
  ASSERT_EQ(d.Pages.size(), 2u);
  EXPECT_EQ(Texts(d.Pages[0]), Cat({{"1/2"}, Seq("r", 1, 8), {""}}));
  const TextBox& tall = d.Pages[1].Texts[1];
  EXPECT_EQ(tall.Lines.size(), 4u);
  EXPECT_NEAR(tall.Y, MmToPx(5), 1e-6);
}

TEST(ReportPagination, ARowHigherThanAPageIsSplitLineByLine) {
  RowSet rows({"Text"});
  for (int i = 1; i <= 3; ++i) rows.Add({TextCell("r" + std::to_string(i))});
  std::string text;
  for (int i = 0; i < 25; ++i) text += std::string(30, static_cast<char>('a' + i));
  rows.Add({TextCell(text)});
  rows.Add({TextCell("after")});
  const TablePages t = Pages(10);
  const Document d = Laid(One(t), rows);
  ASSERT_EQ(d.Pages.size(), 3u);
  // 7 lines after the three rows, 10 on a page of its own, the last 8 and the next row.
  std::string joined;
  std::vector<std::size_t> pieces;
  const double footerTop = MmToPx(t.Sheet.Height - 10);
  for (const Page& p : d.Pages)
    for (const TextBox& box : p.Texts) {
      if (box.Lines.empty() || box.Lines[0].size() != 30) continue;
      pieces.push_back(box.Lines.size());
      for (const std::string& l : box.Lines) joined += l;
      EXPECT_LE(box.Y + box.H, footerTop + 1e-6);
    }
  EXPECT_EQ(pieces, (std::vector<std::size_t>{7, 10, 8}));
  EXPECT_EQ(joined, text);
  EXPECT_EQ(Texts(d.Pages[2])[2], "after");
}

TEST(ReportPagination, RowsAreAsHighAsTheirTextPlusTheSpacing) {
  struct Case {
    double Points;
    int Spacing;
    double Top, Extra;
  };
  const Case cases[] = {
      {10, 5, 4.5, 7},      // TxtHeight 100
      {12, 10, 12.96, 20.16},  // TxtHeight 288
      {12, 0, 0, 0},        // rows exactly as high as their text
      {10, 11, 9, 14},      // spacing beyond 10 counts as 10
      {10, -1, 0, 0},
  };
  for (const Case& c : cases) {
    const RowSpacing s = SpacingFor(c.Points, c.Spacing);
    EXPECT_NEAR(s.TopPx, c.Top, 1e-9) << c.Points << " " << c.Spacing;
    EXPECT_NEAR(s.ExtraPx, c.Extra, 1e-9) << c.Points << " " << c.Spacing;
  }
  EXPECT_DOUBLE_EQ(TxtHeight(12, 10), 288);

  // Two rows of one and of two lines (a 16 px font, 19.2 px lines) and their rules below.
  TablePages t = Pages(40);
  t.Spacing = SpacingFor(12, 10);
  t.Detail.Texts[0].Style.Typeface.SizePx = 16;
  t.Detail.Texts.push_back(Shows([](const Context&) { return std::string("n"); }, 10));
  t.Detail.Texts.back().Left = 50;
  t.Detail.Texts.back().Stretch = false;
  t.Detail.Rules.push_back(BottomRule(0, 90));
  RowSet rows({"Text"});
  rows.Add({TextCell("one")});
  rows.Add({TextCell("first line second line")});  // 8 px a byte: 17 bytes fit in 151 px
  const Document d = Laid(One(t), rows);
  const Page& p = d.Pages.at(0);
  const double top = MmToPx(5);
  ASSERT_EQ(p.Lines.size(), 2u);
  EXPECT_NEAR(p.Lines[0].Y1 - top, 19.2 + 20.16, 1e-6);
  EXPECT_NEAR(p.Lines[1].Y1 - p.Lines[0].Y1, 2 * 19.2 + 20.16, 1e-6);
  // Texts sit TxtTop below the row's top; every cell takes the row's height.
  const TextBox& second = p.Texts[3];
  const TextBox& secondNumber = p.Texts[4];
  EXPECT_EQ(second.Lines.size(), 2u);
  EXPECT_NEAR(second.Y - p.Lines[0].Y1, 12.96, 1e-6);
  EXPECT_NEAR(secondNumber.Y, second.Y, 1e-6);
  EXPECT_NEAR(secondNumber.H, second.H, 1e-6);
  EXPECT_NEAR(second.Y + second.H, p.Lines[1].Y1, 1e-6);
}

TEST(ReportPagination, EmptyDataStillPrintsItsHeadersUnlessItIsLeftOut) {
  TablePages shown = Pages(10);
  shown.ColumnTitles = Fixed(5, "titles");
  TablePages skipped = shown;
  skipped.SkipWhenEmpty = true;
  skipped.Source = "none";  // a source the caller did not give
  Report r;
  r.Cover = CoverPage{};
  r.Cover->Texts.push_back(Fixed(5, "cover [Page#]/[TotalPages#]").Texts[0]);
  r.Tables = {shown, skipped};
  const RowSet empty({"Text"});
  const Document d = Laid(r, empty);
  ASSERT_EQ(d.Pages.size(), 2u);
  EXPECT_EQ(Texts(d.Pages[0]), (std::vector<std::string>{"cover 1/2"}));
  EXPECT_EQ(Texts(d.Pages[1]), (std::vector<std::string>{"2/2", "titles", ""}));
  EXPECT_TRUE(d.Outline.empty());
}

TEST(ReportPagination, CallerVariablesAndTheRedRowInk) {
  TablePages t = Pages(10);
  t.PageHeader = Fixed(5, "[Prgname] [Unknown] [Page#]");
  t.Detail.Ink = [](const Context& c) -> std::optional<Color> {
    const std::optional<Number> v = c.Row.Num("Val");
    return v && v->Scaled <= 0 ? std::optional<Color>(kRed) : std::nullopt;
  };
  RowSet rows({"Text", "Val"});
  rows.Add({TextCell("plus"), DecimalCell("1")});
  rows.Add({TextCell("zero"), DecimalCell("0")});
  const Document d = Laid(One(t), rows, Variables{{"Prgname", "P"}});
  const Page& p = d.Pages.at(0);
  EXPECT_EQ(p.Texts[0].Lines[0], "P [Unknown] 1");
  EXPECT_EQ(p.Texts[1].Ink, kBlack);
  EXPECT_EQ(p.Texts[2].Ink, kRed);
}

TEST(ReportPagination, AbsurdLayoutsEndWithAFewPages) {
  struct Case {
    const char* Name;
    std::function<void(TablePages&)> Spoil;
  };
  const std::string huge(1 << 20, 'x');
  const Case cases[] = {
      {"a font higher than the page", [](TablePages& t) { t.Detail.Texts[0].Style.Typeface.SizePx = 1e9; }},
      {"a font size that is no number", [](TablePages& t) { t.Detail.Texts[0].Style.Typeface.SizePx = std::nan(""); }},
      {"a zero-width column with a huge text",
       [&](TablePages& t) {
         t.Detail.Texts[0].Width = 0;
         t.Detail.Texts[0].Value = [&](const Context&) { return huge; };
       }},
      {"a narrow column with a huge text",
       [&](TablePages& t) {
         t.Detail.Texts[0].Width = 0.1;
         t.Detail.Texts[0].Value = [&](const Context&) { return huge; };
       }},
      {"negative and endless sizes",
       [](TablePages& t) {
         t.Detail.Texts[0].Width = -5;
         t.Detail.Texts[0].Left = HUGE_VAL;
         t.Sheet.Margin.Top = std::nan("");
       }},
      {"a page without height", [](TablePages& t) { t.Sheet.Height = 0; }},
      {"a header higher than the page", [](TablePages& t) { t.PageHeader = Fixed(1000, "h"); }},
  };
  RowSet rows({"Text"});
  for (int i = 0; i < 3; ++i) rows.Add({TextCell("row")});
  for (const Case& c : cases) {
    TablePages t = Pages(10);
    c.Spoil(t);
    const Document d = Laid(One(t), rows);
    EXPECT_GE(d.Pages.size(), 1u) << c.Name;
    EXPECT_LE(d.Pages.size(), 3 * kMaxTextLines + 1) << c.Name;
  }
}

}  // namespace
}  // namespace takeoff::report
