// The quota side of the main window through its controller: choosing and loading a
// library, the three record modes of the quota tree, the quota-code check, the quick
// list popup, the browser, the batch window, the brush and the supplementary items.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/data_module.h"
#include "data/table.h"
#include "engine/evaluator.h"
#include "platform/temp_folder.h"
#include "quota/quota_file.h"
#include "quota/quota_library.h"
#include "support/files.h"
#include "support/scripted_host.h"
#include "support/quota_print.h"
#include "text/gbk.h"
#include "text/line_file.h"
#include "text/paths.h"
#include "ui/main_controller.h"
#include "workspace/workspace.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;
using platform::MsgCaption;
using platform::MsgIcon;
using quota::QuotaEntry;
using text::Gbk;

// Warning text the tests expect, under the caption 提示 and the Warning icon, both when a key is
// typed in the tree and when a cell button is clicked while no library is loaded.
const char* const kNoLibrary = "未装载定额库！要查询套用定额请先装载定额库";

// The library used by every test. Level-0 rows are chapters with ids 1, 2 and 3, and each item's
// first field names its chapter. Items carry a code, name, unit and price. The one item of the
// last chapter has the id that Header() gives as LastOwnItemId. With the root node showing the
// library name, the tests expect a tree of 10 nodes.
std::vector<QuotaEntry> Entries() {
  return {
      {0, 1, "*1", Gbk("土石方工程"), "", 0},
      {1, 1001, "1-1", Gbk("人工挖土方"), "100m3", 1234.5},
      {1, 1002, "1-2", Gbk("混凝土垫层"), "m3", 300},
      {0, 2, "*2", Gbk("混凝土工程"), "", 0},
      {2, 1003, "4-1", Gbk("混凝土柱C30"), "10m3", 4000},
      {2, 1004, "4-3", Gbk("混凝土C20"), "m3", 350},
      {2, 1005, "4-5", Gbk("现浇混凝土板"), "10m3", 100},
      {0, 3, Gbk("*补"), Gbk("补充定额"), "", 0},
      {3, 1600000001, "B-1", Gbk("自编子目"), "m2", 0},
  };
}

// The supplementary-item test reads this header back and compares it whole. Adding items there
// must move LastItemId from 5000 to 5001 and LastOwnItemId from 1600000001 to 1600000002, and
// leave Kept and the mark unchanged. While marks are on, the mark QuotaTypeMark is the prefix the
// tests expect on found codes: "1-1" is stored as "土1-1".
quota::QuotaHeader Header() {
  quota::QuotaHeader h;
  h.LastItemId = 5000;
  h.LastOwnItemId = 1600000001;
  h.Kept = {0x01, 0x02};
  h.QuotaTypeMark = Gbk("土");
  return h;
}

// The main window over a program folder with the library 测试 in Sysdek, started and
// shown, with a node of the type that holds records selected.
class QuotaControllerTest : public ::testing::Test {
protected:
  // Marks false writes "0" to the marks line, so found codes are stored without a prefix. An empty
  // DefaultLibrary leaves no library loaded after FirstShown.
  struct Options {
    bool Marks = true;
    const char* DefaultLibrary = "测试";
  };

  // The program folder: the library and the settings.
  void Prepare(const Options& o) {
    // The library and settings are written before the controller is built, so FirstShown finds the
    // library under the default name.
    WriteLibrary(Gbk("测试"), Entries());
    fs::create_directories(folder.Path / "useinfo");
    // Every settings line not set here stays empty.
    std::vector<std::string> settings(workspace::kSettingsLines);
    settings[workspace::kDefaultQuotaLine] = Gbk(o.DefaultLibrary);
    // The marks line is written empty for marks on and "0" for marks off.
    settings[workspace::kQuotaMarksLine] = o.Marks ? "" : "0";
    ASSERT_TRUE(text::WriteLines(folder.Path / "useinfo" / "DeufSet.ini", settings));
    // Only Startup runs here, so the window is not yet shown. The first test relies on this to see
    // the state before the default library loads.
    c = std::make_unique<ui::MainController>(host, ev, folder.Path);
    c->Startup();
  }
  void Start() { Start(Options{}); }
  void Start(const Options& o) {
    ASSERT_NO_FATAL_FAILURE(Prepare(o));
    // FirstShown is what loads the default library.
    c->FirstShown(std::nullopt);
    // The node name is queued before the action runs, because ActionApendCdNode asks the host for
    // it. This creates the node that holds records.
    host.AnswerAddNode(Gbk("柱"));
    ASSERT_TRUE(c->Run("ActionApendCdNode"));
    // Cleared so each test sees only the messages its own steps produce.
    host.Messages.clear();
  }

  // The folder is created first, so the file can be written into a fresh temp folder.
  // EncodeQuotaFile combines Header() with the encoded entries, so every library written here
  // shares the same header.
  fs::path WriteLibrary(const std::string& name, const std::vector<QuotaEntry>& entries) {
    fs::create_directories(folder.Path / quota::kLibraryFolder);
    const fs::path p = quota::LibraryPath(folder.Path, name);
    WriteAll(p, quota::EncodeQuotaFile({Header(), quota::EncodeQuotaTable(entries)}));
    return p;
  }

  data::Table& T() { return c->Data().dataCDataset; }
  quota::QuotaLibrary& Lib() { return c->Work().Quota(); }
  ui::QuotaPane& Pane() { return c->Quota(); }
  // Returns the tree index of the node carrying the entry id, or -1 once no node carries it, as
  // the deletion check expects.
  int NodeOf(std::int32_t id) { return Pane().Tree().IndexOfId(id); }

  // Appends a stored record as it is given (no quota-code check).
  void AddRecord(const char* dm, const char* name, const char* dw, const char* bds) {
    // The grid is posted first, so any pending edit is stored before the new row is appended.
    c->Guarded([&] {
      c->Grid().Post();
      data::Table& t = T();
      // QuietFieldHooks stops the DM field hook from running the quota-code check. The earlier
      // value is kept by exchange and restored after Post.
      const bool quiet = std::exchange(c->Data().QuietFieldHooks, true);
      t.Append();
      t.SetAsString(t.FieldNo("DM"), Gbk(dm));
      t.SetAsString(t.FieldNo("Name"), Gbk(name));
      t.SetAsString(t.FieldNo("DW"), Gbk(dw));
      t.SetAsString(t.FieldNo("BDS"), Gbk(bds));
      t.Post();
      c->Data().QuietFieldHooks = quiet;
    });
  }
  void GoTo(int row) {
    // Rows are 1-based, as in Records().
    c->Guarded([&] { c->Grid().GoToRow(row); });
  }

  // Every record as "DM|Name|DW|BDS" in UTF-8, in display order.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    data::Table& t = T();
    // Rows run from 1 to RecordCount, in display order.
    for (int row = 1; row <= t.RecordCount(); ++row) {
      std::string line;
      for (const char* f : {"DM", "Name", "DW", "BDS"})
        line += text::Cp936ToUtf8(std::string(data::CellText(t.ValueAt(row, t.FieldNo(f))))) + "|";
      // Drops the trailing separator. A record with only a formula of 4 reads "|||4".
      line.pop_back();
      out.push_back(line);
    }
    return out;
  }

  // The messages shown since the last call, as "caption/text" in UTF-8 (icon checked).
  std::vector<std::string> Messages(MsgIcon icon) {
    std::vector<std::string> out;
    for (const platform::MessageCall& m : host.Messages) {
      // The expected icon is checked for every message. The text is attached to the failure so a
      // wrong icon shows which message it was.
      EXPECT_EQ(m.Icon, icon) << text::Cp936ToUtf8(m.Text);
      out.push_back(text::Cp936ToUtf8(platform::CaptionText(m.Caption) + "/" + m.Text));
    }
    // Cleared so the next call returns only messages shown after this one.
    host.Messages.clear();
    return out;
  }
  std::string Utf8(const std::string& s) { return text::Cp936ToUtf8(s); }
  std::vector<std::string> Utf8(const std::vector<std::string>& v) {
    std::vector<std::string> out;
    for (const std::string& s : v) out.push_back(Utf8(s));
    return out;
  }

  platform::TempFolder folder;
  ScriptedHost host;
  // Members are built in declaration order, so host exists before the evaluator takes its address.
  // The controller, declared last, is destroyed first.
  engine::Evaluator ev{&host};
  std::unique_ptr<ui::MainController> c;
};

// --- Libraries -----------------------------------------------------------------

TEST_F(QuotaControllerTest, TheDefaultLibraryLoadsWhenTheWindowIsFirstShown) {
  // Only Prepare runs, so the status panel shows the no-library text until FirstShown loads the
  // default.
  Prepare({});
  EXPECT_FALSE(Lib().Loaded());
  EXPECT_EQ(Utf8(c->StatusPanels()[0]), "未装载定额库，请自定义子目编码");
  c->FirstShown(std::nullopt);
  EXPECT_TRUE(Lib().Loaded());
  EXPECT_EQ(Utf8(c->StatusPanels()[0]), "测试");
  EXPECT_EQ(Utf8(Pane().BoxText()), "测试");
  EXPECT_EQ(Utf8(Pane().Tree().Node(0).Text), "测试");
  EXPECT_EQ(Utf8(Pane().Libraries()), (std::vector<std::string>{"测试"}));
}

TEST_F(QuotaControllerTest, ADamagedLibraryLeavesNoneLoadedAndAMissingOneHidesTheTree) {
  Start();
  // Ten nodes: the root and the nine entries of Entries().
  ASSERT_EQ(Pane().Tree().Size(), 10);
  // a.b.dek is listed as "a", whose own file does not exist.
  WriteAll(folder.Path / quota::kLibraryFolder / "a.b.dek", "");
  // "short" is too small to be read as a library, so choosing it reports a damaged file.
  WriteAll(quota::LibraryPath(folder.Path, "bad"), "short");
  Pane().ListLibraries();
  EXPECT_EQ(Utf8(Pane().Libraries()), (std::vector<std::string>{"a", "bad", "测试"}));

  // Choosing "a", whose file is missing, only empties the tree and changes the status text. The
  // loaded library keeps its name and table, and no error is shown.
  Pane().ChooseLibrary("a");
  EXPECT_EQ(Utf8(c->StatusPanels()[0]), "未装载定额库，自定义子目编码");
  EXPECT_TRUE(Pane().Tree().Empty());
  EXPECT_TRUE(Lib().Loaded());  // the table is left as it was
  EXPECT_EQ(Utf8(Lib().Name()), "测试");
  EXPECT_TRUE(Messages(MsgIcon::Error).empty());

  Pane().ChooseLibrary(Gbk("测试"));
  EXPECT_EQ(Pane().Tree().Size(), 10);
  // A damaged file shows an error and unloads everything. Lib() is no longer loaded and dekDataSet
  // is inactive. The status text differs from the missing-file case.
  Pane().ChooseLibrary("bad");
  EXPECT_EQ(Messages(MsgIcon::Error), (std::vector<std::string>{"错误提示/定额库文件损坏，请重新安装该定额库！"}));
  EXPECT_EQ(Utf8(c->StatusPanels()[0]), "未装载定额库，请自定义子目编码");
  EXPECT_FALSE(Lib().Loaded());
  EXPECT_FALSE(c->Data().dekDataSet.Active());
  EXPECT_TRUE(Pane().Tree().Empty());
}

// --- Giving items to records ---------------------------------------------------

TEST_F(QuotaControllerTest, TheTreeGivesItsItemByTheRecordMode) {
  // Each case puts row 2 into a different state, then double-clicks item 1-1 (unit 100m3) in the
  // given mode. Append fills the current record when it lacks a code or unit. Otherwise Append
  // adds the item at the end, not after row 2, with an empty formula. Insert places it before row
  // 2. Edit rewrites row 2. Where row 2 is rewritten, its m3 formula "2" becomes "(2)/100[!单位换算]".
  const struct {
    const char* What;
    ui::AssignModeKind Mode;
    const char* Dm;  // the current record (row 2 of three)
    const char* Dw;
    bool Editing;  // a formula typed and not stored
    std::vector<std::string> Want;
  } cases[] = {
      {"append to a record without code", ui::AssignModeKind::Append, "", "m3", false,
       {"X-1|一|m3|1", "土1-1|人工挖土方|100m3|(2)/100[!单位换算]", "X-3|三|m3|3"}},
      {"append to a record without unit", ui::AssignModeKind::Append, "X-2", "", false,
       {"X-1|一|m3|1", "土1-1|人工挖土方|100m3|(2)/100[!单位换算]", "X-3|三|m3|3"}},
      {"append after a record with both", ui::AssignModeKind::Append, "X-2", "m3", false,
       {"X-1|一|m3|1", "X-2|二|m3|2", "X-3|三|m3|3", "土1-1|人工挖土方|100m3|"}},
      {"append to a record being edited", ui::AssignModeKind::Append, "X-2", "m3", true,
       {"X-1|一|m3|1", "土1-1|人工挖土方|100m3|(5)/100[!单位换算]", "X-3|三|m3|3"}},
      {"insert before a record with both", ui::AssignModeKind::Insert, "X-2", "m3", false,
       {"X-1|一|m3|1", "土1-1|人工挖土方|100m3|", "X-2|二|m3|2", "X-3|三|m3|3"}},
      {"edit a record with both", ui::AssignModeKind::Edit, "X-2", "m3", false,
       {"X-1|一|m3|1", "土1-1|人工挖土方|100m3|(2)/100[!单位换算]", "X-3|三|m3|3"}},
  };
  Start();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    c->Guarded([&] {
      while (!T().IsEmpty()) T().Delete();
    });
    AddRecord("X-1", "一", "m3", "1");
    AddRecord(k.Dm, "二", k.Dw, "2");
    AddRecord("X-3", "三", "m3", "3");
    GoTo(2);
    // The typed formula stays unposted. The expected "(5)/100" shows the value being edited is
    // used, not the stored 2.
    if (k.Editing) c->TypeField("BDS", "5");
    Pane().SetAssignMode(k.Mode);
    Pane().NodeDoubleClicked(NodeOf(1001));
    EXPECT_EQ(Records(), k.Want);
  }

  // A chapter is no item: nothing happens.
  const std::vector<std::string> before = Records();
  Pane().SetAssignMode(ui::AssignModeKind::Edit);
  // Node 2 is a chapter and node 0 is the root. Neither changes any record, even in Edit mode.
  Pane().NodeDoubleClicked(NodeOf(2));
  Pane().NodeDoubleClicked(0);
  EXPECT_EQ(Records(), before);
}

// A found code replaces the name and unit and gets the mark. The own item B-1 gets 自 instead. The
// formula is divided by 100 when the item's unit is 100m3 against the record's m3, and kept when
// the units are equal. A code in a different letter case, or typed with its mark, is not found:
// the record keeps the old name, unit and formula, and the code stays as typed.
TEST_F(QuotaControllerTest, ATypedCodeTheLibraryHoldsBringsNameAndUnit) {
  const struct {
    const char* What;
    bool Marks;
    const char* Dw;
    const char* Bds;
    const char* Typed;
    const char* Want;
  } cases[] = {
      {"found, rescaled", true, "m3", "2*3", "1-1", "土1-1|人工挖土方|100m3|(2*3)/100[!单位换算]"},
      {"found, empty formula", true, "m3", "", "1-1", "土1-1|人工挖土方|100m3|"},
      {"found, same scale", true, "m3", "2*3", "1-2", "土1-2|混凝土垫层|m3|2*3"},
      {"own item", true, "m2", "4", "B-1", "自B-1|自编子目|m2|4"},
      {"marking off", false, "m3", "2*3", "1-1", "1-1|人工挖土方|100m3|(2*3)/100[!单位换算]"},
      {"other letter case", true, "m3", "2*3", "b-1", "b-1|旧名|m3|2*3"},
      {"typed with its mark", true, "m3", "2*3", "土1-1", "土1-1|旧名|m3|2*3"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    // The host outlives the controllers made in this loop, so its messages are cleared for each
    // case.
    host.Messages.clear();
    // Each case starts a fresh controller, because the marks setting is read from the settings
    // file that Prepare rewrites.
    Start({.Marks = k.Marks});
    AddRecord("", "旧名", k.Dw, k.Bds);
    c->TypeField("DM", Gbk(k.Typed));
    // The record is read only after the grid posts the typed code.
    c->Guarded([&] { c->Grid().Post(); });
    EXPECT_EQ(Records(), std::vector<std::string>{k.Want});
    // Destroys the controller before the next case writes the program folder again.
    c.reset();
  }
}

// --- The quick list popup ------------------------------------------------------

TEST_F(QuotaControllerTest, TypingInTheTreeWithoutALibraryWarns) {
  // With no default library nothing is loaded, so a key in the tree warns instead of opening the
  // popup.
  Start({.DefaultLibrary = ""});
  Pane().TreeKey('h');
  EXPECT_FALSE(Pane().PopupShown());
  EXPECT_EQ(Messages(MsgIcon::Warning), std::vector<std::string>{std::string("提示/") + kNoLibrary});
}

TEST_F(QuotaControllerTest, ThePopupListsByCodeOrPinyinInitials) {
  // The key typed in the tree opens the popup and becomes the first character of the pattern.
  Start();
  Pane().TreeKey('h');
  EXPECT_TRUE(Pane().PopupShown());
  EXPECT_EQ(Pane().Pattern(), "h");
  const struct {
    const char* Pattern;
    std::vector<std::string> Lines;
  } cases[] = {
      {"h", {"1-2/混凝土垫层[300元/m3]", "4-1/混凝土柱C30[4000元/10m3]", "4-3/混凝土C20[350元/m3]"}},
      {"hntc", {}},  // after a Chinese character a Latin one follows only through "?"
      {"hnt?", {"1-2/混凝土垫层[300元/m3]", "4-1/混凝土柱C30[4000元/10m3]", "4-3/混凝土C20[350元/m3]"}},
      {"hnt?2", {"4-3/混凝土C20[350元/m3]"}},
      {"4-", {"4-1/混凝土柱C30[4000元/10m3]", "4-3/混凝土C20[350元/m3]", "4-5/现浇混凝土板[100元/10m3]"}},
      {"xjhntb", {"4-5/现浇混凝土板[100元/10m3]"}},
      {"t", {}},  // chapters never
      {"*", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Pattern);
    Pane().TypePattern(k.Pattern);
    EXPECT_EQ(Utf8(Pane().PopupLines()), k.Lines);
  }

  // Backspace drops the last character, and on an empty pattern hides the popup.
  Pane().TypePattern("hn");
  Pane().PopupKey(ui::QuotaPane::kBackspace);
  EXPECT_EQ(Pane().Pattern(), "h");
  // After this second backspace the pattern is empty, yet the popup stays. Only a backspace on an
  // empty pattern hides it.
  Pane().PopupKey(ui::QuotaPane::kBackspace);
  EXPECT_TRUE(Pane().PopupShown());
  Pane().PopupKey(ui::QuotaPane::kBackspace);
  EXPECT_FALSE(Pane().PopupShown());

  // An empty library lists nothing.
  WriteLibrary(Gbk("空"), {});
  Pane().ChooseLibrary(Gbk("空"));
  Pane().TreeKey('h');
  EXPECT_TRUE(Pane().PopupShown());
  EXPECT_TRUE(Pane().PopupLines().empty());
  EXPECT_TRUE(Messages(MsgIcon::Warning).empty());
}

TEST_F(QuotaControllerTest, ThePopupGivesTheTickedLinesInListOrderAndFocusesTheFormula) {
  Start();
  std::vector<ui::Change> changes;
  ui::Subscription s(c->Changes(), [&](const ui::Change& ch) {
    if (ch.Kind == ui::ChangeKind::FocusRequested) changes.push_back(ch);
  });
  AddRecord("X-1", "一", "m3", "2");

  // Leaving gives every ticked line, in the list's order, by the record mode.
  Pane().TreeKey('h');
  // Rows 2, 0 and 1 are ticked, then row 1 is unticked. Leaving gives rows 0 and 2 in list order:
  // 1-2, then 4-3. X-1 has both a code and a unit, so in the default mode both items are appended
  // with empty formulas.
  Pane().TickPopupRow(2, true);
  Pane().TickPopupRow(0, true);
  Pane().TickPopupRow(1, true);
  Pane().TickPopupRow(1, false);
  Pane().LeavePopup();
  EXPECT_FALSE(Pane().PopupShown());
  EXPECT_EQ(Records(), (std::vector<std::string>{"X-1|一|m3|2", "土1-2|混凝土垫层|m3|", "土4-3|混凝土C20|m3|"}));
  // One FocusRequested change asks for the record grid, and the grid column moves to the formula.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].Focus, platform::FocusControl::RecordGrid);
  EXPECT_EQ(c->Column(), ui::kColumnFormula);

  // Enter ticks the selected line and gives it.
  GoTo(1);
  Pane().SetAssignMode(ui::AssignModeKind::Edit);
  // The column is set to the code first, to show that giving an item moves it back to the formula.
  c->Guarded([&] { c->Grid().SetColumn(ui::kColumnCode); });
  Pane().TreeKey('4');
  // With pattern "4" the list is 4-1, 4-3 and 4-5, so the 0-based row 1 is 4-3. Its unit equals
  // the record's m3, so Edit keeps the formula 2.
  Pane().SelectPopupRow(1);
  Pane().PopupKey(ui::QuotaPane::kEnter);
  EXPECT_FALSE(Pane().PopupShown());
  EXPECT_EQ(Records()[0], "土4-3|混凝土C20|m3|2");
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(c->Column(), ui::kColumnFormula);

  // Leaving with nothing ticked gives nothing.
  const std::vector<std::string> before = Records();
  // Nothing is ticked here, so leaving changes neither the records nor the focus.
  Pane().TreeKey('4');
  Pane().LeavePopup();
  EXPECT_FALSE(Pane().PopupShown());
  EXPECT_EQ(Records(), before);
}

// --- The browser -----------------------------------------------------------------

TEST_F(QuotaControllerTest, TheBrowserSearchesFromTheCellAndGivesTheChosenItem) {
  // Without a library the code button only warns. The browser stays closed and no tool window is
  // requested.
  Start({.DefaultLibrary = ""});
  AddRecord("土4-1", "  混凝土", "m3", "2");
  ui::QuotaBrowser& b = c->Browser();
  std::vector<ui::ToolWindow> windows;
  ui::Subscription s(c->Changes(), [&](const ui::Change& ch) {
    if (ch.Kind == ui::ChangeKind::ToolWindowRequested) windows.push_back(ch.Window);
  });
  const auto rows = [&] {
    std::vector<std::string> out;
    // Each row is shown as column 0 and column 1 (code and name), rows counted from 1.
    for (int r = 1; r <= b.RowCount(); ++r) out.push_back(Utf8(b.CellText(r, 0) + " " + b.CellText(r, 1)));
    return out;
  };

  c->CellButtonClicked(ui::kColumnCode);
  EXPECT_FALSE(b.Open());
  EXPECT_TRUE(windows.empty());
  EXPECT_EQ(Messages(MsgIcon::Warning), std::vector<std::string>{std::string("提示/") + kNoLibrary});

  Pane().ChooseLibrary(Gbk("测试"));
  c->CellButtonClicked(ui::kColumnCode);
  ASSERT_TRUE(b.Open());
  EXPECT_EQ(windows, std::vector<ui::ToolWindow>{ui::ToolWindow::QuotaBrowser});
  // Radio 0 searches by code, and the search starts from DM with its mark removed.
  EXPECT_EQ(b.SearchText(), "4-1");  // without the mark
  EXPECT_EQ(b.Radio(), 0);
  EXPECT_EQ(rows(), std::vector<std::string>{"4-1 混凝土柱C30"});
  b.KeyTyped();  // any other key closes without giving
  EXPECT_FALSE(b.Open());
  EXPECT_EQ(Records(), std::vector<std::string>{"土4-1|  混凝土|m3|2"});

  // The name button trims leading spaces and selects radio 1. The name search finds the text
  // anywhere in a name, so 现浇混凝土板 is listed, and "c30" finds C30 whatever the letter case.
  c->CellButtonClicked(ui::kColumnName);
  EXPECT_EQ(Utf8(b.SearchText()), "混凝土");  // without the leading spaces
  EXPECT_EQ(b.Radio(), 1);
  const std::vector<std::string> concrete = {"1-2 混凝土垫层", "4-1 混凝土柱C30", "4-3 混凝土C20", "4-5 现浇混凝土板"};
  EXPECT_EQ(rows(), concrete);
  b.TypeSearch("c30");
  b.Search();
  EXPECT_EQ(rows(), std::vector<std::string>{"4-1 混凝土柱C30"});
  b.TypeSearch("");
  b.Search();  // an empty box keeps what is shown
  EXPECT_EQ(rows(), std::vector<std::string>{"4-1 混凝土柱C30"});
  // Typing "1-" and switching to radio 0 lists the two items of chapter 1.
  b.TypeSearch("1-");
  b.SetRadio(0);
  b.Search();
  EXPECT_EQ(rows(), (std::vector<std::string>{"1-1 人工挖土方", "1-2 混凝土垫层"}));

  // 添加, 插入 and 刷新 give the item by modes 0, 1 and 2 and leave the browser open.
  b.MoveTo(2);
  // Browser rows are 1-based: row 2 is 1-2. Add appends it after the full record. Insert then puts
  // 1-1 before the current record. Refresh rewrites the current record, now 1-1, as 1-2. With an
  // empty formula, the unit change from 100m3 to m3 leaves the formula empty.
  b.Add();
  EXPECT_EQ(Records(), (std::vector<std::string>{"土4-1|  混凝土|m3|2", "土1-2|混凝土垫层|m3|"}));
  b.MoveTo(1);
  b.Insert();
  EXPECT_EQ(Records(), (std::vector<std::string>{"土4-1|  混凝土|m3|2", "土1-1|人工挖土方|100m3|",
                                                 "土1-2|混凝土垫层|m3|"}));
  b.MoveTo(2);
  b.Refresh();
  EXPECT_EQ(Records(), (std::vector<std::string>{"土4-1|  混凝土|m3|2", "土1-2|混凝土垫层|m3|",
                                                 "土1-2|混凝土垫层|m3|"}));
  EXPECT_TRUE(b.Open());
  b.Close();
  EXPECT_FALSE(b.Open());
  // Closing the browser clears the filter on the library table.
  EXPECT_FALSE(c->Data().dekDataSet.Filtered());

  // Choosing for a record with a name inserts before it, for one without edits it.
  GoTo(1);
  // Row 1 has a name, so the browser lists the 混凝土 items again. Choosing row 4 (4-5) closes the
  // browser and inserts before that record.
  c->CellButtonClicked(ui::kColumnName);
  EXPECT_EQ(rows(), concrete);
  b.MoveTo(4);
  b.Choose();
  EXPECT_FALSE(b.Open());
  EXPECT_EQ(Records()[0], "土4-5|现浇混凝土板|10m3|");
  EXPECT_EQ(Records()[1], "土4-1|  混凝土|m3|2");
  // A record without a name opens the browser on every item. Choosing row 2 (1-2) rewrites this
  // record and keeps the formula 3, since the item's unit equals the record's m3.
  AddRecord("", "", "m3", "3");
  c->CellButtonClicked(ui::kColumnName);
  EXPECT_EQ(rows().size(), 6u);  // everything but the chapters
  b.MoveTo(2);
  b.Choose();
  EXPECT_EQ(Records().back(), "土1-2|混凝土垫层|m3|3");
  EXPECT_EQ(Records().size(), 5u);
}

// --- The batch window ------------------------------------------------------------

TEST_F(QuotaControllerTest, TheBatchGivesOneItemToTheSelectedRecordsEachRescaled) {
  Start();
  AddRecord("X-1", "垫层", "m3", "2");
  AddRecord("X-2", "二", "10m3", "3");
  AddRecord("X-3", "三", "m3", "");
  // Rows 1 and 3 become the targets. The batch opens with radio 1.
  c->Grid().SetSelected({1, 3});
  ASSERT_TRUE(c->Run("Action_MultGetDe"));
  ui::BatchQuota& b = c->Batch();
  ASSERT_TRUE(b.Open());
  EXPECT_EQ(b.Targets(), (std::vector<int>{1, 3}));
  EXPECT_EQ(b.Radio(), 1);

  // The host answers the name prompt, which proposes the item's own name. With radio 1 the answer
  // goes before each old name, followed by two spaces. X-2 is not selected and stays unchanged.
  // X-3 has no formula, so its formula stays empty.
  host.AnswerInput(Gbk("基础"));
  b.TypeCode("1-1");
  b.Assign();
  EXPECT_FALSE(b.Open());
  ASSERT_EQ(host.Inputs.size(), 1u);
  EXPECT_EQ(Utf8(host.Inputs[0].Caption), "编辑子目名");
  EXPECT_EQ(Utf8(host.Inputs[0].Prompt), "请输入子目名称");
  EXPECT_EQ(Utf8(host.Inputs[0].Proposed), "人工挖土方");
  EXPECT_EQ(Records(), (std::vector<std::string>{"土1-1|基础  垫层|100m3|(2)/100[!单位换算]", "X-2|二|10m3|3",
                                                 "土1-1|基础  三|100m3|"}));

  // The names replaced, and each record rescaled from its own unit.
  c->Grid().SetSelected({1, 2});
  ASSERT_TRUE(c->Run("Action_MultGetDe"));
  // Radio 0 replaces the names. Row 1, now 100m3, gets item 4-1 (10m3), so its formula is wrapped
  // as "*100/10". Row 2 is already in 10m3, so its formula 3 is kept.
  b.SetRadio(0);
  host.AnswerInput(Gbk("柱"));
  b.TypeCode("4-1");
  b.Assign();
  EXPECT_EQ(Records(), (std::vector<std::string>{"土4-1|柱|10m3|((2)/100[!单位换算])*100/10[!单位换算]",
                                                 "土4-1|柱|10m3|3", "土1-1|基础  三|100m3|"}));

  // Without a selection the current record only.
  c->Grid().ClearSelection();
  GoTo(3);
  ASSERT_TRUE(c->Run("Action_MultGetDe"));
  // With the selection cleared, the only target is the current row, 3.
  EXPECT_EQ(b.Targets(), std::vector<int>{3});
  b.Close();
  EXPECT_FALSE(b.Open());
}

TEST_F(QuotaControllerTest, TheBatchNamesTheRecordsWhenTheCodeIsNotFound) {
  Start();
  AddRecord("X-1", "垫层", "m3", "2");
  AddRecord("X-2", "二", "m", "3");
  host.Messages.clear();
  c->Grid().SetSelected({1, 2});
  ASSERT_TRUE(c->Run("Action_MultGetDe"));
  // Radio 0 again replaces the names.
  c->Batch().SetRadio(0);
  host.AnswerInput(Gbk("自定义"));
  c->Batch().TypeCode("9-9");
  // 9-9 is not in the library. The batch warns, proposes a fixed name, and sets only the names:
  // codes, units and formulas stay as they were.
  c->Batch().Assign();
  EXPECT_EQ(Messages(MsgIcon::Warning), std::vector<std::string>{"提示/未找到定额 9-9"});
  ASSERT_EQ(host.Inputs.size(), 1u);
  EXPECT_EQ(Utf8(host.Inputs[0].Proposed), "自定义字目名称");
  EXPECT_EQ(Records(), (std::vector<std::string>{"X-1|自定义|m3|2", "X-2|自定义|m|3"}));
  EXPECT_FALSE(c->Batch().Open());

  // Appended to the names by the first choice.
  c->Grid().ClearSelection();
  GoTo(1);
  // Opening the batch again brings the radio back to 1. The earlier 0 is not kept, so "基础" goes
  // before the old name. The lower-case "b-1" is not found either.
  ASSERT_TRUE(c->Run("Action_MultGetDe"));
  host.AnswerInput(Gbk("基础"));
  c->Batch().TypeCode("b-1");
  c->Batch().Assign();
  EXPECT_EQ(Messages(MsgIcon::Warning), std::vector<std::string>{"提示/未找到定额 b-1"});
  EXPECT_EQ(Records(), (std::vector<std::string>{"X-1|基础  自定义|m3|2", "X-2|自定义|m|3"}));
}

// --- The brush ---------------------------------------------------------------------

TEST_F(QuotaControllerTest, TheBrushCopiesCodeNameAndUnitOnAShiftClick) {
  Start();
  AddRecord("", "", "", "1");
  AddRecord("1-1", "我的名字", "m3", "2");
  AddRecord("X-3", "三", "m3", "2*3");
  AddRecord("X-4", "四", "t", "4");

  // From an empty record: code, name and unit blanked.
  GoTo(1);
  // ActionFormat arms the brush on the current record, row 1. Running it again disarms it.
  ASSERT_TRUE(c->Run("ActionFormat"));
  EXPECT_TRUE(Pane().BrushArmed());
  GoTo(4);
  // A mouse-up without shift copies nothing. With shift, the empty source blanks the code, name
  // and unit of row 4 and keeps its formula 4.
  Pane().GridMouseUp(false);
  EXPECT_EQ(Records()[3], "X-4|四|t|4");
  Pane().GridMouseUp(true);
  EXPECT_EQ(Records()[3], "|||4");
  ASSERT_TRUE(c->Run("ActionFormat"));
  EXPECT_FALSE(Pane().BrushArmed());
  Pane().GridMouseUp(true);  // disarmed: nothing

  // From a record whose code the library holds (typed while marking was off): the
  // library's name, the formula rescaled, the copied unit.
  GoTo(2);
  ASSERT_TRUE(c->Run("ActionFormat"));
  GoTo(3);
  Pane().GridMouseUp(true);
  EXPECT_EQ(Records()[2], "土1-1|人工挖土方|m3|(2*3)/100[!单位换算]");
  EXPECT_EQ(Records()[3], "|||4");
}

// --- Supplementary items ---------------------------------------------------------

TEST_F(QuotaControllerTest, SupplementaryItemsAreAddedFromTheRecordAndDeletedFromTheTree) {
  Start();
  const fs::path path = quota::LibraryPath(folder.Path, Gbk("测试"));
  // ActionUserDe is enabled only while the current record has both a code and a name.
  AddRecord("B-2", "", "m", "1");
  EXPECT_FALSE(c->Enabled("ActionUserDe"));  // no name
  AddRecord("", "无编号", "m", "1");
  EXPECT_FALSE(c->Enabled("ActionUserDe"));  // no code
  AddRecord("B-2", "自编二", "m", "1");
  EXPECT_TRUE(c->Enabled("ActionUserDe"));
  // A plain code becomes a new item of the last chapter with the next own id. Its record code gets
  // the 自 prefix.
  ASSERT_TRUE(c->Run("ActionUserDe"));
  EXPECT_EQ(Records().back(), "自B-2|自编二|m|1");
  // A code typed with the library's mark is saved without it, as "9-9". It gets the next ordinary
  // id, and the record is left as typed.
  AddRecord("土9-9", "补九", "m2", "1");
  ASSERT_TRUE(c->Run("ActionUserDe"));
  EXPECT_EQ(Records().back(), "土9-9|补九|m2|1");

  // The file is read back from disk to show both items and both counters were saved.
  quota::QuotaFile file = quota::ReadQuotaFile(text::SystemText(path));
  quota::QuotaHeader want = Header();
  want.LastOwnItemId = 1600000002;
  want.LastItemId = 5001;
  EXPECT_EQ(file.Header, want);
  std::vector<QuotaEntry> entries = quota::DecodeQuotaTable(file.Image);
  ASSERT_EQ(entries.size(), Entries().size() + 2);
  const auto entry = [&](std::int32_t id) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const QuotaEntry& e) { return e.id == id; });
    // A missing id yields a default entry, so the comparison fails instead of reading past the
    // end.
    return it == entries.end() ? QuotaEntry{} : *it;
  };
  EXPECT_EQ(entry(1600000002), (QuotaEntry{3, 1600000002, "B-2", Gbk("自编二"), "m", 0}));
  EXPECT_EQ(entry(5001), (QuotaEntry{3, 5001, "9-9", Gbk("补九"), "m2", 0}));

  // The new items are found by their codes.
  AddRecord("", "", "m", "1");
  // The saved item 9-9 is now found and stored with the 土 mark.
  c->TypeField("DM", "9-9");
  c->Guarded([&] { c->Grid().Post(); });
  EXPECT_EQ(Records().back(), "土9-9|补九|m2|1");

  // Deleting is offered for the items of the last chapter only.
  EXPECT_FALSE(c->Enabled("ActionDelBcDe"));
  c->Guarded([&] { Pane().SelectNode(NodeOf(1001)); });
  EXPECT_FALSE(c->Enabled("ActionDelBcDe"));
  c->Guarded([&] { Pane().SelectNode(NodeOf(3)); });
  EXPECT_FALSE(c->Enabled("ActionDelBcDe"));
  c->Guarded([&] { Pane().SelectNode(NodeOf(1600000002)); });
  EXPECT_TRUE(c->Enabled("ActionDelBcDe"));
  const int nodes = Pane().Tree().Size();
  // Deleting removes one tree node and one entry from the file. The action is disabled again
  // afterwards.
  ASSERT_TRUE(c->Run("ActionDelBcDe"));
  EXPECT_EQ(Pane().Tree().Size(), nodes - 1);
  EXPECT_EQ(NodeOf(1600000002), -1);
  entries = quota::DecodeQuotaTable(quota::ReadQuotaFile(text::SystemText(path)).Image);
  EXPECT_EQ(entries.size(), Entries().size() + 1);
  for (const QuotaEntry& e : entries) EXPECT_NE(e.id, 1600000002);
  EXPECT_FALSE(c->Enabled("ActionDelBcDe"));

  // Without a library nothing is offered.
  WriteAll(quota::LibraryPath(folder.Path, "bad"), "short");
  // After a damaged library is chosen, nothing is loaded, so both actions are disabled.
  Pane().ChooseLibrary("bad");
  EXPECT_FALSE(c->Enabled("ActionUserDe"));
  EXPECT_FALSE(c->Enabled("ActionDelBcDe"));
}

}  // namespace
}  // namespace takeoff::testing
