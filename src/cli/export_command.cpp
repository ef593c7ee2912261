// takeoff-cli export: the print window's two exports of a project opened as the
// program opens it: the workbook of the chosen tables, or the budgeting data file.
#include <iostream>
#include <string>
#include <string_view>

#include "cli/cli_support.h"
#include "cli/headless_project.h"
#include "cli/print_args.h"
#include "results/export_data_file.h"
#include "results/export_workbook.h"
#include "tree/project_tree.h"

namespace takeoff::cli {

int RunExport(int argc, char** argv) {
  const char* usage =
      "usage: export FILE.mfz [--node PATH] [--format 1|2|3] [--summary] [--detail] [--variables] "
      "[--expand-values] [--math-signs] (--xlsx OUT | --dat OUT)";
  // PrintArgs holds the options this command shares with its usage text (file, node, format, table
  // choices); whatever args.Take does not claim must be --xlsx or --dat with a value after it.
  PrintArgs args;
  std::string xlsx, dat;
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool value = i + 1 < argc;
    if (args.Take(argc, argv, i, "export", usage)) continue;
    if (a == "--xlsx" && value) xlsx = ArgToGbk(argv[++i], "--xlsx");
    else if (a == "--dat" && value) dat = ArgToGbk(argv[++i], "--dat");
    else throw UsageError(usage);
  }
  // Exactly one output is required: with both empty or both given, the two empty tests are equal
  // and the usage is refused.
  if (args.File.empty() || xlsx.empty() == dat.empty()) throw UsageError(usage);
  args.Finish();

  HeadlessProject project;
  tree::TreeItem* summed = args.OpenSummedNode(project);
  // A null node ends with status 1 and nothing written.
  if (!summed) return 1;
  const results::ExportChoice choice = ui::ExportChoiceOf(args.Choices);
  results::TSumModule sum(project.Work.Data());
  // An empty workbook path means the data file was asked for; either way the host's last recorded
  // message is printed, prefixed with "error: " on failure.
  const bool done = xlsx.empty()
                        ? results::ExportDataFile(choice.Format, sum, *summed, project.Host, dat)
                        : results::ExportWorkbook(choice, sum, project.Work.Data(), *summed, project.Host, xlsx);
  std::cout << (done ? "" : "error: ") << ShowText(project.Host.Shown) << '\n';
  return done ? 0 : 1;
}

}  // namespace takeoff::cli
