// takeoff-cli records: a project opened as the program opens it, with every record
// computed, listed node by node in tree order.
#include <iostream>
#include <string>

#include "cli/cli_json.h"
#include "cli/cli_support.h"
#include "cli/headless_project.h"
#include "data/data_module.h"
#include "data/decimal.h"
#include "engine/evaluator.h"
#include "platform/temp_folder.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "workspace/workspace.h"

namespace takeoff::cli {
namespace {

// The records of the selected node in display (Id) order, computed as the grid shows them.
Json NodeRecords(data::Table& records) {
  const char* fields[] = {"Id", "DM", "Name", "DW", "BDS", "Val", "ifER", "MemStr"};
  int nos[std::size(fields)];
  // Field numbers are looked up by name once for all rows. nos[5] is the Val column, and its
  // definition is kept so each cell can be matched to it by address.
  for (std::size_t i = 0; i < std::size(fields); ++i) nos[i] = records.FieldNo(fields[i]);
  const data::FieldDef& val = records.FieldDefs()[static_cast<std::size_t>(nos[5])];
  Json out = Json::array();
  for (int row = 1; row <= records.RecordCount(); ++row) {
    Json r = Json::object();
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      const data::FieldDef& f = records.FieldDefs()[static_cast<std::size_t>(nos[i])];
      const data::Value v = records.ValueAt(row, nos[i]);
      // A null Val is written as zero text at the field's Size rather than in CellJson's form for
      // a null. Every other cell, and a Val that holds a value, goes through CellJson.
      r[fields[i]] = &f == &val && v.IsNull() ? Json(data::DecimalToText(0, f.Size)) : CellJson(f, v);
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Walks the tree depth first and lists each node before its children. Selecting a child moves the
// data module's node table and record table to that node, so Num and the records are read only
// after Select. Paths join the names with "→", as in "Walls→Brick".
void AddNodes(workspace::Workspace& ws, tree::TreeItem& item, const std::string& path, Json& nodes) {
  data::Table& nodeTable = ws.Data().CDataSet1;
  for (int i = 0; i < item.Count(); ++i) {
    tree::TreeItem& child = *item.Child(i);
    const std::string childPath = path.empty() ? Utf8(child.Text) : path + "→" + Utf8(child.Text);
    ws.Tree().Select(&child);
    Json n = Json::object();
    n["key"] = child.Key;
    n["name"] = Utf8(child.Text);
    n["kind"] = tree::ItemKind(child);
    n["num"] = nodeTable.AsInteger(nodeTable.FieldNo("Num"));
    n["path"] = childPath;
    n["records"] = NodeRecords(ws.Data().dataCDataset);
    nodes.push_back(std::move(n));
    AddNodes(ws, child, childPath, nodes);
  }
}

}  // namespace

// Takes exactly one file argument, and a failed open returns 1. The root itself is not listed,
// only the items below it.
int RunRecords(int argc, char** argv) {
  if (argc != 1) throw UsageError("usage: records FILE.mfz");
  const std::string path = ArgToGbk(argv[0], "records");
  HeadlessProject project;
  if (!project.Open(path)) return 1;
  workspace::Workspace& ws = project.Work;
  Json nodes = Json::array();
  AddNodes(ws, *ws.Tree().Root(), "", nodes);
  PrintJson(Json{{"nodes", std::move(nodes)}});
  return 0;
}

}  // namespace takeoff::cli
