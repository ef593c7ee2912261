/*
 * Reads the options that report and export share into a PrintArgs and opens the project they name.
 * Callers hand each argument to Take until it returns false, call Finish once after the last
 * argument so the summary choice sees every table flag, and then call OpenSummedNode.
 */
#include "cli/print_args.h"

#include <iostream>

#include "cli/cli_support.h"
#include "text/gbk.h"
#include "tree/project_tree.h"

namespace takeoff::cli {

ui::PrintChoices PrintArgs::Defaults() {
  ui::PrintChoices c;
  c.FontFamily = text::Gbk("宋体");
  c.MathSigns = false;
  return c;
}

int NumberArg(std::string_view text, int lo, int hi, const char* usage) {
  int v = 0;
  for (char c : text) {
    // Testing v before each step caps it at 10009, so a long digit string throws instead of
    // overflowing. For "12345", the fifth digit finds v at 1234 and throws.
    if (c < '0' || c > '9' || v > 1000) throw UsageError(usage);
    v = v * 10 + (c - '0');
  }
  // Empty text would leave v at 0 and pass a range that starts at 0.
  if (text.empty() || v < lo || v > hi) throw UsageError(usage);
  return v;
}

bool PrintArgs::Take(int argc, char** argv, int& i, std::string_view command, const char* usage) {
  const std::string_view a = argv[i];
  const bool value = i + 1 < argc;
  if (a == "--node" && value) Node = ArgToGbk(argv[++i], "--node");
  else if (a == "--format" && value) Choices.Format = NumberArg(argv[++i], 1, 3, usage);
  else if (a == "--summary") chosen_ = summary_ = true;
  else if (a == "--detail") chosen_ = Choices.Detail = true;
  else if (a == "--variables") chosen_ = Choices.Variables = true;
  else if (a == "--expand-values") Choices.ExpandValues = true;
  else if (a == "--math-signs") Choices.MathSigns = true;
  else if (!a.starts_with("--") && File.empty()) File = ArgToGbk(a, command);
  else return false;
  return true;
}

void PrintArgs::Finish() { Choices.Summary = chosen_ ? summary_ : true; }

tree::TreeItem* PrintArgs::OpenSummedNode(HeadlessProject& project) const {
  if (!project.Open(File)) return nullptr;
  tree::TreeItem* summed = tree::FindPath(project.Work.Tree().Root(), Node);
  if (!summed) std::cout << "error: no node " << ShowText(Node) << '\n';
  return summed;
}

}  // namespace takeoff::cli
