// takeoff-cli table dump: a table file as JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/table.h"
#include "platform/temp_folder.h"
#include "support/run_cli.h"
#include "text/gbk.h"

namespace takeoff::testing {
namespace {

using data::FieldDef;
using data::FieldType;
using data::Value;
using text::Gbk;
namespace fs = std::filesystem;

// Builds a field definition whose Required and WriteLimit stay at their defaults, which the dump
// shows as false and 0.
FieldDef Def(std::string name, FieldType type, int size = 0, std::string label = {}, std::string dflt = {}) {
  FieldDef d;
  d.Name = std::move(name);
  d.Type = type;
  d.Size = size;
  d.DisplayLabel = std::move(label);
  d.Default = std::move(dflt);
  return d;
}

// Each test gets its own temporary folder; dir_ is declared after folder_, so it is initialised
// from a path that already exists.
class CliTableDump : public ::testing::Test {
protected:
  const platform::TempFolder folder_{"takeoff-cli-table-"};
  const fs::path dir_ = folder_.Path;
};

TEST_F(CliTableDump, PrintsFieldsCounterAndRows) {
  // One field of each type. Names, labels and defaults are written in GBK and come back from the
  // dump as UTF-8, as the expected JSON shows.
  std::vector<FieldDef> defs = {
      Def(Gbk("名称"), FieldType::Text, 20, Gbk("名 称"), Gbk("门")), Def("Num", FieldType::Int32, 0, Gbk("数量"), "1"),
      Def("L", FieldType::Decimal, 3), Def("Side", FieldType::Int16), Def("GL", FieldType::UInt16),
      Def("ifTop", FieldType::Bool), Def("danj", FieldType::Double), Def("Pic", FieldType::Blob),
      Def("BDSdt", FieldType::Memo), Def("AbsId", FieldType::Auto)};
  defs[0].Required = true;
  defs[0].WriteLimit = 12;
  data::Table t;
  t.SetFieldDefs(defs);
  // The last argument becomes autoCounter. Decimal values are raw integers in ten-thousandths,
  // printed with Size places: 12340 gives 1.234 and -50 gives -0.005. The blob prints as
  // lower-case hex, the memo keeps its CR LF, and an empty Value prints as null.
  t.Load(defs,
         {{Gbk("门窗"), std::int64_t{-3}, std::int64_t{12340}, std::int64_t{-1}, std::int64_t{65535}, std::int64_t{1},
           2.5, std::string("\x00\xAB", 2), Gbk("一\r\n二"), std::int64_t{1}},
          {Value{}, Value{}, std::int64_t{-50}, Value{}, Value{}, std::int64_t{0}, Value{}, Value{}, Value{},
           std::int64_t{2}}},
         7);
  const fs::path file = dir_ / "窗表.tmp";
  t.SaveToFile(Gbk(file.string()));

  CliResult r = RunCli({"table", "dump", file.string()});
  EXPECT_EQ(r.Status, 0);
  const auto expected = nlohmann::ordered_json::parse(R"j({
    "fields": [
      {"name":"名称","type":"text","size":20,"required":true,"default":"门","label":"名 称","writeLimit":12},
      {"name":"Num","type":"int32","size":0,"required":false,"default":"1","label":"数量","writeLimit":0},
      {"name":"L","type":"decimal","size":3,"required":false,"default":"","label":"","writeLimit":0},
      {"name":"Side","type":"int16","size":0,"required":false,"default":"","label":"","writeLimit":0},
      {"name":"GL","type":"uint16","size":0,"required":false,"default":"","label":"","writeLimit":0},
      {"name":"ifTop","type":"bool","size":0,"required":false,"default":"","label":"","writeLimit":0},
      {"name":"danj","type":"double","size":0,"required":false,"default":"","label":"","writeLimit":0},
      {"name":"Pic","type":"blob","size":0,"required":false,"default":"","label":"","writeLimit":0},
      {"name":"BDSdt","type":"memo","size":0,"required":false,"default":"","label":"","writeLimit":0},
      {"name":"AbsId","type":"auto","size":0,"required":false,"default":"","label":"","writeLimit":0}
    ],
    "autoCounter": 7,
    "rows": [
      {"名称":"门窗","Num":-3,"L":"1.234","Side":-1,"GL":65535,"ifTop":true,"danj":2.5,"Pic":"00ab",
       "BDSdt":"一\r\n二","AbsId":1},
      {"名称":null,"Num":null,"L":"-0.005","Side":null,"GL":null,"ifTop":false,"danj":null,"Pic":null,
       "BDSdt":null,"AbsId":2}
    ]
  })j");
  // ordered_json keeps key order, so the fields and each row's keys must come out in field order.
  EXPECT_EQ(nlohmann::ordered_json::parse(r.Out), expected) << r.Out;
}

TEST_F(CliTableDump, MissingOrDamagedFileIsAnError) {
  {
    // Five bytes that stop short of a whole table, so reading runs out of data.
    std::ofstream(dir_ / "damaged.tmp", std::ios::binary) << "TKTB\x01";
  }
  struct Case {
    const char* File;
    const char* Message;
  };
  // Only a fragment of each message is checked; the path it also carries is checked separately
  // below.
  const Case cases[] = {
      {"缺少.tmp", "无法打开表文件“"},
      {"damaged.tmp", "已损坏：数据不完整"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = (dir_ / c.File).string();
    CliResult r = RunCli({"table", "dump", path});
    EXPECT_EQ(r.Status, 1);
    // rfind from position 0 can only match at the start, so this checks that the output begins
    // with the prefix.
    EXPECT_EQ(r.Out.rfind("error: ", 0), 0u) << r.Out;
    EXPECT_NE(r.Out.find(path), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(c.Message), std::string::npos) << r.Out;
  }
}

TEST(CliTableDumpUsage, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"table"}, {"table", "dump"}, {"table", "dump", "a", "b"}, {"table", "show", "a"}};
  // Exit 2 for a missing subcommand or file, an extra argument, or an unknown subcommand; each
  // case has a different argument count, which tells them apart in a failure.
  for (const auto& args : cases) EXPECT_EQ(RunCli(args).Status, 2) << args.size();
}

}  // namespace
}  // namespace takeoff::testing
