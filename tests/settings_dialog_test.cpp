// The settings dialog "设置系统及工程概况" through its controller: which changes take
// the overview boxes into the project, the history files (names in any case, newest
// first, at most 30), a program folder without useinfo, the decimal places of the
// quantity changed with every record kept, and the date's format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "platform/temp_folder.h"
#include "support/files.h"
#include "support/scripted_host.h"
#include "text/gbk.h"
#include "text/line_file.h"
#include "ui/main_controller.h"
#include "ui/settings_dialog.h"
#include "workspace/workspace.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;
using text::Gbk;
using ui::SettingsCheck;
using ui::SettingsDialog;

class SettingsDialogTest : public ::testing::Test {
protected:
  // The main window over the program folder as it stands, started.
  void Start() {
    c = std::make_unique<ui::MainController>(host, ev, folder.Path);
    c->Startup();
  }
  void Open() {
    ASSERT_TRUE(c->Run("Action_SysSet"));
    ASSERT_TRUE(D().Open());
  }
  SettingsDialog& D() { return c->SysSettings(); }
  workspace::Workspace& W() { return c->Work(); }
  fs::path UseInfo() const { return folder.Path / "useinfo"; }
  std::vector<std::string> Names(const fs::path& dir) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A component with records of these formulas, appended as the user types them.
  void AddComponent(const char* name, const std::vector<const char*>& formulas) {
    host.AnswerAddNode(Gbk(name));
    ASSERT_TRUE(c->Run("ActionApend"));
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      if (i > 0) {
        ASSERT_TRUE(c->Run("ActionAddData"));
      }
      c->TypeField("BDS", formulas[i]);
      c->Guarded([&] { c->Grid().Post(); });
    }
  }
  // The current node's records as "formula=quantity", as the grid shows them.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (int row = 1; row <= c->DisplayRowCount(); ++row)
      out.push_back(c->CellText(row, ui::kColumnFormula) + "=" + c->CellText(row, ui::kColumnValue));
    return out;
  }

  platform::TempFolder folder;
  ScriptedHost host;
  engine::Evaluator ev{&host};
  std::unique_ptr<ui::MainController> c;
};

// --- Which changes take the overview into the project -------------------------

TEST_F(SettingsDialogTest, OnlyBoxesChangedByTheUserOrClearAllTakeTheOverview) {
  struct Case {
    const char* What;
    std::function<void(SettingsDialog&)> Act;
    bool Takes;
    const char* Location;  // the project's location afterwards (UTF-8)
  };
  const Case cases[] = {
      {"nothing", [](SettingsDialog&) {}, false, "老地点"},
      {"a switch", [](SettingsDialog& d) { d.SetChecked(SettingsCheck::Annotate, false); }, false, "老地点"},
      {"the same text again", [](SettingsDialog& d) { d.SetBox(1, Gbk("老地点")); }, false, "老地点"},
      {"a default", [](SettingsDialog& d) { d.SetDefault(1); }, false, "老地点"},
      {"an entry removed", [](SettingsDialog& d) { d.RemoveEntry(1); }, false, "老地点"},
      {"a box typed", [](SettingsDialog& d) { d.SetBox(1, Gbk("新地点")); }, true, "新地点"},
      {"another box typed", [](SettingsDialog& d) { d.SetBox(5, Gbk("李四")); }, true, "老地点"},
      {"the auto-save interval", [](SettingsDialog& d) { d.SetAutoSave(15); }, true, "老地点"},
      {"the decimal places", [](SettingsDialog& d) { d.SetPlaces(3); }, true, "老地点"},
      {"全部清除", [](SettingsDialog& d) { d.ClearAll(); }, true, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.What);
    fs::remove_all(UseInfo());
    Start();
    W().State().Properties[1] = Gbk("老地点");
    W().State().LastModified = 1000;
    ASSERT_NO_FATAL_FAILURE(Open());
    k.Act(D());
    EXPECT_EQ(D().TakesOverview(), k.Takes);
    D().Save();
    EXPECT_FALSE(D().Open());
    EXPECT_EQ(W().State().Modified, k.Takes);
    EXPECT_EQ(W().State().LastModified != 1000, k.Takes);
    EXPECT_EQ(W().State().Properties[1], Gbk(k.Location));
    // The switches and numbers are stored either way.
    EXPECT_EQ(W().Settings()[workspace::kAnnotateLine], std::string(k.What) == "a switch" ? "0" : "-1");
  }
}

TEST_F(SettingsDialogTest, CancelStoresNothingButTheDefaultsAlreadySet) {
  Start();
  ASSERT_NO_FATAL_FAILURE(Open());
  D().SetBox(0, Gbk("综合楼"));
  D().SetBox(1, Gbk("滨江路"));
  D().SetDefault(1);
  D().SetPlaces(4);
  D().SetChecked(SettingsCheck::QuotaMarks, false);
  D().Cancel();
  EXPECT_FALSE(D().Open());
  EXPECT_EQ(W().State().Properties[0], Gbk("新建工程"));
  EXPECT_EQ(W().State().Properties[1], "");
  EXPECT_FALSE(W().State().Modified);
  EXPECT_EQ(W().QuantityPlaces(), 2);
  EXPECT_TRUE(W().QuotaCategoryMarks());
  EXPECT_EQ(W().Settings()[1], Gbk("滨江路"));  // "设为默认值" takes at once
  // The default reaches the next new project, not the open one.
  ASSERT_TRUE(c->Run("ActionNew"));
  EXPECT_EQ(W().State().Properties[1], Gbk("滨江路"));
  EXPECT_EQ(W().State().Properties[0], Gbk("新建工程"));
}

TEST_F(SettingsDialogTest, ANewNameReachesTheRootAndTheCaptionThroughTheSettle) {
  Start();
  host.AnswerFileDialog((folder.Path / "a.mfz").string());
  ASSERT_TRUE(c->Run("ActionSave"));
  ASSERT_NO_FATAL_FAILURE(Open());
  std::vector<ui::ChangeKind> kinds;
  const ui::Subscription s(c->Changes(), [&](const ui::Change& ch) { kinds.push_back(ch.Kind); });
  D().SetBox(0, Gbk("综合楼工程"));
  EXPECT_EQ(c->Tree().Root()->Text, Gbk("新建工程"));  // not before saving
  D().Save();
  EXPECT_EQ(c->Tree().Root()->Text, Gbk("综合楼工程"));
  EXPECT_NE(c->Caption().find(Gbk("综合楼工程")), std::string::npos);
  EXPECT_TRUE(W().State().Modified);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), ui::ChangeKind::TreeReset), kinds.end());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), ui::ChangeKind::CaptionChanged), kinds.end());
}

// --- Histories -------------------------------------------------------------------

TEST_F(SettingsDialogTest, HistoriesAreFoundInAnyCaseAndKeepThirtyNewestFirst) {
  fs::create_directories(UseInfo());
  std::vector<std::string> thirty;
  for (int i = 1; i <= 32; ++i) thirty.push_back(Gbk("工程") + std::to_string(i));
  thirty.insert(thirty.begin() + 3, "");  // blank lines are no entries
  ASSERT_TRUE(text::WriteLines(UseInfo() / "EDPRJ.INI", thirty));
  ASSERT_TRUE(text::WriteLines(UseInfo() / "edmcom.ini", {Gbk("甲公司"), Gbk("乙公司"), Gbk("丙公司")}));
  Start();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(D().List(0).size(), 30u);
  EXPECT_EQ(D().List(0).front(), Gbk("工程1"));
  EXPECT_EQ(D().List(0).back(), Gbk("工程30"));
  EXPECT_EQ(D().List(2), (std::vector<std::string>{Gbk("甲公司"), Gbk("乙公司"), Gbk("丙公司")}));
  EXPECT_EQ(D().SelectedEntry(2), -1);

  // A new name goes on top and the oldest falls off; an entry chosen again moves up.
  D().SetBox(0, Gbk("新工程"));
  D().SetBox(2, Gbk("丙公司"));
  EXPECT_EQ(D().SelectedEntry(2), 2);
  D().SetBox(3, Gbk("设计院\r\n二所\n三室"));  // pasted lines stay one entry
  EXPECT_EQ(D().Box(3), Gbk("设计院 二所 三室"));
  D().Save();
  EXPECT_EQ(text::ReadLines(UseInfo() / "EdEcom.ini"), std::vector<std::string>{Gbk("设计院 二所 三室")});
  const std::vector<std::string> names = text::ReadLines(UseInfo() / "EDPRJ.INI");
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(names.front(), Gbk("新工程"));
  EXPECT_EQ(names[1], Gbk("工程1"));
  EXPECT_EQ(names.back(), Gbk("工程29"));
  EXPECT_EQ(text::ReadLines(UseInfo() / "edmcom.ini"),
            (std::vector<std::string>{Gbk("丙公司"), Gbk("甲公司"), Gbk("乙公司")}));
  // Written back under the names found; the others made with theirs.
  EXPECT_EQ(Names(UseInfo()), (std::vector<std::string>{"DeufSet.ini", "EDPRJ.INI", "EdCman.ini", "EdEcom.ini", "EdEman.ini",
                                                        "EdiAdres.ini", "edmcom.ini"}));
  // The raw form: CR LF lines in code page 936.
  EXPECT_EQ(ReadAll(UseInfo() / "edmcom.ini").substr(0, 8), Gbk("丙公司") + "\r\n");

  // Next time the lists are as written; removing the chosen entry empties the box
  // and its default, and the list is written so on closing.
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(D().List(0).front(), Gbk("新工程"));
  D().SetDefault(2);
  EXPECT_EQ(W().Settings()[2], Gbk("丙公司"));
  D().RemoveEntry(2);
  EXPECT_EQ(D().Box(2), "");
  EXPECT_EQ(W().Settings()[2], "");
  EXPECT_EQ(text::ReadLines(UseInfo() / "DeufSet.ini")[2], "");
  D().Cancel();
  EXPECT_EQ(text::ReadLines(UseInfo() / "edmcom.ini"), (std::vector<std::string>{Gbk("甲公司"), Gbk("乙公司")}));
}

TEST_F(SettingsDialogTest, WithoutUseinfoTheSettingsWaitAndTheFolderIsMadeOnClosing) {
  Start();
  ASSERT_FALSE(fs::exists(UseInfo()));
  ASSERT_NO_FATAL_FAILURE(Open());
  D().SetBox(3, Gbk("设计院"));
  D().SetDefault(3);
  D().SetAutoSave(20);
  D().Save();
  // Stored in memory, not written: the folder came only with the histories.
  EXPECT_EQ(W().Settings()[3], Gbk("设计院"));
  EXPECT_EQ(W().Settings()[workspace::kAutoSaveLine], "20");
  EXPECT_FALSE(fs::exists(UseInfo() / "DeufSet.ini"));
  EXPECT_EQ(text::ReadLines(UseInfo() / "EdEcom.ini"), std::vector<std::string>{Gbk("设计院")});
  // Now that it is there, the next save writes the settings.
  ASSERT_NO_FATAL_FAILURE(Open());
  D().Save();
  ASSERT_TRUE(fs::exists(UseInfo() / "DeufSet.ini"));
  EXPECT_EQ(text::ReadLines(UseInfo() / "DeufSet.ini"), W().Settings());
}

TEST_F(SettingsDialogTest, AUseinfoThatCannotBeMadeWritesNothingAndLosesNothing) {
  WriteAll(folder.Path / "useinfo", "not a folder");
  Start();
  ASSERT_NO_FATAL_FAILURE(Open());
  D().SetBox(4, Gbk("张三"));
  D().SetDefault(4);
  D().Save();
  EXPECT_FALSE(D().Open());
  EXPECT_EQ(W().State().Properties[4], Gbk("张三"));
  EXPECT_EQ(W().Settings()[4], Gbk("张三"));
  EXPECT_EQ(ReadAll(folder.Path / "useinfo"), "not a folder");
  EXPECT_TRUE(host.Messages.empty());
}

// --- The decimal places -----------------------------------------------------------

TEST_F(SettingsDialogTest, TheDecimalPlacesChangeKeepsEveryRecordAndTheCursor) {
  Start();
  host.AnswerAddNode(Gbk("一层楼面"));
  ASSERT_TRUE(c->Run("ActionApendCdNode"));
  ASSERT_NO_FATAL_FAILURE(AddComponent("外墙墙体", {"1.23456", "2/3", "10"}));
  ASSERT_NO_FATAL_FAILURE(AddComponent("内墙墙体", {"10/3"}));
  c->SelectNode(c->FindPath(Gbk("一层楼面→外墙墙体")));
  c->MoveCell(3, ui::kColumnFormula);
  // A record being typed when the dialog opens is stored first.
  c->TypeIntoCell(3, ui::kColumnFormula, "7/8");
  ASSERT_EQ(c->Data().dataCDataset.State(), data::TableState::Edit);
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(c->Data().dataCDataset.State(), data::TableState::Browse);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"1.23456=1.23", "2/3=0.67", "7/8=0.88"}));
  D().SetPlaces(3);
  D().Save();
  EXPECT_EQ(W().QuantityPlaces(), 3);
  EXPECT_EQ(W().Settings()[workspace::kPlacesLine], "3");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"1.23456=1.235", "2/3=0.667", "7/8=0.875"}));
  EXPECT_EQ(c->CurrentDisplayRow(), 3);
  c->SelectNode(c->FindPath(Gbk("一层楼面→内墙墙体")));
  EXPECT_EQ(Shown(), std::vector<std::string>{"10/3=3.333"});

  ASSERT_NO_FATAL_FAILURE(Open());
  D().SetPlaces(0);
  D().Save();
  EXPECT_EQ(Shown(), std::vector<std::string>{"10/3=3"});

  // The project written and read again has every record; a new project keeps the places.
  host.AnswerFileDialog((folder.Path / "p.mfz").string());
  ASSERT_TRUE(c->Run("ActionSave"));
  ASSERT_TRUE(c->Work().OpenProject((folder.Path / "p.mfz").string()));
  c->SelectNode(c->FindPath(Gbk("一层楼面→外墙墙体")));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"1.23456=1", "2/3=1", "7/8=1"}));
  ASSERT_TRUE(c->Run("ActionNew"));
  EXPECT_EQ(W().QuantityPlaces(), 0);
}

// --- The date ---------------------------------------------------------------------

TEST(SettingsDialogDate, ShowsTheTwelveHourClockWithAmOrPm) {
  const char* was = std::getenv("TZ");
  const std::string saved = was ? was : "";
  setenv("TZ", "UTC", 1);
  tzset();
  const struct {
    std::time_t Time;
    const char* Text;
  } cases[] = {
      {0, "1970年01月01日 12:00:00 AM"},
      {1709647629, "2024年03月05日 02:07:09 PM"},
      {1709640000, "2024年03月05日 12:00:00 PM"},
      {1709683199, "2024年03月05日 11:59:59 PM"},
      {1709600400, "2024年03月05日 01:00:00 AM"},
  };
  for (const auto& k : cases) EXPECT_EQ(text::Cp936ToUtf8(SettingsDialog::DateText(k.Time)), k.Text) << k.Time;
  if (was) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace takeoff::testing
