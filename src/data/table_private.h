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

inline int CompareValues(const Value& a, const Value& b) {
  if (a.index() != b.index()) {
    if (IsNull(a)) return -1;
    if (IsNull(b)) return 1;
    // Mixed numbers (an integer against a double) compare by value.
    double x = a.IsDouble() ? a.Double() : static_cast<double>(a.Int());
    double y = b.IsDouble() ? b.Double() : static_cast<double>(b.Int());
    return x < y ? -1 : x > y ? 1 : 0;
  }
  switch (a.index()) {
    case 1: {
      auto x = a.Int(), y = b.Int();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2: {
      auto x = a.Double(), y = b.Double();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case 3: {
      int c = a.Str().compare(b.Str());
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    default: return 0;
  }
}

// The text of a cell as its field shows it ("" for null; table_values.cpp).
std::string CellText(const Value& v, const FieldDef& f);

}  // namespace detail

}  // namespace takeoff::data
