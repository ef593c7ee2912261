#pragma once
// The calculation records of the summed nodes, read from the record table's stored
// rows without moving its cursor or its master, and each record's quantity computed
// from its formula with the variable and opening caches, as the record table shows
// it, without a message and without defining a name the formula lacks.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/data_module.h"
#include "results/sum_nodes.h"

namespace takeoff::results {

// The position of field `name` among a table's stored cells, -1 when it is not stored.
int StoredPosition(const data::Table& t, std::string_view name);

class NodeRecords {
public:
  explicit NodeRecords(data::TDataMd& md);
  NodeRecords(const NodeRecords&) = delete;
  NodeRecords& operator=(const NodeRecords&) = delete;

  // The stored rows of the node `key` (the NodeKey of a walk entry), ascending Id;
  // valid until the next call.
  const std::vector<std::uint32_t>& Of(std::string_view key);
  const std::vector<data::Value>& Row(std::uint32_t i) const { return table_.StoredRow(i); }
  // A text field of a stored row ("" when the table lacks it).
  std::string_view Text(const std::vector<data::Value>& row, int position) const {
    return position < 0 ? std::string_view() : data::CellText(row[static_cast<std::size_t>(position)]);
  }
  // Whether a record counts: its code or its name is not empty.
  bool Counts(const std::vector<data::Value>& row) const { return !Text(row, DM).empty() || !Text(row, Name).empty(); }
  // The record's quantity scaled by 10^4, rounded to the record table's places; 0 when
  // its formula does not evaluate (the record shows its error mark then).
  std::int64_t Quantity(std::string_view formula);

  // A counted record of a walk: its entry in the node list, its stored row, its quantity.
  struct Counted {
    std::uint32_t Entry;
    std::uint32_t Row;
    std::int64_t Quantity;
  };
  // The counted records of the walk's entries in walk order. Their quantities are
  // computed on every processor, each with an evaluator of its own; the tables are
  // only read meanwhile.
  std::vector<Counted> Count(const std::vector<ARecord>& nodes);

  int DM = -1, Name = -1, DW = -1, BDS = -1, TU = -1, TH = -1, AX1 = -1, AX2 = -1, AX3 = -1, AX4 = -1, BDSZS = -1;

private:
  data::TDataMd& md_;
  const data::Table& table_;
  int places_ = 2;
  int parent_ = -1;
  // The table keeps its rows by Parent and Id, so a node's rows are found by binary
  // search; under another ordering they are gathered by one pass and sorted by Id.
  bool ordered_ = false;
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> byNode_;
  std::vector<std::uint32_t> found_;
};

}  // namespace takeoff::results
