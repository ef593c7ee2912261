// The variables report: the project variables, then the door and window definitions.
#include "report/layout_parts.h"
#include "report/layouts.h"

namespace takeoff::report {
namespace {

using parts::Column;
using parts::Field;
using parts::G;

// The lambda keeps the pointer itself, so the name must outlive the returned function; every call
// here passes a literal.
TextFn FieldOf(const char* name) {
  return [name](const Context& c) { return Field(c, name); };
}

// RowNumber counts the rows of the whole table from 1.
TextFn LineNumber() {
  return [](const Context& c) { return std::to_string(c.RowNumber); };
}

TablePages Page(Paper sheet, const char* source, const char* title, const char* count,
                const std::vector<Column>& columns, const ReportOptions& options) {
  // The header spans the page width between the left and right margins. Its lines are the title,
  // an empty second line, the project name and the count line.
  const double width = sheet.PageWidth() - sheet.Margin.Left - sheet.Margin.Right;
  TablePages t = parts::TablePage(sheet, source, parts::PageHeader(G(title), {}, G("  工程名称：[Prgname]"), G(count), width),
                                  G("文件名称：[Filename]"), columns, PrintFont(options),
                                  SpacingFor(PrintPoints(options), options.Spacing));
  // With this flag, a set whose source has no rows is left out of the report rather than printed
  // with headers only.
  t.SkipWhenEmpty = true;
  return t;
}

}  // namespace

// There are two table sets: the variables on landscape A4, whose columns total 248 mm, then the
// openings on portrait A4, whose columns total 161 mm. The opening count reads [RecCont1] rather
// than [RecCont].
Report VariablesReport(const ReportOptions& options) {
  Report r;
  r.Tables.push_back(Page(parts::A4(Orientation::Landscape, 20, 20, 25, 15), kVariableSource, "设 置 变 量 明 细 表",
                          "记录总数：[RecCont]        第 [Page#] 页 / 总 [TotalPages#] 页 ",
                          {
                              {G("序号"), 12, HAlign::Center, LineNumber()},
                              {G("变量名称"), 26, HAlign::Left, FieldOf("Name")},
                              {G("计   算   表   达   式"), 101, HAlign::Left, FieldOf("BDS"), true},
                              {G("变量值"), 23, HAlign::Right, FieldOf("Val")},
                              {G("备 注 说 明"), 86, HAlign::Left, FieldOf("Mem"), true},
                          },
                          options));
  // The titles of two lines hold the name of the automatic variable under the caption.
  r.Tables.push_back(Page(parts::A4(Orientation::Portrait, 25, 10, 20, 13), kOpeningSource, "门窗参数自动变量明细表",
                          "记录总数：[RecCont1]   第 [Page#] 页 / 总 [TotalPages#] 页 ",
                          {
                              {G("序号"), 12, HAlign::Center, LineNumber()},
                              {G("门窗名称"), 26, HAlign::Left, FieldOf("Name")},
                              {G("门窗形状"), 31, HAlign::Left, FieldOf("Type")},
                              {G("洞口面积\n(XX_S)"), 20, HAlign::Right, FieldOf("S")},
                              {G("侧边长\n(XX_L)"), 18, HAlign::Right, FieldOf("L")},
                              {G("洞底宽\n(XX_W1)"), 18, HAlign::Right, FieldOf("W1")},
                              {G("洞顶宽\n(XX_W2)"), 18, HAlign::Right, FieldOf("W2")},
                              {G("洞口高\n(XX_H)"), 18, HAlign::Right, FieldOf("H")},
                          },
                          options));
  return r;
}

}  // namespace takeoff::report
