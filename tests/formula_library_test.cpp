// The formula library files: the container (image and group list), loading a library
// into its table through the working file, the template line formats, and the
// template export file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/project_tables.h"
#include "engine/evaluator.h"
#include "data/table.h"
#include "formulas/library_file.h"
#include "formulas/template_export.h"
#include "formulas/template_lines.h"
#include "formulas/template_panel.h"
#include "platform/temp_folder.h"
#include "support/files.h"
#include "support/scripted_host.h"
#include "ui/main_controller.h"
#include "workspace/workspace.h"
#include "text/gbk.h"

namespace takeoff::formulas {
namespace {

using testing::ReadAll;
using testing::WriteAll;
using text::Gbk;

std::string U32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A template table with two templates of the group 基础.
void FillTemplates(data::Table& t) {
  t.SetFieldDefs(data::TemplateFields());
  t.SetIndexFields(data::LibraryOrder());
  t.CreateDataSet();
  for (const char* name : {"条形基础", "独立基础"}) {
    t.Append();
    t.SetAsString(t.FieldNo("tabName"), Gbk("基础"));
    t.SetAsString(t.FieldNo("picName"), Gbk(name));
    t.SetAsString(t.FieldNo("vals"), Gbk("长度[L]10\r\n宽度[B1]0.6\r\n"));
    t.SetAsString(t.FieldNo("BDSs"), Gbk("@L0*@B1\r\n@L0*2-#S\r\n"));
    t.SetAsString(t.FieldNo("fjBDSName"), Gbk("垫层/m3*\r\n模板/m2*按接触面积\r\n"));
    t.SetAsString(t.FieldNo("pic"), std::string("\x00\x01\xff", 3));
    t.Post();
  }
}

TEST(LibraryFile, ImageAndGroupsRoundTrip) {
  const struct {
    const char* What;
    std::vector<std::string> Groups;
  } cases[] = {{"no group", {}}, {"groups in order", {Gbk("基础"), Gbk("墙体"), ""}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    const LibraryFile file{std::string("image\r\nbytes", 12), k.Groups};
    const std::string bytes = EncodeLibraryFile(file);
    EXPECT_EQ(bytes.substr(0, 4), U32(12));
    const LibraryFile back = ParseLibraryFile(bytes);
    EXPECT_EQ(back.Image, file.Image);
    EXPECT_EQ(back.Groups, file.Groups);
  }
  // A last group line without its CR LF still counts.
  EXPECT_EQ(ParseLibraryFile(U32(0) + Gbk("基础\r\n墙体")).Groups, (std::vector<std::string>{Gbk("基础"), Gbk("墙体")}));
}

TEST(LibraryFile, LengthsPastTheEndAreRefused) {
  for (const std::string& bytes : {std::string("\x01\x00", 2), U32(5) + "abcd", U32(0xFFFFFFFF) + "abc",
                                   U32(0x7FFFFFFF)}) {
    EXPECT_THROW(ParseLibraryFile(bytes), LibraryFileError);
  }
}

TEST(LibraryFile, LoadsThroughTheWorkingFileAndLeavesAllAsItWasOnDamage) {
  const platform::TempFolder folder("takeoff-formula-lib-");
  data::Table source("source");
  FillTemplates(source);
  const std::string working = (folder.Path / "gsk.tmp").string();
  source.SaveToFile(working);
  const std::string library = (folder.Path / "sys.gsk").string();
  ASSERT_TRUE(SaveLibraryFile(library, working, {Gbk("基础"), Gbk("墙体")}));

  data::Table t("DtDataSet");
  t.SetIndexFields(data::LibraryOrder());
  t.SetFileName((folder.Path / "loaded.tmp").string());
  std::vector<std::string> groups{"old"};
  ASSERT_TRUE(LoadLibraryFile(library, t, groups));
  EXPECT_EQ(groups, (std::vector<std::string>{Gbk("基础"), Gbk("墙体")}));
  ASSERT_EQ(t.RecordCount(), 2);
  t.First();  // ordered by tabName, picName
  EXPECT_EQ(t.AsString(t.FieldNo("picName")), Gbk("独立基础"));
  EXPECT_EQ(t.AsString(t.FieldNo("pic")), std::string("\x00\x01\xff", 3));
  EXPECT_EQ(ReadAll(folder.Path / "loaded.tmp"), ParseLibraryFile(ReadAll(library)).Image);

  // Damaged, missing or with an image that is no table: false, nothing changed.
  WriteAll(folder.Path / "short.gsk", U32(100) + "x");
  WriteAll(folder.Path / "bad-image.gsk", U32(3) + "abc" + "g\r\n");
  for (const char* name : {"short.gsk", "bad-image.gsk", "missing.gsk"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LoadLibraryFile((folder.Path / name).string(), t, groups));
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(t.RecordCount(), 2);
  }
  // A working file that cannot be read writes nothing.
  EXPECT_FALSE(SaveLibraryFile(library, (folder.Path / "none.tmp").string(), {}));
  EXPECT_TRUE(LoadLibraryFile(library, t, groups));
}

TEST(TemplateLines, ParametersSubItemsAndTokens) {
  const Parameter p = ParseParameter(Gbk("墙厚[T]0.24"));
  EXPECT_EQ(p.Name, Gbk("墙厚"));
  EXPECT_EQ(p.Code, "T");
  EXPECT_EQ(p.Default, "0.24");
  EXPECT_EQ(ParameterKey(Gbk("墙厚[T]0.24")), Gbk("墙厚[T]"));
  EXPECT_EQ(ParameterKey("plain"), "plain");
  // A Chinese character whose second byte is "[" is no bracket.
  const std::string tricky = std::string("\x81[", 2) + "[L]3";
  EXPECT_EQ(ParseParameter(tricky).Name, std::string("\x81[", 2));
  EXPECT_EQ(ParseParameter(tricky).Code, "L");

  const struct {
    std::string Code, Token;
  } tokens[] = {{"L", "@L0"}, {"B1", "@B1"}, {Gbk("长"), "@" + Gbk("长")}, {"", "@"}};
  for (const auto& k : tokens) EXPECT_EQ(ParameterToken(k.Code), k.Token) << k.Code;

  const SubItem s = ParseSubItem(Gbk("模板/m2*按接触面积"));
  EXPECT_EQ(s.Name, Gbk("模板"));
  EXPECT_EQ(s.Unit, "m2");
  EXPECT_EQ(s.Note, Gbk("按接触面积"));
  EXPECT_EQ(ParseSubItem(Gbk("垫层/m3*")).Note, "");
  EXPECT_EQ(ParseSubItem(Gbk("垫层")).Unit, "");

  EXPECT_EQ(MemoLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(MemoLine("a\r\nb\r\n", 5), "");  // a missing line reads as empty
  EXPECT_EQ(JoinMemo({"a", ""}), "a\r\n\r\n");
}

TEST(TemplateExport, RoundTripAndRefusals) {
  data::Table t("DtDataSet");
  FillTemplates(t);
  t.First();
  const std::string bytes = ExportTemplate(t);
  const std::vector<std::string> entries = ReadTemplateExport(bytes, t.FieldCount());
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[2], Gbk("基础"));
  EXPECT_EQ(entries[4], std::string("\x00\x01\xff", 3));

  data::Table into("UseDtDataSet");
  into.SetFieldDefs(data::TemplateFields());
  into.CreateDataSet();
  into.Append();
  PutTemplate(into, entries);
  into.Post();
  EXPECT_EQ(ExportTemplate(into), bytes);

  EXPECT_THROW(ReadTemplateExport(bytes.substr(0, bytes.size() - 1), 9), TemplateExportError);  // cut short
  EXPECT_THROW(ReadTemplateExport(bytes + U32(0), 9), TemplateExportError);                     // one entry more
  EXPECT_THROW(ReadTemplateExport(bytes, 10), TemplateExportError);                             // one fewer
  EXPECT_THROW(ReadTemplateExport(U32(0x80000000u), 9), TemplateExportError);                   // negative length
  EXPECT_THROW(ReadTemplateExport("ab", 9), TemplateExportError);
}

TEST(TemplatePanel, ListTextsAndStatusText) {
  const struct {
    const char* Line;
    const char* Type;
    const char* Code;
    const char* Want;
  } cases[] = {
      {"挖基槽/m3*人工", "土", "1-1", "〖土1-1〗挖基槽/m3  *人工"},
      {"垫层/m3*", "", "", "垫层/m3"},         // the "*" that ends the line goes
      {"垫层/m3*", "土", "", "垫层/m3"},       // no preset code, no mark
      {"a*b*c", "", "", "a  *b  *c"},
      {"无单位", "", "", "无单位"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(SubItemListText(Gbk(k.Line), Gbk(k.Type), Gbk(k.Code)), Gbk(k.Want)) << k.Line;

  const std::vector<std::string> params = {Gbk("长[L]"), Gbk("宽[B]"), Gbk("高[H]")};
  EXPECT_EQ(SubItemStatusText(Gbk("〖土1-1〗挖基槽/m3  *人工"), "@L0*@B0*@H0", params), Gbk("〖土1-1〗挖基槽[人工]=L*B*H"));
  EXPECT_EQ(SubItemStatusText(Gbk("垫层/m3"), "@L0*2", params), Gbk("垫层=L*2"));

  EXPECT_EQ(GroupFilter(Gbk("基础")), Gbk("tabName='基础'"));
  EXPECT_EQ(GroupFilter("O'Neil's"), "tabName='O''Neil''s'");
}

TEST(TemplatePanel, ParameterGridCarriesValuesByKey) {
  const std::vector<std::string> params = {Gbk("长[L]10"), Gbk("宽[B1]"), Gbk("高[H]")};
  std::vector<std::string> values;
  // Only the parameters the ticked formulas use; at least one column.
  ParameterGrid grid = BuildParameterGrid(params, {"@L0*@H0"}, values, {});
  EXPECT_EQ(grid.Keys, (std::vector<std::string>{Gbk("长[L]"), Gbk("高[H]")}));
  EXPECT_EQ(values.size(), 3u);
  EXPECT_EQ(BuildParameterGrid(params, {}, values, {}), (ParameterGrid{{""}, {""}}));

  // Values typed into the grid are kept when the ticks change, and reach another
  // template's parameter of the same name and code.
  grid.Values = {"3.6", "2.8"};
  grid = BuildParameterGrid(params, {"@L0*@B1"}, values, grid);
  EXPECT_EQ(grid.Values, (std::vector<std::string>{"3.6", ""}));
  EXPECT_EQ(values, (std::vector<std::string>{"3.6", "", "2.8"}));
  std::vector<std::string> other;
  const ParameterGrid carried = BuildParameterGrid({Gbk("高[H]"), Gbk("长[L]x")}, {"@H0+@L0"}, other,
                                                   ParameterGrid{{Gbk("长[L]"), Gbk("高[H]")}, {"3.6", "2.8"}});
  EXPECT_EQ(carried.Values, (std::vector<std::string>{"2.8", "3.6"}));
}

// The group tabs of the window: the groups of sys.gsk, then those of use.gsk; a tab
// shows its group's templates from the library it came from, also for a group name
// with a quote or one that both libraries hold; a missing library gives no tabs.
TEST(GroupTabs, FollowTheLibrariesAndFilterByGroup) {
  const platform::TempFolder folder("takeoff-group-tabs-");
  auto write = [&](const char* file, std::vector<std::pair<const char*, const char*>> templates,
                   std::vector<std::string> groups) {
    data::Table t("t");
    t.SetFieldDefs(data::TemplateFields());
    t.CreateDataSet();
    for (const auto& [group, name] : templates) {
      t.Append();
      t.SetAsString(t.FieldNo("tabName"), Gbk(group));
      t.SetAsString(t.FieldNo("picName"), Gbk(name));
      t.Post();
    }
    const std::string working = (folder.Path / "w.tmp").string();
    t.SaveToFile(working);
    ASSERT_TRUE(SaveLibraryFile((folder.Path / file).string(), working, groups));
  };
  write("sys.gsk", {{"基础", "独立基础"}, {"基础", "条形基础"}, {"O'墙", "砖墙"}, {"无组", "孤儿"}},
        {Gbk("基础"), Gbk("O'墙"), Gbk("空组")});
  write("use.gsk", {{"基础", "我的基础"}}, {Gbk("基础")});

  testing::ScriptedHost host;
  engine::Evaluator ev(&host);
  ui::MainController c(host, ev, folder.Path);
  c.Startup();
  EXPECT_EQ(c.GroupTabs(), (std::vector<std::string>{Gbk("基础"), Gbk("O'墙"), Gbk("空组"), Gbk("基础")}));
  EXPECT_EQ(c.Work().SystemGroupCount(), 3u);
  auto names = [&] {
    std::vector<std::string> out;
    data::Table& t = c.CurrentLibrary();
    for (int r = 1; r <= t.RecordCount(); ++r) out.push_back(std::string(data::CellText(t.ValueAt(r, t.FieldNo("picName")))));
    return out;
  };
  EXPECT_EQ(c.GroupTab(), 0);  // the first tab after start-up
  EXPECT_EQ(names(), (std::vector<std::string>{Gbk("独立基础"), Gbk("条形基础")}));  // in code page order
  c.SelectGroupTab(1);
  EXPECT_EQ(names(), (std::vector<std::string>{Gbk("砖墙")}));
  c.SelectGroupTab(2);
  EXPECT_TRUE(names().empty());
  c.SelectGroupTab(3);
  EXPECT_EQ(&c.CurrentLibrary(), &c.Data().UseDtDataSet);
  EXPECT_EQ(names(), (std::vector<std::string>{Gbk("我的基础")}));

  std::filesystem::remove(folder.Path / "sys.gsk");
  c.Work().LoadFormulaLibraries();
  EXPECT_EQ(c.GroupTabs(), (std::vector<std::string>{Gbk("基础")}));
  EXPECT_EQ(c.Work().SystemGroupCount(), 0u);
}

// The panel shows the current template: its sub-items with their preset codes, the
// parameters the ticked ones use, the selected one's formula in the status bar;
// coefficient and addition only for a single ticked sub-item.
TEST(TemplatePanelController, ShowsTheTemplateOfTheChosenTab) {
  const platform::TempFolder folder("takeoff-template-panel-");
  {
    data::Table t("t");
    t.SetFieldDefs(data::TemplateFields());
    t.CreateDataSet();
    t.Append();
    t.SetAsString(t.FieldNo("tabName"), Gbk("土方"));
    t.SetAsString(t.FieldNo("picName"), Gbk("挖基槽"));
    t.SetAsString(t.FieldNo("vals"), Gbk("长[L]\r\n宽[B]\r\n深[H]\r\n"));
    t.SetAsString(t.FieldNo("BDSs"), "@L0*@B0*@H0\r\n@L0*@B0\r\n");
    t.SetAsString(t.FieldNo("fjBDSName"), Gbk("挖基槽/m3*人工\r\n平整/m2*\r\n"));
    t.SetAsString(t.FieldNo("deDMs"), "1-1\r\n\r\n");
    t.SetAsString(t.FieldNo("deTypes"), Gbk("土\r\n\r\n"));
    t.Post();
    const std::string working = (folder.Path / "w.tmp").string();
    t.SaveToFile(working);
    ASSERT_TRUE(SaveLibraryFile((folder.Path / "sys.gsk").string(), working, {Gbk("土方")}));
  }
  testing::ScriptedHost host;
  engine::Evaluator ev(&host);
  ui::MainController c(host, ev, folder.Path);
  c.Startup();
  ui::TemplatePanel& p = c.Templates();
  EXPECT_EQ(p.SubItems(), (std::vector<std::string>{Gbk("〖土1-1〗挖基槽/m3  *人工"), Gbk("平整/m2")}));
  EXPECT_EQ(c.StatusPanels()[2], Gbk("当前没有选定计算项目，选定计算项目后显示公式及参数列表！"));
  c.Templates().SelectSubItem(0);
  EXPECT_EQ(c.StatusPanels()[2], Gbk("〖土1-1〗挖基槽[人工]=L*B*H"));

  p.Tick(1, true);
  EXPECT_EQ(p.Grid().Keys, (std::vector<std::string>{Gbk("长[L]"), Gbk("宽[B]")}));
  EXPECT_TRUE(p.CoefficientEnabled());
  p.TypeParameter(0, "3.6");
  p.Tick(0, true);
  EXPECT_FALSE(p.CoefficientEnabled());
  EXPECT_EQ(p.Grid().Keys.size(), 3u);
  EXPECT_EQ(p.Grid().Values[0], "3.6");  // kept when the ticks change
  p.Tick(1, false);
  EXPECT_TRUE(p.CoefficientEnabled());
}

}  // namespace
}  // namespace takeoff::formulas
