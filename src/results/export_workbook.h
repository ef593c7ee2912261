#pragma once
// The workbook export of the print window ("导出为EXCEL表格"): the chosen result tables
// written into an .xlsx workbook, one sheet per table, with libxlsxwriter.
//
// Tabs, from the first: "工程量汇总表" (TotalDataSet: DM, Name, DW, Val), "工程量明细表"
// (SumDataSet: DM, Name, DW, Num, BDS, Val, Pth), "工程变量表" (DataSetVal: AutoId, Name,
// BDS, Val, Mem), "门窗表" (DataWindows: AutoId, Name, Type, Num, S, L, W1, W2, H), each
// only when chosen, then the empty "Sheet1" a new workbook starts with; the first tab
// is the active one. Row 1 holds the headings, then one row per record in the table's
// current order.
//
// Cells: column 1 (heading and data) is always a string with the number format "@",
// so that a code such as 1-12 stays text. In the other columns a numeric field is
// written as a number, a decimal with a number format showing its places ("0.000"),
// so the cell shows the field's display text and calculates as a number; a decimal
// of more than 15 significant digits, which a spreadsheet number cannot hold, is
// written as its exact text. A text field is written as its text unchanged: it is
// never reinterpreted (a name 1-2 does not become a date, a formula 3 stays a formula
// text). Empty fields leave the cell empty. Texts go from code page 936 to UTF-8.
#include <optional>
#include <string>

#include "results/sum_module.h"

namespace takeoff::data { class TDataMd; }
namespace takeoff::platform { class Host; }
namespace takeoff::tree { class TreeItem; }

namespace takeoff::results {

// The print window's choices the exports follow.
struct ExportChoice {
  bool Summary = true;         // "打印汇总表": the sheet 工程量汇总表
  bool Details = false;        // "打印明细表": the sheet 工程量明细表
  bool Variables = false;      // "打印变量": the sheets 工程变量表 and 门窗表
  int Format = kFormatByItem;  // "输出格式": GroupByChild and the tables' orderings
  bool ExpandValues = false;   // "将变量替换为数值" (details)
  bool MathSigns = true;       // "*替为×,/替为÷" (details)
};

// The save dialog of the workbook: filter "*.xlsx|*.xlsx", proposed name
// "NewExcel文件.xlsx", ".xlsx" added to a name without extension. Nothing when
// cancelled.
std::optional<std::string> AskWorkbookPath(platform::Host& host);

// Writes the workbook of `choice` over the subtree of `node` to `path` (code page
// 936). The output format is applied to `sum` (SetOutputFormat); the door and window
// and variable sheets are written first, then the details are built and written, then
// the totals. The progress window shows from the start and moves with every written
// row (row × 100 ÷ (records + 1)).
//
// The workbook is written to a temporary file beside `path` and renamed over it only
// when complete, so a failure leaves an existing file untouched. Any failure (the
// file cannot be written, a build or library error) removes the progress window,
// shows the warning "Microsoft Excel错误，或该文件正在被使用！" captioned "使用Microsoft
// Excel" and returns false; success shows "所选择数据已经导出到“path”！".
bool ExportWorkbook(const ExportChoice& choice, TSumModule& sum, data::TDataMd& md, const tree::TreeItem& node,
                    platform::Host& host, const std::string& path);

}  // namespace takeoff::results
