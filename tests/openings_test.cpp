// Doors and windows and the generated records: the deduction sums over placements,
// a type's dimensions from its shape, the unit rules and the record writer, the
// catalogue's names and its placements on every record.
#include <optional>

#include "formulas/record_writer.h"
#include "openings/catalogue.h"
#include "openings/deduction.h"
#include "support/data_fixture.h"

namespace takeoff::testing {
namespace {

data::setWindRecord Placed(const char* name, int num, int side, bool top, bool door, int g, int width, double l) {
  data::setWindRecord e;
  e.Name = name;
  e.Num = num;
  e.Side = static_cast<std::int16_t>(side);
  e.ifTop = top;
  e.ifDoor = door;
  e.G = static_cast<std::int16_t>(g);
  e.SideWidth = static_cast<std::int16_t>(width);
  e.L = l;
  return e;
}

TEST(DeductionFill, BuildsTheFiveSumsOverThePlacements) {
  using text::Gbk;
  const data::setWindRecord m1 = Placed("M1", 2, 1, false, true, 240, 100, 5.1);
  struct Case {
    std::vector<data::setWindRecord> Placements;
    const char *S, *G, *N, *T, *C;
  } cases[] = {
      // The worked example: two units against one wall end, a door, lintel 240, reveal 100.
      {{m1}, "&[M1_S]*2[樘]", "(&[M1_W2]+0.5)*[过梁高]0.24*2[樘]", "&[M1_H]*2[樘]", "(&[M1_W1]-0.2)*2[樘]",
       "&[M1_L]*0.1*2[樘]"},
      {{}, "0", "0", "0", "0", "0"},
      // Away from the wall ends: only an opening to the top adds its top width; no
      // side length: nothing to the reveals; a window: nothing to the door sum.
      {{Placed("C1", 1, 0, true, false, 0, 100, 0)}, "&[C1_S]*1[樘]", "(&[C1_W2]+0.5)*[过梁高]0*1[樘]",
       "&[C1_W2]*1[樘]", "0", "0"},
      {{Placed("C1", 3, 0, false, false, 120, 50, 1)}, "&[C1_S]*3[樘]", "(&[C1_W2]+0.5)*[过梁高]0.12*3[樘]", "0", "0",
       "&[C1_L]*0.05*3[樘]"},
      {{Placed("D", 1, 1, true, false, 0, 0, 0)}, "&[D_S]*1[樘]", "(&[D_W2]+0.5)*[过梁高]0*1[樘]",
       "(&[D_H]+&[D_W2])*1[樘]", "0", "0"},
      {{Placed("D", 1, 2, false, false, 0, 0, 0), Placed("E", 4, 2, true, true, 0, 0, -2)},
       "&[D_S]*1[樘]+&[E_S]*4[樘]", "(&[D_W2]+0.5)*[过梁高]0*1[樘]+(&[E_W2]+0.5)*[过梁高]0*4[樘]",
       "&[D_H]*2*1[樘]+(&[E_H]*2+&[E_W2])*4[樘]", "(&[E_W1]-0.2)*4[樘]", "&[E_L]*0*4[樘]"},
  };
  for (const Case& c : cases) {
    const std::string expected = "(" + Gbk(c.S) + ")(" + Gbk(c.G) + ")(" + Gbk(c.N) + ")(" + Gbk(c.T) + ")(" +
                                 Gbk(c.C) + ")";
    EXPECT_EQ(openings::DeductionFill("#S#G#N#T#C", c.Placements), expected);
  }
  // Every occurrence is replaced; a text without markers comes back unchanged.
  EXPECT_EQ(openings::DeductionFill("L*H-#S-#S", {}), "L*H-(0)-(0)");
  EXPECT_EQ(openings::DeductionFill(Gbk("[长]3#4"), {m1}), Gbk("[长]3#4"));
}

TEST(OpeningDims, EvaluatesEachShapeLineIntoItsDimension) {
  using text::Gbk;
  engine::Evaluator ev;
  const std::vector<std::string> results = {Gbk("侧边长度L/m*"), Gbk("面积S/m2*"), Gbk("过梁高h/m*"),
                                            Gbk("洞底宽W1/m*"), Gbk("洞顶宽W2/m*"), Gbk("洞高H/m*"), Gbk("其他/m*")};
  const std::vector<std::string> labels = {Gbk("门宽[B]"), Gbk("门高[H]"), Gbk("过梁高[G]")};
  const openings::OpeningDims d = openings::ComputeDims(
      ev, {"@B0+2*@H0", "@B0*@H0", "@G0", "@B0", "@B0-0.1", "@H0", "99"}, results, labels, {"0.9", "2.1", "0.2345"});
  EXPECT_DOUBLE_EQ(d.L, 5.1);
  EXPECT_DOUBLE_EQ(d.S, 0.9 * 2.1);
  EXPECT_EQ(d.G, 235);  // whole millimetres
  EXPECT_DOUBLE_EQ(d.W1, 0.9);
  EXPECT_DOUBLE_EQ(d.W2, 0.8);
  EXPECT_DOUBLE_EQ(d.H, 2.1);
  // A line that does not evaluate (here a value that is no number) gives 0; a signed
  // value is bracketed.
  const openings::OpeningDims e = openings::ComputeDims(ev, {"@B0*@H0", "@B0+1", "@H0*2"},
                                                        {results[1], results[3], results[5]}, labels, {"x", "-1"});
  EXPECT_EQ(e.S, 0);
  EXPECT_DOUBLE_EQ(e.W1, 0);
  EXPECT_DOUBLE_EQ(e.H, -2);
}

TEST(GeneratedUnit, FollowsTheRecordUnitOrTakesTheSubItems) {
  using text::Gbk;
  const std::string conv = Gbk("[!单位换算]");
  struct Case {
    const char* RecordUnit;
    bool Code, Preset;
    const char* ItemUnit;
    std::string Unit, Formula;
  } cases[] = {
      {"100m3", true, true, "m3", "100m3", "(f)/100" + conv},
      {"m2", true, true, "m3", "m3", "f"},
      {"100m3", false, true, "m3", "m3", "f"},  // no code: always the sub-item's unit
      {"100m3", false, false, "m3", "100m3", "(f)/100" + conv},
      {"10m2", true, true, "100m2", "10m2", "(f)*100/10" + conv},
      {"m3", true, true, "100m3", "m3", "f"},  // the record's scale is 1: kept as it is
      {"100m3", true, true, "100m3", "100m3", "f"},
      {"m", false, false, "m2", "m2", "f"},
  };
  for (const Case& c : cases) {
    const formulas::UnitDecision d = formulas::DecideUnit(c.RecordUnit, c.Code, c.ItemUnit, "f", c.Preset);
    EXPECT_EQ(d.Unit, c.Unit) << c.RecordUnit << " " << c.ItemUnit;
    EXPECT_EQ(d.Formula, c.Formula) << c.RecordUnit << " " << c.ItemUnit;
  }
  EXPECT_EQ(formulas::SubItemUnit(Gbk("挖基槽/m3*人工")), "m3");
  EXPECT_EQ(formulas::SubItemName(Gbk("挖基槽/m3*人工")), Gbk("挖基槽"));
  EXPECT_EQ(formulas::SubItemUnit(Gbk("周长/m")), "m");
  EXPECT_EQ(formulas::SubItemUnit(Gbk("无单位")), "");
}

class RecordWriterTest : public DataFixture {
protected:
  formulas::GeneratedRecord Item(const std::string& formula) {
    formulas::GeneratedRecord r;
    r.Formula = formula;
    r.SubItem = G("挖基槽/m3*人工");
    r.Type = 2;
    r.Index = 300;
    r.Fields = {"2", "A", "B", "C", "D", G("注"), "", ""};
    r.Values = &values;
    r.PresetCode = "1-1";
    r.PresetType = G("土");
    r.Group = G("土方");
    r.Template = G("房间");
    return r;
  }
  std::vector<std::string> values{"3.6", "", "1.5"};
  formulas::GenerationSettings settings;
};

TEST_F(RecordWriterTest, WritesTheRecordAndMovesOn) {
  Table& t = Records();
  t.SetRecNo(2);
  // A record with a code and a name keeps both.
  t.Edit();
  t.SetAsString(R("DM"), "X1");
  t.Post();
  ASSERT_TRUE(formulas::WriteGeneratedRecord(md, Item("3.6*2"), settings, nullptr));
  EXPECT_EQ(t.RecNo(), 3);
  t.SetRecNo(2);
  EXPECT_EQ(t.AsString(R("DM")), "X1");
  EXPECT_EQ(t.AsString(R("Name")), "R2");
  EXPECT_EQ(t.AsString(R("BDS")), "3.6*2");
  EXPECT_EQ(t.AsInteger(R("fjBDS")), 300 % 256);
  EXPECT_EQ(t.AsInteger(R("Type")), 2);
  EXPECT_EQ(t.AsString(R("BDSdt")), "3.6\r\n\r\n1.5\r\n");
  EXPECT_EQ(t.AsInteger(R("BDSNum")), 2);
  EXPECT_EQ(t.AsString(R("AX4")), "D");
  EXPECT_EQ(t.AsString(R("BDSZS")), G("注"));
  EXPECT_EQ(t.AsString(R("Grp")), G("土方"));
  EXPECT_EQ(t.AsString(R("Gid")), G("房间"));

  // Without a code the preset code (with its type mark, then without) and the
  // sub-item's name come in.
  t.SetRecNo(4);
  ASSERT_TRUE(formulas::WriteGeneratedRecord(md, Item("1"), settings, nullptr));
  settings.QuotaMarks = false;
  ASSERT_TRUE(formulas::WriteGeneratedRecord(md, Item("1"), settings, nullptr));
  // Past the last record a new row waits at the end, not yet stored.
  EXPECT_EQ(t.State(), TableState::Insert);
  t.Cancel();
  EXPECT_EQ(Column("DM"), (std::vector<std::string>{"", "X1", "", G("土1-1"), "1-1"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"R1", "R2", "R3", G("挖基槽"), G("挖基槽")}));
}

TEST_F(RecordWriterTest, RefusesAFormulaLongerThanARecordHolds) {
  Table& t = Records();
  t.SetRecNo(1);
  EXPECT_FALSE(formulas::WriteGeneratedRecord(md, Item(std::string(1025, '1')), settings, nullptr));
  EXPECT_EQ(t.AsString(R("BDS")), "1");
  EXPECT_TRUE(formulas::WriteGeneratedRecord(md, Item(std::string(1024, '1')), settings, nullptr));
}

TEST_F(RecordWriterTest, WritesTheSnapshotAsTheRecordsPlacements) {
  Table& t = Records();
  Table& p = md.DataSetWin;
  t.SetRecNo(1);
  Place("A", 1, 0);
  Place("B", 2, 1);
  Place("C", 3, 2);
  std::vector<data::setWindRecord> snapshot;
  t.SetRecNo(4);
  Place("Z", 9, 0);
  data::SnapshotPlacements(md, snapshot, 0);
  snapshot.push_back(snapshot.front());
  snapshot.back().Name = "Y";
  t.SetRecNo(1);
  ASSERT_TRUE(formulas::WriteGeneratedRecord(md, Item("1"), settings, &snapshot));
  t.SetRecNo(1);
  p.Refresh();
  // Two entries overwrite A and B, the first surplus placement goes; the switches are off.
  ASSERT_EQ(p.RecordCount(), 2);
  p.First();
  EXPECT_EQ(p.AsString(p.FieldNo("Name")), "Z");
  EXPECT_EQ(p.AsInteger(p.FieldNo("Num")), 9);
  EXPECT_FALSE(p.AsBoolean(p.FieldNo("ifgetS")));
  p.Next();
  EXPECT_EQ(p.AsString(p.FieldNo("Name")), "Y");
}

class CatalogueTest : public DataFixture {
protected:
  CatalogueTest() { openings::InstallCatalogueHooks(md); }
  // A type appended and stored as the window stores it.
  std::string AddType(std::optional<std::string> name = std::nullopt) {
    Table& w = md.DataWindows;
    w.Append();
    if (name) {
      try {
        w.SetAsString(w.FieldNo("Name"), *name);
      } catch (const data::Abort&) {
      }
    }
    openings::ComputeOpeningDims(md, {}, {}, false);
    openings::SyncOpeningCache(md);
    w.Post();
    return w.AsString(w.FieldNo("Name"));
  }
};

TEST_F(CatalogueTest, NamesTypesInSeriesAndReplacesADuplicateOnce) {
  EXPECT_EQ(AddType(), "M1");
  EXPECT_EQ(AddType(), "M2");
  EXPECT_EQ(AddType("C7"), "C7");
  EXPECT_EQ(AddType(), "C8");
  // M1 again: the next free name of its series, with the message once.
  EXPECT_EQ(AddType("M1"), "M3");
  EXPECT_EQ(AddType("M2"), "M4");
  EXPECT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].Text, "\"M1\"" + G("已经存在，不能重复命名！"));
}

TEST_F(CatalogueTest, RenamingMovesThePlacementsAndDeletingRemovesThemEverywhere) {
  AddType();  // M1
  AddType();  // M2
  Table& t = Records();
  Table& w = md.DataWindows;
  Table& p = md.DataSetWin;
  t.SetRecNo(1);
  Place("M1", 1, 0);
  Place("M2", 1, 0);
  t.SetRecNo(3);
  Place("M1", 2, 1);

  w.First();
  w.Edit();
  w.SetAsString(w.FieldNo("Name"), "MX");
  openings::SyncOpeningCache(md);
  w.Post();
  t.SetRecNo(3);
  p.Refresh();
  EXPECT_EQ(p.AsString(p.FieldNo("Name")), "MX");
  EXPECT_EQ(md.WinList[0].Name, "MX");

  w.First();
  w.Delete();
  for (int rec : {1, 3}) {
    t.SetRecNo(rec);
    p.Refresh();
    for (p.First(); !p.Eof(); p.Next()) EXPECT_NE(p.AsString(p.FieldNo("Name")), "MX") << rec;
  }
  t.SetRecNo(1);
  p.Refresh();
  EXPECT_EQ(p.RecordCount(), 1);
  ASSERT_EQ(md.WinList.size(), 1u);
  EXPECT_EQ(md.WinList[0].Name, "M2");
}

}  // namespace
}  // namespace takeoff::testing
