// takeoff-cli quota: libraries dumped as JSON and built from JSON or CSV price lists,
// refused lists, the quick search, damaged libraries, and the shipped sample library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/temp_folder.h"
#include "support/files.h"
#include "support/run_cli.h"
#include "text/gbk.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;

// The first line sets the type mark that the dump shows as QuotaTypeMark; rows with level 1 are
// chapters and rows with an empty level are items under the chapter before them, 2 chapters and 6
// items in all. The last name is quoted because it contains a comma.
const char* const kSmallList =
    "#mark,土\n"
    "level,code,name,unit,price\n"
    "1,1,土石方工程,,\n"
    ",1-1,人工挖土方 三类土 深度2m以内,100m3,2350.5\n"
    ",1-2,人工挖沟槽 三类土 深度2m以内,100m3,3552.5\n"
    ",1-20,回填土 夯填,100m3,1580\n"
    "1,4,混凝土及钢筋混凝土工程,,\n"
    ",4-1,混凝土垫层 C15,10m3,3950\n"
    ",4-12,现浇混凝土 矩形柱 C30,10m3,4982.5\n"
    ",4-13,\"混凝土台阶 C20, 商品混凝土\",10m2,1196\n";

// Only text ended by '\n' becomes a line, so trailing text without a newline is dropped and empty
// output gives no lines.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(out.substr(at, nl - at));
  return lines;
}

// The fixture's dir_ is initialised from folder_, so folder_ must stay declared before it.
class CliQuota : public ::testing::Test {
protected:
  // The library built from `csv` (UTF-8), its path.
  std::string Built(const std::string& csv, const std::string& name = "small") {
    const fs::path in = dir_ / (name + ".csv"), out = dir_ / (name + ".dek");
    WriteAll(in, csv);
    // The build's status is expected but not asserted, so callers still get the path and can
    // compare its bytes.
    const CliResult r = RunCli({"quota", "build", in.string(), out.string()});
    EXPECT_EQ(r.Status, 0) << r.Err;
    return out.string();
  }

  const platform::TempFolder folder_{"takeoff-cli-quota-"};
  const fs::path dir_ = folder_.Path;
};

TEST_F(CliQuota, DumpAndBuildRoundTrip) {
  const std::string dek = Built(kSmallList);
  const CliResult dump = RunCli({"quota", "dump", dek});
  ASSERT_EQ(dump.Status, 0) << dump.Err;
  EXPECT_EQ(dump.Err, "");
  const auto doc = nlohmann::ordered_json::parse(dump.Out);
  // Item ids start at 1000 (item 1-1 has id 1000), so the six items of kSmallList end at 1005.
  EXPECT_EQ(doc["LastItemId"], 1005);
  EXPECT_EQ(doc["LastOwnItemId"], 1600000000u);
  EXPECT_EQ(doc["kept"], "0000");
  EXPECT_EQ(doc["QuotaTypeMark"], "土");
  // Nine entries: 2 chapters, 6 items and a 补充定额 entry that the build adds although the CSV never
  // names it.
  ASSERT_EQ(doc["items"].size(), 9u);
  EXPECT_EQ(doc["items"][1], nlohmann::ordered_json::parse(R"({"parent":1,"id":1000,"deNumber":"1-1",
            "fxname":"人工挖土方 三类土 深度2m以内","danw":"100m3","danj":2350.5})"));
  EXPECT_EQ(doc["items"][8]["fxname"], "补充定额");

  // The dump builds the same bytes, also named without an extension (told by its content).
  WriteAll(dir_ / "dump.json", dump.Out);
  WriteAll(dir_ / "dump", dump.Out);
  // The same dump text is built under both names, and both must give the bytes of the library
  // built from the CSV.
  for (const char* in : {"dump.json", "dump"}) {
    const fs::path again = dir_ / (std::string(in) + ".dek");
    const CliResult build = RunCli({"quota", "build", (dir_ / in).string(), again.string()});
    ASSERT_EQ(build.Status, 0) << build.Err;
    EXPECT_EQ(ReadAll(again), ReadAll(dek)) << in;
  }

  // Header bytes a dump carries are written back as they were.
  std::string edited = dump.Out;
  // 13 is the length of "\"kept\":\"0000\"", so exactly that key and value are replaced.
  edited.replace(edited.find("\"kept\":\"0000\""), 13, "\"kept\":\"a1b2\"");
  WriteAll(dir_ / "edited.json", edited);
  ASSERT_EQ(RunCli({"quota", "build", (dir_ / "edited.json").string(), (dir_ / "edited.dek").string()}).Status, 0);
  // The four hex digits of kept become the two bytes at offset 8, followed by the GBK bytes of the
  // mark 土.
  EXPECT_EQ(ReadAll(dir_ / "edited.dek").substr(8, 4), "\xA1\xB2" + text::Gbk("土"));
  EXPECT_EQ(RunCli({"quota", "dump", (dir_ / "edited.dek").string()}).Out, edited);
}

TEST_F(CliQuota, CsvInEitherEncodingBuildsTheSameLibrary) {
  const std::string dek = Built(kSmallList, "utf8");
  const std::string bytes = ReadAll(dek);
  // Guards the comparison below from passing on two empty files.
  ASSERT_FALSE(bytes.empty());
  for (const auto& [name, csv] : {std::pair<const char*, std::string>{"gbk", text::Gbk(kSmallList)},
                                  {"bom", "\xEF\xBB\xBF" + std::string(kSmallList)}}) {
    EXPECT_EQ(ReadAll(Built(csv, name)), bytes) << name;
  }
}

TEST_F(CliQuota, RefusedRowsAreListedAndNothingIsWritten) {
  const fs::path in = dir_ / "bad.csv", out = dir_ / "out.dek";
  WriteAll(in,
           "level,code,name,unit,price\n"
           ",1-0,项目在章节之前,m3,1\n"
           "1,1,土石方工程,,\n"
           ",1-1,人工挖土方,100m3,二千\n"
           ",1-2,名称太长名称太长名称太长名称太长名称太长名称太长名称太长"
           "名称太长名称太长名称太长名称太长名称太长名称太长,m,1\n"
           ",1-3,单位太长,立方米立方米,1\n"
           ",1234567890123,编号太长,m,1\n"
           ",1-4,不能编码的字😀,m,1\n"
           "2,,人工土石方,,\n"
           "4,,跳级,,\n");
  // The output already exists so the test can show that a refused build leaves it as it was.
  WriteAll(out, "the old library");
  const CliResult r = RunCli({"quota", "build", in.string(), out.string()});
  EXPECT_EQ(r.Status, 1);
  // Errors go to standard error only: one line per refused row, then a count of 7.
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(Lines(r.Err), (std::vector<std::string>{
                              "error: 第2行：项目前面没有章节",
                              "error: 第4行：单价“二千”不是数值",
                              "error: 第5行：名称超过96个字节",
                              "error: 第6行：单位“立方米立方米”超过10个字节",
                              "error: 第7行：编号“1234567890123”超过12个字节",
                              "error: 第8行：名称含有代码页936无法表示的字符 U+1F600",
                              "error: 第10行：层级从2跳到4，缺少层级3的章节",
                              "error: 共7处错误，没有写入定额库",
                          }));
  EXPECT_EQ(ReadAll(out), "the old library");
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_TRUE(e.path() == in || e.path() == out) << e.path();  // no file left beside it

  // A refused JSON document names its items.
  WriteAll(dir_ / "bad.json",
           R"({"items":[{"parent":0,"id":1,"deNumber":"1234567890123","fxname":"a","danw":"","danj":0}]})");
  const CliResult j = RunCli({"quota", "build", (dir_ / "bad.json").string(), out.string()});
  EXPECT_EQ(j.Status, 1);
  EXPECT_EQ(Lines(j.Err), (std::vector<std::string>{"error: 第1项：编号“1234567890123”超过12个字节",
                                                     "error: 共1处错误，没有写入定额库"}));
  EXPECT_EQ(ReadAll(out), "the old library");
}

TEST_F(CliQuota, SearchListsTheQuickListLines) {
  const std::string dek = Built(kSmallList);
  const struct {
    const char* Pattern;
    std::vector<std::string> Lines;
  } cases[] = {
      {"1-2", {"1-2/人工挖沟槽 三类土 深度2m以内[3552.5元/100m3]", "1-20/回填土 夯填[1580元/100m3]"}},
      {"HNT", {"4-1/混凝土垫层 C15[3950元/10m3]", "4-13/混凝土台阶 C20, 商品混凝土[1196元/10m2]"}},
      {"hntd", {"4-1/混凝土垫层 C15[3950元/10m3]"}},
      {"?-1",
       {"1-1/人工挖土方 三类土 深度2m以内[2350.5元/100m3]", "4-1/混凝土垫层 C15[3950元/10m3]",
        "4-12/现浇混凝土 矩形柱 C30[4982.5元/10m3]", "4-13/混凝土台阶 C20, 商品混凝土[1196元/10m2]"}},
      {"xjhnt", {"4-12/现浇混凝土 矩形柱 C30[4982.5元/10m3]"}},
      {"9", {}},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli({"quota", "search", dek, c.Pattern});
    EXPECT_EQ(r.Status, 0) << c.Pattern;
    EXPECT_EQ(Lines(r.Out), c.Lines) << c.Pattern;
  }
  // The empty pattern lists every item, no chapter.
  EXPECT_EQ(Lines(RunCli({"quota", "search", dek, ""}).Out).size(), 6u);
}

TEST_F(CliQuota, DamagedOrMissingLibraries) {
  const std::string good = ReadAll(Built(kSmallList));
  std::string flipped = good;
  flipped[good.size() - 10] = static_cast<char>(flipped[good.size() - 10] ^ 0x40);
  const struct {
    const char* Name;
    std::string Bytes;
  } damaged[] = {
      {"short", good.substr(0, 10)},
      {"cut", good.substr(0, good.size() - 1)},
      {"flipped", flipped},
      {"length", good.substr(0, 12) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(16)},
  };
  for (const auto& d : damaged) {
    const fs::path file = dir_ / (std::string(d.Name) + ".dek");
    WriteAll(file, d.Bytes);
    // Dump and search must refuse each damaged file the same way: status 1, nothing on standard
    // output, and the damaged-library message as the first line of standard error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"quota", "dump", file.string()}, {"quota", "search", file.string(), ""}}) {
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.Status, 1) << d.Name;
      EXPECT_EQ(r.Out, "") << d.Name;
      EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), "error: 定额库文件损坏，请重新安装该定额库！") << d.Name;
    }
  }
  const CliResult missing = RunCli({"quota", "dump", (dir_ / "missing.dek").string()});
  EXPECT_EQ(missing.Status, 1);
  // A missing library is not reported as damaged; the error names the file instead.
  EXPECT_NE(missing.Err.find("missing.dek"), std::string::npos);
}

// Usage errors exit with 2, apart from the 1 of a file that fails; the last case is an output name
// that code page 936 cannot hold.
TEST(CliQuotaUsage, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"quota"},
      {"quota", "frobnicate"},
      {"quota", "dump"},
      {"quota", "dump", "a.dek", "b"},
      {"quota", "build", "in.csv"},
      {"quota", "search", "a.dek"},
      {"quota", "build", "in.csv", "😀.dek"},  // no path of the code page
  };
  for (const auto& args : cases) EXPECT_EQ(RunCli(args).Status, 2) << args.back();
  EXPECT_NE(RunCli({"--help"}).Out.find("quota build IN.json|IN.csv OUT.dek"), std::string::npos);
}

TEST_F(CliQuota, TheSampleLibrary) {
  // Built from the samples folder of the source tree, so this test depends on that file being
  // present.
  const fs::path csv = fs::path(TAKEOFF_SOURCE_DIR) / "samples" / "quota" / "示例定额.csv";
  const fs::path dek = dir_ / "示例定额.dek";
  const CliResult build = RunCli({"quota", "build", csv.string(), dek.string()});
  ASSERT_EQ(build.Status, 0) << build.Err;
  const auto doc = nlohmann::json::parse(RunCli({"quota", "dump", dek.string()}).Out);
  int items = 0;
  std::string lastTopLevel;
  // Entries whose deNumber starts with '*' are not counted as items; among those, the ones with
  // parent 0 overwrite lastTopLevel, which ends as the last of them.
  for (const auto& e : doc["items"]) {
    if (e["deNumber"].get<std::string>().front() != '*') ++items;
    else if (e["parent"] == 0) lastTopLevel = e["fxname"];
  }
  EXPECT_GE(items, 1500);
  // As with the small list, the last top-level entry is 补充定额.
  EXPECT_EQ(lastTopLevel, "补充定额");
  EXPECT_EQ(doc["QuotaTypeMark"], "建");
  // Typing "hnt" lists concrete items.
  const std::vector<std::string> concrete = Lines(RunCli({"quota", "search", dek.string(), "hnt"}).Out);
  EXPECT_GE(concrete.size(), 10u);
  // Each line is code/name, so "/混凝土" means the name itself starts with 混凝土.
  for (const std::string& line : concrete) EXPECT_NE(line.find("/混凝土"), std::string::npos) << line;
}

}  // namespace
}  // namespace takeoff::testing
