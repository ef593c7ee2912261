// takeoff-cli summary: a project opened as the program opens it, summed over the
// root or a node named by its path, totals and details as JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/temp_folder.h"
#include "support/run_cli.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;

// Imports a hand-written project, then sums it over the root with details, per direct child, and
// at one node, and checks the exit codes for bad input.
TEST(CliSummary, SumsTheRootOrANodeWithTheCountsBetween) {
  const platform::TempFolder folder("takeoff-cli-summary-");
  const fs::path& dir = folder.Path;
  const std::string in = (dir / "p.json").string(), out = (dir / "p.mfz").string();
  // Records point at nodes by Key: Parent 2 is 柱子 under 一层, so its two records are counted 2×3 = 6
  // times; Parent 3 is 二层, counted once, and its record takes M1's S value of 1.890.
  std::ofstream(in) << R"j({"properties":["测试工程","","","","",""],"keyCounter":3,"version":5,
    "nodes":[{"Key":0,"Parent":-1,"NodeType":0,"Name":"New","Num":1,"Id":0},
             {"Key":1,"Parent":0,"NodeType":1,"Name":"一层","Num":2,"Id":1},
             {"Key":3,"Parent":0,"NodeType":1,"Name":"二层","Num":1,"Id":2},
             {"Key":2,"Parent":1,"NodeType":4,"Name":"柱子","Num":3,"Id":1}],
    "records":[{"DM":"1-10","Parent":2,"Name":"柱","DW":"m3","BDS":"$[层高]*0.5","Id":1,"AbsId":1},
               {"DM":"1-2","Parent":2,"Name":"柱","DW":"m3","BDS":"1.5","Id":2,"AbsId":2},
               {"DM":"1-2","Parent":3,"Name":"柱","DW":"m3","BDS":"&[M1_S]","Id":1,"AbsId":3}],
    "openings":[{"Id":1,"Name":"M1","Num":1,"S":"1.890","H":"2.100","W1":"0.900","W2":"0.000","L":"6.000"}],
    "placements":[],
    "variables":[{"Id":1,"Name":"层高","BDS":"3","Val":"3.000"}]})j";
  ASSERT_EQ(RunCli({"import-json", in, out}).Status, 0);

  CliResult r = RunCli({"summary", out, "--details", "--math-signs", "--expand-values"});
  ASSERT_EQ(r.Status, 0) << r.Out;
  auto doc = nlohmann::json::parse(r.Out);
  EXPECT_EQ(doc["NodeName"], "测试工程");
  const auto& totals = doc["totals"];
  ASSERT_EQ(totals.size(), 2u);
  // 1-2 comes first even though both a byte comparison and the record order would put 1-10 first.
  EXPECT_EQ(totals[0]["DM"], "1-2");  // before 1-10
  EXPECT_EQ(totals[0]["Val"], "10.8900");  // 1.5 x 6 + 1.89
  EXPECT_EQ(totals[1]["Val"], "9.0000");   // 1.5 x 6 (the quantity has 2 places)
  const auto& details = doc["details"];
  ASSERT_EQ(details.size(), 3u);
  // --expand-values writes the variable's value after its bracketed name, and --math-signs turns *
  // into ×; index 2 is the 1-10 record.
  EXPECT_EQ(details[2]["BDS"], "[层高]3×0.5");
  EXPECT_EQ(details[2]["Pth"], "一层→柱子");
  EXPECT_EQ(details[2]["Num"], 6);

  r = RunCli({"summary", out, "--by-child"});
  doc = nlohmann::json::parse(r.Out);
  // Per direct child there are three totals: 1-2 and 1-10 under 一层, then 1-2 under 二层. Without
  // --details no details key is written.
  ASSERT_EQ(doc["totals"].size(), 3u);
  EXPECT_EQ(doc["totals"][2]["Child"], "二层");
  EXPECT_FALSE(doc.contains("details"));

  r = RunCli({"summary", out, "--node", "一层→柱子"});
  doc = nlohmann::json::parse(r.Out);
  // Summed at 柱子, the counts on its path (2 and 3) are reported in NodeCont rather than applied,
  // so each code totals 1.5, not 9.
  EXPECT_EQ(doc["NodeCont"], "×2×3");
  EXPECT_EQ(doc["path"], "→一层→柱子");
  EXPECT_EQ(doc["totals"][0]["Val"], "1.5000");

  // Exit 1 for a node path or project file that cannot be found, and 2 when the project argument
  // is missing.
  EXPECT_EQ(RunCli({"summary", out, "--node", "三层"}).Status, 1);
  EXPECT_EQ(RunCli({"summary", (dir / "missing.mfz").string()}).Status, 1);
  EXPECT_EQ(RunCli({"summary"}).Status, 2);
}

}  // namespace
}  // namespace takeoff::testing
