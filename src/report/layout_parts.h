#pragma once
// The pieces the six report layouts share: paper, page header and footer, ruled
// column titles, rows, group lines and subtotal lines of a table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/layout.h"

namespace takeoff::report::parts {

// A code page 936 text from a UTF-8 literal.
std::string G(std::string_view utf8);

struct Column {
  std::string Title;  // may hold a line break: a title of two lines
  double Width = 0;   // mm
  HAlign Align = HAlign::Left;
  TextFn Value;
  bool Stretch = false;
};

double TableWidth(const std::vector<Column>& columns);

Font SongTi(double px, bool bold = false, bool italic = false);
Paper A4(Orientation turn, double left, double right, double top, double bottom);

// The title centred in 楷体_GB2312 24 px bold; below it a first line at the left and a
// second line with a left and a right text, in 宋体 12 px. Empty texts are left out.
Band PageHeader(std::string_view title, std::string_view firstLeft, std::string_view secondLeft,
                std::string_view secondRight, double width);
// A rule across the page, the left text in 宋体 12 px italic and " [BootInfo] " at the
// right end in bold italic on light grey.
Band PageFooter(std::string_view left, double width);

// The column titles in a ruled frame, centred in both directions.
Band TitleBand(const std::vector<Column>& columns, const Font& font);
// A data row: each column's value, ruled at every column's edges and below.
Band RowBand(const std::vector<Column>& columns, const Font& font);
// A bold line across the whole table (a group line), ruled at both edges and below.
Band LineBand(TextFn text, double width, const Font& font);
// Red for a row whose Val is zero or negative (or missing).
std::optional<Color> RedWhenNotPositive(const Context& c);

// The header, titles, footer and row spacing of a table page of `columns`.
TablePages TablePage(Paper sheet, std::string source, Band header, std::string_view footerLeft,
                     const std::vector<Column>& columns, const Font& font, const RowSpacing& spacing);

// Field texts of a row.
std::string Field(const Context& c, std::string_view name);
std::string Fields(const Context& c, std::string_view first, std::string_view second);

}  // namespace takeoff::report::parts
