#pragma once
// TSumModule: the quantity summary. It walks the subtree of a node of the project
// tree and turns the calculation records below it into the detail table SumDataSet
// (one row per counted record, its quantity multiplied by the repeat counts between
// the summed node and the record's node) and the total table TotalDataSet (one row
// per quota item, optionally per direct child of the summed node). The reports and
// exports read the tables; the summary never changes project data.
//
// Calling order: ClearNodes, CollectNodes with the selected node, then BuildDetails
// and/or BuildTotals, then read the tables in their current ordering.
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/table.h"
#include "results/sum_nodes.h"

namespace takeoff::tree { class TreeItem; }

namespace takeoff::results {

// The field lists of the two tables.
std::vector<data::FieldDef> SumFields();
std::vector<data::FieldDef> TotalFields();

// The ordering both tables are declared with: Sort;Name;DW.
std::vector<std::string> ItemOrder();

// The output formats of the print window: 1 by item, 2 by child then item, 3 node
// by node. Each sets GroupByChild and the orderings of the two tables.
inline constexpr int kFormatByItem = 1, kFormatByChild = 2, kFormatByNode = 3;

class TSumModule {
public:
  explicit TSumModule(data::TDataMd& md);
  TSumModule(const TSumModule&) = delete;
  TSumModule& operator=(const TSumModule&) = delete;

  data::Table SumDataSet{"SumDataSet"};
  data::Table TotalDataSet{"TotalDataSet"};
  // The entries of the last walk: the summed node first, then every reachable node
  // below it in pre-order.
  std::vector<ARecord> SumNodes;
  // NodeName, path and NodeCont of the last summed node.
  SumHeader Header;
  // Totals per direct child of the summed node.
  bool GroupByChild = false;

  // GroupByChild and the orderings of output format 1, 2 or 3 (another is 1):
  // 1 details Sort;Name, totals Sort; 2 ChildId;Sort;Name and ChildId;Sort; 3 the
  // details in walk order, the totals ChildId;Sort.
  void SetOutputFormat(int format);

  void ClearNodes();
  // Walks the subtree of `node` (the main tree's selected node).
  void CollectNodes(const tree::TreeItem& node);
  // Fills SumDataSet from SumNodes. `expandValues` writes each variable's and
  // opening's value after its labelled name; `mathSigns` shows * and / as × and ÷.
  void BuildDetails(bool expandValues, bool mathSigns);
  // Fills TotalDataSet from SumNodes, per child when GroupByChild is set.
  void BuildTotals();

private:
  data::TDataMd& md_;
};

}  // namespace takeoff::results
