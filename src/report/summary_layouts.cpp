// The two summary layouts: a cover page, then the totals of TotalDataSet.
#include "report/layout_parts.h"
#include "report/layouts.h"

namespace takeoff::report {
namespace {

using parts::Column;
using parts::G;

// The box width is the page width less 25 + 10 mm. The title starts 41 mm down, centred across
// that width, in a 48 px bold face.
CoverPage Cover() {
  CoverPage c;
  c.Sheet = parts::A4(Orientation::Portrait, 25, 10, 10, 10);
  const double width = c.Sheet.PageWidth() - 25 - 10;
  TextItem title;
  title.Top = 41;
  title.Width = width;
  title.Height = 16;
  title.Text = G("工程量计算书");
  title.Style.Typeface = Font{G("楷体_GB2312"), 48, true, false};
  title.Style.Horizontal = HAlign::Center;
  c.Texts.push_back(title);
  // The eleven caption lines are indented 31 mm and shortened by 31 mm, so they end at the title's
  // right edge. They are stacked 11 mm apart from 80 mm down, so the last starts at 80 + 10 × 11 =
  // 190 mm. Their bracketed names are report variables, filled in when the report is prepared.
  const char* const lines[] = {"工程名称：[Prgname]", "结点名称：[NodeName]", "工程地点：[Adr]",
                               "建设单位：[jsdw]",    "编制单位：[bzdw]",     "编 制 人：[bzr]",
                               "复 核 人：[fhr]",     "编改日期：[bzrq]",     "打印时间：[Date]/[Time]",
                               "重复件数：[NodeCont]", "打印范围：[path]"};
  double top = 80;
  for (const char* line : lines) {
    TextItem t;
    t.Left = 31;
    t.Top = top;
    t.Width = width - 31;
    t.Height = 10;
    t.Text = G(line);
    t.Style.Typeface = parts::SongTi(19);
    c.Texts.push_back(std::move(t));
    top += 11;
  }
  // The organisation line copies the title's box and centring, then replaces its top, height, text
  // and font. It prints [bzdw] near the foot of the cover.
  TextItem org = title;
  org.Top = 243;
  org.Height = 11;
  org.Text = "[bzdw]";
  org.Style.Typeface = Font{G("黑体"), 29, true, false};
  c.Texts.push_back(std::move(org));
  return c;
}

// The serial number is the Context's RowNumber, which counts every row of the table from 1 and is
// not restarted by groups. The widths add up to 11 + 27 + 91 + 18 + 26 = 173 mm.
std::vector<Column> TotalColumns() {
  return {
      {G("序号"), 11, HAlign::Center, [](const Context& c) { return std::to_string(c.RowNumber); }},
      {G("子 目 编 码"), 27, HAlign::Left, [](const Context& c) { return parts::Field(c, "DM"); }},
      {G("子       目       名       称"), 91, HAlign::Left, [](const Context& c) { return parts::Field(c, "Name"); },
       true},
      {G("单 位"), 18, HAlign::Center, [](const Context& c) { return parts::Field(c, "DW"); }},
      {G("工 程 量"), 26, HAlign::Right, [](const Context& c) { return parts::Field(c, "Val"); }},
  };
}

// There is one set of table pages over kTotalSource. Its header holds a title and three lines, the
// last with the record count and page numbers. The print font and line spacing come from the
// options.
Report Summary(const ReportOptions& options) {
  Report r;
  r.Cover = Cover();
  const Paper sheet = parts::A4(Orientation::Portrait, 25, 10, 20, 13);
  const double width = sheet.PageWidth() - 25 - 10;
  Band header = parts::PageHeader(G("工 程 量 汇 总 表"), G("  工程名称及结点路径：[Prgname][path]"),
                                  G("  当前结点重复件数：[NodeCont]"),
                                  G("记录总数：[RecCont]        第 [Page#] 页 / 总 [TotalPages#] 页 "), width);
  r.Tables.push_back(parts::TablePage(sheet, kTotalSource, std::move(header), G("文件名称：[Filename]"),
                                      TotalColumns(), PrintFont(options),
                                      SpacingFor(PrintPoints(options), options.Spacing)));
  return r;
}

}  // namespace

Report SummaryReport(const ReportOptions& options) { return Summary(options); }

// Summary always pushes exactly one table set, so front() is that set. Its rows gain one group
// level, and each group is listed in the document outline.
Report GroupedSummaryReport(const ReportOptions& options) {
  Report r = Summary(options);
  TablePages& t = r.Tables.front();
  GroupLevel child;
  // Rows share a group only while consecutive rows give the same Child text, because the flow
  // compares each row's key with the one before. Equal values separated by other rows open
  // separate groups.
  child.Key = [](const RowRef& row) { return std::string(row.Text("Child")); };
  child.Header = parts::LineBand(
      [open = G("※ §"), close = G(" ※  ")](const Context& c) {
        return open + c.GroupPath() + close + parts::Field(c, "Child");
      },
      parts::TableWidth(TotalColumns()), PrintFont(options));
  child.Outline = true;
  t.Groups.push_back(std::move(child));
  return r;
}

}  // namespace takeoff::report
