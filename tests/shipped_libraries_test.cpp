// The formula libraries built into the program folder: the door and window shapes of
// winpic.mck and the component templates of sys.gsk, their sub-item formulas evaluated
// against hand-worked quantities; the preset quota codes of sys.gsk in the sample quota
// library; the empty user library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/project_tables.h"
#include "data/table.h"
#include "engine/evaluator.h"
#include "engine/template_text.h"
#include "formulas/library_file.h"
#include "formulas/template_lines.h"
#include "quota/quota_file.h"
#include "shapes/shape_blob.h"
#include "text/gbk.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;
using text::Gbk;

constexpr double kPi = 3.14159265358979;

// A library loaded as the program loads it.
struct Loaded {
  data::Table Table{"WinPicDataSet"};
  std::vector<std::string> Groups;
  bool Ok = false;

  explicit Loaded(const char* name) {
    Table.SetFieldDefs(data::TemplateFields());
    Ok = formulas::LoadLibraryFile((fs::path(TAKEOFF_PROGRAM_DIR) / name).string(), Table, Groups);
  }
  std::string Field(const char* field) const { return Table.AsString(Table.FieldNo(field)); }
};

// One opening: its parameter values in the order of its parameters, and the six
// dimensions worked by hand: L side length, S area, h lintel, W1 bottom, W2 top, H height.
struct Opening {
  const char* Name;
  std::vector<std::string> Values;
  double L, S, h, W1, W2, H;
};

const Opening kOpenings[] = {
    {"门_矩形门", {"0.9", "2.1", "0.12"}, 0.9 + 2 * 2.1, 0.9 * 2.1, 0.12, 0.9, 0.9, 2.1},
    {"门_双扇门", {"0.75", "2.1", "0.12"}, 2 * 0.75 + 2 * 2.1, 2 * 0.75 * 2.1, 0.12, 1.5, 1.5, 2.1},
    // Jambs 1.8 high under a half circle of radius 0.6.
    {"门_拱形门", {"1.2", "1.8", "0.2"}, 3.6 + kPi * 0.6, 1.2 * 1.8 + kPi * 0.36 / 2, 0.2, 1.2, 1.2, 2.4},
    // Door 0.9 x 2.1 beside a window 0.9 x 1.5 hung from the same head.
    {"门_门连窗", {"0.9", "2.1", "0.9", "1.5", "0.12"}, 2.1 + 1.8 + 1.5 + 0.9 + 0.6, 0.9 * 2.1 + 0.9 * 1.5, 0.12, 1.8,
     1.8, 2.1},
    {"窗_矩形窗", {"1.5", "1.8", "0.12"}, 6.6, 2.7, 0.12, 1.5, 1.5, 1.8},
    {"窗_固定窗", {"1.2", "1", "0.18"}, 4.4, 1.2, 0.18, 1.2, 1.2, 1},
    {"窗_拱形窗", {"1.2", "1.2", "0.12"}, 1.2 + 2.4 + kPi * 0.6, 1.44 + kPi * 0.36 / 2, 0.12, 1.2, 1.2, 1.8},
    {"窗_圆形窗", {"0.9", "0.12"}, kPi * 0.9, kPi * 0.45 * 0.45, 0.12, 0.9, 0.9, 0.9},
    {"窗_半圆窗", {"1.2", "0.12"}, 1.2 + kPi * 0.6, kPi * 0.36 / 2, 0.12, 1.2, 0, 0.6},
    // Front 1.8 and two sides 0.4: 2.6 of glazing, 1.5 high, in a wall opening 1.8 wide.
    {"窗_凸窗", {"1.8", "0.4", "1.5", "0.12"}, 2 * 2.6 + 2 * 1.5, 2.6 * 1.5, 0.12, 1.8, 1.8, 1.5},
    {"窗_转角窗", {"1.2", "0.9", "1.5", "0.12"}, 2 * 2.1 + 2 * 1.5, 2.1 * 1.5, 0.12, 2.1, 2.1, 1.5},
    // Sloping sides: sqrt(1.5^2 + 0.2^2).
    {"洞口_梯形洞口", {"1.2", "0.8", "1.5", "0.12"}, 2.0 + 2 * std::sqrt(2.29), 1.5, 0.12, 1.2, 0.8, 1.5},
    {"洞口_矩形洞口", {"1", "1", "0.24"}, 4, 1, 0.24, 1, 1, 1},
};

TEST(ShippedLibraries, EveryOpeningShapeGivesItsDimensions) {
  Loaded lib("winpic.mck");
  ASSERT_TRUE(lib.Ok);
  EXPECT_EQ(lib.Groups, (std::vector<std::string>{Gbk("门"), Gbk("窗"), Gbk("洞口")}));
  std::map<std::string, const Opening*> byName;
  for (const Opening& o : kOpenings) byName[Gbk(o.Name)] = &o;
  const std::vector<std::string> subItems = {Gbk("侧边长度L/m*"), Gbk("面积S/m2*"),  Gbk("过梁高h/m*"),
                                             Gbk("洞底宽W1/m*"),  Gbk("洞顶宽W2/m*"), Gbk("洞高H/m*")};

  std::set<std::string> seen;
  engine::Evaluator ev;
  for (lib.Table.First(); !lib.Table.Eof(); lib.Table.Next()) {
    const std::string name = lib.Field("picName");
    const std::string shown = text::Cp936ToUtf8(name);
    SCOPED_TRACE(shown);
    seen.insert(name);
    // The kind before "_" is the template's group.
    ASSERT_NE(name.find('_'), std::string::npos);
    EXPECT_EQ(name.substr(0, name.find('_')), lib.Field("tabName"));
    EXPECT_EQ(formulas::MemoLines(lib.Field("fjBDSName")), subItems);

    const std::vector<std::string> params = formulas::MemoLines(lib.Field("vals"));
    std::set<std::string> codes;
    for (const std::string& p : params) codes.insert(formulas::ParseParameter(p).Code);
    // The picture's dimension marks are labelled by the parameters' codes.
    const shapes::Shape pic = shapes::ReadShape(lib.Field("pic"));
    EXPECT_FALSE(pic.Dims.empty());
    for (const shapes::TDimRecAR& d : pic.Dims) EXPECT_TRUE(codes.count(d.Label)) << d.Label;

    const auto it = byName.find(name);
    ASSERT_NE(it, byName.end()) << "no hand-worked case";
    const Opening& o = *it->second;
    ASSERT_EQ(params.size(), o.Values.size());
    const std::vector<std::string> formulas = formulas::MemoLines(lib.Field("BDSs"));
    ASSERT_EQ(formulas.size(), 6u);
    const double expected[] = {o.L, o.S, o.h, o.W1, o.W2, o.H};
    for (std::size_t i = 0; i < 6; ++i) {
      const std::string filled = engine::FillTemplate(formulas[i], o.Values, params, false);
      const double v = ev.EvalExpr(filled);
      EXPECT_TRUE(ev.ExprOk) << filled;
      EXPECT_NEAR(v, expected[i], 1e-9) << text::Cp936ToUtf8(subItems[i]) << " = " << filled;
    }
  }
  EXPECT_EQ(seen.size(), byName.size());
  EXPECT_GE(seen.size(), 10u);
}

// Templates of sys.gsk with their default values: the quantity of each sub-item.
const struct {
  const char* Name;
  std::vector<double> Quantities;
} kComponents[] = {
    {"平整场地", {34 * 16, 30 * 12}},
    // Trench 0.8 wide with 0.3 of working room each side, sloping 0.33 over 1.5 deep.
    {"挖沟槽", {(0.8 + 0.6 + 0.33 * 1.5) * 1.5 * 30}},
    // Pit 2.6 x 2.6 at the bottom: the prismoid (a+kh)(b+kh)h + k²h³/3.
    {"挖基坑", {3.095 * 3.095 * 1.5 + 0.33 * 0.33 * 1.5 * 1.5 * 1.5 / 3}},
    {"基槽回填", {34}},
    {"条形基础", {30 * 1 * 0.3, 30 * 1.2 * 0.1, 2 * 30 * 0.3}},
    {"独立基础", {2 * 2 * 0.3 + 1.2 * 1.2 * 0.3, 2.2 * 2.2 * 0.1, 2 * 4 * 0.3 + 2 * 2.4 * 0.3}},
    {"砖基础", {30 * 0.24 * (1.2 + 0.197)}},
    {"砖墙", {6 * 3 * 0.24}},
    {"砌块墙", {6 * 3 * 0.2}},
    {"矩形柱", {0.5 * 0.5 * 3.6, 2 * 1.0 * 3.6}},
    {"圆形柱", {kPi * 0.09 * 3.6, kPi * 0.6 * 3.6}},
    // Toothing on two sides: 0.03 more width each.
    {"构造柱", {(0.24 + 0.06) * 0.24 * 3, 2 * 3 * (0.24 + 0.12)}},
    {"矩形梁", {0.25 * 0.5 * 6, (0.25 + 1.0) * 6}},
    {"圈梁", {0.24 * 0.24 * 40, 2 * 0.24 * 40}},
    {"现浇平板", {6 * 4 * 0.12, 24}},
};

TEST(ShippedLibraries, ComponentTemplatesComputeWithTheirDefaultsAndNameKnownQuotaItems) {
  Loaded lib("sys.gsk");
  ASSERT_TRUE(lib.Ok);
  EXPECT_EQ(lib.Groups, (std::vector<std::string>{Gbk("土方"), Gbk("基础"), Gbk("砌体"), Gbk("柱"), Gbk("梁"),
                                                  Gbk("板")}));
  std::set<std::string> codes;
  const std::string quotaPath = (fs::path(TAKEOFF_PROGRAM_DIR) / "Sysdek" / "示例定额.dek").string();
  for (const quota::QuotaEntry& e : quota::DecodeQuotaTable(quota::ReadQuotaFile(Gbk(quotaPath)).Image))
    codes.insert(e.deNumber);
  std::map<std::string, std::vector<double>> expected;
  for (const auto& c : kComponents) expected[Gbk(c.Name)] = c.Quantities;

  std::set<std::string> groups(lib.Groups.begin(), lib.Groups.end()), seen;
  engine::Evaluator ev;
  for (lib.Table.First(); !lib.Table.Eof(); lib.Table.Next()) {
    const std::string name = lib.Field("picName");
    SCOPED_TRACE(text::Cp936ToUtf8(name));
    seen.insert(name);
    EXPECT_TRUE(groups.count(lib.Field("tabName")));
    const std::vector<std::string> params = formulas::MemoLines(lib.Field("vals"));
    std::vector<std::string> defaults;
    for (const std::string& p : params) defaults.push_back(formulas::ParseParameter(p).Default);
    const std::vector<std::string> formulas = formulas::MemoLines(lib.Field("BDSs"));
    const std::vector<std::string> items = formulas::MemoLines(lib.Field("fjBDSName"));
    const std::vector<std::string> quotaCodes = formulas::MemoLines(lib.Field("deDMs"));
    ASSERT_EQ(formulas.size(), items.size());
    ASSERT_EQ(quotaCodes.size(), items.size());
    EXPECT_EQ(formulas::MemoLines(lib.Field("deTypes")), std::vector<std::string>(items.size(), Gbk("建")));
    for (const std::string& code : quotaCodes) EXPECT_TRUE(codes.count(code)) << code;

    const auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << "no hand-worked case";
    ASSERT_EQ(it->second.size(), formulas.size());
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      const std::string filled = engine::FillTemplate(formulas[i], defaults, params, false);
      const double v = ev.EvalExpr(filled);
      EXPECT_TRUE(ev.ExprOk) << filled;
      EXPECT_NEAR(v, it->second[i], 1e-9) << text::Cp936ToUtf8(items[i]) << " = " << filled;
    }
  }
  EXPECT_EQ(seen.size(), expected.size());
}

TEST(ShippedLibraries, TheUserLibraryHasItsGroupsOnly) {
  Loaded lib("use.gsk");
  ASSERT_TRUE(lib.Ok);
  EXPECT_EQ(lib.Groups, std::vector<std::string>{Gbk("自编构件")});
  EXPECT_TRUE(lib.Table.IsEmpty());
}

}  // namespace
}  // namespace takeoff::testing
