// takeoff-cli report: the print window's reports of a project opened as the program
// opens it, laid out and written as plain text or HTML.
#include <iostream>
#include <string>
#include <string_view>

#include "cli/cli_support.h"
#include "cli/headless_project.h"
#include "report/export.h"
#include "report/measure.h"
#include "results/sum_module.h"
#include "text/gbk.h"
#include "text/paths.h"
#include "tree/project_tree.h"
#include "ui/print_reports.h"

namespace takeoff::cli {

int RunReport(int argc, char** argv) {
  const char* usage =
      "usage: report FILE.mfz [--node PATH] [--format 1|2|3] [--summary] [--detail] [--variables] "
      "[--no-subtotals] [--expand-values] [--math-signs] [--spacing N] [--font-size PT] (--html OUT | --text OUT)";
  std::string file, node, html, plain;
  ui::PrintChoices choices;
  choices.FontFamily = text::Gbk("宋体");
  choices.MathSigns = false;
  bool chosen = false, summary = false;
  auto number = [&](const char* arg, int lo, int hi) {
    const std::string_view s = arg;
    int v = 0;
    for (char c : s) {
      if (c < '0' || c > '9' || v > 1000) throw UsageError(usage);
      v = v * 10 + (c - '0');
    }
    if (s.empty() || v < lo || v > hi) throw UsageError(usage);
    return v;
  };
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--node" && value) node = ArgToGbk(argv[++i], "--node");
    else if (a == "--format" && value) choices.Format = number(argv[++i], 1, 3);
    else if (a == "--summary") chosen = summary = true;
    else if (a == "--detail") chosen = choices.Detail = true;
    else if (a == "--variables") chosen = choices.Variables = true;
    else if (a == "--no-subtotals") choices.Subtotals = false;
    else if (a == "--expand-values") choices.ExpandValues = true;
    else if (a == "--math-signs") choices.MathSigns = true;
    else if (a == "--spacing" && value) choices.Spacing = number(argv[++i], 0, 10);
    else if (a == "--font-size" && value) choices.FontPoints = std::min(number(argv[++i], 1, 72), 12);
    else if (a == "--html" && value) html = argv[++i];
    else if (a == "--text" && value) plain = argv[++i];
    else if (!a.starts_with("--") && file.empty()) file = ArgToGbk(a, "report");
    else throw UsageError(usage);
  }
  if (file.empty() || html.empty() == plain.empty()) throw UsageError(usage);
  choices.Summary = chosen ? summary : true;

  HeadlessProject project;
  if (!project.Open(file)) return 1;
  tree::TreeItem* summed = tree::FindPath(project.Work.Tree().Root(), node);
  if (!summed) {
    std::cout << "error: no node " << ShowText(node) << '\n';
    return 1;
  }
  try {
    results::TSumModule sum(project.Work.Data());
    const report::FixedMeasurer measurer;
    const std::vector<report::Document> docs = ui::PrepareReports(project.Work, sum, *summed, choices, measurer);
    std::string out;
    std::size_t pages = 0;
    for (const report::Document& d : docs) {
      pages += d.Pages.size();
      out += html.empty() ? text::Cp936ToUtf8Lossy(report::ExportText(d)) : report::ExportHtml(d, "takeoff");
    }
    const std::string target = html.empty() ? plain : html;
    if (text::ReplaceFileContents(target, out) != 0) {
      std::cout << "error: cannot write " << target << '\n';
      return 1;
    }
    std::cout << pages << " pages\n";
  } catch (const std::exception& e) {
    std::cout << "error: " << ShowText(e.what()) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace takeoff::cli
