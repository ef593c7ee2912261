/*
 * Backs the results print window: it holds the PrintChoices that its check boxes, format, spacing
 * and font edit, and drives preview, printing and both exports from them. Every edit runs through
 * Act, which runs it under the main controller's guard and then calls Touch; PublishChanges sends
 * BoxesChanged when the window has just opened or the revision has moved. Preview queues the
 * chosen report kinds and shows them one at a time, with each preview's Closed callback starting
 * the next. The summed node is the tree's selection, or the root when nothing is selected.
 */
#include "ui/print_window.h"

#include <algorithm>

#include "results/export_data_file.h"
#include "results/export_workbook.h"
#include "results/sum_module.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"
#include "ui/print_reports.h"

namespace takeoff::ui {
using text::Gbk;

// Font, spacing and subtotals are left out; the exports read only these choices.
results::ExportChoice ExportChoiceOf(const PrintChoices& c) {
  results::ExportChoice e;
  e.Summary = c.Summary;
  e.Details = c.Detail;
  e.Variables = c.Variables;
  e.Format = c.Format;
  e.ExpandValues = c.ExpandValues;
  e.MathSigns = c.MathSigns;
  return e;
}

PrintWindow::PrintWindow(MainController& main) : main_(main) { choices_.FontFamily = Gbk("宋体"); }

const std::string& PrintWindow::Caption() {
  static const std::string caption = Gbk("成果打印预览");
  return caption;
}

const std::string& PrintWindow::CheckCaption(PrintCheck check) {
  static const std::string captions[] = {Gbk("打印汇总表"),       Gbk("打印明细表"),     Gbk("打印变量"),
                                         Gbk("明细表中有合计栏"), Gbk("*替为×,/替为÷"), Gbk("将变量替换为数值")};
  // Indexed by the PrintCheck value; SetChecked's pointer array relies on the same order: Summary,
  // Detail, Variables, Subtotals, MathSigns, ExpandValues.
  return captions[static_cast<int>(check)];
}

const std::string& PrintWindow::FormatCaption(int format) {
  static const std::string captions[] = {Gbk("不分层按子目排序"), Gbk("分层次后排序输出"), Gbk("逐结点输出明细表")};
  // Out-of-range formats take the nearest caption, e.g. 0 gives the first and 7 the third.
  return captions[std::clamp(format, 1, 3) - 1];
}

const std::string& PrintWindow::RangeCaption(bool wholeProject) {
  static const std::string whole = Gbk("整个工程所有数据"), node = Gbk("输出当前所选结点");
  return wholeProject ? whole : node;
}

const std::string& PrintWindow::ReplaceHint() {
  static const std::string hint = Gbk("清除替换可以加快打印数据处理速度");
  return hint;
}
const std::string& PrintWindow::SpacingHint() {
  static const std::string hint = Gbk("设置表格行距");
  return hint;
}
const std::string& PrintWindow::FontHint() {
  static const std::string hint = Gbk("设置打印字体");
  return hint;
}
const std::string& PrintWindow::WorkbookHint() {
  static const std::string hint = Gbk("导出为EXCEL表格");
  return hint;
}
const std::string& PrintWindow::DataFileHint() {
  static const std::string hint = Gbk("汇总表导出到白桦软件");
  return hint;
}

void PrintWindow::PublishChanges() {
  bool opened = false;
  // When shown_.Publish returns false nothing more is sent; when it reports a fresh opening, the
  // boxes are sent even at an unchanged revision.
  if (!shown_.Publish(changes_, open_, opened)) return;
  if (!opened && pubRev_ == rev_) return;
  pubRev_ = rev_;
  changes_.Publish({ChangeKind::BoxesChanged});
}

void PrintWindow::Act(const std::function<void()>& action) {
  main_.Guarded([&] {
    action();
    Touch();
  });
}

void PrintWindow::OpenWindow() {
  tree::ProjectTree& t = main_.Tree();
  // Without a root there is nothing to sum, and the window stays closed.
  if (!t.Root()) return;
  if (!t.Selected()) main_.SelectNode(t.Root());
  // The choices are reset at every opening, and the default format is pushed to the summary module
  // to keep both in step.
  choices_ = PrintChoices{};
  choices_.FontFamily = Gbk("宋体");
  main_.Summary().SetOutputFormat(choices_.Format);
  open_ = true;
  Touch();
  main_.RequestWindow(ToolWindow::Print);
}

void PrintWindow::Close() {
  if (!open_) return;
  Act([&] {
    open_ = false;
    main_.SetFormulaStatus(Gbk("  正在编辑数据！"));
  });
}

bool PrintWindow::CheckEnabled(PrintCheck check) const {
  switch (check) {
    case PrintCheck::Subtotals:
    case PrintCheck::MathSigns:
    // These three boxes can be edited only while the detail report is ticked; SetChecked ignores
    // them otherwise but keeps their stored values.
    case PrintCheck::ExpandValues: return choices_.Detail;
    default: return true;
  }
}

bool PrintWindow::Checked(PrintCheck check) const {
  switch (check) {
    case PrintCheck::Summary: return choices_.Summary;
    case PrintCheck::Detail: return choices_.Detail;
    case PrintCheck::Variables: return choices_.Variables;
    case PrintCheck::Subtotals: return choices_.Subtotals;
    case PrintCheck::MathSigns: return choices_.MathSigns;
    case PrintCheck::ExpandValues: return choices_.ExpandValues;
  }
  return false;
}

void PrintWindow::SetChecked(PrintCheck check, bool on) {
  if (!CheckEnabled(check)) return;
  Act([&] {
    bool* boxes[] = {&choices_.Summary,   &choices_.Detail,    &choices_.Variables,
                     &choices_.Subtotals, &choices_.MathSigns, &choices_.ExpandValues};
    *boxes[static_cast<int>(check)] = on;
  });
}

void PrintWindow::SetFormat(int format) {
  Act([&] {
    // The format is kept within 1 to 3 and passed to the summary module at once, as OpenWindow
    // does.
    choices_.Format = std::clamp(format, 1, 3);
    main_.Summary().SetOutputFormat(choices_.Format);
  });
}

void PrintWindow::SetSpacing(int spacing) {
  Act([&] { choices_.Spacing = std::clamp(spacing, 0, kMaxSpacing); });
}

void PrintWindow::SetFont(const std::string& family, int points) {
  Act([&] {
    if (!family.empty()) choices_.FontFamily = family;
    choices_.FontPoints = std::clamp(points, 1, kMaxFontPoints);
  });
}

tree::TreeItem* PrintWindow::SummedNode() const {
  tree::ProjectTree& t = main_.Tree();
  return t.Selected() ? t.Selected() : t.Root();
}

bool PrintWindow::WholeProject() const {
  const tree::TreeItem* node = SummedNode();
  // The whole project means the summed node is the root (no parent), or there is no node at all.
  return !node || !node->Parent();
}

void PrintWindow::SetWholeProject(bool whole) {
  if (!whole) return;  // the second choice leaves the selection as it is
  SelectNode(main_.Tree().Root());
}

void PrintWindow::SelectNode(tree::TreeItem* item) {
  if (!item) return;
  Act([&] { main_.SelectNode(item); });
}

void PrintWindow::Preview() {
  if (!open_) return;
  Act([&] {
    // Starting a preview replaces any kinds still queued from an earlier one.
    pending_ = ChosenReports(choices_);
    NextPreview();
  });
}

void PrintWindow::NextPreview() {
  // Closing the print window stops the chain of previews.
  if (pending_.empty() || !open_) return;
  const ReportKind kind = pending_.front();
  const auto next = [this] { NextPreview(); };
  // The kind is removed before the report is built, so the Closed callback, when it calls back in,
  // sees the next kind.
  pending_.erase(pending_.begin());
  tree::TreeItem* node = SummedNode();
  if (!node) return;
  // The choices are copied so that relayout and export from the preview use the values in force
  // when it opened; the node is held as a pointer and read when relayout runs.
  const PrintChoices choices = choices_;
  PreviewReport r;
  r.Title = ReportTitle(kind);
  r.Doc = PrepareReport(main_.Work(), main_.Summary(), *node, choices, kind, main_.Reports().Measurer());
  r.Margins = report::TableMarginsOf(ReportLayout(choices, kind));
  r.Relayout = [this, node, choices, kind](const report::PageSetup& setup) {
    return PrepareReport(main_.Work(), main_.Summary(), *node, choices, kind, main_.Reports().Measurer(), &setup);
  };
  r.ExportWorkbook = [this, choices, kind] {
    PrintChoices only = choices;
    // Exporting from a preview writes only the kind being shown.
    only.Summary = kind == ReportKind::Summary;
    only.Detail = kind == ReportKind::Detail;
    only.Variables = kind == ReportKind::Variables;
    ExportWorkbookOf(only);
  };
  r.Closed = next;
  // An empty report moves straight on to the next queued kind.
  if (r.Doc.Pages.empty()) return next();  // a report without a page is not shown
  main_.Preview().Show(std::move(r));
}

void PrintWindow::Print() {
  if (!open_) return;
  Act([&] {
    tree::TreeItem* node = SummedNode();
    // With no node nothing is printed; otherwise each chosen report is prepared and printed in
    // order with the current choices.
    if (!node) return;
    for (ReportKind kind : ChosenReports(choices_))
      main_.Reports().Print(
          PrepareReport(main_.Work(), main_.Summary(), *node, choices_, kind, main_.Reports().Measurer()));
  });
}

void PrintWindow::ExportWorkbook() { ExportWorkbookOf(choices_); }

void PrintWindow::ExportWorkbookOf(const PrintChoices& choices) {
  Act([&] {
    // A cancelled path dialog returns nothing, and the export is skipped.
    const std::optional<std::string> path = results::AskWorkbookPath(main_.Host());
    if (!path) return;
    results::ExportWorkbook(ExportChoiceOf(choices), main_.Summary(), main_.Data(), *SummedNode(), main_.Host(),
                            *path);
  });
}

void PrintWindow::ExportDataFile() {
  Act([&] {
    const std::optional<std::string> path = results::AskDataFilePath(main_.Host());
    if (!path) return;
    // The data file export takes only the output format from the choices.
    results::ExportDataFile(choices_.Format, main_.Summary(), *SummedNode(), main_.Host(), *path);
  });
}

}  // namespace takeoff::ui
