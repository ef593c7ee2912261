/*
 * Turns the print window's choices into prepared report documents. The chosen kinds come in a
 * fixed order, each kind picks its layout by the output format, and PrepareReport fills the
 * summary module's tables from the node before passing rows and variables to report::Prepare. The
 * report variables combine the workspace's project properties, the node's sum header, the choices
 * and the current date and time. PrepareReport changes the summary module's output format and
 * collected nodes, and rebuilds on each call whatever it then reads.
 */
#include "ui/print_reports.h"

#include <clocale>
#include <ctime>

#include <langinfo.h>
#include <locale.h>

#include "report/layouts.h"
#include "report/prepare.h"
#include "report/table_source.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "results/sum_module.h"
#include "workspace/workspace.h"

namespace takeoff::ui {
namespace {

// Only the font, spacing and subtotal flag shape the layout; the other choices steer how the
// tables are built.
report::ReportOptions OptionsOf(const PrintChoices& c) {
  report::ReportOptions o;
  o.FontFamily = c.FontFamily;
  o.FontPoints = c.FontPoints;
  o.Spacing = c.Spacing;
  o.ItemSubtotals = c.Subtotals;
  return o;
}

// The short date of the system's locale (LC_TIME), in code page 936; the C
// locale's when the environment names none it knows.
std::string ShortDate(std::time_t t) {
  // A zero time gives an empty date rather than the epoch's date.
  if (t == 0) return {};
  std::tm tm{};
  localtime_r(&t, &tm);
  // The empty name takes LC_TIME and LC_CTYPE from the environment; LC_CTYPE is included so
  // nl_langinfo_l reports the character set that strftime_l writes in.
  locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  if (!loc) return {};
  char buf[64];
  // strftime_l returns 0 when the text does not fit, which leaves the date empty.
  const std::size_t n = strftime_l(buf, sizeof buf, "%x", &tm, loc);
  const std::string codeset = nl_langinfo_l(CODESET, loc);
  // The codeset was copied into a std::string first, because nl_langinfo_l's result belongs to the
  // locale being freed here.
  freelocale(loc);
  const std::string date(buf, n);
  // UTF-8 is converted; a conversion failure falls through to the ASCII filter below.
  if (codeset == "UTF-8") {
    try {
      return text::Utf8ToCp936(date);
    } catch (const text::ConversionError&) {
    }
  } else if (codeset == "GBK" || codeset == "GB18030" || codeset == "GB2312") {
    // The GB character sets are taken as already in code page 936 and pass through unchanged.
    return date;
  }
  // Another character set: its ASCII alone.
  std::string ascii;
  // Every byte of 0x80 or above is dropped, so digits and separators survive while multibyte
  // characters vanish.
  for (char c : date)
    if (static_cast<unsigned char>(c) < 0x80) ascii += c;
  return ascii;
}

}  // namespace

const std::string& BootInfo() {
  static const std::string text = text::Gbk("禾木工程量计算器 打印输出");
  return text;
}

// Properties is read at indexes 0 to 5, so it must hold at least six entries. RecCont is not set
// here; each caller adds the row count of the table it reads.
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
  // ifXJJM carries the spacing as a decimal number and ifMXHJ the subtotal flag as "1" or "0".
  v["ifXJJM"] = std::to_string(choices.Spacing);
  v["ifMXHJ"] = choices.Subtotals ? "1" : "0";
  v["BootInfo"] = BootInfo();
  // The date and time variables use the moment of the call, while bzrq holds the workspace's
  // last-modified date.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  report::AddDateAndTime(v, tm);
  return v;
}

// The order is fixed whatever order the boxes were ticked in; the list is empty when nothing is
// chosen.
std::vector<ReportKind> ChosenReports(const PrintChoices& choices) {
  std::vector<ReportKind> out;
  if (choices.Summary) out.push_back(ReportKind::Summary);
  if (choices.Detail) out.push_back(ReportKind::Detail);
  if (choices.Variables) out.push_back(ReportKind::Variables);
  return out;
}

// Summary: format 1 gives SummaryReport, any other GroupedSummaryReport. Detail: 1 by item, 2 by
// child, any other by node. Variables, and any kind the switch does not return for, fall through
// to VariablesReport.
report::Report ReportLayout(const PrintChoices& choices, ReportKind kind) {
  const report::ReportOptions options = OptionsOf(choices);
  switch (kind) {
    case ReportKind::Summary:
      return choices.Format == 1 ? report::SummaryReport(options) : report::GroupedSummaryReport(options);
    case ReportKind::Detail:
      return choices.Format == 1   ? report::DetailByItemReport(options)
             : choices.Format == 2 ? report::DetailByChildReport(options)
                                   : report::DetailByNodeReport(options);
    case ReportKind::Variables: break;
  }
  return report::VariablesReport(options);
}

// The array is indexed by the enum value, so Summary, Detail and Variables must be 0, 1 and 2.
const std::string& ReportTitle(ReportKind kind) {
  static const std::string titles[] = {text::Gbk("工程量汇总表"), text::Gbk("工程量明细表"), text::Gbk("工程变量表")};
  return titles[static_cast<int>(kind)];
}

report::Document PrepareReport(workspace::Workspace& ws, results::TSumModule& sum, const tree::TreeItem& node,
                               const PrintChoices& choices, ReportKind kind, const report::TextMeasurer& measurer,
                               const report::PageSetup* setup) {
  // The format is set first so that the totals and details built below follow it.
  sum.SetOutputFormat(choices.Format);
  // Each call lays out a fresh Report; the page setup is applied before Prepare so that pagination
  // uses its paper and margins.
  const auto laid = [&](const report::Sources& sources, const report::Variables& v) {
    report::Report layout = ReportLayout(choices, kind);
    if (setup) report::ApplyPageSetup(layout, *setup);
    return report::Prepare(layout, sources, v, measurer);
  };
  if (kind == ReportKind::Summary) {
    // Clearing before collecting keeps nodes gathered by an earlier run out of the totals.
    sum.ClearNodes();
    sum.CollectNodes(node);
    sum.BuildTotals();
    const report::RowSet rows = report::FromTable(sum.TotalDataSet);
    report::Variables v = ReportVariables(ws, sum.Header, choices);
    v["RecCont"] = std::to_string(sum.TotalDataSet.RecordCount());
    return laid({{report::kTotalSource, &rows}}, v);
  }
  if (kind == ReportKind::Detail) {
    sum.ClearNodes();
    sum.CollectNodes(node);
    sum.BuildDetails(choices.ExpandValues, choices.MathSigns);
    const report::RowSet rows = report::FromTable(sum.SumDataSet);
    report::Variables v = ReportVariables(ws, sum.Header, choices);
    v["RecCont"] = std::to_string(sum.SumDataSet.RecordCount());
    return laid({{report::kDetailSource, &rows}}, v);
  }
  // The variables report reads the data module's variable and opening tables directly; the summary
  // module only supplies the header.
  data::TDataMd& md = ws.Data();
  const report::RowSet variables = report::FromTable(md.DataSetVal);
  const report::RowSet openings = report::FromTable(md.DataWindows);
  report::Variables v = ReportVariables(ws, sum.Header, choices);
  // A table that is not active counts as 0 rows.
  v["RecCont"] = std::to_string(md.DataSetVal.Active() ? md.DataSetVal.RecordCount() : 0);
  v["RecCont1"] = std::to_string(md.DataWindows.Active() ? md.DataWindows.RecordCount() : 0);
  return laid({{report::kVariableSource, &variables}, {report::kOpeningSource, &openings}}, v);
}

std::vector<report::Document> PrepareReports(workspace::Workspace& ws, results::TSumModule& sum,
                                             const tree::TreeItem& node, const PrintChoices& choices,
                                             const report::TextMeasurer& measurer) {
  std::vector<report::Document> out;
  for (ReportKind kind : ChosenReports(choices))
    out.push_back(PrepareReport(ws, sum, node, choices, kind, measurer));
  return out;
}

}  // namespace takeoff::ui
