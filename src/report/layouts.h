#pragma once
// The program's six report layouts. Each reads its rows from the data source named
// below and the report variables the print window sets (Prgname, path, Filename,
// RecCont, RecCont1, NodeName, NodeCont, Adr, jsdw, bzdw, bzr, fhr, bzrq, BootInfo,
// Date, Time).
#include <string>

#include "report/layout.h"

namespace takeoff::report {

inline constexpr const char* kTotalSource = "TotalDataSet";  // DM Name DW Val Child
inline constexpr const char* kDetailSource = "SumDataSet";   // DM Name DW Val Pth Num BDS Child MemStr
inline constexpr const char* kVariableSource = "DataSetVal"; // Name BDS Val Mem
inline constexpr const char* kOpeningSource = "DataWindows"; // Name Type S L W1 W2 H

// The print window's choices that shape the table pages.
struct ReportOptions {
  std::string FontFamily;  // the print font (code page 936); empty: 宋体
  double FontPoints = 10;  // its size, limited to 1..12 points
  int Spacing = 5;         // 行距 (ifXJJM), 0..10
  bool ItemSubtotals = true;  // 明细表中有合计栏 (ifMXHJ): subtotal lines by item
};

// The font of the table pages and the size in points it is printed with.
double PrintPoints(const ReportOptions& options);
Font PrintFont(const ReportOptions& options);

// 打印汇总表, output format 1: cover page and the totals, numbered 1, 2, 3 …
Report SummaryReport(const ReportOptions& options);
// 打印汇总表, formats 2 and 3: the totals under a line for each child ("※ §n ※  …").
Report GroupedSummaryReport(const ReportOptions& options);
// 打印明细表, format 1: the detail rows under a line for each item, numbered g.r,
// each item closed by its subtotal when asked for.
Report DetailByItemReport(const ReportOptions& options);
// 打印明细表, format 2: by child, then by item, numbered p.g.r.
Report DetailByChildReport(const ReportOptions& options);
// 打印明细表, format 3: node by node in walk order, numbered n.r.
Report DetailByNodeReport(const ReportOptions& options);
// 打印变量: the project variables (landscape), then the door and window definitions
// (portrait); a part without rows is left out.
Report VariablesReport(const ReportOptions& options);

}  // namespace takeoff::report
