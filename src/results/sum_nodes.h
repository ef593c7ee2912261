#pragma once
// The node walk of the quantity summary: the summed node and every reachable node
// below it in pre-order, each with the product of the repeat counts between it and
// the summed node and its path of names; the header texts the reports print; and
// the sort key of a quota code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"

namespace takeoff::tree { class TreeItem; }

namespace takeoff::results {

// One node of the walk (ARecord).
struct ARecord {
  std::string NodeKey;          // the node's Key, as text
  // Num of this node and its ancestors below the summed node. Held in 64 bits: four
  // levels of large counts overflow 32, and a wrapped count would be a wrong total.
  std::int64_t Multiplier = 1;
  std::string Path;             // names below the summed node, joined by "→"
  int Depth = 0;                // levels below the summed node (0: the summed node)
};

// The header texts of the last walk.
struct SumHeader {
  std::string NodeName;  // the summed node's caption
  std::string path;      // "→" + caption for each node from the first level down
  std::string NodeCont;  // "×" + Num for each node from the first level down
};

// The sort key of a quota code: each "-"-separated segment (the last without its
// trailing double-byte bytes) padded to 14 characters with leading zeros.
std::string MakeSortKey(std::string_view code);

// CollectNodes: walks the subtree of `summed` over the node table (Key, Name, Num),
// appending to `nodes` and setting `header`. A summed node missing from the table
// leaves both as they were; a missing node is skipped with its subtree.
void CollectNodes(data::Table& nodeTable, const tree::TreeItem& summed, std::vector<ARecord>& nodes,
                  SumHeader& header);

}  // namespace takeoff::results
