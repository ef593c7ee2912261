/*
 * Reads the calculation records of the summed nodes from the record table's stored rows and
 * computes their quantities. The constructor maps field names to stored cell positions. Unless the
 * table's index already orders rows by Parent then Id, it also builds per-node lists of row
 * numbers sorted by Id. Of finds a node's rows by binary search over the ordered rows or from
 * those lists. Count collects the counted records in walk order, then evaluates their formulas on
 * up to eight threads, each with its own evaluator.
 */
#include "results/node_records.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "data/records.h"

namespace takeoff::results {

// Only non-calculated fields before `name` are counted, because stored rows hold no cells for
// calculated fields; with A stored, B calculated and C stored, C is at position 1.
int StoredPosition(const data::Table& t, std::string_view name) {
  const int field = t.FieldIndex(name);
  if (field < 0 || t.FieldDefs()[static_cast<std::size_t>(field)].Calculated) return -1;
  int position = 0;
  for (int i = 0; i < field; ++i)
    if (!t.FieldDefs()[static_cast<std::size_t>(i)].Calculated) ++position;
  return position;
}

NodeRecords::NodeRecords(data::TDataMd& md) : md_(md), table_(md.dataCDataset) {
  const data::Table& t = table_;
  DM = StoredPosition(t, "DM");
  Name = StoredPosition(t, "Name");
  DW = StoredPosition(t, "DW");
  BDS = StoredPosition(t, "BDS");
  TU = StoredPosition(t, "TU");
  TH = StoredPosition(t, "TH");
  AX1 = StoredPosition(t, "AX1");
  AX2 = StoredPosition(t, "AX2");
  AX3 = StoredPosition(t, "AX3");
  AX4 = StoredPosition(t, "AX4");
  BDSZS = StoredPosition(t, "BDSZS");
  const int val = t.FieldIndex("Val");
  // Quantities are rounded to Val's Size clamped to 0..4; without a Val field they keep 2 places.
  if (val >= 0) places_ = std::clamp(t.FieldDefs()[static_cast<std::size_t>(val)].Size, 0, 4);

  parent_ = StoredPosition(t, "Parent");
  const int id = StoredPosition(t, "Id");
  if (parent_ < 0 || !t.Active()) return;
  const std::vector<std::string>& order = t.IndexFields();
  // Only the first two index fields are checked; any fields after Parent and Id do not matter.
  ordered_ = order.size() >= 2 && order[0] == "Parent" && order[1] == "Id";
  if (ordered_) return;
  for (std::size_t i = 0; i < t.StoredRowCount(); ++i) {
    const auto key = data::CellInteger(t.StoredRow(i)[static_cast<std::size_t>(parent_)]);
    // A row whose Parent is null or not an integer is never found by any key.
    if (key) byNode_[*key].push_back(static_cast<std::uint32_t>(i));
  }
  if (id < 0) return;
  // A row without an integer Id sorts as 0, and the stable sort keeps rows with equal Ids in
  // stored order.
  auto idOf = [&](std::uint32_t i) { return data::CellInteger(t.StoredRow(i)[static_cast<std::size_t>(id)]).value_or(0); };
  for (auto& [key, rows] : byNode_)
    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) { return idOf(a) < idOf(b); });
}

const std::vector<std::uint32_t>& NodeRecords::Of(std::string_view key) {
  found_.clear();
  std::int64_t k = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), k);
  // A key that is not wholly an integer, such as "12a" or "", gives the empty list.
  if (ec != std::errc() || end != key.data() + key.size() || parent_ < 0) return found_;
  if (!ordered_) {
    auto it = byNode_.find(k);
    return it == byNode_.end() ? found_ : it->second;
  }
  // Rows without a parent (null) sort first; the keys ascend after them.
  auto parentOf = [&](std::size_t i) -> std::optional<std::int64_t> {
    return data::CellInteger(table_.StoredRow(i)[static_cast<std::size_t>(parent_)]);
  };
  // This is a lower bound: lo ends at the first row whose parent is k or greater.
  auto below = [&](std::size_t i) {
    const auto p = parentOf(i);
    return !p || *p < k;
  };
  std::size_t lo = 0, hi = table_.StoredRowCount();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (below(mid)) lo = mid + 1;
    else hi = mid;
  }
  // The comparison with k stops at the first row whose parent differs or is null.
  for (std::size_t i = lo; i < table_.StoredRowCount() && parentOf(i) == k; ++i)
    found_.push_back(static_cast<std::uint32_t>(i));
  return found_;
}

std::int64_t NodeRecords::Quantity(std::string_view formula) {
  engine::Evaluator quiet;  // no messages, and the program's evaluator keeps its state
  engine::TErTYpe err;
  return data::FormulaQuantity(quiet, md_.ValList, md_.WinList, formula, places_, err).value_or(0);
}

std::vector<NodeRecords::Counted> NodeRecords::Count(const std::vector<ARecord>& nodes) {
  std::vector<Counted> out;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (std::uint32_t row : Of(nodes[i].NodeKey))
      if (Counts(Row(row))) out.push_back({static_cast<std::uint32_t>(i), row, 0});

  auto compute = [this, &out](std::size_t from, std::size_t to) {
    engine::Evaluator quiet;
    engine::TErTYpe err;
    for (std::size_t k = from; k < to; ++k)
      out[k].Quantity =
          data::FormulaQuantity(quiet, md_.ValList, md_.WinList, Text(Row(out[k].Row), BDS), places_, err).value_or(0);
  };
  // Small walks are not worth a thread.
  constexpr std::size_t kPerThread = 4096;
  // On 16 cores, 10000 records give min(16, 2) = 2 threads, and 5000 records give 1.
  const std::size_t threads =
      std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), out.size() / kPerThread), 1, 8);
  if (threads == 1) {
    compute(0, out.size());
    return out;
  }
  std::vector<std::thread> pool;
  std::vector<std::exception_ptr> failed(threads);
  // The step is rounded up so the chunks cover every record; 10000 records over 3 threads give a
  // step of 3334.
  const std::size_t step = (out.size() + threads - 1) / threads;
  auto chunk = [&](std::size_t t) {
    try {
      const std::size_t from = std::min(out.size(), t * step);
      compute(from, std::min(out.size(), from + step));
    } catch (...) {
      failed[t] = std::current_exception();
    }
  };
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(chunk, t);
    } catch (const std::system_error&) {
      // If no thread can be started, the calling thread computes this chunk before moving on.
      chunk(t);  // no thread to be had: this one does the part
    }
  }
  chunk(0);
  for (std::thread& th : pool) th.join();
  // All threads have joined by now; only the first failure in chunk order is rethrown.
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
  return out;
}

}  // namespace takeoff::results
