#pragma once
// The print window TfmPrint ("成果打印预览"): which result tables to produce (summary,
// detail, variables), for which node, in which output format, with which formula
// options, row spacing and print font. A modal window: it opens by "打印及预览" and
// closes when Open() turns false. While it is open the node menu is disabled; the
// tree of the window is the project tree, and choosing a node there chooses the
// summed node of the main window.
#include <cstdint>
#include <functional>
#include <string>

#include <vector>

#include "ui/change_channel.h"
#include "ui/modal_window.h"

#include "results/export_workbook.h"

namespace takeoff::tree { class TreeItem; }

namespace takeoff::ui {

class MainController;

// The choices of the window, as the reports and exports take them.
struct PrintChoices {
  bool Summary = true;       // "打印汇总表"
  bool Detail = false;       // "打印明细表"
  bool Variables = false;    // "打印变量"
  bool Subtotals = true;     // "明细表中有合计栏" (ifMXHJ)
  bool MathSigns = true;     // "*替为×,/替为÷"
  bool ExpandValues = false; // "将变量替换为数值"
  int Format = 1;            // "输出格式": 1, 2 or 3
  int Spacing = 5;           // "行距" 0 to 10 (ifXJJM)
  std::string FontFamily;    // the print font, 宋体 by default
  int FontPoints = 10;       // at most 12
  bool operator==(const PrintChoices&) const = default;
};

// The export of the choices: the chosen tables, the format, the formula options.
results::ExportChoice ExportChoiceOf(const PrintChoices& choices);

// The reports the window produces, in the order it produces them.
enum class ReportKind { Summary, Detail, Variables };

enum class PrintCheck { Summary, Detail, Variables, Subtotals, MathSigns, ExpandValues };

class PrintWindow {
public:
  static constexpr int kMaxSpacing = 10;
  static constexpr int kMaxFontPoints = 12;

  explicit PrintWindow(MainController& main);
  PrintWindow(const PrintWindow&) = delete;
  PrintWindow& operator=(const PrintWindow&) = delete;

  // BoxesChanged (choices, range, the summed node), WindowClosed.
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  static const std::string& Caption();  // "成果打印预览"
  static const std::string& CheckCaption(PrintCheck check);
  // "不分层按子目排序", "分层次后排序输出", "逐结点输出明细表".
  static const std::string& FormatCaption(int format);
  // "整个工程所有数据", "输出当前所选结点".
  static const std::string& RangeCaption(bool wholeProject);
  static const std::string& ReplaceHint();  // "清除替换可以加快打印数据处理速度"
  static const std::string& SpacingHint();  // "设置表格行距"
  static const std::string& FontHint();     // "设置打印字体"
  static const std::string& WorkbookHint(); // "导出为EXCEL表格"
  static const std::string& DataFileHint(); // "汇总表导出到白桦软件"

  // "打印及预览": nothing without a project tree; the root is selected when no node
  // is; the choices start from their defaults and output format 1 is applied.
  void OpenWindow();
  bool Open() const { return open_; }
  // "关 闭": the window closes and status panel 2 shows "  正在编辑数据！".
  void Close();

  const PrintChoices& Choices() const { return choices_; }
  bool CheckEnabled(PrintCheck check) const;
  bool Checked(PrintCheck check) const;
  void SetChecked(PrintCheck check, bool on);
  void SetFormat(int format);   // 1 to 3; applies the format's grouping and orderings
  void SetSpacing(int spacing); // kept within 0 to 10
  // The font dialog's choice; a size above 12 points prints with 12.
  void SetFont(const std::string& family, int points);

  // "输出范围": the whole project (the root selected) or the selected node.
  bool WholeProject() const;
  void SetWholeProject(bool whole);
  // A node chosen in the window's tree becomes the main window's selected node.
  void SelectNode(tree::TreeItem* item);
  tree::TreeItem* SummedNode() const;

  // "预 览" and "打 印": the chosen reports in the order summary, detail, variables,
  // each prepared on the summed node; a preview is closed before the next report is
  // prepared, a report is printed through the print dialog.
  void Preview();
  void Print();

  // The two export buttons: the save dialog, then the chosen tables of the summed node
  // as a workbook ("导出为EXCEL表格") or the totals as the budgeting data file
  // ("汇总表导出到白桦软件").
  void ExportWorkbook();
  void ExportDataFile();

private:
  void Act(const std::function<void()>& action);
  // Prepares the next report waiting for the preview and shows it.
  void NextPreview();
  void ExportWorkbookOf(const PrintChoices& choices);
  void Touch() { ++rev_; }

  MainController& main_;
  ChangeChannel changes_;
  PrintChoices choices_;
  bool open_ = false;
  std::vector<ReportKind> pending_;  // the reports still to preview
  std::uint64_t rev_ = 0, pubRev_ = ~0ull;
  ModalShown shown_;
};

}  // namespace takeoff::ui
