// The generation side of the template panel: writing the ticked sub-items as records,
// bringing a generated record's template back, clearing the panel, the thumbnails.
#include <algorithm>

#include "data/records.h"
#include "engine/template_text.h"
#include "formulas/record_writer.h"
#include "formulas/template_lines.h"
#include "openings/deduction.h"
#include "openings/extracts.h"
#include "platform/host.h"
#include "text/gbk.h"
#include "ui/main_controller.h"
#include "ui/template_panel.h"

namespace takeoff::ui {
namespace {

using data::Table;
using data::TableState;
using text::Gbk;

// A field the library table lacks gives an empty string instead of an error.
std::string Memo(const Table& t, const char* field) {
  const int f = t.FieldIndex(field);
  return f < 0 ? std::string() : t.AsString(f);
}

// An open table counts as having a record when it holds rows or is inserting one, so an empty
// table in insert state also counts.
bool HasRecord(const Table& t) { return t.Active() && (!t.IsEmpty() || t.State() == TableState::Insert); }

// Raises a switch for a scope.
struct Raised {
  bool& flag;
  // The destructor lowers the flag on every exit from the scope, including exceptions, so busy_
  // does not stay raised after Generate.
  explicit Raised(bool& f) : flag(f) { flag = true; }
  ~Raised() { flag = false; }
};

}  // namespace

void TemplatePanel::Generate() {
  main_.Guarded([&] {
    // busy_ stays raised for the whole generation, so FollowRecord ignores the record moves it
    // causes.
    Raised busy(busy_);
    GenerateRecords();
  });
}

void TemplatePanel::GenerateRecords() {
  data::TDataMd& md = main_.Data();
  Table& t = md.dataCDataset;
  if (!t.Active()) return;
  // The selection is cleared first; rows posted during generation collect in stored through
  // md.PostedRows and are selected at the end.
  main_.Grid().SetSelected({});
  std::vector<Table::Bookmark> stored;
  // Collect resets PostedRows on every exit, including the early returns below, so md never keeps
  // a pointer to this local vector.
  struct Collect {
    data::TDataMd& md;
    ~Collect() { md.PostedRows = nullptr; }
  } collect{md};
  md.PostedRows = &stored;

  // Type 2 marks records from a system group tab and 3 from a user tab; a negative tab counts as
  // 0, e.g. tab -1 with 4 system groups gives 2.
  const int type = static_cast<std::size_t>(std::max(main_.GroupTab(), 0)) < main_.Work().SystemGroupCount() ? 2 : 3;
  std::vector<data::setWindRecord> snapshot;
  // Placements are snapshotted only for a real current record, not one being inserted.
  if (HasRecord(t) && t.State() != TableState::Insert) data::SnapshotPlacements(md, snapshot, 0);

  const std::string copies = main_.FieldText("BDSNum"), addition = main_.FieldText("AddVal"),
                    coefficient = main_.FieldText("XSVal");
  // r counts the ticked sub-items; with none ticked, nothing is written.
  const int r = static_cast<int>(std::count(ticks_.begin(), ticks_.end(), true));
  if (r == 0) return;
  const formulas::GenerationSettings settings = main_.Work().Generation();

  Table& library = main_.CurrentLibrary();
  const std::vector<std::string> formulas = formulas::MemoLines(Memo(library, "BDSs"));
  std::vector<std::string> items = formulas::MemoLines(Memo(library, "fjBDSName"));
  const std::string types = Memo(library, "deTypes"), codes = Memo(library, "deDMs");
  const std::string group = Memo(library, "tabName"), name = Memo(library, "picName");
  // Copies, so the loop below uses the grid's values and keys as they stood when generation
  // started.
  const std::vector<std::string> values = grid_.Values, keys = grid_.Keys;
  formulas::PanelFields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = main_.FieldText(formulas::kPanelFieldNames[i]);

  {
    data::ViewsOff recordsOff(t), libraryOff(library);
    // Room for the records: overwrite from the current record on, or insert.
    if (t.State() == TableState::Insert && !t.Appending()) t.Post();  // a row the grid inserted stays in its place
    // If the current record already has a formula (BDS), the generated rows overwrite it and those
    // below, unless the user answers No, which inserts r rows after it. An empty current record
    // takes the first row itself, so only r - 1 are inserted, e.g. 3 ticks insert 2.
    if (!t.IsEmpty() && t.State() != TableState::Insert) {
      if (!main_.FieldText("BDS").empty()) {
        if (settings.AskOverwrite) {
          const std::string n = std::to_string(r);
          const std::string question = Gbk("即将生成") + n + Gbk("条记录，是否覆盖当前记录及以下的") + n +
                                       Gbk("条记录？") + "\r\r" + Gbk("如选择“否”则在当前记录后插入相应新数据！");
          if (main_.Host().MessageBox(question, platform::MsgCaption::Overwrite, platform::MsgIcon::Question,
                                      platform::MsgButtons::YesNo) == platform::MsgAnswer::No)
            formulas::InsertRecordsAfter(md, r);
        }
      } else if (r > 1) {
        const Table::Bookmark here = t.GetBookmark();
        formulas::InsertRecordsAfter(md, r - 1);
        // Writing then starts at the empty record that was current.
        t.GotoBookmark(here);
      }
    }

    // items is padded to the formula count, so items[i] exists for every i the loop accepts.
    items.resize(std::max(items.size(), formulas.size()));
    // ParamValues follow the grid.
    for (std::size_t i = 0; i < params_.size() && i < values_.size(); ++i) {
      // A parameter with an empty key keeps its value; otherwise the last grid column whose key
      // matches wins.
      const std::string key = formulas::ParameterKey(params_[i]);
      for (std::size_t c = 0; c < keys.size(); ++c)
        if (!key.empty() && keys[c] == key) values_[i] = values[c];
    }

    for (std::size_t i = 0; i < ticks_.size(); ++i) {
      // Unticked sub-items and ticks beyond the formula list are skipped.
      if (!ticks_[i] || i >= formulas.size()) continue;
      std::string f = openings::DeductionFill(formulas[i], snapshot);
      f = engine::FillTemplate(f, values, keys, settings.Annotate);
      // A formula that fills to nothing writes no record, so fewer than r records can result.
      if (f.empty()) continue;
      // Coefficient and addition apply only with a single tick; copies apply always and wrap last,
      // e.g. coefficient 2, addition 5, copies 3 and f "a*b" without annotation give "3(" +
      // WrapSigned("2") + "(a*b)+" + WrapSigned("5") + ")".
      if (r == 1) {
        if (!coefficient.empty() && coefficient != "1")
          f = (settings.Annotate ? Gbk("[系数]") : std::string()) + engine::WrapSigned(coefficient) + "(" + f + ")";
        if (!addition.empty() && addition != "0")
          f += (settings.Annotate ? Gbk("+[增减]") : std::string("+")) + engine::WrapSigned(addition);
      }
      if (!copies.empty() && copies != "1") f = copies + "(" + f + ")";

      formulas::GeneratedRecord g;
      g.Formula = std::move(f);
      g.SubItem = items[i];
      g.Type = type;
      g.Index = static_cast<int>(i);
      g.Fields = fields;
      g.Values = &values_;
      g.PresetCode = formulas::MemoLine(codes, i);
      g.PresetType = formulas::MemoLine(types, i);
      g.Group = group;
      g.Template = name;
      // Writing stops at the first record WriteGeneratedRecord refuses; clearing snapshot keeps
      // the opening extracts from being appended after a partial run.
      if (!formulas::WriteGeneratedRecord(md, g, settings, snapshot.empty() ? nullptr : &snapshot)) {
        main_.Host().MessageBox(Gbk("生成的计算式超过1024字节，记录写不下，生成已停止！"), platform::MsgCaption::ErrorTip,
                                platform::MsgIcon::Error, platform::MsgButtons::Ok);
        snapshot.clear();
        break;
      }
    }
  }
  // Extracts follow only when placements existed and every ticked record was written.
  if (!snapshot.empty()) openings::AppendOpeningExtracts(md, snapshot, settings);
  // The empty row the writer left after the last record is not kept.
  if (t.State() == TableState::Insert) {
    t.Cancel();
    t.Last();
  }
  md.RecalcRecords();

  // Bookmarks become record numbers; a 0 from RecNoOf and any duplicates are dropped, and the rest
  // are sorted for the grid's selection.
  std::vector<int> rows;
  for (Table::Bookmark b : stored)
    if (const int row = t.RecNoOf(b); row && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  main_.Grid().SetSelected(std::move(rows));
  // The record now current shows its template (the settle follows it once busy_ is down).
  followed_ = ~0ull;
}

void TemplatePanel::ClearValueRow() {
  for (std::string& v : grid_.Values) v.clear();
  Bump(boxRev_);
}

// The record's Type picks the tab range: 2 or 4 search the system tabs [0, system), and 3 or 5
// search the user tabs [system, all) when any exist. Other types clear the value row. The current
// tab is kept when its name equals Grp; otherwise the first match in range is taken, and with no
// match the adjusted tab stays.
void TemplatePanel::RestoreRecordTemplate() {
  const Table& t = main_.Data().dataCDataset;
  if (!HasRecord(t) || t.State() == TableState::Insert) return;
  const int type = static_cast<int>(t.AsInteger(t.FieldNo("Type")));
  const std::string group = t.AsString(t.FieldNo("Grp")), gid = t.AsString(t.FieldNo("Gid"));
  const std::vector<std::string>& tabs = main_.GroupTabs();
  const int system = static_cast<int>(main_.Work().SystemGroupCount()), all = static_cast<int>(tabs.size());
  int tab = main_.GroupTab(), lo = 0, hi = 0;
  if (type == 2 || type == 4) {
    lo = 0;
    hi = system;
    if (tab >= system) tab = 0;
  } else if ((type == 3 || type == 5) && all > system) {
    lo = system;
    hi = all;
    if (tab < system) tab = system;
  } else {
    ClearValueRow();
    return;
  }
  if (tab < 0 || tab >= all || tabs[static_cast<std::size_t>(tab)] != group)
    for (int i = lo; i < hi; ++i)
      if (tabs[static_cast<std::size_t>(i)] == group) {
        tab = i;
        break;
      }
  if (tab < 0 || tab >= all) {
    ClearValueRow();
    return;
  }
  main_.ShowGroupTab(tab);
  Table& library = main_.CurrentLibrary();
  // A closed library, an empty Gid or a template that is not found clears the value row instead.
  if (!library.Active() || gid.empty() || !library.Locate("picName", gid)) {
    ClearValueRow();
    return;
  }
  ShowTemplate();  // the template-changed reaction
  // fjBDS holds the sub-item index the record came from; an index past ticks_ is ignored.
  const auto item = static_cast<std::size_t>(t.AsInteger(t.FieldNo("fjBDS")));
  if (item < ticks_.size()) ticks_[item] = true;
  values_ = formulas::MemoLines(t.AsString(t.FieldNo("BDSdt")));
  grid_ = {};  // the values come from the record, not from the grid shown before
  Rebuild();
  const auto first = std::find(ticks_.begin(), ticks_.end(), true);
  // The first ticked item becomes selected, or -1 when none is ticked.
  selected_ = first == ticks_.end() ? -1 : static_cast<int>(first - ticks_.begin());
  // The coefficient box stays enabled while fewer than two items are ticked.
  coefficientEnabled_ = std::count(ticks_.begin(), ticks_.end(), true) < 2;
  Bump(tickRev_);
  ShowSelected();
}

// Restores only when the current record's bookmark changes. No record or insert state records 0
// without restoring, so staying on one record does nothing. Setting followed_ to ~0, as
// GenerateRecords does, forces the next call to restore.
void TemplatePanel::FollowRecord() {
  if (busy_) return;
  const Table& t = main_.Data().dataCDataset;
  const std::uint64_t now = HasRecord(t) && t.State() != TableState::Insert ? t.GetBookmark() : 0;
  if (now == followed_) return;
  followed_ = now;
  if (now) RestoreRecordTemplate();
}

// The panel is always cleared; the record's fields are reset only when a record exists, with
// BDSNum set to 1 and the others emptied.
void TemplatePanel::ClearData() {
  main_.Guarded([&] {
    ClearValueRow();
    std::fill(ticks_.begin(), ticks_.end(), false);
    coefficientEnabled_ = true;
    Bump(tickRev_);
    Rebuild();
    const Table& t = main_.Data().dataCDataset;
    if (!HasRecord(t)) return;
    RecordGrid& grid = main_.Grid();
    grid.SetField("BDSNum", "1");
    for (const char* field : {"BDSZS", "AX1", "AX2", "AX3", "AX4", "AddVal", "XSVal"}) grid.SetField(field, "");
  });
}

void TemplatePanel::ShowThumbnails() {
  main_.Guarded([&] {
    // Thumbnails show only while a group tab is selected (non-negative).
    thumbnails_ = main_.GroupTab() >= 0;
    Bump(boxRev_);
  });
}

void TemplatePanel::PickThumbnail(int cell) {
  main_.Guarded([&] {
    Table& library = main_.CurrentLibrary();
    // cell is 0-based and SetRecNo 1-based, e.g. cell 0 selects record 1; any pick, valid or not,
    // hides the thumbnails.
    if (thumbnails_ && library.Active() && cell >= 0 && cell < library.RecordCount()) {
      library.SetRecNo(cell + 1);
      ShowTemplate();
    }
    thumbnails_ = false;
    Bump(boxRev_);
  });
}

void TemplatePanel::HideThumbnails() {
  main_.Guarded([&] {
    thumbnails_ = false;
    Bump(boxRev_);
  });
}

}  // namespace takeoff::ui
