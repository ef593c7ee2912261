// The table's structure, opening and closing, the storage hand-off, ordering and views.
#include "data/table.h"

#include <algorithm>

#include "data/table_private.h"

namespace takeoff::data {

using detail::CompareValues;
using detail::EqualNoCase;

Table::Table(std::string name) : name_(std::move(name)) {}

// Unlinks this table from its master's detail list and detaches each of its details, so that
// neither side keeps a pointer to a destroyed table.
Table::~Table() {
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  for (Table* d : details_) {
    d->master_ = nullptr;
    d->linked_ = false;
  }
}

// ---------------------------------------------------------------------------
// Structure

void Table::SetFieldDefs(std::vector<FieldDef> defs) {
  // A change of the definitions renumbers the stored cells, so it is refused while rows exist.
  if (Active()) throw TableError("Cannot change the fields of table '" + name_ + "' while it is open");
  defs_ = std::move(defs);
  ResolveFields();
}

// Gives each field its slot among either the stored or the calculated cells. For example, defs A
// (stored), B (calculated), C (stored) give storedIndex_ 0, -1, 1 and calcIndex_ -1, 0, -1.
void Table::ResolveFields() {
  storedIndex_.assign(defs_.size(), -1);
  calcIndex_.assign(defs_.size(), -1);
  int stored = 0, calc = 0;
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    if (defs_[i].Calculated) calcIndex_[i] = calc++;
    else storedIndex_[i] = stored++;
  }
  calc_.assign(static_cast<std::size_t>(calc), Value{});
  calcOther_.assign(static_cast<std::size_t>(calc), Value{});
  fieldHooks_.resize(defs_.size());
  writeGen_.assign(defs_.size(), 0);
  // Index names that match no field, or that name a calculated field, are dropped, so Compare only
  // ever reads stored cells.
  index_.clear();
  for (const std::string& n : indexNames_)
    if (int f = FieldIndex(n); f >= 0 && !defs_[f].Calculated) index_.push_back(f);
  detailFields_.clear();
  // A detail name without a field is kept as -1.
  for (const std::string& n : detailNames_) detailFields_.push_back(FieldIndex(n));
  // The master range can be found by binary search only when the detail fields are the leading
  // index fields in the same order. For example, detail X with index X, Y qualifies, but detail Y
  // does not.
  rangeByIndex_ = !detailFields_.empty() && detailFields_.size() <= index_.size() &&
                  std::equal(detailFields_.begin(), detailFields_.end(), index_.begin());
}

int Table::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < defs_.size(); ++i)
    if (EqualNoCase(defs_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

int Table::FieldNo(std::string_view name) const {
  int f = FieldIndex(name);
  if (f < 0) throw TableError(name_ + ": Field '" + std::string(name) + "' not found");
  return f;
}

void Table::SetFieldHook(std::string_view field, FieldHook hook) {
  fieldHooks_[static_cast<std::size_t>(FieldNo(field))] = std::move(hook);
}

std::vector<FieldDef> Table::StoredFieldDefs() const {
  std::vector<FieldDef> out;
  for (const FieldDef& f : defs_)
    if (!f.Calculated) out.push_back(f);
  return out;
}

const std::vector<Value>& Table::StoredRow(std::size_t i) const { return rows_.at(i)->Cells; }

// ---------------------------------------------------------------------------
// Opening and closing

void Table::ClearRows() {
  // Bumping the change count invalidates the cached calculated cells of the other row (compared
  // against calcOtherChanges_).
  ++changes_;
  buffer_.reset();
  editing_ = insertBefore_ = active_ = nullptr;
  // Field reads and calculations go back to the current row's calculated cells.
  activeCalc_ = &calc_;
  view_.clear();
  rows_.clear();
  cur_ = -1;
  eof_ = bof_ = true;
}

void Table::Opened() {
  state_ = TableState::Browse;
  ShowFromFirst();
  if (Hooks.AfterOpen) Hooks.AfterOpen(*this);
}

// A new view of the rows, with the cursor on the first one.
void Table::ShowFromFirst() {
  RebuildView();
  cur_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  CalcCurrent();
  NotifyReset();
  NotifyDetails();
}

void Table::CreateDataSet() {
  ClearRows();
  autoCounter_ = 0;
  Opened();
}

void Table::Close() {
  if (!Active()) return;
  // The bound working file is written while the rows still exist; without a bound file nothing is
  // written.
  if (!fileName_.empty()) SaveToFile(fileName_);
  ClearRows();
  state_ = TableState::Inactive;
  NotifyReset();
  NotifyDetails();
}

void Table::Load(std::vector<FieldDef> defs, std::vector<std::vector<Value>> rows, std::int64_t autoCounter) {
  // Keep the program's own definitions (labels, defaults, calculated fields) when the
  // stored layout is the one it knows; otherwise take the stored fields as they come.
  std::vector<FieldDef> current = StoredFieldDefs();
  // Matching is by name (letter case ignored), type and size, position by position.
  bool same = current.size() == defs.size();
  for (std::size_t i = 0; same && i < defs.size(); ++i)
    same = EqualNoCase(current[i].Name, defs[i].Name) && current[i].Type == defs[i].Type &&
           current[i].Size == defs[i].Size;
  const std::size_t width = defs.size();  // stored fields per row
  // Every row is checked before anything is changed, so a width mismatch throws with the table
  // untouched.
  for (const auto& r : rows)
    if (r.size() != width) throw TableError(name_ + ": a row does not match the field definitions");
  if (!same) {
    // Calculated fields are kept after the stored ones taken from the image.
    for (const FieldDef& f : defs_)
      if (f.Calculated) defs.push_back(f);
    defs_ = std::move(defs);
    ResolveFields();
  }

  ClearRows();
  rows_.reserve(rows.size());
  for (auto& cells : rows) {
    auto r = std::make_unique<Row>();
    // Rows get fresh identities from a counter that is never reset, so a row from an earlier load
    // never shares an Id with a new one.
    r->Id = nextRowId_++;
    r->Cells = std::move(cells);
    rows_.push_back(std::move(r));
  }
  auto less = [this](const auto& a, const auto& b) { return Compare(a.get(), b.get()) < 0; };
  // Rows are sorted only when out of order, and stable_sort keeps the storage order among equal
  // keys.
  if (!index_.empty() && !std::is_sorted(rows_.begin(), rows_.end(), less))
    std::stable_sort(rows_.begin(), rows_.end(), less);
  autoCounter_ = autoCounter;
  Opened();
}

// ---------------------------------------------------------------------------
// Ordering

int Table::Compare(const Row* a, const Row* b) const {
  // Keys are compared field by field, and the first unequal field decides.
  for (int f : index_) {
    const auto s = static_cast<std::size_t>(storedIndex_[static_cast<std::size_t>(f)]);
    if (int c = CompareValues(a->Cells[s], b->Cells[s])) return c;
  }
  return 0;
}

// Whether stored row i stands between its neighbours in the ordering.
bool Table::InOrder(std::size_t i) const {
  if (index_.empty()) return true;
  if (i > 0 && Compare(rows_[i - 1].get(), rows_[i].get()) > 0) return false;
  if (i + 1 < rows_.size() && Compare(rows_[i].get(), rows_[i + 1].get()) > 0) return false;
  return true;
}

// With an ordering, a binary search finds the first row not less than r, then scans the rows with
// an equal key for r itself. The linear scan covers unordered tables and a row whose key no longer
// fits its place. Returns rows_.size() when r is not stored.
std::size_t Table::FindStored(const Row* r) const {
  if (!index_.empty()) {
    auto lo = std::partition_point(rows_.begin(), rows_.end(), [&](const auto& x) { return Compare(x.get(), r) < 0; });
    for (auto it = lo; it != rows_.end() && Compare(it->get(), r) == 0; ++it)
      if (it->get() == r) return static_cast<std::size_t>(it - rows_.begin());
  }
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].get() == r) return i;
  return rows_.size();
}

void Table::SetIndexFields(std::vector<std::string> fields) {
  indexNames_ = std::move(fields);
  ResolveFields();
  if (!Active()) return;
  CheckBrowseMode();
  // The stable sort keeps the present order among rows with equal keys; Refresh then rebuilds the
  // view from the new order.
  if (!index_.empty())
    std::stable_sort(rows_.begin(), rows_.end(),
                     [this](const auto& a, const auto& b) { return Compare(a.get(), b.get()) < 0; });
  Refresh();
}

// A new row goes to its place in the ordering (after rows with an equal key), or,
// without an ordering, before the row it was inserted in front of.
void Table::PlaceNew(std::unique_ptr<Row> r) {
  // Without an ordering or an insert target, the new row is appended at the end.
  std::size_t at = rows_.size();
  if (!index_.empty()) {
    // With <=, the new row goes after all rows with an equal key. For example, with keys 1, 2, 2,
    // 3 a new key 2 lands at position 3.
    at = static_cast<std::size_t>(
        std::partition_point(rows_.begin(), rows_.end(), [&](const auto& x) { return Compare(x.get(), r.get()) <= 0; }) -
        rows_.begin());
  } else if (insertBefore_) {
    at = FindStored(insertBefore_);
  }
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
}

// ---------------------------------------------------------------------------
// Views

void Table::DisableControls() { ++disabled_; }

// Calls nest: only the call that brings the count back to zero resets the views and the details,
// and an unmatched call is ignored.
void Table::EnableControls() {
  if (disabled_ == 0) return;
  if (--disabled_ == 0) {
    NotifyReset();
    NotifyDetails();
  }
}

void Table::AddObserver(TableObserver* o) { observers_.push_back(o); }

void Table::RemoveObserver(TableObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Table::NotifyReset() {
  // While views are switched off, notifications are dropped rather than queued; the reset sent on
  // re-enabling stands in for them.
  if (ControlsDisabled()) return;
  for (TableObserver* o : observers_) o->TableReset(*this);
}

void Table::NotifyRow(int recNo) {
  if (ControlsDisabled()) return;
  for (TableObserver* o : observers_) o->RowChanged(*this, recNo);
}

void Table::NotifyCursor() {
  if (ControlsDisabled()) return;
  for (TableObserver* o : observers_) o->CursorMoved(*this, RecNo());
}

void Table::NotifyState() {
  if (ControlsDisabled()) return;
  for (TableObserver* o : observers_) o->StateChanged(*this);
}

}  // namespace takeoff::data
