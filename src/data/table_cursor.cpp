// The table's cursor, row editing, field access and calculated fields.
#include "data/table.h"

#include <algorithm>

#include "data/table_private.h"

namespace takeoff::data {

using detail::kNull;

// ---------------------------------------------------------------------------
// Rows in view

Table::Row* Table::CurrentRow() const {
  // While a row is being edited or inserted, the cursor's row is the edit buffer, so reads see
  // values not yet posted. Otherwise it is the view row at cur_, or null when cur_ is outside the
  // view (-1 on an empty view).
  if (state_ == TableState::Edit || state_ == TableState::Insert) return buffer_.get();
  return cur_ >= 0 && cur_ < static_cast<int>(view_.size()) ? view_[static_cast<std::size_t>(cur_)] : nullptr;
}

// A row set by ActiveScope, for the length of a hook about another row, takes the place of the
// current row.
Table::Row* Table::ActiveRow() const { return active_ ? active_ : CurrentRow(); }

// ---------------------------------------------------------------------------
// Calculated fields

void Table::RunCalc(CalcReason why, std::vector<Value>& cells) {
  // Every calculated cell starts null, so a table without an OnCalcFields hook reads nulls rather
  // than stale values.
  for (Value& v : cells) v = Value{};
  if (cells.empty() || !Hooks.OnCalcFields) return;
  // calculating_ is a count, not a flag, so a calculation nested inside the hook (through ValueAt)
  // keeps SetValue open for calculated fields. The Done guard lowers it even when the hook throws.
  ++calculating_;
  struct Done {
    int& n;
    ~Done() { --n; }
  } done{calculating_};
  Hooks.OnCalcFields(*this, why);
}

void Table::CalcCurrent() {
  if (CurrentRow()) RunCalc(CalcReason::Fetch, calc_);
  else
    for (Value& v : calc_) v = Value{};
}

// Reads a stored cell without running any hook. It returns null for a closed table, a record
// number outside the view, a calculated field, or the current row while editing, since that row's
// values are in the buffer. recNo is 1-based: 1 reads view_[0].
const Value* Table::PeekStored(int recNo, int field) const {
  const int i = recNo - 1;
  if (!Active() || i < 0 || i >= static_cast<int>(view_.size()) || field < 0 ||
      field >= static_cast<int>(calcIndex_.size()))
    return nullptr;
  if (i == cur_ && state_ != TableState::Browse) return nullptr;
  if (calcIndex_[static_cast<std::size_t>(field)] >= 0) return nullptr;
  return &view_[static_cast<std::size_t>(i)]->Cells[static_cast<std::size_t>(storedIndex_[static_cast<std::size_t>(field)])];
}

Value Table::ValueAt(int recNo, int field) {
  RequireActive();
  const int i = recNo - 1;
  if (i < 0 || i >= static_cast<int>(view_.size())) return {};
  Row* r = view_[static_cast<std::size_t>(i)];
  // The current row goes through GetValue so that edit-buffer values and calc_ are seen. In
  // Insert, view_[cur_] is an existing row, not the new one, so that case reads it like any other
  // row.
  if (i == cur_ && state_ != TableState::Insert) return GetValue(field);
  if (calcIndex_[static_cast<std::size_t>(field)] < 0)
    return r->Cells[static_cast<std::size_t>(storedIndex_[static_cast<std::size_t>(field)])];
  const auto calc = static_cast<std::size_t>(calcIndex_[static_cast<std::size_t>(field)]);
  // calcOther_ is reused while it belongs to the same row and no change has bumped changes_.
  // ActiveScope clears calcOtherRow_, so the owner can only be recorded after the scope ends.
  if (calcOtherRow_ == r && calcOtherChanges_ == changes_) return calcOther_[calc];
  {
    ActiveScope scope(*this, r, recNo);
    RunCalc(CalcReason::Fetch, calcOther_);
  }
  calcOtherRow_ = r;
  calcOtherChanges_ = changes_;
  return calcOther_[calc];
}

// ---------------------------------------------------------------------------
// Cursor

void Table::RequireActive() const {
  if (!Active()) throw TableError("Cannot perform this operation on a closed dataset (" + name_ + ")");
}

void Table::CheckBrowseMode() {
  // Moving the cursor posts any pending edit first. If Post throws, for example on a required
  // field, the move does not happen.
  if (state_ == TableState::Edit || state_ == TableState::Insert) Post();
}

void Table::MoveTo(int index) {
  const int n = static_cast<int>(view_.size());
  // Clamped, so with 5 rows index 9 goes to 4 and -3 goes to 0; an empty view gives -1. Calculated
  // fields are refreshed before listeners and details are told, so they read the new row's values.
  // Callers set bof_ and eof_ themselves.
  cur_ = n == 0 ? -1 : std::clamp(index, 0, n - 1);
  CalcCurrent();
  NotifyCursor();
  NotifyDetails();
  if (Hooks.AfterScroll) Hooks.AfterScroll(*this);
}

void Table::First() {
  RequireActive();
  CheckBrowseMode();
  MoveTo(0);
  bof_ = true;
  eof_ = view_.empty();
}

void Table::Last() {
  RequireActive();
  CheckBrowseMode();
  MoveTo(static_cast<int>(view_.size()) - 1);
  eof_ = true;
  bof_ = view_.empty();
}

void Table::Next() {
  RequireActive();
  CheckBrowseMode();
  // At the last row the cursor stays put and only eof_ is set, so a loop that runs until eof_
  // handles the last row once and then ends.
  if (cur_ + 1 < static_cast<int>(view_.size())) {
    MoveTo(cur_ + 1);
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
}

void Table::Prior() {
  RequireActive();
  CheckBrowseMode();
  if (cur_ > 0) {
    MoveTo(cur_ - 1);
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
}

int Table::MoveBy(int n) {
  RequireActive();
  CheckBrowseMode();
  const int size = static_cast<int>(view_.size());
  // Returns the distance actually moved. With 5 rows and cur_ 3, MoveBy(4) goes to index 4,
  // returns 1 and sets eof_ because 3 + 4 > 4. Zero or an empty view changes neither the cursor
  // nor the flags.
  if (size == 0 || n == 0) return 0;
  const int from = cur_;
  const int to = std::clamp(from + n, 0, size - 1);
  if (to != from) MoveTo(to);
  eof_ = n > 0 && from + n > size - 1;
  bof_ = n < 0 && from + n < 0;
  return to - from;
}

int Table::RecNo() const {
  // Inside an ActiveScope this is the scope's number, which is 0 for filter hooks. In Insert it is
  // where the new row will go: before insertBefore_, or past the end when appending. For example,
  // appending to 3 rows gives 4.
  if (active_) return activeRecNo_;
  if (state_ == TableState::Insert) {
    auto it = std::find(view_.begin(), view_.end(), insertBefore_);
    return static_cast<int>(it - view_.begin()) + 1;
  }
  return cur_ + 1;
}

void Table::SetRecNo(int recNo) {
  RequireActive();
  CheckBrowseMode();
  MoveTo(recNo - 1);
  // eof_ is set only for an empty view, not for landing on the last row.
  bof_ = cur_ <= 0;
  eof_ = view_.empty();
}

Table::Bookmark Table::GetBookmark() const {
  // An inserted row has no Id until Post, so its bookmark is 0. Id 0 means no bookmark, and
  // BookmarkValid, RecNoOf and GotoBookmark never find it.
  const Row* r = state_ == TableState::Browse ? CurrentRow() : (editing_ ? editing_ : nullptr);
  return r ? r->Id : 0;
}

bool Table::BookmarkValid(Bookmark b) const {
  // Only the view is searched, so a stored row hidden by the filter or the master range does not
  // count.
  return b != 0 && std::any_of(view_.begin(), view_.end(), [b](const Row* r) { return r->Id == b; });
}

int Table::RecNoOf(Bookmark b) const {
  auto it = std::find_if(view_.begin(), view_.end(), [b](const Row* r) { return r->Id == b; });
  return b == 0 || it == view_.end() ? 0 : static_cast<int>(it - view_.begin()) + 1;
}

bool Table::GotoBookmark(Bookmark b) {
  RequireActive();
  CheckBrowseMode();
  auto it = std::find_if(view_.begin(), view_.end(), [b](const Row* r) { return r->Id == b; });
  if (b == 0 || it == view_.end()) return false;
  MoveTo(static_cast<int>(it - view_.begin()));
  bof_ = eof_ = false;
  return true;
}

// ---------------------------------------------------------------------------
// Editing

void Table::Append() { BeginInsert(true); }
void Table::Insert() { BeginInsert(false); }

// A new row with the defaults and link values: after the last row, or before the
// current one.
void Table::BeginInsert(bool append) {
  // Any edit is posted before BeforeInsert runs. The new row stays in buffer_ and does not enter
  // rows_ or the view until Post. For an insert, insertBefore_ records the row that it will
  // precede.
  RequireActive();
  CheckBrowseMode();
  if (Hooks.BeforeInsert) Hooks.BeforeInsert(*this);
  auto r = std::make_unique<Row>();
  FillDefaults(*r);
  // On an empty view cur_ is -1, so an insert there behaves like an append, with insertBefore_
  // null.
  const bool onRow = cur_ >= 0 && cur_ < static_cast<int>(view_.size());
  insertBefore_ = !append && onRow ? view_[static_cast<std::size_t>(cur_)] : nullptr;
  buffer_ = std::move(r);
  appending_ = append;
  state_ = TableState::Insert;
  // Calculated fields are computed for the defaults. AfterScroll fires even though cur_ does not
  // change, because the visible row is now the buffer.
  RunCalc(CalcReason::FieldChange, calc_);
  NotifyState();
  NotifyDetails();
  if (Hooks.AfterInsert) Hooks.AfterInsert(*this);
  if (Hooks.AfterScroll) Hooks.AfterScroll(*this);
}

void Table::Edit() {
  RequireActive();
  if (state_ == TableState::Edit || state_ == TableState::Insert) return;
  // With no row to edit, Edit starts a new appended row instead.
  if (view_.empty()) {
    Append();  // editing an empty table starts a new row
    return;
  }
  if (Hooks.BeforeEdit) Hooks.BeforeEdit(*this);
  // This relies on cur_ indexing the view whenever the view is not empty, which MoveTo, Refresh,
  // Post and Delete keep. The copy includes Id, and editing_ keeps the real row for Post to write
  // back to.
  Row* r = view_[static_cast<std::size_t>(cur_)];
  buffer_ = std::make_unique<Row>(*r);
  editing_ = r;
  state_ = TableState::Edit;
  NotifyState();
  if (Hooks.AfterEdit) Hooks.AfterEdit(*this);
}

void Table::Post() {
  RequireActive();
  if (state_ != TableState::Edit && state_ != TableState::Insert) return;
  if (Hooks.BeforePost) Hooks.BeforePost(*this);
  Row& b = *buffer_;
  // Only stored fields are checked. When inserting, an Auto field left null takes the next counter
  // value: counter 7 gives 8 and the counter becomes 8. An explicit 12 raises the counter to 12,
  // so the next one is 13. A null required field throws with the edit still open.
  for (std::size_t f = 0; f < defs_.size(); ++f) {
    const int s = storedIndex_[f];
    if (s < 0) continue;
    Value& cell = b.Cells[static_cast<std::size_t>(s)];
    if (defs_[f].Type == FieldType::Auto && state_ == TableState::Insert) {
      if (data::IsNull(cell)) cell = ++autoCounter_;
      else autoCounter_ = std::max(autoCounter_, cell.Int());
    }
    if (defs_[f].Required && data::IsNull(cell)) throw TableError("Field '" + defs_[f].Label() + "' must have a value");
  }

  Row* posted;
  bool samePlace = false;  // the row kept its place and its membership of the view
  if (state_ == TableState::Insert) {
    // The unique_ptr hands over ownership, but the Row object itself stays put, so posted remains
    // valid after PlaceNew.
    buffer_->Id = nextRowId_++;
    posted = buffer_.get();
    PlaceNew(std::move(buffer_));
  } else {
    posted = editing_;
    // The key comparison must happen before the buffer's cells replace the row's own cells.
    const bool keyChanged = Compare(posted, buffer_.get()) != 0;
    posted->Cells = std::move(buffer_->Cells);
    buffer_.reset();
    bool moved = false;
    if (keyChanged) {
      const std::size_t i = FindStored(posted);
      if (i < rows_.size() && !InOrder(i)) {
        std::unique_ptr<Row> row = std::move(rows_[i]);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        insertBefore_ = nullptr;
        PlaceNew(std::move(row));
        moved = true;
      }
    }
    // The view is rebuilt unless the row could not have left it or moved within it. When it stays
    // in place, only that row is repainted.
    samePlace = !moved && !filtered_ && InRange(posted);
  }
  editing_ = insertBefore_ = nullptr;
  state_ = TableState::Browse;
  ++changes_;

  if (!samePlace) {
    RebuildView();
    auto it = std::find(view_.begin(), view_.end(), posted);
    // The cursor follows the posted row. If the row left the view, the cursor keeps its index,
    // clamped: in a 5-row view at index 4, a row that is filtered out leaves 4 rows with cur_ at
    // 3.
    if (it != view_.end()) cur_ = static_cast<int>(it - view_.begin());
    else cur_ = std::min(cur_, static_cast<int>(view_.size()) - 1);
    if (cur_ < 0 && !view_.empty()) cur_ = 0;
  }
  eof_ = view_.empty();
  bof_ = view_.empty();
  CalcCurrent();
  NotifyState();
  if (samePlace) NotifyRow(cur_ + 1);
  else NotifyReset();
  NotifyDetails();
  if (Hooks.AfterPost) Hooks.AfterPost(*this);
}

void Table::Cancel() {
  // Edits only ever touch buffer_, so dropping the buffer restores the row. Bumping changes_
  // invalidates the cached calculated values. Details are told only after an insert, because they
  // had followed the new row.
  if (state_ != TableState::Edit && state_ != TableState::Insert) return;
  const bool wasInsert = state_ == TableState::Insert;
  ++changes_;
  buffer_.reset();
  editing_ = insertBefore_ = nullptr;
  state_ = TableState::Browse;
  CalcCurrent();
  NotifyState();
  NotifyRow(cur_ + 1);
  if (wasInsert) NotifyDetails();
  if (Hooks.AfterCancel) Hooks.AfterCancel(*this);
}

void Table::Delete() {
  RequireActive();
  // An unposted insert is removed by cancelling it.
  if (state_ == TableState::Insert) {
    Cancel();
    return;
  }
  if (view_.empty()) throw TableError("Cannot perform this operation on an empty dataset (" + name_ + ")");
  CheckBrowseMode();
  if (Hooks.BeforeDelete) Hooks.BeforeDelete(*this);
  // The hook may have changed the view, so it is checked again before indexing.
  if (view_.empty() || cur_ < 0) return;  // the hook emptied the view
  Row* r = view_[static_cast<std::size_t>(cur_)];
  const std::size_t i = FindStored(r);
  ++changes_;
  view_.erase(view_.begin() + cur_);
  if (i < rows_.size()) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
  // The next row moves up into the deleted row's index. Deleting the last row moves the cursor
  // back one; emptying the view leaves cur_ at -1.
  cur_ = std::min(cur_, static_cast<int>(view_.size()) - 1);
  eof_ = view_.empty();
  bof_ = view_.empty();
  CalcCurrent();
  NotifyReset();
  NotifyDetails();
  if (Hooks.AfterDelete) Hooks.AfterDelete(*this);
  if (Hooks.AfterScroll) Hooks.AfterScroll(*this);
}

// ---------------------------------------------------------------------------
// Field access

const Value& Table::GetValue(int field) const {
  const auto f = static_cast<std::size_t>(field);
  if (field < 0 || f >= defs_.size()) throw TableError(name_ + ": no field number " + std::to_string(field));
  // Calculated fields come from activeCalc_, and stored fields from the active row (the buffer
  // while editing). Without a row the shared null value is returned.
  if (calcIndex_[f] >= 0) return (*activeCalc_)[static_cast<std::size_t>(calcIndex_[f])];
  const Row* r = ActiveRow();
  return r ? r->Cells[static_cast<std::size_t>(storedIndex_[f])] : kNull;
}

void Table::RequireEditing() const {
  if (state_ != TableState::Edit && state_ != TableState::Insert)
    throw TableError("Dataset not in edit or insert mode (" + name_ + ")");
}

void Table::SetValue(int field, Value v) {
  const auto f = static_cast<std::size_t>(field);
  if (field < 0 || f >= defs_.size()) throw TableError(name_ + ": no field number " + std::to_string(field));
  if (calcIndex_[f] >= 0) {
    // A calculated field can be written only from inside the calculation hook, into whichever
    // calculated vector is active.
    if (!calculating_) throw TableError("Field '" + defs_[f].Label() + "' is calculated (" + name_ + ")");
    (*activeCalc_)[static_cast<std::size_t>(calcIndex_[f])] = Coerce(field, v);
    return;
  }
  RequireEditing();
  Value coerced = Coerce(field, v);
  Value& cell = buffer_->Cells[static_cast<std::size_t>(storedIndex_[f])];
  // writeGen_ lets the catch below tell whether the hook wrote this field again. For example, this
  // write makes it 5; the hook's own SetValue makes it 6; on a throw 6 ≠ 5, so the hook's value
  // stays. The buffer_ check covers a hook that posted or cancelled.
  Value old = std::move(cell);
  cell = std::move(coerced);
  const std::uint64_t gen = ++writeGen_[f];
  ++changes_;
  if (fieldHooks_[f]) {
    try {
      fieldHooks_[f](*this, field);
    } catch (...) {
      // Refused: the old value returns, unless the hook wrote the field itself.
      if (writeGen_[f] == gen && buffer_) buffer_->Cells[static_cast<std::size_t>(storedIndex_[f])] = std::move(old);
      throw;
    }
  }
  if (!buffer_) return;  // the hook ended the edit
  // The repaint uses RecNo, which in Insert is the pending position.
  RunCalc(CalcReason::FieldChange, calc_);
  NotifyRow(RecNo());
}

}  // namespace takeoff::data
