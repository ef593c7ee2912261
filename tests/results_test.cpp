// The quantity summary's node walk: multipliers, paths and header texts over the
// project tree, missing nodes, and the sort key of quota codes.
#include "results/sum_nodes.h"
#include "support/data_fixture.h"
#include "tree/project_tree.h"
#include "data/project_state.h"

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
    md.CDataSet1.First();
    while (!md.CDataSet1.IsEmpty() && md.CDataSet1.RecordCount() > 1) {
      md.CDataSet1.Last();
      md.CDataSet1.Delete();
    }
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
  void SetNum(int key, int num) {
    Table& n = md.CDataSet1;
    ASSERT_TRUE(n.Locate("Key", std::to_string(key)));
    n.Edit();
    n.SetAsInteger(n.FieldNo("Num"), num);
    n.Post();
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

}  // namespace
}  // namespace takeoff::testing
