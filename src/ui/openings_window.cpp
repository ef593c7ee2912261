/*
 * The door and window tool window's rules over three tables of the project data: DataWindows (the
 * catalogue of opening types), WinPicDataSet (the shapes) and DataSetWin (the placements). Most
 * user calls run through Act, which runs them inside the controller's Guarded and then counts a
 * revision, so PublishChanges can resend the rows and boxes after any action and CurrentMoved when
 * either cursor moved. Hooks put on DataWindows once recompute a type's dimensions before each
 * post and recalculate the records after it. ShowWindow opens the window and Close shuts it; Close
 * may take back the last type edit from the snapshot EditType keeps.
 */
#include "ui/openings_window.h"

#include <algorithm>
#include <cmath>

#include "data/records.h"
#include "data/table.h"
#include "engine/convert_error.h"
#include "engine/edit_commands.h"
#include "engine/edit_control.h"
#include "engine/number_text.h"
#include "formulas/template_lines.h"
#include "openings/extracts.h"
#include "openings/placements.h"
#include "platform/host.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"

namespace takeoff::ui {
namespace {

using data::Table;
using data::TableState;
using text::Gbk;

// True while the current row is being edited or inserted.
bool Editing(const Table& t) { return t.State() == TableState::Edit || t.State() == TableState::Insert; }
// An active table has a current row: a stored one, or the one being inserted into an empty table.
bool HasRow(const Table& t) { return t.Active() && (!t.IsEmpty() || t.State() == TableState::Insert); }

// Reads a stored row's field as text: text as it is, doubles through FormatNumberText, integers of
// Decimal fields converted by CellNumber first, Bool as "1" or "0", other integers in decimal; an
// unknown field or any other kind gives an empty string.
std::string CellString(Table& t, int row, const std::string& field) {
  const int f = t.FieldIndex(field);
  if (f < 0) return {};
  const data::Value v = t.ValueAt(row, f);
  if (v.IsText()) return v.Str();
  if (v.IsDouble()) return engine::FormatNumberText(v.Double());
  if (v.IsInt()) {
    if (t.FieldDefs()[static_cast<std::size_t>(f)].Type == data::FieldType::Decimal)
      return engine::FormatNumberText(data::CellNumber(t, f, v));
    if (t.FieldDefs()[static_cast<std::size_t>(f)].Type == data::FieldType::Bool) return v.Int() ? "1" : "0";
    return std::to_string(v.Int());
  }
  return {};
}

// The catalogue row shown at `row` when a new type is inserted before the current one
// (the grid shows it at the current position): the stored rows after it move down one.
int StoredRowOf(const Table& t, int row) {
  // Example: with five stored rows and a type inserted before RecNo 3, display row 3 is the new
  // row (callers read it from the edit buffer) and display row 4 reads stored row 3. Rows at or
  // before RecNo, and every row while appending, map to themselves.
  return t.State() == TableState::Insert && !t.Appending() && row > t.RecNo() ? row - 1 : row;
}

// The text of a field as a box shows it, the number being stepped.
class FieldEdit : public engine::EditControl {
public:
  // The caret always sits at the end with nothing selected and the text is never read-only, so
  // StepEditNumber steps the whole text; selection requests are ignored.
  explicit FieldEdit(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }
  void SetText(std::string_view text) override { text_ = std::string(text); }
  std::size_t SelStart() const override { return text_.size(); }
  std::size_t SelLength() const override { return 0; }
  void SetSelection(std::size_t, std::size_t) override {}
  bool ReadOnly() const override { return false; }
  void BeginEdit() override {}

private:
  std::string text_;
};

// Text that is not a number (ConvertError) comes back unchanged, so a step leaves such a field as
// it is.
std::string Stepped(const std::string& text, int step) {
  FieldEdit e(text);
  try {
    engine::StepEditNumber(e, step);
  } catch (const engine::ConvertError&) {
    return text;
  }
  return e.Text();
}

}  // namespace

OpeningsWindow::OpeningsWindow(MainController& main) : main_(main) {}

const std::string& OpeningsWindow::Caption() {
  static const std::string text = Gbk("门窗/洞口录入与布置");
  return text;
}

const std::vector<TableColumn>& OpeningsWindow::CatalogueColumns() {
  // AutoId is not read from the table: its cells show the display row number (see CatalogueCell).
  static const std::vector<TableColumn> columns = {
      {"AutoId", Gbk("序"), true, true},       {"Name", Gbk("名 称"), true, false},
      {"S", "S", true, false},                {"W1", Gbk("洞底宽"), true, false},
      {"W2", Gbk("洞顶宽"), true, false},      {"H", Gbk("洞高"), true, false},
      {"Num", "Num", true, false},            {"MemText", Gbk("说 明"), true, false},
  };
  return columns;
}

const std::vector<TableColumn>& OpeningsWindow::PlacementColumns() {
  static const std::vector<TableColumn> columns = {
      {"Name", Gbk("名 称"), true, false},
      {"Num", "Num", true, false},
      {"SideWidth", Gbk("侧边宽(mm)"), true, false},
      {"G", Gbk("过梁高(mm)"), true, false},
  };
  return columns;
}

// The current row is highlighted whatever its tint; Other types are white.
Rgb OpeningsWindow::TintColour(OpeningTint tint, bool current) {
  if (current) return {0xFF, 0xE0, 0x90};
  switch (tint) {
    case OpeningTint::Door: return {0xE6, 0xF2, 0xFF};
    case OpeningTint::Window: return {0xE8, 0xF8, 0xE8};
    case OpeningTint::Other: break;
  }
  return {0xFF, 0xFF, 0xFF};
}

void OpeningsWindow::PublishChanges() {
  bool opened = false;
  // A closed window publishes only WindowClosed, once; the first publish after opening sets
  // `opened`, which forces every event below.
  if (!shown_.Publish(changes_, open_, opened)) return;
  // rev_ grows with each action, so any action since the last publish resends the rows, the
  // current row and the boxes.
  if (opened || rev_ != pubRev_) {
    pubRev_ = rev_;
    changes_.Publish({ChangeKind::RowsReset});
    changes_.Publish({ChangeKind::RowChanged});
    changes_.Publish({ChangeKind::BoxesChanged});
  }
  // The cursors are compared on their own, so a move alone publishes only CurrentMoved.
  if (opened || CatalogueRow() != pubCatalogue_ || PlacementRow() != pubPlacement_) {
    pubCatalogue_ = CatalogueRow();
    pubPlacement_ = PlacementRow();
    changes_.Publish({ChangeKind::CurrentMoved});
  }
}

void OpeningsWindow::InstallHooks() {
  // The hooks are set once per window object and capture `this` and the data, replacing whatever
  // hooks DataWindows had.
  if (hooksInstalled_) return;
  hooksInstalled_ = true;
  data::TDataMd& md = main_.Data();
  data::TDataMd* m = &md;
  // While the window is open its own parameters (params_) are used. When it is closed, the type's
  // shape is looked up by its Type name and the parameters read from BDSdt; with no such shape the
  // last params_ are passed with withShape false.
  md.DataWindows.Hooks.BeforePost = [this, m](Table& w) {
    // The window's parameters while it shows this type; otherwise the type's own.
    // Posted from elsewhere, a type is computed from its own shape, when that is known.
    openings::ShapeParameters p = params_;
    bool withShape = true;
    if (!open_) {
      Table& shapes = m->WinPicDataSet;
      const std::string type = w.AsString(w.FieldNo("Type"));
      withShape = shapes.Active() && !type.empty() && shapes.Locate("picName", type);
      if (withShape) p = openings::TypeParameters(shapes, w.AsString(w.FieldNo("BDSdt")));
    }
    openings::ComputeOpeningDims(*m, p.Labels, p.Values, withShape);
    openings::SyncOpeningCache(*m);
  };
  // Every post of a type recalculates the records, marks the project modified and sets
  // ShowDuplicateMsg.
  md.DataWindows.Hooks.AfterPost = [m](Table&) {
    m->RecalcRecords();
    m->App().MarkModified();
    m->ShowDuplicateMsg = true;
  };
  md.DataWindows.Hooks.AfterDelete = [m](Table&) { m->App().MarkModified(); };
}

// The revision is counted after the action returns; an action that throws leaves it as it was.
void OpeningsWindow::Act(const std::function<void()>& action) {
  main_.Guarded([&] {
    action();
    ++rev_;
  });
}

bool OpeningsWindow::Editing() const { return ui::Editing(main_.Data().DataWindows); }

void OpeningsWindow::OpenWindow() {
  main_.Guarded([&] {
    data::TDataMd& md = main_.Data();
    // Without an active record table nothing opens.
    if (!md.dataCDataset.Active()) return;
    InstallHooks();
    // An empty record table first gets one posted record with BDSNum 1; this is skipped while a
    // record is being inserted.
    if (md.dataCDataset.IsEmpty() && md.dataCDataset.State() != TableState::Insert) {
      main_.Grid().SetField("BDSNum", "1");  // a record line to place openings on
      md.dataCDataset.Post();
    }
    ShowWindow();
  });
}

void OpeningsWindow::ShowWindow() {
  data::TDataMd& md = main_.Data();
  InstallHooks();
  // The catalogue table is created on first use.
  if (!md.DataWindows.Active()) md.DataWindows.CreateDataSet();
  md.DataSetWin.Refresh();
  // The page is Enter when there are no placements or a type is being edited, else Place.
  page_ = md.DataSetWin.IsEmpty() || Editing() ? OpeningsPage::Enter : OpeningsPage::Place;
  thumbnails_ = false;
  // side_ follows the current placement.
  if (!md.DataSetWin.IsEmpty()) side_ = static_cast<int>(md.DataSetWin.AsInteger(md.DataSetWin.FieldNo("Side")));
  // No snapshot is taken for an edit begun before opening, so Close can delete a new type but
  // cannot restore an edited one.
  if (Editing()) {
    // A type defined from a formula waits here for its shape.
    undo_.reset();
    undoInsert_ = md.DataWindows.State() == TableState::Insert;
    LoadShapeDefaults();
  } else {
    ShowType();
  }
  // open_ is set before the request; the controller opens the window when the action settles.
  open_ = true;
  ++rev_;
  main_.RequestWindow(ToolWindow::Openings);
}

void OpeningsWindow::SetPage(OpeningsPage page) {
  Act([&] {
    page_ = page;
    thumbnails_ = false;
  });
}

// --- Catalogue ---------------------------------------------------------------

int OpeningsWindow::CatalogueRows() const {
  const Table& t = main_.Data().DataWindows;
  // A row being inserted counts as one more row.
  return t.Active() ? t.RecordCount() + (t.State() == TableState::Insert ? 1 : 0) : 0;
}

int OpeningsWindow::CatalogueRow() const {
  const Table& t = main_.Data().DataWindows;
  if (!t.Active()) return 0;
  // An inserted row shows after the last one when appending or when the table is empty, else at
  // RecNo: with four stored rows and an insert before row 2, it is row 2 of five.
  if (t.State() == TableState::Insert) return t.Appending() || t.IsEmpty() ? t.RecordCount() + 1 : t.RecNo();
  return t.IsEmpty() ? 0 : t.RecNo();
}

std::string OpeningsWindow::CatalogueCell(int row, int column) const {
  if (row < 1 || row > CatalogueRows() || column < 0 || column >= static_cast<int>(CatalogueColumns().size()))
    return {};
  Table& t = const_cast<MainController&>(main_).Data().DataWindows;
  const std::string& field = CatalogueColumns()[static_cast<std::size_t>(column)].Field;
  // The current row while editing shows the edit buffer: null fields empty, Decimal fields
  // formatted from AsFloat.
  if (row == CatalogueRow() && Editing()) {
    if (field == "AutoId") return std::to_string(row);
    const int f = t.FieldIndex(field);
    if (f < 0 || t.IsNull(f)) return {};
    if (t.FieldDefs()[static_cast<std::size_t>(f)].Type == data::FieldType::Decimal)
      return engine::FormatNumberText(t.AsFloat(f));
    return t.AsString(f);
  }
  if (field == "AutoId") return std::to_string(row);
  return CellString(t, StoredRowOf(t, row), field);
}

OpeningTint OpeningsWindow::Tint(int row) const {
  if (row < 1 || row > CatalogueRows()) return OpeningTint::Other;
  Table& t = const_cast<MainController&>(main_).Data().DataWindows;
  std::string type;
  if (row == CatalogueRow() && Editing()) type = t.AsString(t.FieldNo("Type"));
  else type = CellString(t, StoredRowOf(t, row), "Type");
  // By the shape's first character (two bytes): 门 or 窗.
  static const std::string door = Gbk("门"), window = Gbk("窗");
  if (type.compare(0, door.size(), door) == 0) return OpeningTint::Door;
  if (type.compare(0, window.size(), window) == 0) return OpeningTint::Window;
  return OpeningTint::Other;
}

void OpeningsWindow::MoveCatalogue(int row) {
  Act([&] {
    Table& t = main_.Data().DataWindows;
    if (!t.Active() || row < 1) return;
    // A pending type is posted first (its hooks run); the row is checked only afterwards because
    // posting an inserted type adds to the count, so a click beyond the stored rows only posts.
    if (Editing()) PostType();
    if (row > t.RecordCount()) return;
    t.SetRecNo(row);
    ShowType();
  });
}

void OpeningsWindow::CatalogueDoubleClicked(int row) {
  Act([&] {
    Table& t = main_.Data().DataWindows;
    if (!t.Active() || row < 1 || row > t.RecordCount()) return;
    if (Editing()) PostType();
    t.SetRecNo(row);
    ShowType();
    // On the Place page a double-click also places the type on the chosen side.
    if (page_ == OpeningsPage::Place) openings::PlaceType(main_.Data(), static_cast<openings::Side>(side_));
  });
}

void OpeningsWindow::ShowType() {
  data::TDataMd& md = main_.Data();
  Table& t = md.DataWindows;
  Table& shapes = md.WinPicDataSet;
  // With no current type the window shows the shape defaults.
  if (!HasRow(t)) {
    params_ = openings::ShapeDefaults(shapes);
    return;
  }
  const std::string type = t.AsString(t.FieldNo("Type"));
  // The shape is looked up by the Type name before the parameters are read from BDSdt.
  if (shapes.Active() && !type.empty()) shapes.Locate("picName", type);
  params_ = openings::TypeParameters(shapes, t.AsString(t.FieldNo("BDSdt")));
}

void OpeningsWindow::LoadShapeDefaults() { params_ = openings::ShapeDefaults(main_.Data().WinPicDataSet); }

// Starts an edit only once: an empty table gets an appended row marked new; otherwise every field
// is copied into undo_ for Close to restore. A second call while editing keeps the first snapshot.
void OpeningsWindow::EditType() {
  Table& t = main_.Data().DataWindows;
  if (Editing()) return;
  if (t.IsEmpty()) {
    undo_.reset();
    undoInsert_ = true;
    t.Append();
    return;
  }
  std::vector<data::Value> old;
  for (int f = 0; f < t.FieldCount(); ++f) old.push_back(t.GetValue(f));
  undo_ = std::move(old);
  undoInsert_ = false;
  t.Edit();
}

void OpeningsWindow::PostType() {
  Table& t = main_.Data().DataWindows;
  // Posting runs the BeforePost and AfterPost hooks.
  if (Editing()) t.Post();
}

// --- Page "录入门窗" -------------------------------------------------------------

int OpeningsWindow::ShapeRow() const {
  const Table& s = main_.Data().WinPicDataSet;
  // 0 when there are no shapes.
  return s.Active() && !s.IsEmpty() ? s.RecNo() : 0;
}

int OpeningsWindow::ShapeCount() const {
  const Table& s = main_.Data().WinPicDataSet;
  return s.Active() ? s.RecordCount() : 0;
}

void OpeningsWindow::ShowShapeThumbnails() {
  // Thumbnails show only when there is a shape to show.
  Act([&] { thumbnails_ = ShapeCount() > 0; });
}

void OpeningsWindow::HideShapeThumbnails() {
  Act([&] { thumbnails_ = false; });
}

// Choosing a shape loads its default parameters and starts editing the type (appending one to an
// empty catalogue).
void OpeningsWindow::ChooseShape(int row) {
  Act([&] {
    thumbnails_ = false;
    Table& s = main_.Data().WinPicDataSet;
    if (!s.Active() || row < 1 || row > s.RecordCount()) return;
    s.SetRecNo(row);
    LoadShapeDefaults();
    EditType();
  });
}

void OpeningsWindow::TypeParameter(int column, const std::string& value) {
  if (column < 0 || column >= static_cast<int>(params_.Values.size())) return;
  // An unchanged value skips the action entirely: no edit starts and no revision is counted.
  if (params_.Values[static_cast<std::size_t>(column)] == value) return;  // nothing changed: the type stays stored
  Act([&] {
    params_.Values[static_cast<std::size_t>(column)] = value;
    EditType();
  });
}

void OpeningsWindow::LeaveParameters() {
  Act([&] { PostType(); });
}

// The current row's field (the edit buffer while editing); empty with no row or an unknown field.
std::string OpeningsWindow::TypeField(const std::string& field) const {
  const Table& t = main_.Data().DataWindows;
  if (!HasRow(t)) return {};
  const int f = t.FieldIndex(field);
  return f < 0 ? std::string() : t.AsString(f);
}

void OpeningsWindow::SetTypeField(const std::string& field, const std::string& text) {
  Act([&] {
    Table& t = main_.Data().DataWindows;
    if (!t.Active() || t.FieldIndex(field) < 0) return;
    EditType();
    try {
      // An Abort raised while setting the field is swallowed, so the action ends without a message
      // and the edit stays open.
      t.SetAsString(t.FieldNo(field), text);
    } catch (const data::Abort&) {
      // the duplicate check replaced or kept the name
    }
  });
}

void OpeningsWindow::StepTypeField(const std::string& field, int step) {
  // Only Num and GL can be stepped; other fields are ignored.
  if (field != "Num" && field != "GL") return;
  SetTypeField(field, Stepped(TypeField(field), step));
}

// A pending type is posted and a new one appended, marked new so Close's Cancel deletes it, on the
// Enter page.
void OpeningsWindow::AddType() {
  Act([&] {
    Table& t = main_.Data().DataWindows;
    PostType();
    undo_.reset();
    undoInsert_ = true;
    t.Append();
    LoadShapeDefaults();
    page_ = OpeningsPage::Enter;
  });
}

// As AddType, but the new type goes before the current one.
void OpeningsWindow::InsertType() {
  Act([&] {
    Table& t = main_.Data().DataWindows;
    PostType();
    undo_.reset();
    undoInsert_ = true;
    t.Insert();
    LoadShapeDefaults();
    page_ = OpeningsPage::Enter;
  });
}

void OpeningsWindow::DeleteType() {
  Act([&] {
    Table& t = main_.Data().DataWindows;
    // An inserted type is cancelled without removing a stored row; an edited one is cancelled and
    // then its stored row deleted, followed by recalculating the records. An empty catalogue
    // returns after the cancel.
    if (t.State() == TableState::Insert) {
      t.Cancel();
    } else {
      if (t.State() == TableState::Edit) t.Cancel();
      if (t.IsEmpty()) return;
      t.Delete();
      main_.Data().RecalcRecords();
    }
    undo_.reset();
    ShowType();
  });
}

void OpeningsWindow::SaveType() {
  Act([&] { PostType(); });
}

bool OpeningsWindow::TotalsEnabled() const {
  const Table& t = main_.Data().DataWindows;
  return t.Active() && !t.IsEmpty();
}

void OpeningsWindow::Totals() {
  Act([&] {
    // A pending type is posted, then an opening-summary node is added as the root's last child
    // through the dialog; a missing root or a cancelled dialog stops here.
    if (!TotalsEnabled()) return;
    PostType();
    tree::ProjectTree& tree = main_.Tree();
    if (!tree.Root() || !tree.AddNodeViaDialog(*tree.Root(), tree::AddMode::LastChild, tree::kKindOpeningSummary))
      return;
    openings::OpeningTotals(main_.Data(), main_.Work().Generation());
    Table& r = main_.Data().dataCDataset;
    // The totals end on the record table at its first row, and the window is marked closed.
    if (r.State() == TableState::Insert) r.Cancel();  // the empty row after the last total
    r.First();
    open_ = false;
  });
}

// --- Page "布置门窗" -------------------------------------------------------------

int OpeningsWindow::PlacementRows() const {
  const Table& p = main_.Data().DataSetWin;
  return p.Active() ? p.RecordCount() + (p.State() == TableState::Insert ? 1 : 0) : 0;
}

int OpeningsWindow::PlacementRow() const {
  const Table& p = main_.Data().DataSetWin;
  if (!p.Active()) return 0;
  // An inserted placement is always the row after the last.
  if (p.State() == TableState::Insert) return p.RecordCount() + 1;
  return p.IsEmpty() ? 0 : p.RecNo();
}

std::string OpeningsWindow::PlacementCell(int row, int column) const {
  if (row < 1 || row > PlacementRows() || column < 0 || column >= static_cast<int>(PlacementColumns().size())) return {};
  Table& p = const_cast<MainController&>(main_).Data().DataSetWin;
  const std::string& field = PlacementColumns()[static_cast<std::size_t>(column)].Field;
  // The row being edited shows its edit buffer.
  if (row == PlacementRow() && ui::Editing(p)) return p.AsString(p.FieldNo(field));
  return CellString(p, row, field);
}

void OpeningsWindow::MovePlacement(int row) {
  Act([&] {
    Table& p = main_.Data().DataSetWin;
    if (!p.Active() || row < 1 || row > p.RecordCount()) return;
    // A pending placement edit is posted before the move; side_ then follows the new placement.
    if (ui::Editing(p)) p.Post();
    p.SetRecNo(row);
    side_ = static_cast<int>(p.AsInteger(p.FieldNo("Side")));
  });
}

bool OpeningsWindow::PlacementControlsEnabled() const {
  // The placement controls work only on the Place page with a current placement.
  return page_ == OpeningsPage::Place && HasRow(main_.Data().DataSetWin);
}

void OpeningsWindow::ChooseSide(int side) {
  Act([&] {
    // The side is clamped to 0..2 (5 becomes 2); without enabled controls it is only kept for the
    // next PlaceType.
    side_ = std::clamp(side, 0, 2);
    if (PlacementControlsEnabled()) openings::SetPlacementSide(main_.Data(), static_cast<openings::Side>(side_));
  });
}

std::string OpeningsWindow::PlacementField(const std::string& field) const {
  const Table& p = main_.Data().DataSetWin;
  if (!HasRow(p) || p.FieldIndex(field) < 0) return {};
  const int f = p.FieldNo(field);
  if (p.FieldDefs()[static_cast<std::size_t>(f)].Type == data::FieldType::Bool) return p.AsBoolean(f) ? "1" : "0";
  return p.AsString(f);
}

void OpeningsWindow::SetPlacementField(const std::string& field, const std::string& text) {
  Act([&] {
    Table& p = main_.Data().DataSetWin;
    // AbsId and Name cannot be set here; each change is posted at once.
    if (!PlacementControlsEnabled() || p.FieldIndex(field) < 0 || field == "AbsId" || field == "Name") return;
    if (p.State() == TableState::Browse) p.Edit();
    const int f = p.FieldNo(field);
    // Only "1" or "true" sets a Bool field; any other text clears it.
    if (p.FieldDefs()[static_cast<std::size_t>(f)].Type == data::FieldType::Bool)
      p.SetAsBoolean(f, text == "1" || text == "true");
    else
      p.SetAsString(f, text);
    p.Post();
  });
}

void OpeningsWindow::StepPlacementField(const std::string& field, int step) {
  // Num steps by `step`, SideWidth and G by five times it; any other field is ignored.
  const int by = field == "Num" ? step : (field == "SideWidth" || field == "G") ? step * 5 : 0;
  if (by == 0) return;
  SetPlacementField(field, Stepped(PlacementField(field), by));
}

void OpeningsWindow::DeleteSelected() {
  Act([&] {
    if (PlacementControlsEnabled()) openings::DeletePlacement(main_.Data());
  });
}

void OpeningsWindow::DeleteAll() {
  Act([&] {
    if (PlacementControlsEnabled()) openings::DeleteAllPlacements(main_.Data());
  });
}

// --- Closing -------------------------------------------------------------------

void OpeningsWindow::Close() {
  main_.Guarded([&] {
    // Closing a window that is not open does nothing.
    if (!open_) return;
    data::TDataMd& md = main_.Data();
    Table& t = md.DataWindows;
    Table& p = md.DataSetWin;
    // A pending placement is posted first; `pending` records whether a type edit was under way
    // before PostType posts it.
    if (ui::Editing(p)) p.Post();
    const bool pending = Editing();
    PostType();
    const bool hasType = HasRow(t);
    const double area = hasType ? t.AsFloat(t.FieldNo("S")) : 0;
    // A type whose area S is below 0.001 in magnitude, or no type at all, brings the warning.
    if (std::fabs(area) < 0.001) {
      const std::string name = hasType ? t.AsString(t.FieldNo("Name")) : std::string();
      const std::string question = Gbk("“") + name + Gbk("”") + Gbk("形状或参数已经被修改，是否确认保存？");
      // Cancel takes the change back only when a type edit was pending and a type exists; OK keeps
      // what was posted.
      if (main_.Host().MessageBox(question, platform::MsgCaption::Warning, platform::MsgIcon::Warning,
                                  platform::MsgButtons::OkCancel) == platform::MsgAnswer::Cancel &&
          pending && hasType) {
        // The last change is taken back: a new type goes, an edited one gets its values back.
        if (undoInsert_) {
          // A new type is deleted.
          t.Delete();
        } else if (undo_) {
          // The dimensions are computed again from the old shape and values.
          const std::string type = (*undo_)[static_cast<std::size_t>(t.FieldNo("Type"))].IsText()
                                       ? (*undo_)[static_cast<std::size_t>(t.FieldNo("Type"))].Str()
                                       : std::string();
          const data::Value& values = (*undo_)[static_cast<std::size_t>(t.FieldNo("BDSdt"))];
          if (md.WinPicDataSet.Active() && !type.empty()) md.WinPicDataSet.Locate("picName", type);
          params_ = openings::TypeParameters(md.WinPicDataSet, values.IsText() ? values.Str() : std::string());
          data::SwitchGuard quiet(md.NameChecks, false);
          t.Edit();
          for (int f = 0; f < t.FieldCount() && f < static_cast<int>(undo_->size()); ++f)
            if (!t.FieldDefs()[static_cast<std::size_t>(f)].Calculated) t.SetValue(f, (*undo_)[static_cast<std::size_t>(f)]);
          t.Post();
        }
        // The records are recalculated after either take-back.
        md.RecalcRecords();
      }
    }
    // The snapshot and the thumbnails are cleared and the window shuts; the next publish sends
    // WindowClosed.
    undo_.reset();
    thumbnails_ = false;
    open_ = false;
    ++rev_;
  });
}

}  // namespace takeoff::ui
