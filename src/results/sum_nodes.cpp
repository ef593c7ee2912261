/*
 * Builds the entry list of the quantity summary from the node table and the project tree, plus the
 * sort key of a quota code. NodeIndex reads the table's stored rows once into a map by Key, so the
 * walk never moves the table's cursor. CollectNodes checks that the summed node is in the table,
 * builds the header from its ancestors, pushes the summed node's own entry and hands it to Walk.
 * Walk then recurses in pre-order, multiplying each child's Num into its parent's Multiplier
 * through Times. MakeSortKey does not depend on the walk.
 */
#include "results/sum_nodes.h"

#include <limits>
#include <optional>
#include <unordered_map>

#include "results/node_records.h"
#include "text/gbk.h"
#include "tree/project_tree.h"

namespace takeoff::results {
namespace {

struct NodeRow {
  std::string Name;
  std::int64_t Num = 0;
};

// The node table's rows by key, read without moving its cursor.
class NodeIndex {
public:
  explicit NodeIndex(data::Table& t) {
    // A missing column gives -1. Without Key nothing is indexed, so every Find fails and
    // CollectNodes returns at once. Without Name or Num the rows keep an empty name or a count of
    // 0.
    const int key = StoredPosition(t, "Key"), name = StoredPosition(t, "Name"), num = StoredPosition(t, "Num");
    if (key < 0) return;
    for (std::size_t i = 0; i < t.StoredRowCount(); ++i) {
      const std::vector<data::Value>& row = t.StoredRow(i);
      const auto k = data::CellInteger(row[static_cast<std::size_t>(key)]);
      if (!k || rows_.count(*k)) continue;  // the first row of a key, as a look-up finds it
      NodeRow r;
      if (name >= 0) r.Name = std::string(data::CellText(row[static_cast<std::size_t>(name)]));
      if (num >= 0) r.Num = data::CellInteger(row[static_cast<std::size_t>(num)]).value_or(0);
      rows_.emplace(*k, std::move(r));
    }
  }
  const NodeRow* Find(std::int64_t key) const {
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : &it->second;
  }

private:
  std::unordered_map<std::int64_t, NodeRow> rows_;
};

// The product of two counts, held at the limit of 64 bits instead of wrapping; a
// quantity multiplied by such a count is reported as out of range.
std::int64_t Times(std::int64_t a, std::int64_t b) {
  std::int64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  // Saturates by the sign of the true product: 2^40 × 2^30 gives the int64 maximum, -2^40 × 2^30
  // the minimum.
  return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

void Walk(const NodeIndex& index, const tree::TreeItem& parent, const ARecord& parentEntry, std::vector<ARecord>& nodes) {
  for (int i = 0; i < parent.Count(); ++i) {
    const tree::TreeItem& child = *parent.Child(i);
    const NodeRow* row = index.Find(child.Key);
    if (!row) continue;  // skipped with its subtree
    ARecord e;
    e.NodeKey = std::to_string(child.Key);
    // Multipliers accumulate top-down: counts 3 and then 4 below the summed node give the
    // grandchild 1 × 3 × 4 = 12.
    e.Multiplier = Times(row->Num, parentEntry.Multiplier);
    // Children of a summed root start with their bare name, because the root's entry has an empty
    // path. Below a summed node that has a parent, paths start with the star marker set in
    // CollectNodes.
    e.Path = parentEntry.Path.empty() ? row->Name : parentEntry.Path + text::Gbk("→") + row->Name;
    e.Depth = parentEntry.Depth + 1;
    nodes.push_back(e);
    Walk(index, child, e, nodes);  // not nodes.back(): the list grows during the walk
  }
}

}  // namespace

std::string MakeSortKey(std::string_view code) {
  std::string key;
  std::string_view rest = code;
  while (true) {
    std::string_view segment;
    const std::size_t dash = rest.find('-');
    const bool last = dash == std::string_view::npos;
    if (!last) {
      segment = rest.substr(0, dash);
      rest = rest.substr(dash + 1);
    } else {
      segment = rest;
      while (!segment.empty() && static_cast<unsigned char>(segment.back()) >= 0x80) segment.remove_suffix(1);
    }
    // Segment "12" becomes 13 zeros plus "12", 15 characters, cut to the last 14: twelve zeros
    // then 12. A segment of 14 or more keeps only its last 14 characters. An empty segment stays
    // at 13 zeros.
    const std::string padded = std::string(13, '0') + std::string(segment);
    key += padded.size() > 14 ? padded.substr(padded.size() - 14) : padded;
    if (last) break;
  }
  return key;
}

void CollectNodes(data::Table& nodeTable, const tree::TreeItem& summed, std::vector<ARecord>& nodes,
                  SumHeader& header) {
  const NodeIndex index(nodeTable);
  if (!index.Find(summed.Key)) return;

  SumHeader h;
  h.NodeName = summed.Text;
  // Climbs from the summed node up to the first level, prepending each piece so that both texts
  // read top-down. The root (level 0) is left out, and a node missing from the table contributes
  // ×0.
  for (const tree::TreeItem* n = &summed; n && n->Level() > 0; n = n->Parent()) {
    const NodeRow* row = index.Find(n->Key);
    h.NodeCont = text::Gbk("×") + std::to_string(row ? row->Num : 0) + h.NodeCont;
    h.path = text::Gbk("→") + n->Text + h.path;
  }
  header = std::move(h);

  ARecord self;
  self.NodeKey = std::to_string(summed.Key);
  // The summed node's own count is not in its Multiplier; it appears only in the header's
  // NodeCont.
  self.Multiplier = 1;
  self.Path = summed.Parent() ? text::Gbk("☆") : std::string();
  nodes.push_back(self);
  Walk(index, summed, self, nodes);
}

}  // namespace takeoff::results
