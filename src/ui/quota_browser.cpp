/*
 * Drives the modal quota browser over the loaded quota library's table. OpenFromGrid and
 * OpenForBatch set the library's code or name filter and call Show, which switches the search
 * filter on, copies the active filter into the search box and radio, and requests the window. The
 * grid reads rows straight from the library table while open_ is set. Search rewrites one filter
 * and clears the other; Choose and Give hand the current entry to the main controller, for the
 * batch in dialog modes 0 and 1 or else for the current record. Shut switches the filter off, and
 * PublishChanges sends only the groups whose counters or last-published copies differ.
 */
#include "ui/quota_browser.h"

#include "data/records.h"
#include "data/table.h"
#include "engine/number_text.h"
#include "quota/quota_library.h"
#include "text/gbk.h"
#include "ui/main_controller.h"

namespace takeoff::ui {
namespace {

using text::Gbk;

// The text without its leading spaces, and, when `marks` is set, without the leading
// bytes of 0x80 and above (a type mark before a code).
std::string StripLeading(const std::string& s, bool marks) {
  // Skips from the front: spaces always, and with marks set also any byte of 0x80 or above. For "
  // 12-3" the result is "12-3", and a text of only spaces gives an empty text.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (marks && static_cast<unsigned char>(s[i]) >= 0x80))) ++i;
  return s.substr(i);
}

}  // namespace

QuotaBrowser::QuotaBrowser(MainController& main) : main_(main) {}

const std::string& QuotaBrowser::Caption() {
  static const std::string text = Gbk("浏览查询定额");
  return text;
}

// CellText finds each column's table field by the first member, so a field the table lacks shows
// as empty cells rather than failing.
const std::vector<TableColumn>& QuotaBrowser::Columns() {
  static const std::vector<TableColumn> columns = {
      {"deNumber", Gbk("定额编号"), true, false},
      {"fxname", Gbk("定  额  名  称"), true, false},
      {"danw", Gbk("单 位"), true, true},
      {"danj", Gbk("单  价"), true, false},
  };
  return columns;
}

void QuotaBrowser::PublishChanges() {
  bool opened = false;
  // When shown_.Publish returns false nothing else is published; when it sets opened, every group
  // below is sent whatever the stored copies hold.
  if (!shown_.Publish(changes_, open_, opened)) return;
  // rowsRev_ is bumped by Show and by a search that changes the filter, so RowsReset goes out only
  // after one of those.
  if (opened || rowsRev_ != pubRows_) {
    pubRows_ = rowsRev_;
    changes_.Publish({ChangeKind::RowsReset});
  }
  if (opened || CurrentRow() != pubRow_) {
    pubRow_ = CurrentRow();
    changes_.Publish({ChangeKind::CurrentMoved});
  }
  if (opened || edit_ != pubEdit_ || radio_ != pubRadio_) {
    pubEdit_ = edit_;
    pubRadio_ = radio_;
    changes_.Publish({ChangeKind::BoxesChanged});
  }
}

int QuotaBrowser::RowCount() const {
  const data::Table& t = main_.Work().Quota().Table();
  // Rows are the library table's records as the search filter narrows them; a closed browser or an
  // inactive table shows none.
  return open_ && t.Active() ? t.RecordCount() : 0;
}

int QuotaBrowser::CurrentRow() const {
  const data::Table& t = main_.Work().Quota().Table();
  // 0 means no current row, which also covers an empty filtered table.
  return open_ && t.Active() && !t.IsEmpty() ? t.RecNo() : 0;
}

std::string QuotaBrowser::CellText(int row, int column) const {
  // Rows are 1-based like RowCount; a row or column out of range gives an empty cell.
  if (row < 1 || row > RowCount() || column < 0 || column >= static_cast<int>(Columns().size())) return {};
  data::Table& t = const_cast<MainController&>(main_).Work().Quota().Table();
  const int f = t.FieldIndex(Columns()[static_cast<std::size_t>(column)].Field);
  if (f < 0) return {};
  // Text is shown as it is, doubles through FormatNumberText, integers in decimal; any other kind
  // of value shows empty.
  const data::Value v = t.ValueAt(row, f);
  if (v.IsText()) return v.Str();
  if (v.IsDouble()) return engine::FormatNumberText(v.Double());
  if (v.IsInt()) return std::to_string(v.Int());
  return {};
}

void QuotaBrowser::OpenFromGrid(bool name) {
  main_.Guarded([&] {
    quota::QuotaLibrary& lib = main_.Work().Quota();
    // Without a loaded library only the message appears and the browser stays closed.
    if (!lib.Loaded()) {
      TellNoQuotaLibrary(main_.Host());
      return;
    }
    // The pending record is posted before its name or code is read for the filter.
    main_.PostAndKeepEditing();
    // The name column seeds the name filter; the code column seeds the code filter with its mark
    // bytes stripped as well. The other filter is cleared, so Show picks the radio from whichever
    // one is set.
    if (name) {
      lib.QuotaNameFilter = StripLeading(main_.FieldText("Name"), false);
      lib.QuotaCodeFilter.clear();
    } else {
      lib.QuotaCodeFilter = StripLeading(main_.FieldText("DM"), true);
      lib.QuotaNameFilter.clear();
    }
    Show(kServesCurrentRecord);
  });
}

void QuotaBrowser::OpenForBatch(int nameMode) {
  main_.Guarded([&] {
    // Switching the filter off here lets Show switch it on again with the filters as they stand.
    main_.Work().Quota().SetSearchFilter(false);  // the filter is switched on anew
    Show(nameMode);
  });
}

void QuotaBrowser::Show(int dialogMode) {
  quota::QuotaLibrary& lib = main_.Work().Quota();
  dialogMode_ = dialogMode;
  lib.SetSearchFilter(true);
  // A non-empty code filter wins and shows with radio 0. Otherwise the name filter shows with
  // radio 1, which also happens when both are empty.
  if (!lib.QuotaCodeFilter.empty()) {
    edit_ = lib.QuotaCodeFilter;
    radio_ = 0;
  } else {
    edit_ = lib.QuotaNameFilter;
    radio_ = 1;
  }
  open_ = true;
  ++rowsRev_;
  main_.RequestWindow(ToolWindow::QuotaBrowser);
}

void QuotaBrowser::TypeSearch(const std::string& text) {
  // Only the box text changes here; the library's filters change on Search.
  main_.Guarded([&] { edit_ = text; });
}

void QuotaBrowser::SetRadio(int radio) {
  // Any value other than 0 counts as 1.
  main_.Guarded([&] { radio_ = radio == 0 ? 0 : 1; });
}

void QuotaBrowser::Search() {
  main_.Guarded([this] {
    quota::QuotaLibrary& lib = main_.Work().Quota();
    if (!lib.Loaded()) {
      TellNoQuotaLibrary(main_.Host());
      return;
    }
    // The radio decides which filter takes the box text; the other is cleared, so one filter at
    // most is in force after a search.
    if (radio_ == 0) {
      lib.QuotaCodeFilter = edit_;
      lib.QuotaNameFilter.clear();
    } else {
      lib.QuotaNameFilter = edit_;
      lib.QuotaCodeFilter.clear();
    }
    // An empty box keeps the result shown.
    if (lib.QuotaCodeFilter.empty() && lib.QuotaNameFilter.empty()) return;
    // Switching off and on again applies the new filter; the revision bump then marks the rows for
    // RowsReset.
    lib.SetSearchFilter(false);
    lib.SetSearchFilter(true);
    ++rowsRev_;
  });
}

void QuotaBrowser::MoveTo(int row) {
  main_.Guarded([&] {
    data::Table& t = main_.Work().Quota().Table();
    // An out-of-range row is ignored and the current record stays.
    if (open_ && t.Active() && row >= 1 && row <= t.RecordCount()) t.SetRecNo(row);
  });
}

void QuotaBrowser::Choose() {
  main_.Guarded([this] {
    if (!open_) return;
    // Dialog modes 0 and 1 are batch name modes, and the batch takes the entry. Otherwise the
    // current record gets the entry's fxname with mode 2 when its name is empty and mode 1 when it
    // is not.
    if (dialogMode_ == 0 || dialogMode_ == 1) {
      main_.AssignToBatch(dialogMode_);
    } else if (const auto e = main_.Work().Quota().CurrentEntry()) {
      main_.AssignCurrentQuota(main_.FieldText("Name").empty() ? 2 : 1, kServesCurrentRecord, e->fxname, false);
    }
    // Shut comes after the assignment, so BrowserClosed still receives the mode that was served.
    Shut();
  });
}

void QuotaBrowser::KeyTyped() {
  main_.Guarded([this] { Shut(); });
}

void QuotaBrowser::Give(int mode) {
  main_.Guarded([&] {
    if (!open_) return;
    // Unlike Choose, the browser stays open, and the record mode comes from the button: 0 add, 1
    // insert, 2 refresh.
    if (dialogMode_ == 0 || dialogMode_ == 1) main_.AssignToBatch(dialogMode_);
    else if (const auto e = main_.Work().Quota().CurrentEntry())
      main_.AssignCurrentQuota(mode, kServesCurrentRecord, e->fxname, false);
  });
}

void QuotaBrowser::Close() {
  main_.Guarded([this] { Shut(); });
}

void QuotaBrowser::Shut() {
  // A second call finds open_ false and does nothing, so the filter is switched off and
  // BrowserClosed is called only once.
  if (!open_) return;
  open_ = false;
  main_.Work().Quota().SetSearchFilter(false);
  // BrowserClosed gets the mode before it resets to kServesCurrentRecord; the reset enables Add
  // and Insert again for the next opening.
  main_.BrowserClosed(dialogMode_);
  dialogMode_ = kServesCurrentRecord;
}

}  // namespace takeoff::ui
