// The quantity summary: the node walk (multipliers, paths, header texts, missing
// nodes), the sort key of quota codes, the detail and total tables, the shown
// formulas, and the totals against their step-by-step definition on random projects.
#include <map>
#include <random>

#include "data/project_state.h"
#include "results/detail_formula.h"
#include "results/sum_module.h"
#include "results/sum_nodes.h"
#include "support/data_fixture.h"
#include "tree/project_tree.h"

namespace takeoff::testing {
namespace {

TEST(SortKey, PadsEachSegmentToFourteenCharacters) {
  using text::Gbk;
  const std::string z13(13, '0');
  struct Case {
    std::string Code, Key;
  } cases[] = {
      {"1-23", z13 + "1" + "000000000000" + "23"},
      {Gbk("12-5换"), "000000000000" "12" + z13 + "5"},
      {"", z13},
      {"A-", z13 + "A" + z13},
      {"123456789012345", "23456789012345"},  // only the last 14 remain
      {Gbk("补1"), Gbk("00000000000补1")},  // 14 bytes; double-byte bytes go only at the end
  };
  for (const Case& c : cases) EXPECT_EQ(results::MakeSortKey(c.Code), c.Key) << c.Code;
  // Numeric segment order, not text order.
  EXPECT_LT(results::MakeSortKey("1-2"), results::MakeSortKey("1-10"));
  EXPECT_LT(results::MakeSortKey("1-10"), results::MakeSortKey("2-1"));
}

// Root, a floor 一层 (Num 2) with a component 柱 (Num 3), and a first-level A with B below.
class SumNodesTest : public DataFixture {
protected:
  SumNodesTest() {
    KeepOnlyRoot();
    AddNode(2, 0, 1, G("一层"));
    SetNum(2, 2);
    AddNode(3, 2, 4, G("柱"));
    SetNum(3, 3);
    AddNode(4, 0, 1, "A");
    SetNum(4, 1);
    AddNode(5, 4, 2, "B");
    SetNum(5, 5);
    state.Properties[0] = G("工程");
    tree.ResetTree();
    tree.BuildTreeFromTable(*tree.Root());
  }
  tree::TreeItem& Item(int key) { return *tree.FindKey(key); }

  data::ProjectState state;
  tree::ProjectTree tree{md, state};
  std::vector<results::ARecord> nodes;
  results::SumHeader header;
};

TEST_F(SumNodesTest, MultipliesTheCountsBelowTheSummedNode) {
  results::CollectNodes(md.CDataSet1, *tree.Root(), nodes, header);
  ASSERT_GE(nodes.size(), 5u);
  auto find = [&](const std::string& key) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].NodeKey == key) return i;
    return nodes.size();
  };
  EXPECT_EQ(nodes[0].NodeKey, "0");
  EXPECT_EQ(nodes[0].Path, "");
  const std::size_t floor = find("2"), column = find("3"), b = find("5");
  ASSERT_LT(column, nodes.size());
  EXPECT_EQ(column, floor + 1);  // pre-order
  EXPECT_EQ(nodes[column].Multiplier, 6);
  EXPECT_EQ(nodes[column].Path, G("一层→柱"));
  EXPECT_EQ(nodes[b].Path, "A" + G("→") + "B");
  EXPECT_EQ(nodes[b].Multiplier, 5);
  EXPECT_EQ(header.NodeName, G("工程"));
  EXPECT_EQ(header.path, "");
  EXPECT_EQ(header.NodeCont, "");
}

TEST_F(SumNodesTest, ASummedComponentHasItsOwnEntryAndTheHeaderOfItsAncestors) {
  results::CollectNodes(md.CDataSet1, Item(3), nodes, header);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].Multiplier, 1);
  EXPECT_EQ(nodes[0].Path, G("☆"));
  EXPECT_EQ(header.NodeName, G("柱"));
  EXPECT_EQ(header.NodeCont, G("×2×3"));
  EXPECT_EQ(header.path, G("→一层→柱"));

  // Below a summed floor the paths begin with the star.
  nodes.clear();
  results::CollectNodes(md.CDataSet1, Item(2), nodes, header);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].Path, G("☆→柱"));
  EXPECT_EQ(nodes[1].Multiplier, 3);
}

TEST_F(SumNodesTest, MissingNodesAreLeftOutWithTheirSubtree) {
  results::CollectNodes(md.CDataSet1, Item(3), nodes, header);
  // The floor's row goes: summing it leaves the list and the header as they were.
  ASSERT_TRUE(md.CDataSet1.Locate("Key", "2"));
  md.CDataSet1.Hooks.BeforeDelete = nullptr;
  md.CDataSet1.Delete();
  nodes.clear();
  results::CollectNodes(md.CDataSet1, Item(2), nodes, header);
  EXPECT_TRUE(nodes.empty());
  EXPECT_EQ(header.NodeName, G("柱"));
  // Summing the root skips the floor and its component.
  results::CollectNodes(md.CDataSet1, *tree.Root(), nodes, header);
  for (const results::ARecord& e : nodes) EXPECT_TRUE(e.NodeKey != "2" && e.NodeKey != "3") << e.NodeKey;
}


// --- The tables -------------------------------------------------------------

// The rows of a table in its ordering, each field name to its exact text.
std::vector<std::map<std::string, std::string>> Rows(Table& t) {
  std::vector<std::map<std::string, std::string>> out;
  for (t.First(); !t.Eof(); t.Next()) {
    std::map<std::string, std::string> row;
    for (int f = 0; f < t.FieldCount(); ++f) row[t.FieldDefs()[static_cast<std::size_t>(f)].Name] = t.ExactText(f);
    out.push_back(row);
  }
  return out;
}

// The same tree with records: 柱 holds one record of quantity 1.5.
class SumModuleTest : public SumNodesTest {
protected:
  SumModuleTest() { Record(3, "1-1", G("柱"), "m3", "1.5"); }


  void Sum(tree::TreeItem& node) {
    sum.ClearNodes();
    sum.CollectNodes(node);
    sum.BuildDetails(false, false);
    sum.BuildTotals();
  }

  results::TSumModule sum{md};
};

TEST_F(SumModuleTest, TheRootMultipliesTheCountsOfFloorAndComponent) {
  Sum(*tree.Root());
  const auto details = Rows(sum.SumDataSet);
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].at("Num"), "6");
  EXPECT_EQ(details[0].at("Val"), "9.0000");
  EXPECT_EQ(details[0].at("Pth"), G("一层→柱"));
  EXPECT_EQ(details[0].at("Child"), G("一层"));
  EXPECT_EQ(details[0].at("ChildId"), "1");
  EXPECT_EQ(details[0].at("Sort"), std::string(13, '0') + "1" + std::string(13, '0') + "1");
  const auto totals = Rows(sum.TotalDataSet);
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0].at("Val"), "9.0000");
  EXPECT_EQ(totals[0].at("Child"), G("一层"));
}

TEST_F(SumModuleTest, TheSummedComponentCountsItsOwnRecordsOnce) {
  Sum(Item(3));
  const auto details = Rows(sum.SumDataSet);
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].at("Num"), "1");
  EXPECT_EQ(details[0].at("Val"), "1.5000");
  EXPECT_EQ(details[0].at("Pth"), G("☆"));
  EXPECT_EQ(details[0].at("Child"), G("☆"));
  EXPECT_EQ(details[0].at("ChildId"), "0");
  EXPECT_EQ(sum.Header.NodeCont, G("×2×3"));
  EXPECT_EQ(sum.Header.path, G("→一层→柱"));
}

TEST_F(SumModuleTest, RecordsBelowADirectChildTakeItsPathAndPosition) {
  Record(5, "2-1", G("砖墙"), "m3", "2");
  sum.SumDataSet.SetIndexFields({});  // walk order
  Sum(*tree.Root());
  const auto details = Rows(sum.SumDataSet);
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[1].at("Child"), "A");
  EXPECT_EQ(details[1].at("ChildId"), "3");  // root, 一层, 柱, A, B
  EXPECT_EQ(details[1].at("Pth"), "A" + G("→") + "B");
  EXPECT_EQ(details[1].at("Val"), "10.0000");
}

TEST_F(SumModuleTest, GroupingByChildSplitsAnItemPerChild) {
  Record(5, "1-1", G("柱"), "m3", "1");
  Sum(*tree.Root());
  auto totals = Rows(sum.TotalDataSet);
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0].at("Val"), "14.0000");  // 1.5 x 6 + 1 x 5
  EXPECT_EQ(totals[0].at("Child"), G("一层"));  // the child the item first occurred in

  sum.SetOutputFormat(results::kFormatByChild);
  sum.BuildTotals();
  totals = Rows(sum.TotalDataSet);
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(totals[0].at("Child"), G("一层"));
  EXPECT_EQ(totals[0].at("Val"), "9.0000");
  EXPECT_EQ(totals[1].at("Child"), "A");
  EXPECT_EQ(totals[1].at("Val"), "5.0000");
  // A different unit or a different letter case is another item.
  Record(5, "1-1", G("柱"), "M3", "1");
  sum.GroupByChild = false;
  sum.BuildTotals();
  EXPECT_EQ(sum.TotalDataSet.RecordCount(), 2);
}

TEST_F(SumModuleTest, ItemsSortByTheirNumericCodeSegments) {
  Record(3, "2-1", "c", "m", "1");
  Record(3, "1-10", "b", "m", "1");
  Record(3, "1-2", "a", "m", "1");
  Record(3, "", G("无编号"), "m", "1");  // an empty code counts and sorts first
  Record(3, "", "", "m", "100");        // empty code and name: in neither table
  Sum(Item(3));
  std::vector<std::string> codes, sorts;
  for (const auto& row : Rows(sum.TotalDataSet)) codes.push_back(row.at("DM")), sorts.push_back(row.at("Sort"));
  EXPECT_EQ(codes, (std::vector<std::string>{"", "1-1", "1-2", "1-10", "2-1"}));
  EXPECT_EQ(sorts[0], std::string(13, '0'));
  EXPECT_EQ(sum.SumDataSet.RecordCount(), 5);
}

TEST_F(SumModuleTest, AMissingSummedNodeEmptiesBothTablesAndKeepsTheHeader) {
  Sum(Item(3));
  ASSERT_TRUE(md.CDataSet1.Locate("Key", "4"));
  md.CDataSet1.Hooks.BeforeDelete = nullptr;
  md.CDataSet1.Delete();
  Sum(Item(4));
  EXPECT_TRUE(sum.SumNodes.empty());
  EXPECT_EQ(sum.SumDataSet.RecordCount(), 0);
  EXPECT_EQ(sum.TotalDataSet.RecordCount(), 0);
  EXPECT_EQ(sum.Header.NodeName, G("柱"));
}

TEST_F(SumModuleTest, TheProgressWindowFollowsTheEntriesAndClosesAlsoOnAnError) {
  host.Progress.clear();
  Sum(*tree.Root());
  ASSERT_FALSE(host.Progress.empty());
  EXPECT_EQ(host.Progress.front().Percent, 0);
  EXPECT_FALSE(host.Progress.back().Percent.has_value());

  // A count that takes a quantity beyond the decimal's range stops the build with
  // the range message; the rows built before stay.
  SetNum(5, 2000000000);
  Record(5, "9-9", "huge", "m", "900000000");
  host.Progress.clear();
  sum.ClearNodes();
  sum.CollectNodes(*tree.Root());
  EXPECT_THROW(sum.BuildDetails(false, false), data::TableError);
  ASSERT_FALSE(host.Progress.empty());
  EXPECT_FALSE(host.Progress.back().Percent.has_value());
  EXPECT_EQ(sum.SumDataSet.RecordCount(), 1);
  EXPECT_THROW(sum.BuildTotals(), data::TableError);
}

TEST_F(SumModuleTest, FormulasShowSignsAndLabelledValues) {
  AddVariable(G("层高"), "3");
  md.WinList.push_back({"M1", 2.1, 2.1, 1, 1, 6.2});
  struct Case {
    std::string Formula;
    bool Expand, Signs;
    std::string Shown;
  } cases[] = {
      {G("$[层高]*2"), true, true, G("[层高]3×2")},
      {G("$[层高]*2"), false, true, G("$[层高]×2")},
      {G("$[层高]*2"), true, false, G("[层高]3*2")},
      {"(1+2)/4-&[M1_S]*2", true, true, G("(1+2)÷4-[M1面积]2.1×2")},
      {"&[M1_H]+&[M1_W1]+&[M1_W2]+&[M1_L]+&[m1_S]", true, false,
       G("[M1洞高]2.1+[M1洞底宽]1+[M1洞顶宽]1+[M1侧边长]6.2+&[m1_S]")},  // exact case only
      {G("$[层高]+$[层高]+$[无]"), true, false, G("[层高]3+[层高]3+$[无]")},
      {"1*2", false, false, "1*2"},
  };
  for (const Case& c : cases) {
    const results::DetailFormula shown(md.ValList, md.WinList, c.Expand, c.Signs);
    std::string buffer;
    EXPECT_EQ(std::string(shown.Show(c.Formula, buffer)), c.Shown) << c.Formula;
  }
  // The detail row takes the shown formula; the quantity still reads the variable.
  Record(3, "1-3", "x", "m", G("$[层高]*2"));
  sum.SumDataSet.SetIndexFields({});
  sum.ClearNodes();
  sum.CollectNodes(Item(3));
  sum.BuildDetails(true, true);
  const auto details = Rows(sum.SumDataSet);
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[1].at("BDS"), G("[层高]3×2"));
  EXPECT_EQ(details[1].at("Val"), "6.0000");
}

TEST_F(SumModuleTest, AnnotationsAndLongTextsAreCutToTheirFields) {
  Record(3, "1-4", std::string(300, 'n'), "m", "1");
  Table& t = md.dataCDataset;
  t.Edit();
  t.SetAsString(R("BDSZS"), G("注释"));
  for (const char* axis : {"AX1", "AX2", "AX3", "AX4"}) t.SetAsString(R(axis), "");
  t.Post();
  Sum(Item(3));
  const auto rows = Rows(sum.SumDataSet);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("Name").size(), 256u);
  EXPECT_EQ(rows[1].at("MemStr"), G(":{注释}"));
  EXPECT_EQ(rows[0].at("MemStr"), G(":{纵轴-纵轴|横轴-横轴}"));  // the axes a new record starts with
}

// --- Random projects ------------------------------------------------------------

// Random trees four levels deep with counts, records with codes (some with a type
// mark), names, units and formulas; the totals are checked against the detail rows
// and against the step-by-step definition: a scan for the row, its value stored
// after each addition.
class RandomProjectTest : public DataFixture {
protected:
  void Build(std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string codes[] = {"1-1", "1-2", "1-10", "2-1", G("3-4换"), G("补1"), "", "a-1"};
    const std::string names[] = {G("挖土方"), G("砖墙"), "it's", "", "Beam"};
    const std::string units[] = {"m3", "m2", "M3", "t"};
    int key = 1;  // node 1 and its records are the fixture's
    std::vector<std::pair<int, int>> parents = {{0, 0}};  // (key, level)
    const int nodes = 4 + pick(25);
    for (int i = 0; i < nodes; ++i) {
      const auto [parent, level] = parents[static_cast<std::size_t>(pick(static_cast<int>(parents.size())))];
      ++key;
      AddNode(key, parent, level + 1, "n" + std::to_string(key));
      Table& n = md.CDataSet1;
      n.Edit();
      n.SetAsInteger(n.FieldNo("Num"), 1 + pick(4));
      n.Post();
      if (level + 1 < 4) parents.push_back({key, level + 1});
      SelectNode(key);
      for (int r = pick(6); r > 0; --r) {
        Table& t = md.dataCDataset;
        t.Append();
        md.QuietFieldHooks = true;
        t.SetAsString(R("DM"), codes[pick(8)]);
        md.QuietFieldHooks = false;
        t.SetAsString(R("Name"), names[pick(5)]);
        t.SetAsString(R("DW"), units[pick(4)]);
        t.SetAsString(R("BDS"), std::to_string(pick(2000) - 300) + "/" + std::to_string(1 + pick(7)));
        t.Post();
      }
    }
    state.Properties[0] = "root";
    tree.ResetTree();
    tree.BuildTreeFromTable(*tree.Root());
  }

  // Totals by the definition, read from the detail rows in walk order.
  static std::vector<std::string> StepByStep(Table& details, bool byChild) {
    Table naive("naive");
    naive.SetFieldDefs(results::TotalFields());
    naive.CreateDataSet();
    const int dm = details.FieldNo("DM"), name = details.FieldNo("Name"), dw = details.FieldNo("DW"),
              val = details.FieldNo("Val"), childId = details.FieldNo("ChildId");
    for (details.First(); !details.Eof(); details.Next()) {
      bool found = false;
      for (naive.First(); !naive.Eof(); naive.Next()) {
        if (naive.AsString(0) == details.AsString(dm) && naive.AsString(1) == details.AsString(name) &&
            naive.AsString(2) == details.AsString(dw) &&
            (!byChild || naive.AsInteger(5) == details.AsInteger(childId))) {
          naive.Edit();
          naive.SetAsFloat(3, naive.AsFloat(3) + details.AsFloat(val));
          naive.Post();
          found = true;
          break;
        }
      }
      if (found) continue;
      naive.Append();
      naive.SetAsString(0, details.AsString(dm));
      naive.SetAsString(1, details.AsString(name));
      naive.SetAsString(2, details.AsString(dw));
      naive.SetAsFloat(3, details.AsFloat(val));
      naive.SetAsInteger(5, details.AsInteger(childId));
      naive.Post();
    }
    std::vector<std::string> out;
    for (naive.First(); !naive.Eof(); naive.Next())
      out.push_back(naive.AsString(0) + "|" + naive.AsString(1) + "|" + naive.AsString(2) + "|" +
                    naive.ExactText(3) + "|" + naive.AsString(5));
    return out;
  }
  static std::vector<std::string> Totals(Table& totals) {
    std::vector<std::string> out;
    for (totals.First(); !totals.Eof(); totals.Next())
      out.push_back(totals.AsString(0) + "|" + totals.AsString(1) + "|" + totals.AsString(2) + "|" +
                    totals.ExactText(3) + "|" + totals.AsString(5));
    return out;
  }

  data::ProjectState state;
  tree::ProjectTree tree{md, state};
};

TEST_F(RandomProjectTest, TotalsAgreeWithTheDetailsAndWithTheStepByStepDefinition) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Build(rng);
    results::TSumModule sum(md);
    sum.SumDataSet.SetIndexFields({});  // walk order
    sum.TotalDataSet.SetIndexFields({});
    sum.CollectNodes(*tree.Root());
    sum.BuildDetails(false, false);
    for (bool byChild : {false, true}) {
      sum.GroupByChild = byChild;
      sum.BuildTotals();
      EXPECT_EQ(Totals(sum.TotalDataSet), StepByStep(sum.SumDataSet, byChild));
    }
    // Rows built into an ordering stand as the table's own sort puts the walk order.
    for (int format : {results::kFormatByItem, results::kFormatByChild}) {
      sum.SetOutputFormat(format);
      const std::vector<std::string> order = sum.SumDataSet.IndexFields();
      sum.BuildDetails(false, false);
      const auto built = Rows(sum.SumDataSet);
      sum.SumDataSet.SetIndexFields({});
      sum.BuildDetails(false, false);
      sum.SumDataSet.SetIndexFields(order);
      EXPECT_EQ(built, Rows(sum.SumDataSet)) << format;
    }
    sum.SumDataSet.SetIndexFields({});
    sum.TotalDataSet.SetIndexFields({});
    // Grouped totals summed over the children equal the ungrouped ones.
    std::map<std::string, std::int64_t> grouped, plain;
    const int dm = 0, name = 1, dw = 2, val = 3;
    auto add = [&](std::map<std::string, std::int64_t>& to) {
      Table& t = sum.TotalDataSet;
      for (t.First(); !t.Eof(); t.Next())
        to[t.AsString(dm) + "|" + t.AsString(name) + "|" + t.AsString(dw)] += t.GetValue(val).Int();
    };
    add(grouped);
    sum.GroupByChild = false;
    sum.BuildTotals();
    add(plain);
    EXPECT_EQ(grouped, plain);
    // Every counted record of the project is below the root: start again for the next seed.
    md.NewProjectTables();
    md.CDataSet1.Close();
    md.CDataSet1.CreateDataSet();
    AddNode(0, -1, 0, "root");
  }
}

}  // namespace
}  // namespace takeoff::testing
