// The formula libraries built into the program folder: the door and window shapes of
// winpic.mck and the component templates of sys.gsk, their sub-item formulas evaluated
// against hand-worked quantities (for sys.gsk also with a door placed on the record),
// their pictures dimensioned by their parameters; the preset quota codes of sys.gsk in
// the sample quota library; the empty user library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/project_tables.h"
#include "data/table.h"
#include "engine/evaluator.h"
#include "engine/resolve_refs.h"
#include "engine/template_text.h"
#include "engine/units.h"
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

// The sums the markers of a component formula stand for, bracketed as the program puts
// in those of the openings placed on the record: #S areas, #G lintel lengths times
// heights, #N edges on the wall's ends and top, #T door widths less 0.2, #C reveal areas.
struct OpeningSums {
  const char *S, *G, *N, *T, *C;
};
const OpeningSums kNoOpenings = {"(0)", "(0)", "(0)", "(0)", "(0)"};
// One door 0.9 x 2.1 in the middle of the wall: lintel 1.4 long and 0.12 high, reveals
// 0.1 wide along its 5.1 of sides.
const OpeningSums kOneDoor = {"(1.89)", "(0.168)", "(0)", "(0.7)", "(0.51)"};

struct Evaluated {
  double Value;
  std::string Formula;  // as evaluated
};

// The sub-items of the current template of `lib` with its default values and the
// openings given by `sums`.
std::vector<Evaluated> EvaluateSubItems(const Loaded& lib, const OpeningSums& sums) {
  const std::vector<std::string> params = formulas::MemoLines(lib.Field("vals"));
  std::vector<std::string> defaults;
  for (const std::string& p : params) defaults.push_back(formulas::ParseParameter(p).Default);
  engine::Evaluator ev;
  std::vector<Evaluated> out;
  const std::pair<const char*, const char*> markers[] = {
      {"#S", sums.S}, {"#G", sums.G}, {"#N", sums.N}, {"#T", sums.T}, {"#C", sums.C}};
  for (std::string f : formulas::MemoLines(lib.Field("BDSs"))) {
    for (const auto& [marker, sum] : markers) engine::ReplaceAll(f, marker, sum);
    const std::string filled = engine::FillTemplate(f, defaults, params, false);
    out.push_back({ev.EvalExpr(filled), filled});
    EXPECT_TRUE(ev.ExprOk) << filled;
  }
  return out;
}

using Quantities = std::map<std::string, std::vector<double>>;

// Checks the sub-items of the current template against `expected`, by template name.
void ExpectQuantities(const Loaded& lib, const Quantities& expected, const OpeningSums& sums) {
  const auto it = expected.find(lib.Field("picName"));
  ASSERT_NE(it, expected.end()) << "no hand-worked case";
  const std::vector<Evaluated> got = EvaluateSubItems(lib, sums);
  const std::vector<std::string> items = formulas::MemoLines(lib.Field("fjBDSName"));
  ASSERT_EQ(got.size(), it->second.size());
  ASSERT_EQ(items.size(), got.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i].Value, it->second[i], 1e-9) << text::Cp936ToUtf8(items[i]) << " = " << got[i].Formula;
}

// A template of sys.gsk with its default values: the quantity of each sub-item.
struct ComponentCase {
  const char* Name;
  std::vector<double> Quantities;
};

template <std::size_t N>
Quantities ByName(const ComponentCase (&cases)[N]) {
  Quantities q;
  for (const ComponentCase& c : cases) q[Gbk(c.Name)] = c.Quantities;
  return q;
}

// Every template with no openings placed.
const ComponentCase kComponents[] = {
    // 土方
    {"平整场地", {34 * 16, 30 * 12}},
    // Trench 0.8 wide with 0.3 of working room each side, sloping 0.33 over 1.5 deep.
    {"挖沟槽", {(0.8 + 0.6 + 0.33 * 1.5) * 1.5 * 30}},
    // Pit 2.6 x 2.6 at the bottom: the prismoid (a+kh)(b+kh)h + k²h³/3.
    {"挖基坑", {3.095 * 3.095 * 1.5 + 0.33 * 0.33 * 1.5 * 1.5 * 1.5 / 3}},
    // Bottom 21.6 x 13.6 with the working room, widening by 0.5 x 2.5 in all.
    {"挖土方", {22.85 * 14.85 * 2.5 + 0.25 * 2.5 * 2.5 * 2.5 / 3, 21.6 * 13.6}},
    // The trench of 挖沟槽 less the 20 buried in it.
    {"基槽回填", {1.895 * 1.5 * 30 - 20}},
    {"房心回填", {6 * 4 * 0.3}},
    // 60 compacted took 69 of the 85 dug; 16 left over, carried 4 km beyond the first.
    {"余土外运", {16, 16 * 4}},
    // 基础
    {"条形基础", {30 * 1 * 0.3, 30 * 1.2 * 0.1, 2 * 30 * 0.3}},
    {"独立基础", {2 * 2 * 0.3 + 1.2 * 1.2 * 0.3, 2.2 * 2.2 * 0.1, 2 * 4 * 0.3 + 2 * 2.4 * 0.3}},
    {"阶梯形独立基础",
     {(2.4 * 2.4 + 1.6 * 1.6 + 0.9 * 0.9) * 0.3, 2.6 * 2.6 * 0.1, (2 * 4.8 + 2 * 3.2 + 2 * 1.8) * 0.3}},
    // The frustum from 2.4 x 2 to 0.7 x 0.6 by the prismoidal rule: mid-section 1.55 x 1.3.
    {"锥形独立基础", {2.4 * 2 * 0.3 + 0.3 / 6 * (4.8 + 0.42 + 4 * 1.55 * 1.3), 2.6 * 2.2 * 0.1, 2 * 4.4 * 0.3}},
    // The socket 0.6 x 0.5 x 0.7 taken out.
    {"杯形基础",
     {2.4 * 2 * 0.4 + 1.3 * 1.1 * 0.6 - 0.6 * 0.5 * 0.7, 2.6 * 2.2 * 0.1,
      2 * 4.4 * 0.4 + 2 * 2.4 * 0.6 + 2 * 1.1 * 0.7}},
    {"筏板基础", {20 * 12 * 0.5, 20.2 * 12.2 * 0.1, 2 * 32 * 0.5}},
    {"桩承台", {2 * 2 * 0.8, 2.2 * 2.2 * 0.1, 8 * 0.8}},
    {"垫层", {30 * 1.2 * 0.1, 2 * 30 * 0.1}},
    {"砖基础", {30 * 0.24 * (1.2 + 0.197)}},
    {"毛石基础", {30 * (1 * 0.4 + 0.7 * 0.4)}},
    // 砌体
    {"砖墙", {6 * 3 * 0.24, 0}},
    {"砌块墙", {6 * 3 * 0.2, 0}},
    // A quarter circle of radius 5: 2.5π long.
    {"弧形砖墙", {kPi * 2.5 * 3 * 0.24, 0}},
    {"轻质隔墙", {6 * 3}},
    {"女儿墙", {40 * 0.6 * 0.24, 40 * 0.3 * 0.06, 2 * 40 * 0.06}},
    {"砖柱", {0.49 * 0.37 * 3}},
    {"围墙", {50 * 2 * 0.24 + 10 * 0.37 * 0.125 * 2}},
    // 柱
    {"矩形柱", {0.5 * 0.5 * 3.6, 2 * 1.0 * 3.6}},
    {"圆形柱", {kPi * 0.09 * 3.6, kPi * 0.6 * 3.6}},
    // Toothing on two sides: 0.03 more width each.
    {"构造柱", {(0.24 + 0.06) * 0.24 * 3, 2 * 3 * (0.24 + 0.12)}},
    // Two legs 0.6 x 0.2 sharing a corner of 0.2 x 0.2; the outline is as long as the
    // rectangle round it.
    {"L形柱", {(2 * 0.6 * 0.2 - 0.2 * 0.2) * 3.6, 2 * 1.2 * 3.6}},
    {"T形柱", {(0.8 * 0.2 + 0.4 * 0.2) * 3.6, 2 * 1.4 * 3.6}},
    // 梁
    {"矩形梁", {0.25 * 0.5 * 6, (0.25 + 1.0) * 6}},
    // Sides from the slab's underside: 0.48 each.
    {"框架梁", {0.3 * 0.6 * 6.6, (0.3 + 2 * 0.48) * 6.6}},
    {"基础梁", {0.3 * 0.6 * 6, 2 * 0.6 * 6}},
    {"圈梁", {0.24 * 0.24 * 40, 2 * 0.24 * 40}},
    // 2.0 long over an opening of 1.5.
    {"过梁", {2 * 0.24 * 0.18, 2 * 2 * 0.18 + 1.5 * 0.24}},
    // Mean depth 0.5.
    {"悬挑梁", {0.25 * 0.5 * 2, (0.25 + 0.6 + 0.4) * 2}},
    // 板
    {"现浇平板", {6 * 4 * 0.12, 24}},
    // 10 of beam 0.25 wide reaching 0.38 below the slab.
    {"有梁板", {6 * 4 * 0.12 + 0.25 * 0.38 * 10, 24 + 2 * 0.38 * 10}},
    // A square frustum 1.6 to 0.6 over 0.5: h/3 (S1 + S2 + √(S1 S2)); four sloping faces
    // 0.5√2 high.
    {"无梁板",
     {8 * 8 * 0.2 + 0.5 / 3 * (2.56 + 0.36 + std::sqrt(2.56 * 0.36)), 64 + 4 * (1.6 + 0.6) / 2 * std::sqrt(0.5)}},
    // Parapet along 1.5 + 3.6 + 1.5.
    {"阳台板", {1.5 * 3.6 * 0.12, 1.5 * 3.6, 6.6 * 1 * 0.1, 2 * 6.6 * 1}},
    {"雨篷", {1.2 * 2.4 * 0.1 + 4.8 * 0.3 * 0.08, 1.2 * 2.4}},
    {"挑檐天沟", {40 * (0.6 * 0.1 + 0.4 * 0.08), 40 * (0.6 + 2 * 0.4)}},
    // 楼梯
    {"整体楼梯", {2.6 * 5.4, 2.6 * 5.4, 2.6 * 5.4}},
    // Each flight rises 1.5 over its 2.7: 10 steps of 0.15 x 0.27.
    {"楼梯栏杆", {2 * std::sqrt(2.7 * 2.7 + 1.5 * 1.5) + 1.2}},
    {"台阶", {3 * 1.2, 3 * 1.2, 3 * 1.2}},
    {"坡道", {6 * 2}},
    // 墙面
    {"内墙抹灰", {18 * 2.9, 18 * 2.9, 18 * 2.9}},
    {"外墙抹灰", {50 * 6.6, 50 * 6.6, 50 * 6.6}},
    {"墙面贴砖", {18 * 2.9}},
    // The tiled face 0.05 out all round: 0.6 x 0.6.
    {"柱面装饰", {2 * 1.0 * 3.6, 2 * 1.2 * 3.6}},
    // 楼地面
    {"水泥砂浆地面", {5.4 * 3.6 * 0.08, 5.4 * 3.6}},
    {"地砖地面", {5.4 * 3.6, 5.4 * 3.6}},
    {"踢脚线", {18, 18 * 0.15}},
    {"地面防水", {2.4 * 1.8, 2 * 4.2 * 0.3}},
    // Four corner squares of 0.8 on the outline.
    {"散水", {50 * 0.8 + 4 * 0.8 * 0.8, 50}},
    // 天棚
    {"天棚抹灰", {5.4 * 3.6 + 2 * 0.38 * 3.6, 5.4 * 3.6 + 2 * 0.38 * 3.6}},
    {"吊顶天棚", {5.4 * 3.6, 5.4 * 3.6, 1}},
    // Recess 4 x 2.5 stepped up 0.2.
    {"跌级吊顶", {6 * 4.5, 6 * 4.5 + 13 * 0.2, 13}},
    {"楼梯底抹灰", {2.6 * 5.4 * 1.15, 2.6 * 5.4 * 1.15}},
    // 屋面
    {"平屋面", {12 * 8 * 0.08, 12 * 8, 12 * 8, 12 * 8 + 40 * 0.25}},
    {"瓦屋面", {12 * 8 * 1.118, 12 * 8 * 1.118}},
    // Two slopes, each rising 2 over 4.
    {"坡屋面", {2 * 12 * std::sqrt(4 * 4 + 2 * 2), 2 * 12 * std::sqrt(20.0) * 0.12}},
    {"屋面排水管", {4 * (9.6 + 0.45), 4}},
    // 钢筋: 0.00617 d² kg per metre, d in mm.
    {"直钢筋", {60, 60 * 0.00617 * 400 / 1000}},
    // 6 less two covers of 0.025, plus two hooks of 6.25 x 12 mm.
    {"弯钩钢筋", {10 * 6.1, 10 * 6.1 * 0.00617 * 144 / 1000}},
    // 5.9 / 0.2 = 29.5 spaces make 30, and 31 stirrups of 2 x (0.25 + 0.55) plus two hooks
    // of 11.9 x 8 mm.
    {"箍筋", {31, 31 * (1.6 + 2 * 11.9 * 0.008) * 0.00617 * 64 / 1000}},
    // 27 bars 6.2 long across the 4 (3.9 / 0.15 = 26 spaces) and 41 bars 4.2 long across
    // the 6 (5.9 / 0.15 = 39.3, so 40 spaces).
    {"板底钢筋", {27 * 6.2 + 41 * 4.2, (27 * 6.2 + 41 * 4.2) * 0.617 / 1000}},
    // 10 plates of 0.0004 m3 at 7.85 t/m3, each with 1.2 of 12 mm bar.
    {"预埋铁件",
     {10 * (0.0004 * 7.85 + 1.2 * 0.00617 * 144 / 1000), 10 * (0.0004 * 7.85 + 1.2 * 0.00617 * 144 / 1000)}},
};

TEST(ShippedLibraries, ComponentTemplatesComputeWithTheirDefaultsAndNameKnownQuotaItems) {
  Loaded lib("sys.gsk");
  ASSERT_TRUE(lib.Ok);
  EXPECT_EQ(lib.Groups, (std::vector<std::string>{Gbk("土方"), Gbk("基础"), Gbk("砌体"), Gbk("柱"), Gbk("梁"),
                                                  Gbk("板"), Gbk("楼梯"), Gbk("墙面"), Gbk("楼地面"), Gbk("天棚"),
                                                  Gbk("屋面"), Gbk("钢筋")}));
  // The quota items by code, with their units.
  std::map<std::string, std::string> units;
  const std::string quotaPath = (fs::path(TAKEOFF_PROGRAM_DIR) / "Sysdek" / "示例定额.dek").string();
  for (const quota::QuotaEntry& e : quota::DecodeQuotaTable(quota::ReadQuotaFile(Gbk(quotaPath)).Image))
    units[e.deNumber] = e.danw;
  const Quantities expected = ByName(kComponents);

  std::set<std::string> groups(lib.Groups.begin(), lib.Groups.end()), seen;
  for (lib.Table.First(); !lib.Table.Eof(); lib.Table.Next()) {
    const std::string name = lib.Field("picName");
    SCOPED_TRACE(text::Cp936ToUtf8(name));
    seen.insert(name);
    EXPECT_TRUE(groups.count(lib.Field("tabName")));
    const std::vector<std::string> items = formulas::MemoLines(lib.Field("fjBDSName"));
    const std::vector<std::string> quotaCodes = formulas::MemoLines(lib.Field("deDMs"));
    ASSERT_EQ(formulas::MemoLines(lib.Field("BDSs")).size(), items.size());
    ASSERT_EQ(quotaCodes.size(), items.size());
    EXPECT_EQ(formulas::MemoLines(lib.Field("deTypes")), std::vector<std::string>(items.size(), Gbk("建")));
    // A sub-item measures in a known unit; its preset code, where it has one, names a
    // quota item measuring the same kind, so that assigning it only rescales.
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string unit = formulas::ParseSubItem(items[i]).Unit;
      SCOPED_TRACE(text::Cp936ToUtf8(items[i]));
      EXPECT_NE(engine::UnitClass(unit), engine::kUnitUnknown);
      if (quotaCodes[i].empty()) continue;
      const auto quotaItem = units.find(quotaCodes[i]);
      ASSERT_NE(quotaItem, units.end()) << quotaCodes[i];
      EXPECT_EQ(engine::UnitClass(quotaItem->second), engine::UnitClass(unit)) << quotaCodes[i];
    }
    ExpectQuantities(lib, expected, kNoOpenings);
  }
  EXPECT_EQ(seen.size(), expected.size());
}

// The templates whose formulas take in the openings placed on the record, with one door:
// walls lose its area and lintel, finishes lose its area and gain its reveals, skirting
// loses its width less the returns.
const ComponentCase kWithOneDoor[] = {
    {"砖墙", {(6 * 3 - 1.89) * 0.24 - 1.4 * 0.12 * 0.24, 1.4 * 0.12 * 0.24}},
    {"砌块墙", {(6 * 3 - 1.89) * 0.2 - 1.4 * 0.12 * 0.2, 1.4 * 0.12 * 0.2}},
    {"弧形砖墙", {(kPi * 2.5 * 3 - 1.89) * 0.24 - 1.4 * 0.12 * 0.24, 1.4 * 0.12 * 0.24}},
    {"轻质隔墙", {6 * 3 - 1.89}},
    {"内墙抹灰", {18 * 2.9 - 1.89, 18 * 2.9 - 1.89 + 0.51, 18 * 2.9 - 1.89 + 0.51}},
    {"外墙抹灰", {50 * 6.6 - 1.89, 50 * 6.6 - 1.89 + 0.51, 50 * 6.6 - 1.89 + 0.51}},
    {"墙面贴砖", {18 * 2.9 - 1.89 + 0.51}},
    {"踢脚线", {18 - 0.7, (18 - 0.7) * 0.15}},
};

TEST(ShippedLibraries, ComponentTemplatesTakeInThePlacedOpenings) {
  Loaded lib("sys.gsk");
  ASSERT_TRUE(lib.Ok);
  const Quantities expected = ByName(kWithOneDoor);
  std::set<std::string> seen;
  for (lib.Table.First(); !lib.Table.Eof(); lib.Table.Next()) {
    const std::string name = lib.Field("picName");
    SCOPED_TRACE(text::Cp936ToUtf8(name));
    // '#' never occurs in a double-byte character.
    if (lib.Field("BDSs").find('#') == std::string::npos) continue;
    seen.insert(name);
    ExpectQuantities(lib, expected, kOneDoor);
  }
  EXPECT_EQ(seen.size(), expected.size());
}

TEST(ShippedLibraries, ComponentPicturesAreDimensionedByUsedParameters) {
  Loaded lib("sys.gsk");
  ASSERT_TRUE(lib.Ok);
  for (lib.Table.First(); !lib.Table.Eof(); lib.Table.Next()) {
    SCOPED_TRACE(text::Cp936ToUtf8(lib.Field("picName")));
    std::string formulasText;
    for (const std::string& f : formulas::MemoLines(lib.Field("BDSs"))) formulasText += f + '\n';
    const std::vector<std::string> params = formulas::MemoLines(lib.Field("vals"));
    std::set<std::string> codes;
    for (const std::string& p : params) {
      const std::string code = formulas::ParseParameter(p).Code;
      EXPECT_TRUE(codes.insert(code).second) << "key " << code << " twice";
      EXPECT_NE(formulasText.find(formulas::ParameterToken(code)), std::string::npos) << "key " << code << " unused";
    }
    const shapes::Shape pic = shapes::ReadShape(lib.Field("pic"));
    EXPECT_FALSE(pic.Dims.empty());
    for (const shapes::TDimRecAR& d : pic.Dims) EXPECT_TRUE(codes.count(d.Label)) << d.Label;
  }
}

TEST(ShippedLibraries, TheUserLibraryHasItsGroupsOnly) {
  Loaded lib("use.gsk");
  ASSERT_TRUE(lib.Ok);
  EXPECT_EQ(lib.Groups, std::vector<std::string>{Gbk("自编构件")});
  EXPECT_TRUE(lib.Table.IsEmpty());
}

}  // namespace
}  // namespace takeoff::testing
