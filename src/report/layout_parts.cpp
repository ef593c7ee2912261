/*
 * Builds the shared pieces of the report layouts from a list of columns: cells inset from the
 * column rules, ruled bands for titles, data rows and group lines, the page header and footer, and
 * a whole table page assembled from these. Columns are laid side by side from x 0 in their given
 * order. Each cell's left is therefore the sum of the widths before it, and the right-hand rule
 * lands at TableWidth. Chinese font names are turned from UTF-8 literals into code page 936
 * through G.
 */
#include "report/layout_parts.h"

#include <algorithm>

#include "text/gbk.h"

namespace takeoff::report::parts {
namespace {

constexpr double kInset = 0.8;  // mm between a cell's rules and its text

// A text box 0.8 mm in from each rule: a 10 mm column at left L gives left L+0.8 and width 8.4. A
// column narrower than 1.6 mm gets width 0 rather than a negative one.
TextItem Cell(double left, double width, TextStyle style, bool stretch) {
  TextItem t;
  t.Left = left + kInset;
  t.Width = std::max(0.0, width - 2 * kInset);
  t.Style = std::move(style);
  t.Stretch = stretch;
  return t;
}

// Vertical rules at both edges of the table and between all its columns.
void ColumnRules(const std::vector<Column>& columns, Band& band) {
  // x accumulates the widths, so columns of 20 and 30 give rules at 0, 20 and 50.
  double x = 0;
  band.Rules.push_back(VerticalRule(0));
  for (const Column& c : columns) band.Rules.push_back(VerticalRule(x += c.Width));
}

}  // namespace

std::string G(std::string_view utf8) { return text::Gbk(utf8); }

double TableWidth(const std::vector<Column>& columns) {
  double w = 0;
  for (const Column& c : columns) w += c.Width;
  return w;
}

Font SongTi(double px, bool bold, bool italic) { return Font{G("宋体"), px, bold, italic}; }

Paper A4(Orientation turn, double left, double right, double top, double bottom) {
  Paper p;
  p.Turn = turn;
  p.Margin = Margins{left, right, top, bottom};
  return p;
}

Band PageHeader(std::string_view title, std::string_view firstLeft, std::string_view secondLeft,
                std::string_view secondRight, double width) {
  Band b;
  // The 22 mm band holds the 10 mm title and the two 5 mm lines at 11 and 16, so the last line
  // ends at 21.
  b.Height = 22;
  TextItem t;
  t.Width = width;
  t.Height = 10;
  t.Text = std::string(title);
  t.Style.Typeface = Font{G("楷体_GB2312"), 24, true, false};
  t.Style.Horizontal = HAlign::Center;
  b.Texts.push_back(t);
  // An empty text adds no box, so the number of texts in the band depends on the arguments.
  const auto line = [&](std::string_view text, double top, HAlign align) {
    if (text.empty()) return;
    TextItem l;
    l.Top = top;
    l.Width = width;
    l.Height = 5;
    l.Text = std::string(text);
    l.Style.Typeface = SongTi(12);
    l.Style.Horizontal = align;
    b.Texts.push_back(std::move(l));
  };
  line(firstLeft, 11, HAlign::Left);
  line(secondLeft, 16, HAlign::Left);
  line(secondRight, 16, HAlign::Right);
  return b;
}

Band PageFooter(std::string_view left, double width) {
  Band b;
  b.Height = 8;
  // The rule runs 1 mm below the band's top; the texts start 2 mm below it.
  b.Rules.push_back(FreeRule(0, 1, width, 1));
  TextItem l;
  l.Top = 2;
  l.Width = width;
  l.Height = 5;
  l.Text = std::string(left);
  l.Style.Typeface = SongTi(12, false, true);
  b.Texts.push_back(l);
  // Copied from the left text, so it shares that box's top, height and width. FitWidth then
  // shrinks it to its text at the right end over the light grey fill.
  TextItem info = l;
  info.Text = " [BootInfo] ";
  info.Style.Typeface = SongTi(12, true, true);
  info.Style.Horizontal = HAlign::Right;
  info.Style.Fill = kLightGrey;
  info.FitWidth = true;
  b.Texts.push_back(std::move(info));
  return b;
}

namespace {

// One cell per column side by side, made by `cell(x, column)`; the rules between
// the columns and below them, and above them with `ruleAbove`.
template <typename CellFn>
Band ColumnBand(const std::vector<Column>& columns, bool ruleAbove, CellFn cell) {
  Band b;
  b.Grow = true;
  double x = 0;
  for (const Column& c : columns) {
    b.Texts.push_back(cell(x, c));
    x += c.Width;
  }
  // Here x equals the table width, so the horizontal rules span exactly the columns.
  if (ruleAbove) b.Rules.push_back(TopRule(0, x));
  b.Rules.push_back(BottomRule(0, x));
  ColumnRules(columns, b);
  return b;
}

}  // namespace

Band TitleBand(const std::vector<Column>& columns, const Font& font) {
  return ColumnBand(columns, true, [&](double x, const Column& c) {
    TextStyle s;
    s.Typeface = font;
    s.Horizontal = HAlign::Center;
    s.Vertical = VAlign::Center;
    // Title cells never wrap, so a two-line title shows only through its hard line break.
    TextItem t = Cell(x, c.Width, s, false);
    t.Text = c.Title;
    return t;
  });
}

Band RowBand(const std::vector<Column>& columns, const Font& font) {
  return ColumnBand(columns, false, [&](double x, const Column& c) {
    TextStyle s;
    s.Typeface = font;
    s.Horizontal = c.Align;
    TextItem t = Cell(x, c.Width, s, c.Stretch);
    // Rows show each column's Value function rather than substituted text.
    t.Value = c.Value;
    return t;
  });
}

Band LineBand(TextFn text, double width, const Font& font) {
  Band b;
  b.Grow = true;
  TextStyle s;
  s.Typeface = font;
  s.Typeface.Bold = true;
  // Stretch is set so that a long group line wraps and makes the growing band taller.
  TextItem t = Cell(0, width, s, true);
  t.Value = std::move(text);
  b.Texts.push_back(std::move(t));
  // Only the outer edges and the bottom are ruled; a group line has no rules between columns.
  b.Rules = {VerticalRule(0), VerticalRule(width), BottomRule(0, width)};
  return b;
}

std::optional<Color> RedWhenNotPositive(const Context& c) {
  const std::optional<Number> v = c.Row.Num("Val");
  if (!v || v->Scaled <= 0) return kRed;
  return std::nullopt;
}

TablePages TablePage(Paper sheet, std::string source, Band header, std::string_view footerLeft,
                     const std::vector<Column>& columns, const Font& font, const RowSpacing& spacing) {
  TablePages t;
  // The printable width is the orientation-dependent page width minus both margins. Only the
  // footer uses it; the header comes ready-made from the caller.
  const double width = sheet.PageWidth() - sheet.Margin.Left - sheet.Margin.Right;
  t.Sheet = sheet;
  t.Source = std::move(source);
  t.PageHeader = std::move(header);
  t.ColumnTitles = TitleBand(columns, font);
  t.Detail = RowBand(columns, font);
  t.PageFooter = PageFooter(footerLeft, width);
  t.Spacing = spacing;
  return t;
}

std::string Field(const Context& c, std::string_view name) { return std::string(c.Row.Text(name)); }

std::string Fields(const Context& c, std::string_view first, std::string_view second) {
  return Field(c, first) + Field(c, second);
}

}  // namespace takeoff::report::parts
