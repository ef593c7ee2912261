// The table's master and detail links and its filter.
#include "data/table.h"

#include <algorithm>

#include "data/table_private.h"

namespace takeoff::data {

using detail::CellText;
using detail::CompareValues;
using detail::EqualNoCase;
using detail::kNull;

// ---------------------------------------------------------------------------
// Rows in view

bool Table::MasterHasRow() const { return master_ && master_->Active() && master_->CurrentRow() != nullptr; }

// <0, 0, >0: the row's link fields against the master's current values.
int Table::CompareLink(const Row* r) const {
  // Pairs up to the shorter list of field indexes, skipping unresolved fields and calculated
  // detail fields. A calculated master field compares as null. The first difference decides. The
  // master must have a current row, which while editing is its buffer, so unposted master values
  // already limit the details.
  for (std::size_t i = 0; i < detailFields_.size() && i < masterFields_.size(); ++i) {
    const int df = detailFields_[i], mf = masterFields_[i];
    if (df < 0 || mf < 0 || storedIndex_[df] < 0) continue;
    const Row* m = master_->CurrentRow();
    const int ms = master_->storedIndex_[mf];
    const Value& mv = ms >= 0 ? m->Cells[static_cast<std::size_t>(ms)] : kNull;
    if (int c = CompareValues(r->Cells[static_cast<std::size_t>(storedIndex_[df])], mv)) return c;
  }
  return 0;
}

bool Table::InRange(const Row* r) const {
  if (!MasterAttached()) return true;
  return MasterHasRow() && CompareLink(r) == 0;
}

bool Table::Passes(Row* r) {
  if (!filtered_) return true;
  if (filterField_ >= 0) {
    // The field is resolved in SetFilter and is always a stored field. The hook, if any, sees this
    // row through ActiveScope with record number 0, with calculated values filled for it.
    const std::string text = CellText(r->Cells[static_cast<std::size_t>(storedIndex_[filterField_])],
                                      defs_[static_cast<std::size_t>(filterField_)]);
    if (caseInsensitive_ ? !EqualNoCase(text, filterValue_) : text != filterValue_) return false;
  }
  if (!Hooks.OnFilterRecord) return true;
  ActiveScope scope(*this, r, 0);
  RunCalc(CalcReason::Fetch, calcOther_);
  return Hooks.OnFilterRecord(*this);
}

void Table::RebuildView() {
  // Bumping changes_ drops the calculated-value cache. A master with no current row, or a closed
  // table, leaves the view empty.
  ++changes_;
  view_.clear();
  if (!Active()) return;
  auto consider = [&](Row* r) {
    if (Passes(r)) view_.push_back(r);
  };
  if (MasterAttached()) {
    if (!MasterHasRow()) return;
    if (rangeByIndex_) {
      // With rangeByIndex_, rows_ is searched as if ordered by the link fields. A binary search
      // finds the first row not below the master, and the scan stops at the first row past it.
      auto lo = std::partition_point(rows_.begin(), rows_.end(), [&](const auto& r) { return CompareLink(r.get()) < 0; });
      for (auto it = lo; it != rows_.end() && CompareLink(it->get()) == 0; ++it) consider(it->get());
      return;
    }
    for (const auto& r : rows_)
      if (CompareLink(r.get()) == 0) consider(r.get());
    return;
  }
  if (!filtered_) {
    view_.reserve(rows_.size());
    for (const auto& r : rows_) view_.push_back(r.get());
    return;
  }
  for (const auto& r : rows_) consider(r.get());
}

void Table::Refresh() {
  RequireActive();
  CheckBrowseMode();
  Row* keep = CurrentRow();
  RebuildView();
  auto it = std::find(view_.begin(), view_.end(), keep);
  // The cursor stays on the same row if it is still visible; otherwise it goes to the first row,
  // or -1 when the view is empty.
  cur_ = it != view_.end() ? static_cast<int>(it - view_.begin()) : (view_.empty() ? -1 : 0);
  bof_ = cur_ <= 0;
  eof_ = view_.empty();
  CalcCurrent();
  NotifyReset();
  NotifyDetails();
  if (Hooks.AfterScroll) Hooks.AfterScroll(*this);
}

void Table::MasterMoved() {
  if (!MasterAttached() || !Active()) return;
  // The detail's pending edit is posted before its rows change under it.
  if (state_ == TableState::Edit || state_ == TableState::Insert) Post();
  ShowFromFirst();
  if (Hooks.AfterScroll) Hooks.AfterScroll(*this);
}

// ---------------------------------------------------------------------------
// Master and detail

void Table::SetMaster(Table* master, std::vector<std::string> masterFields, std::vector<std::string> detailFields) {
  // Unlinking first refreshes the view with no range. The table then leaves the old master's list
  // of details and joins the new one's.
  DetachMaster();
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  master_ = master;
  masterNames_ = std::move(masterFields);
  detailNames_ = std::move(detailFields);
  masterFields_.clear();
  if (master_) {
    master_->details_.push_back(this);
    for (const std::string& n : masterNames_) masterFields_.push_back(master_->FieldIndex(n));
  }
  ResolveFields();
  AttachMaster();
}

void Table::DetachMaster() {
  if (!linked_) return;
  linked_ = false;
  if (Active()) Refresh();
}

void Table::AttachMaster() {
  if (!master_ || linked_) return;
  masterFields_.clear();
  for (const std::string& n : masterNames_) masterFields_.push_back(master_->FieldIndex(n));
  linked_ = true;
  // Linking an open table rebuilds its view for the master's current row.
  if (Active()) MasterMoved();
}

void Table::NotifyDetails() {
  if (ControlsDisabled()) return;  // switched-off views stop the details following
  for (Table* d : details_) d->MasterMoved();
}

// ---------------------------------------------------------------------------
// Filter

void Table::SetFilter(std::string_view expression) {
  // The accepted form is Field = 'value', where '' stands for one quote. For example, " Name =
  // 'O''Neil' " filters Name on O'Neil. An empty expression clears the field match and leaves only
  // OnFilterRecord. Nothing is stored until the whole expression parses, so a bad one keeps the
  // old filter.
  std::string_view e = expression;
  while (!e.empty() && e.front() == ' ') e.remove_prefix(1);
  while (!e.empty() && e.back() == ' ') e.remove_suffix(1);
  int field = -1;
  std::string value;
  if (!e.empty()) {
    const std::size_t eq = e.find('=');
    auto bad = [&] { return TableError("Bad filter expression: " + std::string(expression)); };
    if (eq == std::string_view::npos) throw bad();
    std::string_view name = e.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::string_view rest = e.substr(eq + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.size() < 2 || rest.front() != '\'' || rest.back() != '\'') throw bad();
    rest = rest.substr(1, rest.size() - 2);
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '\'') {
        // A single quote inside the value must be doubled; 'a'b' is rejected.
        if (i + 1 >= rest.size() || rest[i + 1] != '\'') throw bad();
        ++i;
      }
      value += rest[i];
    }
    field = FieldIndex(name);
    if (field < 0 || defs_[static_cast<std::size_t>(field)].Calculated) throw bad();
  }
  filterText_ = std::string(expression);
  filterField_ = field;
  filterValue_ = std::move(value);
  if (filtered_ && Active()) Refresh();
}

void Table::SetFiltered(bool on) {
  if (filtered_ == on) return;
  filtered_ = on;
  if (Active()) Refresh();
}

void Table::SetCaseInsensitive(bool on) {
  caseInsensitive_ = on;
  if (filtered_ && Active()) Refresh();
}

// Finds the first match from the top of the view, not from the cursor, and compares text the way
// the filter does. A calculated field runs the calculation hook for each row tried. With no match
// the cursor stays where it was.
bool Table::Locate(std::string_view field, std::string_view value) {
  RequireActive();
  CheckBrowseMode();
  const int f = FieldNo(field);
  for (std::size_t i = 0; i < view_.size(); ++i) {
    const std::string text = calcIndex_[static_cast<std::size_t>(f)] >= 0
                                 ? CellText(ValueAt(static_cast<int>(i) + 1, f), defs_[static_cast<std::size_t>(f)])
                                 : CellText(view_[i]->Cells[static_cast<std::size_t>(storedIndex_[static_cast<std::size_t>(f)])],
                                            defs_[static_cast<std::size_t>(f)]);
    if (caseInsensitive_ ? EqualNoCase(text, value) : text == value) {
      MoveTo(static_cast<int>(i));
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

}  // namespace takeoff::data
