#pragma once
// The table's own row, hook scope and value helpers, shared by the files that
// implement data::Table (table*.cpp); nothing outside them includes this header.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"

namespace takeoff::data {

struct Table::Row {
  std::uint64_t Id = 0;       // the bookmark
  std::vector<Value> Cells;   // stored fields in definition order
};

// Makes another row the one the field accessors read, for the length of a hook.
class Table::ActiveScope {
public:
  ActiveScope(Table& t, Row* r, int recNo) : t_(t), row_(t.active_), recNo_(t.activeRecNo_), calc_(t.activeCalc_) {
    t.active_ = r;
    t.activeRecNo_ = recNo;
    t.activeCalc_ = &t.calcOther_;
    t.calcOtherRow_ = nullptr;  // calcOther_ is about to be rewritten
  }
  ~ActiveScope() {
    t_.active_ = row_;
    t_.activeRecNo_ = recNo_;
    t_.activeCalc_ = calc_;
  }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;

private:
  Table& t_;
  Row* row_;
  int recNo_;
  std::vector<Value>* calc_;
};

namespace detail {

inline const Value kNull;

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

inline int CompareValues(const Value& a, const Value& b) { return CompareCells(a, b); }

// The text of a cell as its field shows it ("" for null; table_values.cpp).
std::string CellText(const Value& v, const FieldDef& f);

}  // namespace detail

}  // namespace takeoff::data
