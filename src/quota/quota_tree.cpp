/*
 * Keeps a tree of quota entries in one flat vector, node 0 being the root, and each node stores
 * its parent's index and its children's indices. BuildQuotaTree groups the entries by parent id
 * and walks depth first from the root with a stack of its own, adding every entry under the node
 * whose id it names. Add appends a node and links it to its parent. Remove deletes a node and
 * renumbers every stored index above it. QuotaNodeText shows a chapter by its name alone and any
 * other entry as a formatted quota line.
 */
#include "quota/quota_tree.h"

#include <unordered_map>

#include "quota/quick_list.h"

namespace takeoff::quota {

// Node 0 is the Root whatever it holds; any other node is a Branch only while it has children, so
// a parent whose children were all removed shows as a Leaf.
QuotaNodeKind QuotaTree::Kind(int index) const {
  if (index == 0) return QuotaNodeKind::Root;
  return Node(index).Children.empty() ? QuotaNodeKind::Leaf : QuotaNodeKind::Branch;
}

int QuotaTree::LastTopLevel() const {
  if (nodes_.empty() || nodes_[0].Children.empty()) return -1;
  return nodes_[0].Children.back();
}

// The scan starts at 1 so the root, whose id is 0, never matches; it is linear in the node count.
int QuotaTree::IndexOfId(std::int32_t id) const {
  for (std::size_t i = 1; i < nodes_.size(); ++i)
    if (nodes_[i].Id == id) return static_cast<int>(i);
  return -1;
}

// The new node's index is the current size, so indices follow insertion order; a parent of -1, as
// for the root, links the node to nothing.
int QuotaTree::Add(std::int32_t id, std::string text, int parent) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({id, std::move(text), parent, {}});
  if (parent >= 0) nodes_[static_cast<std::size_t>(parent)].Children.push_back(index);
  return index;
}

// The root and indices out of range are ignored. Erasing shifts every later node down by one, so
// each Parent and child index above `index` is decremented: removing 3 turns a stored 5 into 4.
void QuotaTree::Remove(int index) {
  if (index <= 0 || index >= Size()) return;
  auto& siblings = nodes_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(index)].Parent)].Children;
  std::erase(siblings, index);
  nodes_.erase(nodes_.begin() + index);
  for (QuotaTreeNode& n : nodes_) {
    if (n.Parent > index) --n.Parent;
    for (int& c : n.Children)
      if (c > index) --c;
  }
}

std::string QuotaNodeText(const QuotaEntry& e) {
  // A code starting with '*' marks a chapter, which is shown by its name only.
  if (!e.deNumber.empty() && e.deNumber.front() == '*') return e.fxname;
  return QuotaLine(e.deNumber, e.fxname, e.danj, e.danw);
}

QuotaTree BuildQuotaTree(const std::vector<QuotaEntry>& entries, std::string rootName) {
  std::unordered_map<std::int32_t, std::vector<std::size_t>> byParent;
  byParent.reserve(entries.size());
  // Grouping by parent id finds each parent's children in one lookup, and within a group the
  // entries keep their input order.
  for (std::size_t i = 0; i < entries.size(); ++i) byParent[entries[i].parent].push_back(i);

  QuotaTree tree;
  tree.Add(0, std::move(rootName), -1);
  std::vector<bool> used(entries.size(), false);
  // Depth first with a stack of its own: a deep library never exhausts the call stack.
  std::vector<int> pending{0};
  while (!pending.empty()) {
    const int node = pending.back();
    pending.pop_back();
    const std::int32_t id = tree.Node(node).Id;
    // Ids above kMaxParentId are never looked up as parents.
    if (id > kMaxParentId) continue;
    const auto children = byParent.find(id);
    if (children == byParent.end()) continue;
    std::vector<int> added;
    for (std::size_t e : children->second) {
      // Marking each entry as used adds it at most once, even when several nodes share an id or
      // parents form a cycle; it goes under whichever matching node is expanded first.
      if (used[e]) continue;
      used[e] = true;
      added.push_back(tree.Add(entries[e].id, QuotaNodeText(entries[e]), node));
    }
    // Children are pushed in reverse so the first child is popped and expanded next: for children
    // A, B, C the stack gets C, B, A.
    for (auto it = added.rbegin(); it != added.rend(); ++it) pending.push_back(*it);
  }
  return tree;
}

}  // namespace takeoff::quota
