/*
 * Backs the variables window, which has two grid pages: user variables over DataSetVal and opening
 * parameters over DataWindows. A Watch observes both tables and records, per page, whether the
 * table was reset or a row changed. PublishChanges combines these flags with the row count and
 * current row last reported to emit RowsReset, RowChanged and CurrentMoved. Grid rows are mapped
 * to record numbers, including a row being inserted. A reference is inserted by pasting through
 * the clipboard, and every command catches data::Abort, leaving the table as it stands.
 */
#include "ui/variables_window.h"

#include <algorithm>
#include <array>

#include "data/data_module.h"
#include "data/decimal.h"
#include "data/table.h"
#include "engine/number_text.h"
#include "platform/host.h"
#include "text/gbk.h"

namespace takeoff::ui {

using data::Table;
using data::TableState;
using data::Value;
using text::Gbk;

namespace {

// The opening parameters a reference can name.
constexpr std::array<std::string_view, 5> kParameterFields = {"S", "L", "W1", "W2", "H"};

// These are the two states in which a Post is pending.
bool Editing(const Table& t) { return t.State() == TableState::Edit || t.State() == TableState::Insert; }

// The current row's name, "" when the table shows no row.
std::string CurrentName(const Table& t) {
  // An empty table in Insert state still shows the row being inserted, so its name is read.
  if (!t.Active() || (t.IsEmpty() && t.State() != TableState::Insert)) return {};
  return t.AsString(t.FieldNo("Name"));
}

// A cell fetched with ValueAt as Table::AsString reads it for the current row.
std::string CellAsString(const Value& v, const data::FieldDef& f) {
  if (data::IsNull(v)) return {};
  if (v.IsText()) return std::string(data::CellText(v));
  if (v.IsDouble()) return engine::FormatNumberText(v.Double());
  const std::int64_t n = v.Int();
  switch (f.Type) {
    case data::FieldType::Bool: return n ? "True" : "False";
    case data::FieldType::Decimal: {
      // Trailing zeros after the point are trimmed, e.g. "12.50" becomes "12.5" and "3.00" becomes
      // "3"; a text without a point, such as "100", keeps its zeros.
      std::string s = data::DecimalToText(n, f.Size);
      if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
      }
      return s;
    }
    default: return std::to_string(n);
  }
}

// The rows a grid over `t` shows: the table's rows and the one being inserted.
int ShownRows(const Table& t) {
  if (!t.Active()) return 0;
  // The row being inserted is not yet counted by RecordCount, so it adds one.
  return t.RecordCount() + (t.State() == TableState::Insert ? 1 : 0);
}

}  // namespace

// What the two tables told since the grids were last told.
class VariablesWindow::Watch : public data::TableObserver {
public:
  explicit Watch(data::TDataMd& md) : md_(md) {
    md_.DataSetVal.AddObserver(this);
    md_.DataWindows.AddObserver(this);
  }
  ~Watch() override {
    md_.DataSetVal.RemoveObserver(this);
    md_.DataWindows.RemoveObserver(this);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  void TableReset(Table& t) override { Mark(t, true); }
  void RowChanged(Table& t, int) override { Mark(t, false); }
  void StateChanged(Table& t) override { Mark(t, false); }

  bool Reset[2] = {false, false};
  bool Rows[2] = {false, false};

private:
  void Mark(Table& t, bool reset) {
    // DataSetVal is page 0; the only other observed table, DataWindows, is page 1.
    const int page = &t == &md_.DataSetVal ? 0 : 1;
    (reset ? Reset : Rows)[page] = true;
  }
  data::TDataMd& md_;
};

VariablesWindow::VariablesWindow(data::TDataMd& md, platform::Host& host, const std::string& insertionTarget)
    : md_(md), host_(host), target_(insertionTarget), watch_(std::make_unique<Watch>(md)) {}

VariablesWindow::~VariablesWindow() = default;

void VariablesWindow::PublishChanges() {
  for (int page = 0; page < 2; ++page) {
    const auto p = static_cast<VariablesPage>(page);
    const Shown now{GridRowCount(p), CurrentGridRow(p)};
    Shown& was = shown_[page];
    auto publish = [&](ChangeKind kind) {
      Change c{kind};
      c.Page = page;
      changes_.Publish(c);
    };
    // A changed row count counts as a reset even when the table sent no TableReset.
    const bool reset = watch_->Reset[page] || now.Rows != was.Rows;
    if (reset)
      publish(ChangeKind::RowsReset);
    else if (watch_->Rows[page])
      publish(ChangeKind::RowChanged);
    // CurrentMoved follows every reset, so the grid places its cursor again.
    if (reset || now.Row != was.Row) publish(ChangeKind::CurrentMoved);
    was = now;
    // The flags are cleared only after the page has been compared, so the next call sees only
    // later notifications.
    watch_->Reset[page] = watch_->Rows[page] = false;
  }
}

const std::string& VariablesWindow::Caption() {
  static const std::string s = Gbk("变量列表");
  return s;
}

const std::string& VariablesWindow::PageTitle(VariablesPage page) {
  static const std::string user = Gbk("用户自定义变量"), openings = Gbk("门窗参数自动变量");
  return page == VariablesPage::UserVariables ? user : openings;
}

const std::string& VariablesWindow::PagesHint() {
  static const std::string s = Gbk("门窗参数自动变量在门窗表建立时自动完成");
  return s;
}

const std::string& VariablesWindow::OpeningsHint() {
  static const std::string s =
      Gbk("洞口面积=&[XX_S]\r\n侧边长=&[XX_L]\r\n洞低宽=&[XX_W1]\r\n洞顶宽=&[XX_W2]\r\n洞口高=&[XX_H]");
  return s;
}

const std::string& VariablesWindow::VariablesHint() {
  static const std::string s = Gbk("双击调用变量");
  return s;
}

const std::vector<TableColumn>& VariablesWindow::VariableColumns() {
  static const std::vector<TableColumn> columns = {
      {"AutoId", Gbk("序"), true, true},  // the row number, calculated
      {"Name", Gbk("变量名称"), false, false},
      {"BDS", Gbk("计   算   式"), false, false},
      {"Val", Gbk("数 值"), true, false},
      {"Mem", Gbk("说  明"), false, false},
  };
  return columns;
}

const std::vector<TableColumn>& VariablesWindow::OpeningColumns() {
  static const std::vector<TableColumn> columns = {
      {"Name", Gbk("门窗名称"), true, false}, {"Type", Gbk("形状"), true, false},
      {"S", Gbk("洞面口积"), true, false},    {"L", Gbk("侧边长"), true, false},
      {"W1", Gbk("洞底宽"), true, false},     {"W2", Gbk("洞顶宽"), true, false},
      {"H", Gbk("洞口高"), true, false},
  };
  return columns;
}

void VariablesWindow::StorePendingEdit() {
  Table& v = md_.DataSetVal;
  if (v.Active() && Editing(v)) v.Post();
}

void VariablesWindow::Insert(const std::string& text) {
  // This replaces whatever the clipboard held before the paste into target_.
  host_.SetClipboardText(text);
  host_.PasteInto(target_);
}

void VariablesWindow::InsertVariableReference(std::string_view selectedField) {
  try {
    if (page_ == VariablesPage::OpeningParameters) {
      // Only the five parameter columns produce a reference. For example, the current row "M1"
      // with field "W1" gives "&[M1_W1]"; any other column inserts nothing.
      if (std::find(kParameterFields.begin(), kParameterFields.end(), selectedField) == kParameterFields.end()) return;
      const std::string name = CurrentName(md_.DataWindows);
      if (!name.empty()) Insert("&[" + name + "_" + std::string(selectedField) + "]");
      return;
    }
    // The pending edit is stored first, so a name just typed is the one that gets referenced.
    StorePendingEdit();
    const std::string name = CurrentName(md_.DataSetVal);
    if (!name.empty()) Insert("$[" + name + "]");
  } catch (const data::Abort&) {
  }
}

void VariablesWindow::AddVariable() {
  // Each editing command does nothing while EditCommandsEnabled is false.
  if (!EditCommandsEnabled()) return;
  try {
    md_.DataSetVal.Append();
  } catch (const data::Abort&) {
  }
}

void VariablesWindow::InsertVariable() {
  if (!EditCommandsEnabled()) return;
  try {
    md_.DataSetVal.Insert();
  } catch (const data::Abort&) {
  }
}

void VariablesWindow::DeleteVariable() {
  if (!EditCommandsEnabled()) return;
  Table& v = md_.DataSetVal;
  try {
    if (v.Active() && !v.IsEmpty()) v.Delete();
  } catch (const data::Abort&) {
  }
}

void VariablesWindow::Close() {
  try {
    StorePendingEdit();
  } catch (const data::Abort&) {
  }
}

// Enter returns the field to move to, skipping Val: from Name it moves to BDS, and from BDS to
// Mem. An unknown field is returned unchanged.
std::string VariablesWindow::EnterKey(std::string_view currentField) {
  const std::vector<TableColumn>& columns = VariableColumns();
  auto it = std::find_if(columns.begin(), columns.end(), [&](const TableColumn& c) { return c.Field == currentField; });
  if (it == columns.end()) return std::string(currentField);
  for (++it; it != columns.end(); ++it)
    if (it->Field != "Val") return it->Field;

  // From the last column: the first column of the next row. The end flag is the one
  // an earlier move left; at the last row the first Enter only finds the end.
  Table& v = md_.DataSetVal;
  try {
    if (v.Eof()) v.Append();
    else v.Next();
  } catch (const data::Abort&) {
  }
  return columns.front().Field;
}

Table& VariablesWindow::PageTable(VariablesPage page) const {
  return page == VariablesPage::UserVariables ? md_.DataSetVal : md_.DataWindows;
}

int VariablesWindow::GridRowCount(VariablesPage page) const {
  const Table& t = PageTable(page);
  const int rows = ShownRows(t);
  // An active user-variable table with no rows still shows one empty row to type into; the
  // openings page shows none.
  return rows == 0 && t.Active() && page == VariablesPage::UserVariables ? 1 : rows;
}

int VariablesWindow::CurrentGridRow(VariablesPage page) const {
  const Table& t = PageTable(page);
  if (!t.Active()) return 0;
  if (t.State() == TableState::Insert) return t.RecNo();
  // This matches the placeholder row counted by GridRowCount.
  if (t.IsEmpty()) return page == VariablesPage::UserVariables ? 1 : 0;
  return t.RecNo();
}

// While a row is inserted at RecNo k, grid row k reads the insert buffer and later grid rows shift
// down by one: with the insert at 3, grid row 5 reads record 4.
std::string VariablesWindow::GridCellText(VariablesPage page, int row, std::string_view field) {
  Table& t = PageTable(page);
  if (!t.Active() || row < 1 || row > ShownRows(t)) return {};
  const int f = t.FieldIndex(field);
  if (f < 0) return {};
  int recNo = row;
  if (t.State() == TableState::Insert) {
    const int inserting = t.RecNo();
    if (row == inserting) return t.AsString(f);
    if (row > inserting) --recNo;
  }
  return CellAsString(t.ValueAt(recNo, f), t.FieldDefs()[static_cast<std::size_t>(f)]);
}

void VariablesWindow::SelectGridRow(VariablesPage page, int row) {
  // Choosing the row already current does nothing, so no pending edit is stored.
  if (row == CurrentGridRow(page)) return;
  Table& t = PageTable(page);
  if (!t.Active()) return;
  try {
    if (page == VariablesPage::UserVariables) StorePendingEdit();
    // The tables keep their rows in insertion order, so a row just stored stands
    // where the grid showed it and the row numbers of the others are as shown.
    const int target = std::min(row, t.RecordCount());
    if (target >= 1) t.SetRecNo(target);
  } catch (const data::Abort&) {
  }
}

void VariablesWindow::SetVariableField(int row, std::string_view field, std::string_view text) {
  const std::vector<TableColumn>& columns = VariableColumns();
  const auto column =
      std::find_if(columns.begin(), columns.end(), [&](const TableColumn& c) { return c.Field == field; });
  // Read-only columns (AutoId and Val) refuse the text.
  if (column == columns.end() || column->ReadOnly) return;
  Table& v = md_.DataSetVal;
  if (!v.Active()) return;
  SelectGridRow(VariablesPage::UserVariables, row);
  const int f = v.FieldNo(field);
  try {
    const bool onRow = !v.IsEmpty() || v.State() == TableState::Insert;
    // An unchanged text does not start an edit. On an empty table, only non-empty text begins a
    // row.
    if (onRow ? v.AsString(f) == text : text.empty()) return;
    if (!Editing(v)) v.Edit();  // on an empty table this begins a new row
    v.SetAsString(f, text);
  } catch (const data::Abort&) {
  }
}

}  // namespace takeoff::ui
