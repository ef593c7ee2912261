#pragma once
// Helpers shared by the files that implement the project tree (project_tree.cpp,
// subtree_copy.cpp, count_box.cpp); nothing outside them includes this header.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_module.h"
#include "tree/project_tree.h"

namespace takeoff::tree::detail {

using data::Table;
using data::TableState;

// Cancels a pending row of the table.
inline void CancelPending(Table& t) noexcept {
  try {
    if (t.State() == TableState::Edit || t.State() == TableState::Insert) t.Cancel();
  } catch (...) {
  }
}

// Posts a pending row of the table.
inline void PostPending(Table& t) {
  if (t.State() == TableState::Edit || t.State() == TableState::Insert) t.Post();
}

// The stored cells of a table by field name.
class StoredFields {
public:
  explicit StoredFields(const Table& t) : defs_(t.StoredFieldDefs()) {}
  int operator[](std::string_view name) const {
    for (std::size_t i = 0; i < defs_.size(); ++i)
      if (defs_[i].Name == name) return static_cast<int>(i);
    return -1;
  }

private:
  std::vector<data::FieldDef> defs_;
};

inline const data::Value& Cell(const std::vector<data::Value>& row, int pos) {
  static const data::Value kNull;
  return pos < 0 || static_cast<std::size_t>(pos) >= row.size() ? kNull : row[static_cast<std::size_t>(pos)];
}
inline std::string TextOf(const std::vector<data::Value>& row, int pos) {
  return std::string(data::CellText(Cell(row, pos)));
}
inline std::int64_t IntOf(const std::vector<data::Value>& row, int pos) {
  return data::CellInteger(Cell(row, pos)).value_or(0);
}
template <class T>
T Narrow(std::int64_t v) {
  return static_cast<T>(v);
}

// Pre-order walk of a subtree.
template <class F>
void PreOrder(TreeItem& item, F&& f) {
  f(item);
  for (int i = 0; i < item.Count(); ++i) PreOrder(*item.Child(i), f);
}

}  // namespace takeoff::tree::detail
