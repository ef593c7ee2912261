#pragma once
// The reports of the print window: the chosen ones (summary, detail, variables, in
// that order) built from the summed node and laid out with the report variables.
#include <string>
#include <vector>

#include "report/measure.h"
#include "report/page.h"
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

// Builds and lays out each chosen report: the summary (format 1: SummaryReport, else
// GroupedSummaryReport), the detail (DetailByItem-, DetailByChild-, DetailByNodeReport
// by the format) and the variables. The summary tables are built on `node`.
std::vector<report::Document> PrepareReports(workspace::Workspace& ws, results::TSumModule& sum,
                                             const tree::TreeItem& node, const PrintChoices& choices,
                                             const report::TextMeasurer& measurer);

}  // namespace takeoff::ui
