// The quota library in use: which files of Sysdek are listed, damaged files refused
// whole, the quota tree, the type marks and the code look-up, the supplementary items
// written back to the file, and the browser's search.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "data/project_tables.h"
#include "data/table.h"
#include "platform/temp_folder.h"
#include "quota/quota_file.h"
#include "quota/quota_library.h"
#include "quota/quota_tree.h"
#include "support/files.h"
#include "support/scripted_host.h"
#include "support/quota_print.h"
#include "text/gbk.h"
#include "text/paths.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;
using quota::QuotaEntry;
using quota::QuotaFile;
using quota::QuotaHeader;
using quota::QuotaLibrary;
using text::Gbk;

// Three chapters, the last one the supplementary chapter with one item of the user.
std::vector<QuotaEntry> Entries() {
  // Chapters 1 to 3 have parent 0. Item 1600000001 lies at the own-item base or above, so it
  // counts as the user's own. The price 0.00005 tests exponent formatting, and 巴立 is used for the
  // byte-boundary search case.
  return {
      {0, 1, "*1", Gbk("土石方工程"), "", 0},
      {1, 1001, "1-1", Gbk("人工挖土方"), "100m3", 1234.5},
      {1, 1002, "1-2", Gbk("混凝土垫层"), "m3", 300},
      {0, 2, "*2", Gbk("混凝土工程"), "", 0},
      {2, 1003, "4-1", Gbk("混凝土柱C30"), "10m3", 4000},
      {2, 1004, "4-2", Gbk("巴立"), "m3", 0.00005},
      {0, 3, Gbk("*补"), Gbk("补充定额"), "", 0},
      {3, 1600000001, "B-1", Gbk("自编子目"), "m2", 0},
  };
}

QuotaHeader Header(std::uint32_t lastOwn = 1600000001) {
  // LastItemId 5000 is where numbering of library items continues; AddSupplementary later gives
  // 5001.
  QuotaHeader h;
  h.LastItemId = 5000;
  h.LastOwnItemId = lastOwn;
  h.Kept = {0x01, 0x02};
  h.QuotaTypeMark = Gbk("土");
  return h;
}

std::string LibraryBytes(const std::vector<QuotaEntry>& entries, const QuotaHeader& header = Header()) {
  // The full container bytes: the header, then the encoded table image with its length filled in.
  return quota::EncodeQuotaFile(QuotaFile{header, quota::EncodeQuotaTable(entries)});
}

class QuotaLibraryTest : public ::testing::Test {
protected:
  // The table as the data module sets up dekDataSet.
  QuotaLibraryTest() {
    // The fields, index order and case-insensitive lookup match those of the application's
    // dekDataSet, so Load is tested against the same table setup.
    table.SetFieldDefs(data::QuotaFields());
    table.SetIndexFields(data::QuotaOrder());
    table.SetCaseInsensitive(true);
  }

  // Writes Sysdek/`name`.dek and returns its path as the system's text.
  std::string Write(const std::string& name, const std::string& bytes) {
    // Creates the Sysdek folder first; LibraryPath maps a library name to its .dek file inside it.
    fs::create_directories(folder.Path / quota::kLibraryFolder);
    const fs::path p = quota::LibraryPath(folder.Path, name);
    WriteAll(p, bytes);
    // The path is returned in the system's text encoding, the form that QuotaLibrary::Load takes.
    return text::SystemText(p);
  }
  std::string WriteLibrary(const std::string& name, const std::vector<QuotaEntry>& entries,
                           const QuotaHeader& header = Header()) {
    return Write(name, LibraryBytes(entries, header));
  }
  bool Load(const std::string& name, const std::vector<QuotaEntry>& entries, const QuotaHeader& header = Header()) {
    return lib.Load(WriteLibrary(name, entries, header), name);
  }
  // Returns the tree index of the node with this id, or -1 when no node has it.
  int NodeOf(std::int32_t id) const { return lib.Tree().IndexOfId(id); }

  platform::TempFolder folder;
  ScriptedHost host;
  data::Table table{"dekDataSet"};
  // lib takes table and host in its constructor, so it must stay declared after them to be built
  // after them.
  QuotaLibrary lib{table, host};
};

TEST_F(QuotaLibraryTest, ListsEntriesEndingInDekByTheirNameUpToTheFirstDot) {
  // The Sysdek folder does not exist yet, so the list is empty and nothing throws.
  EXPECT_TRUE(quota::ListQuotaLibraries(folder.Path).empty());  // no Sysdek at all

  const fs::path dir = folder.Path / quota::kLibraryFolder;
  fs::create_directories(dir);
  // Only names ending in lowercase ".dek" count; "x.DEK", "d.Dek", "c.dek.bak" and a bare "dek"
  // are left out.
  for (const char* file : {"b.dek", "a.b.dek", "x.DEK", "c.dek.bak", "d.Dek", "dek", "测试.dek"}) WriteAll(dir / file, "");

  // Each listed name stops at the first dot, so "a.b.dek" is listed as "a"; the list comes back
  // sorted.
  EXPECT_EQ(quota::ListQuotaLibraries(folder.Path), (std::vector<std::string>{"a", "b", Gbk("测试")}));
  // "a" stands for a.b.dek, which is not the file its name leads to.
  EXPECT_FALSE(fs::exists(quota::LibraryPath(folder.Path, "a")));
}

TEST_F(QuotaLibraryTest, ADamagedFileIsToldAndLeavesNoLibraryLoaded) {
  const std::string good = LibraryBytes(Entries());
  const auto withLength = [&](std::uint32_t n) {
    std::string b = good;
    // Overwrites the length field at header offset 12 with n, lowest byte first.
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(12 + i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return b;
  };
  // The true image length, so image + 1 claims exactly one byte more than the file holds.
  const auto image = static_cast<std::uint32_t>(good.size() - quota::kHeaderBytes);
  std::string badImage = good;
  // Keeps a valid header and length but replaces every image byte with 'x'.
  for (std::size_t i = quota::kHeaderBytes; i < badImage.size(); ++i) badImage[i] = 'x';
  // A container whose 40-byte image is all zeros, with a correct length field.
  const std::string zeros = quota::EncodeQuotaFile(QuotaFile{Header(), std::string(40, '\0')});

  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"shorter than the header", good.substr(0, 15)},
      {"truncated in the image", good.substr(0, good.size() / 2)},
      {"image length one past the end", withLength(image + 1)},
      {"negative image length", withLength(0xFFFFFFFFu)},
      {"image not a table", badImage},
      {"image of zeros", zeros},
      {"empty image", withLength(0).substr(0, quota::kHeaderBytes)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A good library is loaded first each time, so the test shows that a failed load also unloads
    // the previous library.
    ASSERT_TRUE(Load(Gbk("测试"), Entries()));
    // Cleared so that exactly one message can be counted for the damaged file.
    host.Messages.clear();
    EXPECT_FALSE(lib.Load(Write("bad", c.Bytes), "bad"));
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].Text, Gbk("定额库文件损坏，请重新安装该定额库！"));
    EXPECT_EQ(host.Messages[0].Caption, platform::MsgCaption::ErrorTip);
    EXPECT_EQ(host.Messages[0].Icon, platform::MsgIcon::Error);
    // After the failure, the library state, the table, the tree, the name, the look-up and the
    // quick lines must all be empty.
    EXPECT_FALSE(lib.Loaded());
    EXPECT_FALSE(table.Active());
    EXPECT_TRUE(lib.Tree().Empty());
    EXPECT_EQ(lib.Name(), "");
    EXPECT_FALSE(lib.LookUp("1-1", true));
    EXPECT_TRUE(lib.QuickLines("r").empty());
  }
}

TEST_F(QuotaLibraryTest, TheTreeShowsChaptersByNameAndItemsWithPriceAndUnitInIdOrder) {
  std::vector<QuotaEntry> shuffled = Entries();
  // Moves the user's item to the front and 1003 ahead of 1002, so the file order no longer matches
  // id order.
  std::swap(shuffled[0], shuffled[7]);
  std::swap(shuffled[2], shuffled[4]);
  ASSERT_TRUE(Load(Gbk("测试"), shuffled));
  EXPECT_EQ(lib.Name(), Gbk("测试"));
  const quota::QuotaTree& t = lib.Tree();
  // The root node plus one node for each of the eight entries.
  ASSERT_EQ(t.Size(), 9);
  EXPECT_EQ(t.Node(0).Id, 0);
  // The root has id 0 and shows the library name.
  EXPECT_EQ(t.Node(0).Text, Gbk("测试"));
  EXPECT_EQ(t.Kind(0), quota::QuotaNodeKind::Root);

  std::vector<std::int32_t> top;
  for (int c : t.Node(0).Children) top.push_back(t.Node(c).Id);
  EXPECT_EQ(top, (std::vector<std::int32_t>{1, 2, 3}));
  // LastTopLevel is the last chapter, which holds the supplementary items.
  EXPECT_EQ(t.LastTopLevel(), NodeOf(3));

  const struct {
    std::int32_t Id;
    const char* Text;
    quota::QuotaNodeKind Kind;
  } nodes[] = {
      {1, "土石方工程", quota::QuotaNodeKind::Branch},
      {1001, "1-1/人工挖土方[1234.5元/100m3]", quota::QuotaNodeKind::Leaf},
      {1002, "1-2/混凝土垫层[300元/m3]", quota::QuotaNodeKind::Leaf},
      {1004, "4-2/巴立[5E-5元/m3]", quota::QuotaNodeKind::Leaf},
      {3, "补充定额", quota::QuotaNodeKind::Branch},
      {1600000001, "B-1/自编子目[0元/m2]", quota::QuotaNodeKind::Leaf},
  };
  for (const auto& n : nodes) {
    SCOPED_TRACE(n.Id);
    const int i = NodeOf(n.Id);
    ASSERT_GE(i, 0);
    EXPECT_EQ(t.Node(i).Text, Gbk(n.Text));
    EXPECT_EQ(t.Kind(i), n.Kind);
  }
  // Chapter 2's children come out in id order even though 1003 was moved in the file.
  const std::vector<int>& second = t.Node(NodeOf(2)).Children;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(t.Node(second[0]).Id, 1003);
  EXPECT_EQ(t.Node(second[1]).Id, 1004);
}

// The tree as text: each node followed by its children in brackets.
std::string Shape(const quota::QuotaTree& t, int node) {
  std::string s = t.Node(node).Text;
  const std::vector<int>& children = t.Node(node).Children;
  for (std::size_t i = 0; i < children.size(); ++i) s += (i == 0 ? "(" : ",") + Shape(t, children[i]);
  return children.empty() ? s : s + ")";
}

TEST(QuotaTree, EntriesAboveTheLastParentIdGetNoChildrenAndParentCirclesEnd) {
  const std::vector<QuotaEntry> entries = {
      {0, 1, "*1", "one", "", 0},
      {1, 2, "*2", "two", "", 0},
      {2, 1, "*1b", "one again", "", 0},  // a second entry of id 1, below its own child
      {0, 99999999, "*9", "last parent", "", 0},
      {99999999, 1005, "9-1", "under the last parent", "m", 1},
      {0, 100000000, "*A", "too high", "", 0},
      {100000000, 1006, "A-1", "never shown", "m", 1},
      {7, 6, "6", "circle", "", 0},
      {6, 7, "7", "circle", "", 0},
      {8, 8, "8", "own parent", "", 0},
  };
  const quota::QuotaTree t = quota::BuildQuotaTree(entries, "lib");
  // Id 100000000 lies above the last id that can be a parent, 99999999, so item 1006 is dropped.
  // The second entry of id 1 hangs under "two". The 6/7 circle and the self-parented 8 never
  // appear.
  EXPECT_EQ(Shape(t, 0), Gbk("lib(one(two(one again)),last parent(9-1/under the last parent[1元/m]),too high)"));
  // Because nothing can attach below it, the high chapter is a leaf.
  EXPECT_EQ(t.Kind(t.IndexOfId(100000000)), quota::QuotaNodeKind::Leaf);
  EXPECT_EQ(t.Kind(t.IndexOfId(99999999)), quota::QuotaNodeKind::Branch);
}

TEST_F(QuotaLibraryTest, ADamagedLibraryWithParentsInACircleLoads) {
  // Ids 1 and 2 form a circle through a second entry of id 1, and item 1001 is its own parent.
  ASSERT_TRUE(Load("c", {{0, 1, "*1", "a", "", 0}, {1, 2, "*2", "b", "", 0}, {2, 1, "*3", "c", "", 0},
                         {1001, 1001, "1", "d", "", 0}}));
  // The circle is cut after the second "c", and item 1001, having no reachable parent, is left
  // out.
  EXPECT_EQ(Shape(lib.Tree(), 0), "c(a(b(c)))");
}

TEST_F(QuotaLibraryTest, CodesCarryTheLibrarysMarkOrTheOwnMarkWhenMarkingIsOn) {
  std::vector<QuotaEntry> entries = Entries();
  entries.push_back({3, 1599999999, "Z-9", "below", "m", 0});
  // Ids 1599999999 and 1600000000 sit just below and exactly at the own-item base.
  entries.push_back({3, 1600000000, "Z-0", "first own", "m", 0});
  ASSERT_TRUE(Load(Gbk("测试"), entries));
  const struct {
    const char* Code;
    bool Marks;
    const char* Stored;
  } cases[] = {
      {"1-1", true, "土1-1"}, {"B-1", true, "自B-1"}, {"Z-9", true, "土Z-9"},
      {"Z-0", true, "自Z-0"}, {"1-1", false, "1-1"},  {"B-1", false, "B-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Code) + (c.Marks ? " marked" : ""));
    const auto item = lib.LookUp(c.Code, c.Marks);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->StoredCode, Gbk(c.Stored));
  }
  const auto item = lib.LookUp("1-1", true);
  EXPECT_EQ(item->Name, Gbk("人工挖土方"));
  EXPECT_EQ(item->Unit, "100m3");

  // Found by the exact code only: letter case, a mark or a space make it another code.
  for (const char* code : {"b-1", "土1-1", " 1-1", "1-1 ", ""}) EXPECT_FALSE(lib.LookUp(Gbk(code), true)) << code;

  // A one-byte mark ends at its NUL.
  QuotaHeader h = Header();
  // The mark field holds "A" followed by a NUL, so the stored mark must be cut at the NUL.
  h.QuotaTypeMark = std::string("A\0", 2);
  ASSERT_TRUE(Load("one", Entries(), h));
  EXPECT_EQ(lib.MarkFor(1001, true), "A");
}

TEST_F(QuotaLibraryTest, SupplementaryItemsAreNumberedAndWrittenBackWithTheHeader) {
  // A library without items of the user and LastOwnItemId 0 in its header.
  std::vector<QuotaEntry> entries = Entries();
  entries.pop_back();
  const std::string path = WriteLibrary(Gbk("测试"), entries, Header(0));
  ASSERT_TRUE(lib.Load(path, Gbk("测试")));
  // A stored LastOwnItemId of 0 lies below the base, so it reads as the base.
  EXPECT_EQ(lib.Header().LastOwnItemId, 1600000000u);

  // A code beginning with an ASCII character: the next own id, and the record's code
  // with the own mark when marking is on.
  EXPECT_EQ(lib.AddSupplementary("B-2", Gbk("自编二"), "m", true), Gbk("自B-2"));
  // A marked code: the library's next id, the mark dropped, the record's code kept.
  EXPECT_EQ(lib.AddSupplementary(Gbk("土9-9"), Gbk("补九"), "m2", true), std::nullopt);
  // Takes own id 1600000002; with marking off nothing is returned.
  EXPECT_EQ(lib.AddSupplementary("B-3", Gbk("自编三"), "t", false), std::nullopt);

  QuotaFile file = quota::ReadQuotaFile(path);
  // The written header has both counters advanced and keeps the kept bytes and the mark.
  QuotaHeader header = Header(1600000002);
  header.LastItemId = 5001;
  EXPECT_EQ(file.Header, header);
  std::vector<QuotaEntry> written = quota::DecodeQuotaTable(file.Image);
  std::vector<QuotaEntry> want = entries;
  want.insert(want.end(), {{3, 5001, "9-9", Gbk("补九"), "m2", 0},
                           {3, 1600000001, "B-2", Gbk("自编二"), "m", 0},
                           {3, 1600000002, "B-3", Gbk("自编三"), "t", 0}});
  // The file's rows are expected in id order; the stable sort keeps the original order among equal
  // ids.
  std::stable_sort(want.begin(), want.end(), [](const QuotaEntry& a, const QuotaEntry& b) { return a.id < b.id; });
  EXPECT_EQ(written, want);
  // The mark comes from the id, so 9-9 gets 土 and B-3 gets 自, even though B-3 was added with
  // marking off.
  EXPECT_EQ(lib.LookUp("9-9", true)->StoredCode, Gbk("土9-9"));
  EXPECT_EQ(lib.LookUp("B-3", true)->StoredCode, Gbk("自B-3"));
  const int chapter = lib.Tree().LastTopLevel();
  EXPECT_EQ(lib.Tree().Node(chapter).Children.size(), 3u);

  // Only the items of the last chapter may be deleted.
  EXPECT_FALSE(lib.CanDeleteSupplementary(0));
  EXPECT_FALSE(lib.CanDeleteSupplementary(chapter));
  EXPECT_FALSE(lib.CanDeleteSupplementary(NodeOf(1001)));
  EXPECT_FALSE(lib.DeleteSupplementary(NodeOf(1001)));
  ASSERT_TRUE(lib.CanDeleteSupplementary(NodeOf(5001)));
  EXPECT_TRUE(lib.DeleteSupplementary(NodeOf(5001)));
  EXPECT_EQ(NodeOf(5001), -1);
  EXPECT_FALSE(lib.LookUp("9-9", true));
  // The deletion is written back at once, and the header counters are not lowered.
  file = quota::ReadQuotaFile(path);
  EXPECT_EQ(file.Header, header);
  std::erase_if(want, [](const QuotaEntry& e) { return e.id == 5001; });
  EXPECT_EQ(quota::DecodeQuotaTable(file.Image), want);

  // A tree of three nodes offers no deletion.
  ASSERT_TRUE(Load("small", {{0, 1, "*1", "a", "", 0}, {1, 1001, "1", "b", "", 0}}));
  EXPECT_FALSE(lib.CanDeleteSupplementary(NodeOf(1001)));
}

TEST_F(QuotaLibraryTest, TheSearchFindsTextAnywhereByWholeCharactersAndNeverAChapter) {
  const struct {
    const char* CodeFilter;
    const char* NameFilter;
    const char* Code;
    const char* Name;
    bool Passes;
  } cases[] = {
      {"", "混凝土", "1-2", "混凝土垫层", true},
      {"", "混凝土", "4-3", "C20混凝土", true},
      {"", "c30", "4-1", "混凝土柱C30", true},
      {"", "混凝土", "*2", "混凝土工程", false},
      {"", "", "*2", "混凝土工程", false},
      {"", "", "1-1", "人工挖土方", true},
      {"", "土", "4-2", "巴立", false},  // 巴立 holds the bytes of 土 across its two characters
      {"", "土", "1-1", "人工挖土方", true},
      {"1-", "", "1-2", "混凝土垫层", true},
      {"b-", "", "B-1", "自编子目", true},
      {"1-", "", "4-1", "1-", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.CodeFilter) + "|" + c.NameFilter + " on " + c.Code + " " + c.Name);
    lib.QuotaCodeFilter = Gbk(c.CodeFilter);
    lib.QuotaNameFilter = Gbk(c.NameFilter);
    EXPECT_EQ(lib.PassesSearch(Gbk(c.Code), Gbk(c.Name)), c.Passes);
  }
}

}  // namespace
}  // namespace takeoff::testing
