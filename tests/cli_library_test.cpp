// takeoff-cli library: formula libraries and template export files dumped as JSON and
// built back byte for byte, refused documents, damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/project_tables.h"
#include "data/table.h"
#include "formulas/library_file.h"
#include "formulas/template_export.h"
#include "platform/temp_folder.h"
#include "shapes/shape_blob.h"
#include "support/files.h"
#include "support/run_cli.h"
#include "text/gbk.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;
using text::Gbk;

// Splits at each "\n" and keeps only complete lines: text after the last newline is dropped, so
// "a\nb\nc" gives {"a","b"}, and output without any newline gives an empty list.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(out.substr(at, nl - at));
  return lines;
}

// A shape with every kind of element: a dotted point, a Chinese label, an arc with
// coordinates outside the design box.
shapes::Shape SampleShape() {
  shapes::Shape s;
  // Each point is {dotted, penDown, x, y}, as the dump shows. x = 255 is the top of the 0 to 255
  // range that the build accepts.
  s.Lines = {{false, false, 10, 100}, {false, true, 110, 100}, {true, true, 110, 20}, {false, true, 255, 0}};
  // Each arc is {dotted, box of four, from of two, to of two}. The second arc spans the full
  // 32-bit range; its minimum is written as -2147483647 - 1 because the literal 2147483648 does
  // not fit an int.
  s.Arcs = {{true, 10, -40, 110, 60, 110, 10, 10, 10}, {false, -2147483647 - 1, 0, 2147483647, 5, 1, 2, 3, 4}};
  // The third dimension has an empty label and zero points, so an empty label must also survive
  // the round trip.
  s.Dims = {{10, 110, 110, 110, "B"}, {115, 20, 115, 100, Gbk("高")}, {0, 0, 0, 0, ""}};
  return s;
}

// A library written through the template table as the program writes one: rows
// appended out of order, fields set as text, the picture a blob of the shape writer.
std::string ProgramLibrary() {
  data::Table t("DtDataSet");
  // The index is set before CreateDataSet, so the rows are kept in library order whatever order
  // they are appended in.
  t.SetFieldDefs(data::TemplateFields());
  t.SetIndexFields(data::LibraryOrder());
  t.CreateDataSet();
  // 独立基础 is appended after 条形基础 in the same group, so the dump and the rebuild must both sort
  // rather than keep insertion order.
  const struct {
    const char *Tab, *Name, *Vals, *Bdss, *Subs;
    bool Pic;
  } rows[] = {
      {"基础", "条形基础", "长度[L]10\r\n宽度[B]0.8\r\n", "@L0*@B0\r\n", "垫层面积/m2*\r\n", true},
      {"门窗", "窗_矩形窗", "宽[B]1.5\r\n高[H]1.8\r\n\r\n", "2*(@B0+@H0)\r\n@B0*@H0\r\n", "L/m*\r\nS/m2*\r\n", false},
      {"基础", "独立基础", "", "", "", true},
  };
  for (const auto& r : rows) {
    t.Append();
    t.SetAsString(t.FieldNo("tabName"), Gbk(r.Tab));
    t.SetAsString(t.FieldNo("picName"), Gbk(r.Name));
    // Every row carries picid "12", which the dump reports back as text rather than as a number.
    t.SetAsString(t.FieldNo("picid"), "12");
    t.SetAsString(t.FieldNo("vals"), Gbk(r.Vals));
    t.SetAsString(t.FieldNo("BDSs"), Gbk(r.Bdss));
    t.SetAsString(t.FieldNo("fjBDSName"), Gbk(r.Subs));
    t.SetAsString(t.FieldNo("deTypes"), Gbk("建\r\n"));
    t.SetAsString(t.FieldNo("deDMs"), "4-1\r\n");
    // Only rows with Pic get a blob; the window row leaves pic unset, and its dump shows null.
    if (r.Pic) t.SetAsString(t.FieldNo("pic"), shapes::WriteShape(SampleShape()));
    t.Post();
  }
  // The group list ends with an empty name, which the dump must keep as "".
  return formulas::EncodeLibraryFile({t.SaveToBytes(), {Gbk("基础"), Gbk("门窗"), ""}});
}

class CliLibrary : public ::testing::Test {
protected:
  // Writes `json` to in.json in the test folder and runs "library build" into `out` there,
  // returning the CLI's status and streams.
  CliResult Build(const std::string& json, const std::string& out) {
    WriteAll(dir_ / "in.json", json);
    return RunCli({"library", "build", (dir_ / "in.json").string(), (dir_ / out).string()});
  }

  // folder_ is declared before dir_ because members are initialised in declaration order, and dir_
  // copies folder_.Path.
  const platform::TempFolder folder_{"takeoff-cli-library-"};
  const fs::path dir_ = folder_.Path;
};

TEST_F(CliLibrary, ProgramLibraryDumpsReadablyAndBuildsTheSameBytes) {
  const std::string original = ProgramLibrary();
  // The same bytes are dumped under both names, so the shape file is read with the same layout as
  // the formula library.
  for (const char* name : {"sys.gsk", "winpic.mck"}) {
    WriteAll(dir_ / name, original);
    const CliResult dump = RunCli({"library", "dump", (dir_ / name).string()});
    ASSERT_EQ(dump.Status, 0) << dump.Err;
    EXPECT_EQ(dump.Err, "");
    // ordered_json keeps the dump's key order, so groups compare as a sequence.
    const auto doc = nlohmann::ordered_json::parse(dump.Out);
    EXPECT_EQ(doc["groups"], nlohmann::ordered_json::parse(R"(["基础","门窗",""])"));
    ASSERT_EQ(doc["templates"].size(), 3u);
    // Library order: by group, then by name, both as GBK bytes (独 B6C0 before 条 CCF5).
    const auto& t = doc["templates"];
    // Index 2 is the window row because its group, 门窗, sorts after 基础.
    EXPECT_EQ(t[2]["picName"], "窗_矩形窗");
    EXPECT_EQ(t[2]["vals"], nlohmann::ordered_json::parse(R"(["宽[B]1.5","高[H]1.8",""])"));
    EXPECT_EQ(t[2]["BDSs"], nlohmann::ordered_json::parse(R"j(["2*(@B0+@H0)","@B0*@H0"])j"));
    EXPECT_EQ(t[2]["deTypes"], nlohmann::ordered_json::parse(R"(["建"])"));
    EXPECT_EQ(t[2]["picid"], "12");
    EXPECT_EQ(t[2]["pic"], nullptr);
    // Index 0 is 独立基础, and its picture must come back as exactly the sample shape, including the
    // out-of-range arc.
    EXPECT_EQ(t[0]["pic"], nlohmann::ordered_json::parse(R"({
      "lines": [{"x":10,"y":100,"penDown":false,"dotted":false}, {"x":110,"y":100,"penDown":true,"dotted":false},
                {"x":110,"y":20,"penDown":true,"dotted":true}, {"x":255,"y":0,"penDown":true,"dotted":false}],
      "arcs": [{"box":[10,-40,110,60],"from":[110,10],"to":[10,10],"dotted":true},
               {"box":[-2147483648,0,2147483647,5],"from":[1,2],"to":[3,4],"dotted":false}],
      "dimensions": [{"from":[10,110],"to":[110,110],"label":"B"}, {"from":[115,20],"to":[115,100],"label":"高"},
                     {"from":[0,0],"to":[0,0],"label":""}]})"));

    // Building from the dump's own output must reproduce the original bytes exactly.
    const CliResult build = Build(dump.Out, std::string("again-") + name);
    ASSERT_EQ(build.Status, 0) << build.Err;
    EXPECT_EQ(ReadAll(dir_ / (std::string("again-") + name)), original) << name;
  }
}

TEST_F(CliLibrary, TemplatesAreWrittenInLibraryOrderAndGroupsKeptAsGiven) {
  ASSERT_EQ(Build(R"({"groups":["b组","a组"],"templates":[
                   {"tabName":"b组","picName":"2"},{"tabName":"a组","picName":"9"},{"tabName":"b组","picName":"1"}]})",
                  "o.gsk").Status,
            0);
  const formulas::LibraryFile file = formulas::ParseLibraryFile(ReadAll(dir_ / "o.gsk"));
  // The groups stay in the order given (b组 before a组), while the templates are sorted by group and
  // then by name.
  EXPECT_EQ(file.Groups, (std::vector<std::string>{Gbk("b组"), Gbk("a组")}));
  const auto doc = nlohmann::ordered_json::parse(RunCli({"library", "dump", (dir_ / "o.gsk").string()}).Out);
  std::vector<std::string> order;
  for (const auto& t : doc["templates"]) order.push_back(t["tabName"].get<std::string>() + t["picName"].get<std::string>());
  EXPECT_EQ(order, (std::vector<std::string>{"a组9", "b组1", "b组2"}));

  // An empty user library: groups only.
  ASSERT_EQ(Build(R"({"groups":["自编构件"],"templates":[]})", "use.gsk").Status, 0);
  // A library with no templates still writes and reads back its group list.
  EXPECT_EQ(formulas::ParseLibraryFile(ReadAll(dir_ / "use.gsk")).Groups, std::vector<std::string>{Gbk("自编构件")});
}

TEST_F(CliLibrary, TemplateExportFileRoundTrip) {
  // The arc has from equal to to. The arc omits "dotted", and so does the rest of the template
  // omit "deTypes" and similar keys; the build accepts both.
  const std::string json = R"({"templates":[{"tabName":"门窗","picName":"窗_圆形窗","picid":"7",
      "vals":["直径[D]0.9"],"BDSs":["pi*@D0"],"fjBDSName":["侧边长度L/m*"],
      "pic":{"lines":[],"arcs":[{"box":[10,10,110,110],"from":[110,60],"to":[110,60]}],"dimensions":[]}}]})";
  const CliResult build = Build(json, "one.tgs");
  ASSERT_EQ(build.Status, 0) << build.Err;
  const std::string bytes = ReadAll(dir_ / "one.tgs");
  // A .tgs holds a flat list of fields in table order. Index 2 is tabName, 5 is vals and 8 is
  // picName, and vals comes back with a CR LF after each line.
  const std::vector<std::string> entries = formulas::ReadTemplateExport(bytes, 9);
  EXPECT_EQ(entries[2], Gbk("门窗"));       // tabName, in table order
  EXPECT_EQ(entries[5], Gbk("直径[D]0.9\r\n"));  // vals
  EXPECT_EQ(entries[8], Gbk("窗_圆形窗"));  // picName

  const CliResult dump = RunCli({"library", "dump", (dir_ / "one.tgs").string()});
  ASSERT_EQ(dump.Status, 0) << dump.Err;
  // A template export has no groups, so its dump leaves the key out and the rebuild writes the
  // same bytes.
  EXPECT_FALSE(nlohmann::ordered_json::parse(dump.Out).contains("groups"));
  ASSERT_EQ(Build(dump.Out, "two.tgs").Status, 0);
  EXPECT_EQ(ReadAll(dir_ / "two.tgs"), bytes);

  // A .tgs holds one template.
  const CliResult two = Build(R"({"templates":[{"tabName":"a","picName":"1"},{"tabName":"a","picName":"2"}]})", "x.tgs");
  // Two templates are refused with status 1. Stderr holds the refusal plus a closing count line,
  // and no file is created.
  EXPECT_EQ(two.Status, 1);
  EXPECT_EQ(Lines(two.Err), (std::vector<std::string>{"error: 模板文件只能有一个模板，文档有2个",
                                                       "error: 共1处错误，没有写入模板文件"}));
  EXPECT_FALSE(fs::exists(dir_ / "x.tgs"));
}

// Each case lists every refusal in document order; a refusal names its template by picName once
// one is known. Example: 条形基础 three times is 12 GBK characters, 24 bytes, which is over the 20
// allowed.
TEST_F(CliLibrary, RefusedDocumentsListEveryRefusalAndWriteNothing) {
  const struct {
    const char* Json;
    std::vector<std::string> Errors;  // without the closing count
  } cases[] = {
      {R"({"templates":[{"tabName":"基础","picName":"条形基础条形基础条形基础"}]})",
       {"第1个模板“条形基础条形基础条形基础”的picName超过20个字节"}},
      {R"({"templates":[{"tabName":"基础基础基础基础","picName":"a","picid":"12345"},{"tabName":"b"}]})",
       {"第1个模板“a”的tabName超过12个字节", "第1个模板“a”的picid超过4个字节", "第2个模板缺少picName"}},
      {R"({"templates":[{"tabName":"a","picName":"b😀"}]})",
       {"第1个模板的picName含有代码页936无法表示的字符 U+1F600"}},
      {R"({"templates":[{"tabName":"a","picName":"b","vals":"宽[B]1","BDSs":[1,"x\r\ny"],"fjBDSName":["€","한"]}]})",
       {"第1个模板“b”的vals应为文字组成的数组", "第1个模板“b”的BDSs第1行应为文字",
        "第1个模板“b”的BDSs第2行含有换行（CR LF）", "第1个模板“b”的fjBDSName第2行含有代码页936无法表示的字符 U+D55C"}},
      {R"({"templates":[{"tabName":"a","picName":"b","picid":3,"memo":[]}]})",
       {"第1个模板“b”有未知的键“memo”", "第1个模板“b”的picid应为文字"}},
      {R"({"templates":[{"tabName":"a","picName":"b","pic":{"lines":[{"x":256,"y":-1,"penDown":1},{"x":1}],
          "arcs":[{"box":[0,0,1],"from":[0,0.5],"to":[0,0],"dotted":"no"}],
          "dimensions":[{"from":[0,0],"to":[1,1],"label":"宽度"}, 3], "text":[]}}]})",
       {"第1个模板“b”的pic有未知的键“text”", "第1个模板“b”的pic的第1个线点的x应为0到255的整数",
        "第1个模板“b”的pic的第1个线点的y应为0到255的整数", "第1个模板“b”的pic的第1个线点的penDown应为true或false",
        "第1个模板“b”的pic的第2个线点缺少y", "第1个模板“b”的pic的第2个线点缺少penDown",
        "第1个模板“b”的pic的第1个弧的box应为4个32位整数组成的数组",
        "第1个模板“b”的pic的第1个弧的from应为2个32位整数组成的数组", "第1个模板“b”的pic的第1个弧的dotted应为true或false",
        "第1个模板“b”的pic的第1个标注的label超过2个字节", "第1个模板“b”的pic的第2个标注应为对象"}},
      {R"({"templates":[{"tabName":"a","picName":"b","pic":"0000"}]})", {"第1个模板“b”的pic应为对象或null"}},
      {R"({"groups":["自编构件","十三个字节的组名x",3],"templates":{}})",
       {"第2个分组“十三个字节的组名x”超过12个字节", "第3个分组应为文字", "缺少templates数组"}},
      {R"({"templates":[],"group":[]})", {"文档有未知的键“group”"}},
      {R"([])", {"JSON文档应为对象"}},
      {R"({"templates":[)", {"不是JSON文档（第15个字节出错）"}},
  };
  for (const auto& c : cases) {
    // The target is pre-filled with "the old library" so that a refused build can be shown to
    // leave an existing file untouched.
    WriteAll(dir_ / "out.gsk", "the old library");
    const CliResult r = Build(c.Json, "out.gsk");
    EXPECT_EQ(r.Status, 1) << c.Json;
    std::vector<std::string> expected;
    for (const std::string& e : c.Errors) expected.push_back("error: " + e);
    // The closing line counts the refusals, so a case with three errors ends "共3处错误，没有写入公式库".
    expected.push_back("error: 共" + std::to_string(c.Errors.size()) + "处错误，没有写入公式库");
    EXPECT_EQ(Lines(r.Err), expected) << c.Json;
    EXPECT_EQ(ReadAll(dir_ / "out.gsk"), "the old library") << c.Json;
  }

  // 255 elements fit the count byte, 256 do not.
  std::string points = R"({"x":1,"y":1,"penDown":true})";
  // One point plus 254 more makes 255 points, which fits the count byte; the next build adds a
  // 256th.
  for (int i = 1; i < 255; ++i) points += R"(,{"x":1,"y":1,"penDown":true})";
  const std::string doc = R"({"templates":[{"tabName":"a","picName":"b","pic":{"lines":[)";
  EXPECT_EQ(Build(doc + points + "]}}]}", "ok.gsk").Status, 0);
  const CliResult over = Build(doc + points + R"(,{"x":1,"y":1,"penDown":true}]}}]})", "over.gsk");
  // Only the first error line is checked, since the closing count line follows it.
  EXPECT_EQ(Lines(over.Err).front(), "error: 第1个模板“b”的pic的lines超过255个");
  EXPECT_FALSE(fs::exists(dir_ / "over.gsk"));
}

TEST_F(CliLibrary, DamagedFilesAndBadUsage) {
  // Each damaged file is derived from a good library: too short, its first four bytes replaced, or
  // everything after those four bytes overwritten with 'x'.
  const std::string good = ProgramLibrary();
  const struct {
    const char* Name;
    std::string Bytes;
  } damaged[] = {
      {"short.gsk", "ab"},
      {"length.gsk", std::string("\xFF\xFF\x00\x00", 4) + good.substr(4)},
      {"image.gsk", good.substr(0, 4) + std::string(good.size() - 4, 'x')},
      {"cut.tgs", std::string("\x05\x00\x00\x00" "ab", 6)},
      {"few.tgs", std::string(8 * 4, '\0')},
  };
  for (const auto& d : damaged) {
    WriteAll(dir_ / d.Name, d.Bytes);
    const CliResult r = RunCli({"library", "dump", (dir_ / d.Name).string()});
    EXPECT_EQ(r.Status, 1) << d.Name;
    EXPECT_EQ(r.Out, "") << d.Name;
    // Only the "error: " prefix is checked, so the wording of each message may change without
    // breaking this test.
    EXPECT_EQ(r.Err.substr(0, 7), "error: ") << d.Name;
  }
  // A missing file is a failure with status 1, while every usage error (no action, an unknown
  // action, or a missing argument) gives status 2.
  EXPECT_EQ(RunCli({"library", "dump", (dir_ / "missing.gsk").string()}).Status, 1);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"library"}, {"library", "frob"},
                                                {"library", "dump"}, {"library", "build", "in.json"}})
    EXPECT_EQ(RunCli(args).Status, 2) << args.back();
}

}  // namespace
}  // namespace takeoff::testing
