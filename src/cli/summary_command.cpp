// takeoff-cli summary: the quantity summary of a project opened as the program opens
// it, over the root or the node named by a path, as JSON.
#include <iostream>
#include <string>
#include <string_view>

#include "cli/cli_json.h"
#include "cli/cli_support.h"
#include "cli/headless_project.h"
#include "engine/evaluator.h"
#include "platform/temp_folder.h"
#include "results/sum_module.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "workspace/workspace.h"

namespace takeoff::cli {
namespace {

// The rows of a table in its ordering, every field.
Json OrderedRows(data::Table& t) {
  // Walks the table with First, Eof and Next, so rows come in the table's current ordering and the
  // cursor ends past the last row. Each row maps every field name to its cell through CellJson.
  Json rows = Json::array();
  for (t.First(); !t.Eof(); t.Next()) {
    Json row = Json::object();
    for (int f = 0; f < t.FieldCount(); ++f) {
      const data::FieldDef& def = t.FieldDefs()[static_cast<std::size_t>(f)];
      row[def.Name] = CellJson(def, t.GetValue(f));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

int RunSummary(int argc, char** argv) {
  const char* usage =
      "usage: summary FILE.mfz [--node PATH] [--by-child] [--details] [--expand-values] [--math-signs]";
  std::string file, node;
  bool byChild = false, details = false, expand = false, signs = false;
  // Any unknown flag, a second file name, or a --node with nothing after it raises the usage
  // error. For example, "x.mfz y.mfz" fails on y.mfz because file is already set.
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--node" && i + 1 < argc) node = ArgToGbk(argv[++i], "--node");
    else if (a == "--by-child") byChild = true;
    else if (a == "--details") details = true;
    else if (a == "--expand-values") expand = true;
    else if (a == "--math-signs") signs = true;
    else if (!a.starts_with("--") && file.empty()) file = ArgToGbk(a, "summary");
    else throw UsageError(usage);
  }
  if (file.empty()) throw UsageError(usage);

  HeadlessProject project;
  // A project that fails to open ends the command with exit code 1.
  if (!project.Open(file)) return 1;
  workspace::Workspace& ws = project.Work;
  try {
    // Without --node the empty path is passed as is; a path that matches no node is reported and
    // ends with 1.
    tree::TreeItem* summed = tree::FindPath(ws.Tree().Root(), node);
    if (!summed) {
      std::cout << "error: no node " << ShowText(node) << '\n';
      return 1;
    }
    results::TSumModule sum(ws.Data());
    // The format is set before the nodes are collected and the totals built. Details are built
    // after the totals and only with --details, and only then do --expand-values and --math-signs
    // have any effect.
    sum.SetOutputFormat(byChild ? results::kFormatByChild : results::kFormatByItem);
    sum.ClearNodes();
    sum.CollectNodes(*summed);
    sum.BuildTotals();
    if (details) sum.BuildDetails(expand, signs);
    Json doc = Json::object();
    doc["NodeName"] = Utf8(sum.Header.NodeName);
    doc["path"] = Utf8(sum.Header.path);
    doc["NodeCont"] = Utf8(sum.Header.NodeCont);
    doc["GroupByChild"] = sum.GroupByChild;
    doc["totals"] = OrderedRows(sum.TotalDataSet);
    if (details) doc["details"] = OrderedRows(sum.SumDataSet);
    PrintJson(doc);
  } catch (const std::exception& e) {
    std::cout << "error: " << ShowText(e.what()) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace takeoff::cli
