#pragma once
// The reports of the print window: the chosen ones (summary, detail, variables, in
// that order) built from the summed node and laid out with the report variables.
#include <string>
#include <vector>

#include "report/layout.h"
#include "report/measure.h"
#include "report/page.h"
#include "report/page_setup.h"
#include "report/variables.h"
#include "ui/print_window.h"

namespace takeoff::workspace { class Workspace; }
namespace takeoff::results { class TSumModule; struct SumHeader; }
namespace takeoff::tree { class TreeItem; }

namespace takeoff::ui {

// The fixed footer text of every report page.
const std::string& BootInfo();

// The report variables the window sets before a run (table rows counted by the
// caller): project properties, file, header texts of the summed node, spacing,
// subtotals, the footer text, date and time.
report::Variables ReportVariables(const workspace::Workspace& ws, const results::SumHeader& header,
                                  const PrintChoices& choices);

// The chosen reports in the order they are produced: summary, detail, variables.
std::vector<ReportKind> ChosenReports(const PrintChoices& choices);

// The layout of a report for the choices (print font, spacing, subtotal lines).
report::Report ReportLayout(const PrintChoices& choices, ReportKind kind);
// The report's name: "工程量汇总表", "工程量明细表", "工程变量表".
const std::string& ReportTitle(ReportKind kind);

// Builds and lays out one report: the summary (format 1: SummaryReport, else
// GroupedSummaryReport), the detail (DetailByItem-, DetailByChild-, DetailByNodeReport
// by the format) or the variables; the summary tables are built on `node`. With a
// page setup, on its paper and margins.
report::Document PrepareReport(workspace::Workspace& ws, results::TSumModule& sum, const tree::TreeItem& node,
                               const PrintChoices& choices, ReportKind kind, const report::TextMeasurer& measurer,
                               const report::PageSetup* setup = nullptr);

// Every chosen report, in order.
std::vector<report::Document> PrepareReports(workspace::Workspace& ws, results::TSumModule& sum,
                                             const tree::TreeItem& node, const PrintChoices& choices,
                                             const report::TextMeasurer& measurer);

}  // namespace takeoff::ui
