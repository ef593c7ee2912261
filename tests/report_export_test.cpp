// The text and HTML exports of prepared pages.
#include <gtest/gtest.h>

#include <string>

#include "report/export.h"
#include "text/gbk.h"

namespace takeoff::report {
namespace {

using text::Gbk;

// A 100 by 40 box with 12 px lines in a bold 10 px face. The family name is in code page bytes,
// like all text the exporters receive.
TextBox Box(double x, double y, std::vector<std::string> lines, HAlign align = HAlign::Left) {
  TextBox b;
  b.X = x;
  b.Y = y;
  b.W = 100;
  b.H = 40;
  b.Lines = std::move(lines);
  b.LineHeight = 12;
  b.Typeface = Font{Gbk("宋体"), 10, true, false};
  b.Horizontal = align;
  return b;
}

// Two pages: a row of two cells (one of two lines) beside a centred text lower down.
Document TwoPages() {
  // The first two boxes have tops only 0.5 apart, so the text export treats them as one row and
  // orders them by X. The third box's empty first line adds nothing to the text.
  Document d;
  Page p;
  p.Width = 200;
  p.Height = 300;
  p.Texts = {Box(50, 10, {Gbk("工程量"), "a<b & c"}), Box(0, 10.5, {"1.1"}), Box(0, 100, {"", "x"})};
  p.Lines = {LineSeg{0, 30, 200, 30, 1, kBlack}};
  p.Fills = {FillRect{0, 0, 10, 10, kLightGrey}};
  d.Pages = {p, Page{200, 300, {}, {}, {Box(0, 0, {Gbk("第2页")})}}};
  return d;
}

TEST(ReportExport, TextRunsRowByRowAndPageByPage) {
  // Trace: "1.1" (X 0) and the first line at X 50 join with a tab. The second line and "x" follow
  // on their own lines. "\f" separates the pages, and every line ends with "\r\n". An empty
  // document gives an empty string.
  EXPECT_EQ(ExportText(TwoPages()), "1.1\t" + Gbk("工程量") + "\r\na<b & c\r\nx\r\n\f" + Gbk("第2页") + "\r\n");
  EXPECT_EQ(ExportText(Document{}), "");
}

TEST(ReportExport, HtmlIsOneUtf8DocumentOfPositionedPages) {
  // The title is converted to UTF-8 and its angle brackets escaped, as the <title> check shows.
  const std::string html = ExportHtml(TwoPages(), Gbk("工程量<明细>"));
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<title>工程量&lt;明细&gt;</title>"), std::string::npos);
  std::size_t pages = 0;
  // Counts every occurrence by restarting the search one byte past the last hit.
  for (std::size_t at = html.find("class=\"page\""); at != std::string::npos; at = html.find("class=\"page\"", at + 1))
    ++pages;
  EXPECT_EQ(pages, 2u);
  EXPECT_NE(html.find("left:50.00px;top:10.00px;width:100.00px;height:40.00px"), std::string::npos);
  EXPECT_NE(html.find("font-family:'宋体',serif;font-size:10.00px;line-height:12.00px;text-align:left"),
            std::string::npos);
  EXPECT_NE(html.find(";font-weight:bold"), std::string::npos);
  EXPECT_NE(html.find(">工程量<br>a&lt;b &amp; c</div>"), std::string::npos);
  EXPECT_NE(html.find("<line x1=\"0.00\" y1=\"30.00\" x2=\"200.00\" y2=\"30.00\" stroke=\"rgb(0,0,0)\""),
            std::string::npos);
  EXPECT_NE(html.find("fill=\"rgb(192,192,192)\""), std::string::npos);
  // Bytes that are no character of the code page do not stop it.
  Document bad;
  // "\x81" is a lone lead byte with no trail byte, and the export writes it as the UTF-8
  // replacement character EF BF BD.
  bad.Pages = {Page{10, 10, {}, {}, {Box(0, 0, {"\x81"})}}};
  EXPECT_NE(ExportHtml(bad).find("\xEF\xBF\xBD"), std::string::npos);
}

}  // namespace
}  // namespace takeoff::report
