// The data-file export for the budgeting program: the file byte for byte in each
// output format, the codes that lose a leading Chinese character, an empty summary,
// the progress window, the save dialog, and failures that leave the target as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/project_state.h"
#include "results/export_data_file.h"
#include "results/sum_module.h"
#include "support/data_fixture.h"
#include "support/files.h"
#include "text/paths.h"
#include "tree/project_tree.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;

// Root 工程 with the floor 一层 (count 2) holding the component 柱 (count 3), the floor 二层
// and the empty floor 三层.
class DataFileExportTest : public DataFixture {
protected:
  DataFileExportTest() {
    KeepOnlyRoot();  // the fixture's component and its records leave the walk
    AddNode(2, 0, 1, G("一层"));
    SetNum(2, 2);
    AddNode(3, 2, 4, G("柱"));
    SetNum(3, 3);
    AddNode(4, 0, 1, G("二层"));
    SetNum(4, 1);
    AddNode(5, 0, 1, G("三层"));
    Record(3, "1-2", G("柱"), "m3", "1.5");
    Record(4, "1-2", G("柱"), "m3", "3*2");
    Record(4, G("补5"), G("砌墙"), "m2", "2/4");
    Rebuild();
  }

  void Rebuild() {
    tree.ResetTree();
    tree.BuildTreeFromTable(*tree.Root());
  }



  bool Export(int format, int node, const fs::path& file) {
    return results::ExportDataFile(format, sum, *tree.FindKey(node), host, text::SystemText(file));
  }

  data::ProjectState state;
  tree::ProjectTree tree{md, state};
  results::TSumModule sum{md};
  TempFolder out{"takeoff-export-"};
};

TEST_F(DataFileExportTest, WritesOneLinePerTotalRowOfTheChosenFormat) {
  struct Case {
    int Format;
    std::string Bytes;
    std::vector<int> Progress;  // the bar per row, then the window closes (-1)
  } cases[] = {
      {results::kFormatByItem, "1-2\t15\r\n5\t0.5\r\n", {50, 100, -1}},
      // Per item and direct child: 1-2 once under 一层, once under 二层.
      {results::kFormatByChild, "1-2\t9\r\n1-2\t6\r\n5\t0.5\r\n", {33, 66, 100, -1}},
      {results::kFormatByNode, "1-2\t9\r\n1-2\t6\r\n5\t0.5\r\n", {33, 66, 100, -1}},
  };
  const fs::path file = out.Path / "out.dat";
  WriteAll(file, "an older file, replaced");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    host.Messages.clear();
    host.Progress.clear();
    ASSERT_TRUE(Export(c.Format, 0, file));
    EXPECT_EQ(ReadAll(file), c.Bytes);
    EXPECT_EQ(Listing(out.Path), std::set<std::string>{"out.dat"});
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].Text, G("汇总表数据已经导出到“") + text::SystemText(file) + G("”！"));
    // After the build's own bar.
    ASSERT_GE(host.Progress.size(), c.Progress.size());
    std::vector<int> tail;
    for (std::size_t i = host.Progress.size() - c.Progress.size(); i < host.Progress.size(); ++i)
      tail.push_back(host.Progress[i].Percent.value_or(-1));
    EXPECT_EQ(tail, c.Progress);
    EXPECT_FALSE(host.ProgressShown());
  }
}

TEST_F(DataFileExportTest, ACodeLosesALeadingChineseCharacterOnly) {
  struct Case {
    std::string Code, Written;
  } cases[] = {
      {"5", "5"},  // one byte
      {G("补5"), "5"},
      {G("补12-3"), "12-3"},
      {G("补"), ""},
      {"A" + G("补"), "A" + G("补")},
      {"", ""},  // an empty code with a name counts
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int key = 10 + static_cast<int>(i);
    AddNode(key, 0, 1, "n" + std::to_string(i));
    Record(key, cases[i].Code, "item", "m", "1");
  }
  Rebuild();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Code);
    const fs::path file = out.Path / ("code" + std::to_string(i) + ".dat");
    ASSERT_TRUE(Export(results::kFormatByItem, 10 + static_cast<int>(i), file));
    EXPECT_EQ(ReadAll(file), cases[i].Written + "\t1\r\n");
  }
}

TEST_F(DataFileExportTest, AnEmptySummaryWritesAnEmptyFile) {
  const fs::path file = out.Path / "empty.dat";
  WriteAll(file, "old");
  host.Progress.clear();
  ASSERT_TRUE(Export(results::kFormatByItem, 5, file));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(ReadAll(file), "");
  EXPECT_EQ(host.Messages.size(), 1u);
}

TEST_F(DataFileExportTest, AWriteFailureShowsTheSystemsErrorAndLeavesTheTargetAsItWas) {
  fs::create_directory(out.Path / "dir.dat");
  struct Case {
    fs::path Target;
    int Error;
  } cases[] = {
      {out.Path / "dir.dat", EISDIR},
      {out.Path / "missing" / "a.dat", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Target.string());
    host.Messages.clear();
    EXPECT_FALSE(Export(results::kFormatByItem, 0, c.Target));
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].Text,
              "Cannot create file \"" + text::SystemText(c.Target) + "\". " + std::strerror(c.Error));
    EXPECT_EQ(host.Messages[0].Icon, platform::MsgIcon::Error);
    EXPECT_FALSE(host.ProgressShown());
    EXPECT_EQ(Listing(out.Path), std::set<std::string>{"dir.dat"});
    EXPECT_TRUE(fs::is_empty(out.Path / "dir.dat"));
  }
}

TEST(DataFilePath, TheSaveDialogProposesADataFileAndAddsItsExtension) {
  struct Case {
    std::optional<std::string> Answer, Path;
  } cases[] = {
      {"out", "out.dat"},
      {"a.b/out", "a.b/out.dat"},
      {"out.txt", "out.txt"},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.AnswerFileDialog(c.Answer);
    EXPECT_EQ(results::AskDataFilePath(host), c.Path);
    ASSERT_EQ(host.FileDialogs.size(), 1u);
    EXPECT_EQ(host.FileDialogs[0].Filter, "*.dat|*.dat");
    EXPECT_EQ(host.FileDialogs[0].DefaultName, text::Gbk("New白桦预算.dat"));
  }
}

}  // namespace
}  // namespace takeoff::testing
