// takeoff-cli export: the print window's two exports of a project opened as the
// program opens it: the workbook of the chosen tables, or the budgeting data file.
#include <iostream>
#include <string>
#include <string_view>

#include "cli/cli_support.h"
#include "cli/headless_project.h"
#include "results/export_data_file.h"
#include "results/export_workbook.h"
#include "tree/project_tree.h"

namespace takeoff::cli {

int RunExport(int argc, char** argv) {
  const char* usage =
      "usage: export FILE.mfz [--node PATH] [--format 1|2|3] [--summary] [--detail] [--variables] "
      "[--expand-values] [--math-signs] (--xlsx OUT | --dat OUT)";
  std::string file, node, xlsx, dat;
  results::ExportChoice choice;
  choice.MathSigns = false;
  bool chosen = false;  // a table named: only the named ones
  bool summary = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--node" && value) node = ArgToGbk(argv[++i], "--node");
    else if (a == "--format" && value) {
      const std::string_view f = argv[++i];
      if (f != "1" && f != "2" && f != "3") throw UsageError(usage);
      choice.Format = f[0] - '0';
    } else if (a == "--summary") chosen = summary = true;
    else if (a == "--detail") chosen = choice.Details = true;
    else if (a == "--variables") chosen = choice.Variables = true;
    else if (a == "--expand-values") choice.ExpandValues = true;
    else if (a == "--math-signs") choice.MathSigns = true;
    else if (a == "--xlsx" && value) xlsx = ArgToGbk(argv[++i], "--xlsx");
    else if (a == "--dat" && value) dat = ArgToGbk(argv[++i], "--dat");
    else if (!a.starts_with("--") && file.empty()) file = ArgToGbk(a, "export");
    else throw UsageError(usage);
  }
  if (file.empty() || xlsx.empty() == dat.empty()) throw UsageError(usage);
  choice.Summary = chosen ? summary : true;  // the window's default: the summary alone

  HeadlessProject project;
  if (!project.Open(file)) return 1;
  tree::TreeItem* summed = tree::FindPath(project.Work.Tree().Root(), node);
  if (!summed) {
    std::cout << "error: no node " << ShowText(node) << '\n';
    return 1;
  }
  results::TSumModule sum(project.Work.Data());
  const bool done = xlsx.empty()
                        ? results::ExportDataFile(choice.Format, sum, *summed, project.Host, dat)
                        : results::ExportWorkbook(choice, sum, project.Work.Data(), *summed, project.Host, xlsx);
  std::cout << (done ? "" : "error: ") << ShowText(project.Host.Shown) << '\n';
  return done ? 0 : 1;
}

}  // namespace takeoff::cli
