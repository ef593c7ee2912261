#include "ui/print_reports.h"

#include <ctime>

#include "report/layouts.h"
#include "report/prepare.h"
#include "report/table_source.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "results/sum_module.h"
#include "workspace/workspace.h"

namespace takeoff::ui {
namespace {

report::ReportOptions OptionsOf(const PrintChoices& c) {
  report::ReportOptions o;
  o.FontFamily = c.FontFamily;
  o.FontPoints = c.FontPoints;
  o.Spacing = c.Spacing;
  o.ItemSubtotals = c.Subtotals;
  return o;
}

std::string ShortDate(std::time_t t) {
  if (t == 0) return {};
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace

const std::string& BootInfo() {
  static const std::string text = text::Gbk("禾木工程量计算器 打印输出");
  return text;
}

report::Variables ReportVariables(const workspace::Workspace& ws, const results::SumHeader& h,
                                  const PrintChoices& choices) {
  const auto& props = ws.State().Properties;
  report::Variables v;
  v["Prgname"] = props[0];
  v["Adr"] = props[1];
  v["jsdw"] = props[2];
  v["bzdw"] = props[3];
  v["bzr"] = props[4];
  v["fhr"] = props[5];
  v["bzrq"] = ShortDate(ws.State().LastModified);
  v["Filename"] = ws.State().FilePath;
  v["Softedit"] = " V2.17.1";
  v["path"] = h.path;
  v["NodeName"] = h.NodeName;
  v["NodeCont"] = h.NodeCont;
  v["ifXJJM"] = std::to_string(choices.Spacing);
  v["ifMXHJ"] = choices.Subtotals ? "1" : "0";
  v["BootInfo"] = BootInfo();
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  report::AddDateAndTime(v, tm);
  return v;
}

std::vector<report::Document> PrepareReports(workspace::Workspace& ws, results::TSumModule& sum,
                                             const tree::TreeItem& node, const PrintChoices& choices,
                                             const report::TextMeasurer& measurer) {
  std::vector<report::Document> out;
  const report::ReportOptions options = OptionsOf(choices);
  sum.SetOutputFormat(choices.Format);
  if (choices.Summary) {
    sum.ClearNodes();
    sum.CollectNodes(node);
    sum.BuildTotals();
    const report::RowSet rows = report::FromTable(sum.TotalDataSet);
    report::Variables v = ReportVariables(ws, sum.Header, choices);
    v["RecCont"] = std::to_string(sum.TotalDataSet.RecordCount());
    const report::Report layout =
        choices.Format == 1 ? report::SummaryReport(options) : report::GroupedSummaryReport(options);
    out.push_back(report::Prepare(layout, {{report::kTotalSource, &rows}}, v, measurer));
  }
  if (choices.Detail) {
    sum.ClearNodes();
    sum.CollectNodes(node);
    sum.BuildDetails(choices.ExpandValues, choices.MathSigns);
    const report::RowSet rows = report::FromTable(sum.SumDataSet);
    report::Variables v = ReportVariables(ws, sum.Header, choices);
    v["RecCont"] = std::to_string(sum.SumDataSet.RecordCount());
    const report::Report layout = choices.Format == 1   ? report::DetailByItemReport(options)
                                  : choices.Format == 2 ? report::DetailByChildReport(options)
                                                        : report::DetailByNodeReport(options);
    out.push_back(report::Prepare(layout, {{report::kDetailSource, &rows}}, v, measurer));
  }
  if (choices.Variables) {
    data::TDataMd& md = ws.Data();
    const report::RowSet variables = report::FromTable(md.DataSetVal);
    const report::RowSet openings = report::FromTable(md.DataWindows);
    report::Variables v = ReportVariables(ws, sum.Header, choices);
    v["RecCont"] = std::to_string(md.DataSetVal.Active() ? md.DataSetVal.RecordCount() : 0);
    v["RecCont1"] = std::to_string(md.DataWindows.Active() ? md.DataWindows.RecordCount() : 0);
    out.push_back(report::Prepare(report::VariablesReport(options),
                                  {{report::kVariableSource, &variables}, {report::kOpeningSource, &openings}}, v,
                                  measurer));
  }
  return out;
}

}  // namespace takeoff::ui
