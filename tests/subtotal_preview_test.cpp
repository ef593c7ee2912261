// The subtotal preview (F2) through the main window's controller: the totals per
// quota item of the records the grid shows, the snapshot it is, what it leaves of the
// record grid, and an overflowing total.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/data_module.h"
#include "data/table.h"
#include "engine/evaluator.h"
#include "support/data_fixture.h"
#include "support/scripted_host.h"
#include "text/gbk.h"
#include "ui/main_controller.h"

namespace takeoff::testing {
namespace {

using text::Gbk;

// A record as typed: code, name, unit and formula (UTF-8 here).
struct Rec {
  std::string DM, Name, DW, BDS;
};
// A subtotal row as stored: code, name, unit and the quantity with its four places.
struct Row {
  std::string DM, Name, DW, Val;
  bool operator==(const Row&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const Row& r) {
    return o << "{" << r.DM << "|" << r.Name << "|" << r.DW << "|" << r.Val << "}";
  }
};

// The main window, started, with the component 框架柱 below the floor 一层 selected.
class SubtotalPreviewTest : public ::testing::Test {
protected:
  SubtotalPreviewTest() : ev(&host) {
    c = std::make_unique<ui::MainController>(host, ev, folder.Path);
    c->Startup();
    c->FirstShown(std::nullopt);
    host.AnswerAddNode(Gbk("一层"));
    c->Run("ActionApendCdNode");
    host.AnswerAddNode(Gbk("框架柱"));
    c->Run("ActionApend");
    EXPECT_EQ(ui::MainController::PathOf(*c->Tree().Selected()), Gbk("一层→框架柱"));
    host.Messages.clear();
    windows = ui::Subscription(c->Changes(), [this](const ui::Change& ch) {
      if (ch.Kind == ui::ChangeKind::ToolWindowRequested && ch.Window == ui::ToolWindow::Subtotal) ++windowRequests;
      if (ch.Kind == ui::ChangeKind::RowsReset || ch.Kind == ui::ChangeKind::RowChanged ||
          ch.Kind == ui::ChangeKind::CurrentMoved)
        ++gridEvents;
    });
    resets = ui::Subscription(c->Subtotal().Changes(), [this](const ui::Change& ch) {
      if (ch.Kind == ui::ChangeKind::RowsReset) ++subtotalResets;
    });
  }

  data::Table& T() { return c->Data().dataCDataset; }

  // Records stored in the current node as the grid stores them, without the rules'
  // messages; the window is told.
  void Add(const std::vector<Rec>& recs) {
    data::Table& t = T();
    c->Data().QuietFieldHooks = true;
    for (const Rec& r : recs) {
      t.Append();
      t.SetAsString(t.FieldNo("DM"), Gbk(r.DM));
      t.SetAsString(t.FieldNo("Name"), Gbk(r.Name));
      t.SetAsString(t.FieldNo("DW"), Gbk(r.DW));
      t.SetAsString(t.FieldNo("BDS"), r.BDS);
      t.Post();
    }
    c->Data().QuietFieldHooks = false;
    t.First();
    c->Guarded([] {});
  }

  // PrvNowDataSet as stored (UTF-8), and as the window's grid shows it.
  std::vector<Row> Stored() {
    data::Table& s = c->Data().PrvNowDataSet;
    std::vector<Row> rows;
    for (int r = 1; r <= s.RecordCount(); ++r) {
      auto text = [&](const char* f) { return text::Cp936ToUtf8(s.ValueAt(r, s.FieldNo(f)).Str()); };
      const data::Value v = s.ValueAt(r, s.FieldNo("Val"));
      rows.push_back({text("DM"), text("Name"), text("DW"), data::DecimalToText(v.Int(), 4)});
    }
    return rows;
  }
  std::vector<Row> Shown() {
    std::vector<Row> rows;
    ui::SubtotalPreview& p = c->Subtotal();
    // Columns: DM, DW, Name, Val.
    for (int r = 1; r <= p.RowCount(); ++r)
      rows.push_back({text::Cp936ToUtf8(p.CellText(r, 0)), text::Cp936ToUtf8(p.CellText(r, 2)),
                      text::Cp936ToUtf8(p.CellText(r, 1)), p.CellText(r, 3)});
    return rows;
  }

  TempFolder folder;
  ScriptedHost host;
  engine::Evaluator ev;
  std::unique_ptr<ui::MainController> c;
  ui::Subscription windows, resets;
  int windowRequests = 0, gridEvents = 0, subtotalResets = 0;
};

TEST_F(SubtotalPreviewTest, TotalsEachItemOnceInTheOrderItFirstOccurs) {
  const std::string name96(96, 'N');
  struct Case {
    const char* What;
    std::vector<Rec> Records;
    std::vector<Row> Rows;
  };
  const Case cases[] = {
      {"one item in two records, another between them",
       {{"1-1", "挖土方", "m3", "3"}, {"1-2", "回填土", "m3", "1.25"}, {"1-1", "挖土方", "m3", "4.5"}},
       {{"1-1", "挖土方", "m3", "7.5000"}, {"1-2", "回填土", "m3", "1.2500"}}},
      {"same code and name in two units",
       {{"1-1", "挖土方", "m3", "3"}, {"1-1", "挖土方", "m2", "2"}, {"1-1", "挖土方", "m3", "-1"}},
       {{"1-1", "挖土方", "m3", "2.0000"}, {"1-1", "挖土方", "m2", "2.0000"}}},
      {"empty code and name count like any item",
       {{"", "", "", "2"}, {"", "", "", "0.5"}, {"", "", "m3", "1"}},
       {{"", "", "", "2.5000"}, {"", "", "m3", "1.0000"}}},
      {"case matters, single quotes match like any text",
       {{"a-1", "O'Neil", "m", "1"}, {"A-1", "O'Neil", "m", "2"}, {"a-1", "O'Neil", "m", "4"}},
       {{"a-1", "O'Neil", "m", "5.0000"}, {"A-1", "O'Neil", "m", "2.0000"}}},
      // Names and units are compared whole (the record's unit holds ten bytes); the row
      // holds them cut to 96 and 8 bytes.
      {"long names and units differing past the field's width stay apart",
       {{"9", name96 + "A", "abcdefghi", "1"}, {"9", name96 + "B", "abcdefghi", "2"},
        {"9", name96 + "A", "abcdefghj", "4"}, {"9", name96 + "A", "abcdefghi", "8"}},
       {{"9", name96, "abcdefgh", "9.0000"}, {"9", name96, "abcdefgh", "2.0000"},
        {"9", name96, "abcdefgh", "4.0000"}}},
      {"a formula in error counts as nothing",
       {{"1-1", "挖土方", "m3", "7/0"}, {"1-1", "挖土方", "m3", "2"}},
       {{"1-1", "挖土方", "m3", "2.0000"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.What);
    c->Guarded([&] {
      while (!T().IsEmpty()) T().Delete();
    });
    Add(k.Records);
    ASSERT_TRUE(c->Run("Action_Prv"));
    EXPECT_EQ(Stored(), k.Rows);
    EXPECT_EQ(Shown(), k.Rows);
  }
  EXPECT_TRUE(host.Messages.empty());
}

// A snapshot: the window comes each time, the table changes only by the command.
TEST_F(SubtotalPreviewTest, IsASnapshotRefreshedByEachCommand) {
  Add({{"1-1", "挖土方", "m3", "3"}, {"1-1", "挖土方", "m3", "4.5"}, {"1-2", "回填土", "m3", "1"}});
  ASSERT_TRUE(c->Run("Action_Prv"));
  EXPECT_EQ(windowRequests, 1);
  EXPECT_EQ(subtotalResets, 1);
  const std::vector<Row> first{{"1-1", "挖土方", "m3", "7.5000"}, {"1-2", "回填土", "m3", "1.0000"}};
  EXPECT_EQ(Stored(), first);

  // Editing a record afterwards: the subtotal stays.
  c->MoveCell(3, ui::kColumnFormula);
  c->TypeField("BDS", "10");
  c->PressKey(ui::GridKey::Enter);
  EXPECT_EQ(Stored(), first);
  EXPECT_EQ(subtotalResets, 1);

  ASSERT_TRUE(c->Run("Action_Prv"));
  EXPECT_EQ(windowRequests, 2);
  EXPECT_EQ(subtotalResets, 2);
  EXPECT_EQ(Stored(), (std::vector<Row>{{"1-1", "挖土方", "m3", "7.5000"}, {"1-2", "回填土", "m3", "10.0000"}}));

  // A node without records: the rows of the last refresh go.
  c->SelectNode(c->FindPath(Gbk("一层")));
  ASSERT_EQ(T().RecordCount(), 0);
  ASSERT_TRUE(c->Run("Action_Prv"));
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(c->Subtotal().RowCount(), 0);
  EXPECT_EQ(subtotalResets, 3);
  EXPECT_TRUE(host.Messages.empty());
}

// The records are read in place: the grid is not told anything and keeps its current
// record. A formula still being typed is stored first and counted; its stored check
// does not carry over to the other records read.
TEST_F(SubtotalPreviewTest, StoresThePendingEditAndLeavesTheGridAsItWas) {
  Add({{"1-1", "挖土方", "m3", "1"}, {"1-1", "挖土方", "m3", "2"}, {"1-2", "回填土", "m3", "7/0"}});
  c->MoveCell(2, ui::kColumnFormula);
  gridEvents = 0;
  ASSERT_TRUE(c->Run("Action_Prv"));
  EXPECT_EQ(gridEvents, 0);
  EXPECT_EQ(c->CurrentDisplayRow(), 2);
  EXPECT_EQ(c->Column(), ui::kColumnFormula);

  c->TypeField("BDS", "5");
  ASSERT_EQ(T().State(), data::TableState::Edit);
  ASSERT_TRUE(c->Run("Action_Prv"));
  EXPECT_EQ(T().State(), data::TableState::Browse);
  EXPECT_EQ(c->CurrentDisplayRow(), 2);
  EXPECT_EQ(T().AsString(T().FieldNo("BDS")), "5");
  EXPECT_EQ(Stored(), (std::vector<Row>{{"1-1", "挖土方", "m3", "6.0000"}, {"1-2", "回填土", "m3", "0.0000"}}));
  // The division by zero of record 3 was read, not typed: no message.
  EXPECT_TRUE(host.Messages.empty());
}

// A total beyond the decimal's range: the rows totalled so far stay, the error is
// reported once the command is over, and the grid is as it was.
TEST_F(SubtotalPreviewTest, AnOverflowingTotalKeepsTheRowsSoFarAndIsReported) {
  Add({{"A", "a", "m", "1"},
       {"B", "b", "m", "800000000000000"},
       {"A", "a", "m", "2"},
       {"B", "b", "m", "800000000000000"},
       {"C", "c", "m", "1"}});
  c->MoveCell(4, ui::kColumnCode);
  ASSERT_TRUE(c->Run("Action_Prv"));
  EXPECT_EQ(Stored(), (std::vector<Row>{{"A", "a", "m", "3.0000"}, {"B", "b", "m", "800000000000000.0000"}}));
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].Caption, platform::MsgCaption::ErrorTip);
  EXPECT_NE(host.Messages[0].Text.find(Gbk("超出范围")), std::string::npos);
  EXPECT_NE(host.Messages[0].Text.find(Gbk("编码“B”")), std::string::npos);
  EXPECT_EQ(c->CurrentDisplayRow(), 4);
  EXPECT_EQ(windowRequests, 1);
  EXPECT_EQ(c->Subtotal().RowCount(), 2);
}

}  // namespace
}  // namespace takeoff::testing
