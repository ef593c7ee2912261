#pragma once
// The quota tree (TV2): the library's chapters and items under a root named after
// the library.
#include <cstdint>
#include <string>
#include <vector>

#include "quota/quota_file.h"

namespace takeoff::quota {

// Entries with a larger id are always leaves: no children are looked for below them.
inline constexpr std::int32_t kMaxParentId = 99999999;
// Only entries from this id on can be given to a record.
inline constexpr std::int32_t kFirstItemId = 1000;

enum class QuotaNodeKind { Root, Branch, Leaf };  // the three images

struct QuotaTreeNode {
  std::int32_t Id = 0;
  std::string Text;
  int Parent = -1;            // index of the parent node, -1 for the root
  std::vector<int> Children;  // indices, in id order
};

class QuotaTree {
public:
  bool Empty() const { return nodes_.empty(); }
  int Size() const { return static_cast<int>(nodes_.size()); }
  const QuotaTreeNode& Node(int index) const { return nodes_.at(static_cast<std::size_t>(index)); }
  QuotaNodeKind Kind(int index) const;
  // The last child of the root: the chapter of supplementary items; -1 when none.
  int LastTopLevel() const;
  // Node index by entry id (the first such node); -1 when none.
  int IndexOfId(std::int32_t id) const;

  int Add(std::int32_t id, std::string text, int parent);
  void Remove(int index);  // a leaf; the indices after it shift down by one
  void Clear() { nodes_.clear(); }

private:
  std::vector<QuotaTreeNode> nodes_;  // 0 is the root
};

// The text of an entry's node: the name of a chapter ("*" code), else
// code/name[price元/unit].
std::string QuotaNodeText(const QuotaEntry& entry);

// Builds the tree of entries given in id order: the root (id 0, text `rootName`),
// below it the entries whose parent is 0, and below every entry with an id up to
// kMaxParentId the entries naming it as their parent. Each entry appears once, also
// in a damaged library whose parents run in a circle.
QuotaTree BuildQuotaTree(const std::vector<QuotaEntry>& entries, std::string rootName);

}  // namespace takeoff::quota
