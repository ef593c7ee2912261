// The program's six report layouts prepared with the fixed measurer: their titles,
// header and footer lines, columns, group lines, numbering, subtotals, red rows, the
// row spacing, the cover page and the variables pages left out when empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "report/layouts.h"
#include "report/prepare.h"
#include "text/gbk.h"

namespace takeoff::report {
namespace {

using text::Gbk;
using Strings = std::vector<std::string>;

// The variables the layouts print: project name, node path and name, repeat and record counts,
// address, parties, dates, file name and the footer text. Each value is converted to code page
// text.
Variables Vars() {
  Variables v;
  const std::pair<const char*, const char*> values[] = {
      {"Prgname", "住宅楼"}, {"path", "→一层"},     {"NodeCont", "1"},     {"RecCont", "2"},
      {"RecCont1", "0"},     {"NodeName", "一层"},  {"Adr", "城南"},       {"jsdw", "甲方"},
      {"bzdw", "乙公司"},    {"bzr", "张三"},       {"fhr", "李四"},       {"bzrq", "2024-02-28"},
      {"Date", "2024-03-01"}, {"Time", "14:05:09"}, {"Filename", "/p/楼.gcl"}, {"BootInfo", "计算书"}};
  for (const auto& [name, value] : values) v[name] = Gbk(value);
  return v;
}

// The rows of SumDataSet: child, node path, code, name, unit, formula, quantity.
struct Detail {
  // Columns in the order the test tables below write them: child, node path, code, name, unit,
  // formula and quantity.
  const char *Child, *Pth, *DM, *Name, *DW, *BDS, *Val;
};

// Every row gets the same Num cell, which the layouts print as the count "1", and an empty MemStr.
// Each string field goes through Gbk, so the fields must be UTF-8.
RowSet DetailRows(const std::vector<Detail>& rows) {
  RowSet out({"DM", "Name", "DW", "Val", "Pth", "Num", "BDS", "Child", "MemStr"});
  for (const Detail& r : rows)
    out.Add({TextCell(Gbk(r.DM)), TextCell(Gbk(r.Name)), TextCell(Gbk(r.DW)), DecimalCell(r.Val),
             TextCell(Gbk(r.Pth)), NumberCell(10000, 0), TextCell(Gbk(r.BDS)), TextCell(Gbk(r.Child)),
             TextCell(std::string())});
  return out;
}

// Each array holds code, name, unit, quantity and child, in that order.
RowSet TotalRows(const std::vector<std::array<const char*, 5>>& rows) {  // DM Name DW Val Child
  RowSet out({"DM", "Name", "DW", "Val", "Child"});
  for (const auto& r : rows)
    out.Add({TextCell(Gbk(r[0])), TextCell(Gbk(r[1])), TextCell(Gbk(r[2])), DecimalCell(r[3]), TextCell(Gbk(r[4]))});
  return out;
}

// FixedMeasurer makes text widths, and thus wrapping and page breaks, the same on every run.
Document Prepared(const Report& r, const Sources& sources, Variables vars = Vars()) {
  return Prepare(r, sources, vars, FixedMeasurer());
}

// A page's texts in the order they were put there, in UTF-8, lines joined by '|'.
Strings Texts(const Page& page) {
  Strings out;
  for (const TextBox& box : page.Texts) {
    std::string s;
    for (std::size_t i = 0; i < box.Lines.size(); ++i) s += (i ? "|" : "") + text::Cp936ToUtf8(box.Lines[i]);
    out.push_back(s);
  }
  return out;
}

// The texts of a page between the column titles (after `skip` texts) and the footer.
Strings Body(const Page& page, std::size_t skip) {
  // The skipped texts are the title, header lines and column titles. The last two dropped are the
  // footer's two texts, e.g. the file name and " 计算书 ".
  Strings all = Texts(page);
  return Strings(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end() - 2);
}

const TextBox* Find(const Page& page, const std::string& utf8) {
  for (const TextBox& box : page.Texts)
    if (box.Lines.size() == 1 && box.Lines[0] == Gbk(utf8)) return &box;
  return nullptr;
}

// The heights of the horizontal rules on a page, top to bottom.
std::vector<double> RuleHeights(const Page& page) {
  std::vector<double> out;
  for (const LineSeg& l : page.Lines)
    if (l.Y1 == l.Y2) out.push_back(l.Y1);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(ReportLayouts, SummaryPrintsTheCoverAndTheNumberedTotals) {
  // The second row's quantity is negative, to show that the summary still prints it in black.
  const RowSet totals = TotalRows({{"1-1", "挖土方", "m3", "7.5000", "☆"}, {"1-2", "回填土", "m3", "-1.0000", "☆"}});
  const Document d = Prepared(SummaryReport({}), Sources{{kTotalSource, &totals}});
  ASSERT_EQ(d.Pages.size(), 2u);
  EXPECT_EQ(Texts(d.Pages[0]),
            (Strings{"工程量计算书", "工程名称：住宅楼", "结点名称：一层", "工程地点：城南", "建设单位：甲方",
                     "编制单位：乙公司", "编 制 人：张三", "复 核 人：李四", "编改日期：2024-02-28",
                     "打印时间：2024-03-01/14:05:09", "重复件数：1", "打印范围：→一层", "乙公司"}));
  EXPECT_EQ(Texts(d.Pages[1]),
            (Strings{"工 程 量 汇 总 表", "  工程名称及结点路径：住宅楼→一层", "  当前结点重复件数：1",
                     "记录总数：2        第 2 页 / 总 2 页 ", "序号", "子 目 编 码", "子       目       名       称",
                     "单 位", "工 程 量", "1", "1-1", "挖土方", "m3", "7.5000", "2", "1-2", "回填土", "m3", "-1.0000",
                     "文件名称：/p/楼.gcl", " 计算书 "}));
  // Cover positions from the top and left margins; the table page portrait.
  const TextBox& name = d.Pages[0].Texts[1];
  // Trace: 25 + 31 = 56 mm from the left edge and 10 + 80 = 90 mm from the top. The next cover
  // line sits 11 mm lower.
  EXPECT_NEAR(name.X, MmToPx(25 + 31), 1e-6);
  EXPECT_NEAR(name.Y, MmToPx(10 + 80), 1e-6);
  EXPECT_NEAR(d.Pages[0].Texts[2].Y - name.Y, MmToPx(11), 1e-6);
  EXPECT_EQ(d.Pages[0].Texts[0].Typeface, (Font{Gbk("楷体_GB2312"), 48, true, false}));
  EXPECT_NEAR(d.Pages[1].Width, MmToPx(210), 1e-6);
  // Texts[14] is the row number "2" of the -1.0000 row, which the detail layouts would print in
  // red.
  EXPECT_EQ(d.Pages[1].Texts[14].Ink, kBlack);  // no red rows in the summary
  EXPECT_TRUE(d.Outline.empty());
}

TEST(ReportLayouts, GroupedSummaryNumbersRowsAcrossItsChildLines) {
  const RowSet totals = TotalRows({{"1-1", "挖土方", "m3", "3.0000", "一层"},
                                   {"1-2", "回填土", "m3", "1.0000", "一层"},
                                   {"1-1", "挖土方", "m3", "2.0000", "二层"}});
  // Rows are grouped by the Child field. The row numbers carry on across groups, so the first row
  // under §2 is numbered 3.
  const Document d = Prepared(GroupedSummaryReport({}), Sources{{kTotalSource, &totals}});
  ASSERT_EQ(d.Pages.size(), 2u);
  // Nine texts precede the body: the title, two header lines, the record line and five column
  // titles.
  EXPECT_EQ(Body(d.Pages[1], 9), (Strings{"※ §1 ※  一层", "1", "1-1", "挖土方", "m3", "3.0000", "2", "1-2", "回填土",
                                          "m3", "1.0000", "※ §2 ※  二层", "3", "1-1", "挖土方", "m3", "2.0000"}));
  EXPECT_TRUE(Find(d.Pages[1], "※ §1 ※  一层")->Typeface.Bold);
  ASSERT_EQ(d.Outline.size(), 2u);
  EXPECT_EQ(d.Outline[1].Text, Gbk("二层"));
  // Page is a zero-based index, so 1 is the second (table) page.
  EXPECT_EQ(d.Outline[1].Page, 1);
}

// Two items of two rows each. The third row's quantity is zero and the fourth is negative, for the
// red-row checks.
const std::vector<Detail> kTwoItems = {
    {"一层", "一层→基础", "1-1", "挖土方", "m3", "1.5*2", "3.0000"},
    {"一层", "一层→基础", "1-1", "挖土方", "m3", "4.5", "4.5000"},
    {"一层", "一层→柱", "1-2", "回填土", "m3", "0", "0.0000"},
    {"一层", "一层→柱", "1-2", "回填土", "m3", "-1", "-1.0000"},
};

TEST(ReportLayouts, DetailByItemHasItemLinesRowNumbersAndSubtotals) {
  const RowSet rows = DetailRows(kTwoItems);
  const Document d = Prepared(DetailByItemReport({}), Sources{{kDetailSource, &rows}});
  ASSERT_EQ(d.Pages.size(), 1u);
  const Page& p = d.Pages[0];
  // The subtotals add the item's rows, 3.0000 + 4.5000 = 7.5000 and 0 + (-1) = -1.0000. Each ∑
  // names the range from the first to the last row number. The footer names the first item on the
  // page.
  EXPECT_EQ(Texts(p), (Strings{"工 程 量 明 细 表", "  工程名称及结点路径：住宅楼→一层", "  当前结点重复件数：1",
                               "记录总数：2        第 1 页 / 总 1 页 ", "序号", "所  处  节  点  部  位", "件 数",
                               "计  算  表  达  式", "工 程 量",
                               "1、〖1-1/挖土方〗 单位：m3",
                               "1.1", "一层→基础", "1", "1.5*2", "3.0000",
                               "1.2", "一层→基础", "1", "4.5", "4.5000",
                               "本 子 目 小 计", "∑(1.1┈1.2)", "7.5000",
                               "2、〖1-2/回填土〗 单位：m3",
                               "2.1", "一层→柱", "1", "0", "0.0000",
                               "2.2", "一层→柱", "1", "-1", "-1.0000",
                               "本 子 目 小 计", "∑(2.1┈2.2)", "-1.0000",
                               "第 1 条子目 〖1-1 / 挖土方〗", " 计算书 "}));
  // A zero or negative quantity prints its whole row in red.
  EXPECT_EQ(p.Texts[10].Ink, kBlack);
  // Texts[24] and [28] are the first and last cells of row 2.1 (quantity 0.0000), and Texts[29]
  // opens row 2.2 (-1.0000). Texts[10] starts row 1.1, whose quantity is positive.
  EXPECT_EQ(p.Texts[24].Ink, kRed);
  EXPECT_EQ(p.Texts[28].Ink, kRed);
  EXPECT_EQ(p.Texts[29].Ink, kRed);
  ASSERT_EQ(d.Outline.size(), 2u);
  // An item's outline entry reads "code / name  [unit]".
  EXPECT_EQ(d.Outline[0].Text, Gbk("1-1 / 挖土方  [m3]"));
  // The detail layout is landscape (297 mm wide), while the summary table page is 210 mm.
  EXPECT_NEAR(d.Pages[0].Width, MmToPx(297), 1e-6);

  ReportOptions noSubtotals;
  noSubtotals.ItemSubtotals = false;
  const Document without = Prepared(DetailByItemReport(noSubtotals), Sources{{kDetailSource, &rows}});
  EXPECT_EQ(Find(without.Pages[0], "本 子 目 小 计"), nullptr);
  // Each of the two subtotal lines holds three texts, so turning them off removes six.
  EXPECT_EQ(Texts(without.Pages[0]).size(), Texts(p).size() - 6);
}

// Rows nest child.item.row. The item count restarts under each child, so the second child's item
// is 2.1 and its row 2.1.1.
TEST(ReportLayouts, DetailByChildNumbersItemsAgainUnderEachChild) {
  std::vector<Detail> rows = kTwoItems;
  rows.resize(2);
  rows.push_back({"二层", "二层→基础", "1-1", "挖土方", "m3", "2", "2.0000"});
  const RowSet data = DetailRows(rows);
  const Document d = Prepared(DetailByChildReport({}), Sources{{kDetailSource, &data}});
  ASSERT_EQ(d.Pages.size(), 1u);
  EXPECT_EQ(Texts(d.Pages[0])[4], "序   号");
  EXPECT_EQ(Body(d.Pages[0], 9),
            (Strings{"※ §1 ※  一层", "1.1 〖1-1/挖土方〗 单位：m3",
                     "1.1.1", "一层→基础", "1", "1.5*2", "3.0000",
                     "1.1.2", "一层→基础", "1", "4.5", "4.5000",
                     "本 子 目 小 计", "∑(1.1.1┈1.1.2)", "7.5000",
                     "※ §2 ※  二层", "2.1 〖1-1/挖土方〗 单位：m3",
                     "2.1.1", "二层→基础", "1", "2", "2.0000",
                     "本 子 目 小 计", "∑(2.1.1┈2.1.1)", "2.0000"}));
  // Under child grouping, the footer names the part in progress as well as the item.
  EXPECT_EQ(Texts(d.Pages[0]).end()[-2], "第 1 部分 一层   第 1 条子目 〖1-1 / 挖土方〗");
  ASSERT_EQ(d.Outline.size(), 4u);
  // The four entries alternate child (level 0) and item (level 1).
  EXPECT_EQ(d.Outline[2].Level, 0);
  EXPECT_EQ(d.Outline[3].Level, 1);
}

TEST(ReportLayouts, DetailByNodeHasNodeLinesAndNoSubtotals) {
  const RowSet rows = DetailRows(kTwoItems);
  const Document d = Prepared(DetailByNodeReport({}), Sources{{kDetailSource, &rows}});
  ASSERT_EQ(d.Pages.size(), 1u);
  const Strings all = Texts(d.Pages[0]);
  // Texts 4 to 10 are this layout's seven column titles, which add code, name and unit columns
  // because rows are grouped by node path.
  EXPECT_EQ(Strings(all.begin() + 4, all.begin() + 11),
            (Strings{"序 号", "子 目 编 码", "子    目    名    称", "件 数", "计  算  表  达  式", "单 位", "工 程 量"}));
  EXPECT_EQ(Body(d.Pages[0], 11),
            (Strings{"※ §1 ※  一层→基础",
                     "1.1", "1-1", "挖土方", "1", "1.5*2", "m3", "3.0000",
                     "1.2", "1-1", "挖土方", "1", "4.5", "m3", "4.5000",
                     "※ §2 ※  一层→柱",
                     "2.1", "1-2", "回填土", "1", "0", "m3", "0.0000",
                     "2.2", "1-2", "回填土", "1", "-1", "m3", "-1.0000"}));
  EXPECT_EQ(all.end()[-2], "第 1 个结点 〖一层→基础〗");
  // all.size() - 3 is the last body text, the -1.0000 quantity of row 2.2.
  EXPECT_EQ(d.Pages[0].Texts[all.size() - 3].Ink, kRed);
}

TEST(ReportLayouts, EveryDetailPageNamesItsPageCountAndTheItemInProgress) {
  std::vector<Detail> rows(60, kTwoItems[0]);
  const RowSet data = DetailRows(rows);
  Variables vars = Vars();
  // The printed record count comes from the RecCont variable, not from counting rows; 60 identical
  // rows here span several pages.
  vars["RecCont"] = "60";
  const Document d = Prepared(DetailByItemReport({}), Sources{{kDetailSource, &data}}, vars);
  ASSERT_GT(d.Pages.size(), 2u);
  const std::string n = std::to_string(d.Pages.size());
  for (std::size_t i = 0; i < d.Pages.size(); ++i) {
    const Strings t = Texts(d.Pages[i]);
    EXPECT_EQ(t[3], "记录总数：60        第 " + std::to_string(i + 1) + " 页 / 总 " + n + " 页 ");
    // Even on pages where no item begins, the footer names the item still in progress.
    EXPECT_EQ(t.end()[-2], "第 1 条子目 〖1-1 / 挖土方〗") << i;
  }
}

TEST(ReportLayouts, RowsAreAsHighAsTheirTextPlusTheSpacing) {
  struct Case {
    double Points;
    int Spacing;
    double FontPx, Row;
  };
  // Rows are the font's line height (1.2 times its px size: 15.6 for 13 px, 19.2 for 16 px) plus
  // the spacing's extra. A 16-point request prints at 12 points, which is 16 px.
  const Case cases[] = {
      {10, 5, 13, 15.6 + 7},       // the defaults: TxtHeight 100
      {10, 0, 13, 15.6},           // exactly the text
      {16, 10, 16, 19.2 + 20.16},  // printed with 12 points: TxtHeight 288
  };
  const RowSet totals = TotalRows({{"1-1", "挖土方", "m3", "1", ""}, {"1-2", "回填土", "m3", "2", ""}});
  for (const Case& c : cases) {
    ReportOptions o;
    o.FontPoints = c.Points;
    o.Spacing = c.Spacing;
    const Document d = Prepared(SummaryReport(o), Sources{{kTotalSource, &totals}});
    const Page& p = d.Pages.at(1);
    EXPECT_EQ(Find(p, "挖土方")->Typeface.SizePx, c.FontPx);
    // The title band's top and bottom, the two rows' bottoms, the footer's rule.
    const std::vector<double> rules = RuleHeights(p);
    ASSERT_EQ(rules.size(), 5u);
    // The checks also require the title band to be exactly one row high, since rules[1] - rules[0]
    // must equal Row.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rules[i + 1] - rules[i], c.Row, 1e-6) << c.Points << " " << i;
    // A row's text starts TopPx below the row's top, e.g. 4.5 px for 10 points at spacing 5.
    EXPECT_NEAR(Find(p, "挖土方")->Y - rules[1], SpacingFor(PrintPoints(o), c.Spacing).TopPx, 1e-6);
  }
}

TEST(ReportLayouts, ALongFormulaWrapsInItsColumnAndTheRowGrows) {
  std::string formula;
  while (formula.size() < 1100) formula += Gbk("(3.6+4.2)*2[周长]+");
  formula = text::CutToBytes(formula, 1024);
  std::vector<Detail> rows = {kTwoItems[0]};
  // The cells of row 0 are copied and the formula (index 6) replaced here, because DetailRows
  // would pass the already converted formula through Gbk a second time.
  const RowSet data = [&] {
    RowSet r = DetailRows(rows);
    RowSet out({"DM", "Name", "DW", "Val", "Pth", "Num", "BDS", "Child", "MemStr"});
    std::vector<Cell> cells;
    for (int f = 0; f < 9; ++f) cells.push_back(r.At(0, f));
    cells[6] = TextCell(formula);
    out.Add(cells);
    return out;
  }();
  const Document d = Prepared(DetailByItemReport({}), Sources{{kDetailSource, &data}});
  ASSERT_EQ(d.Pages.size(), 1u);
  const Page& p = d.Pages[0];
  // Texts 0 to 8 are headers and 9 the item line, so 13 and 14 are the first row's formula and
  // quantity.
  const TextBox& bds = p.Texts[13];
  const TextBox& val = p.Texts[14];
  ASSERT_GT(bds.Lines.size(), 10u);
  std::string joined;
  const FixedMeasurer m;
  for (const std::string& line : bds.Lines) {
    // Every wrapped line fits the box under the same measurer, and joining the lines gives back
    // the formula, so wrapping loses no bytes.
    EXPECT_LE(m.Width(line, bds.Typeface), bds.W);
    joined += line;
  }
  EXPECT_EQ(joined, formula);
  EXPECT_NEAR(bds.W, MmToPx(121 - 1.6), 1e-6);
  // The row is the lines plus the 7 px extra, and the box starts 4.5 px below the row's top, so it
  // ends exactly at the row's bottom.
  EXPECT_NEAR(bds.H, static_cast<double>(bds.Lines.size()) * 15.6 + 7 - 4.5, 1e-6);
  EXPECT_EQ(val.Y, bds.Y);
  EXPECT_EQ(val.H, bds.H);
}

TEST(ReportLayouts, EmptyDataStillPrintsTheHeaders) {
  const RowSet none({"DM"});
  Variables vars = Vars();
  vars["RecCont"] = "0";
  const Document d = Prepared(DetailByItemReport({}), Sources{{kDetailSource, &none}}, vars);
  ASSERT_EQ(d.Pages.size(), 1u);
  // With no rows the page keeps all its headers and ends with an empty footer text and " 计算书 ".
  EXPECT_EQ(Texts(d.Pages[0]), (Strings{"工 程 量 明 细 表", "  工程名称及结点路径：住宅楼→一层",
                                        "  当前结点重复件数：1", "记录总数：0        第 1 页 / 总 1 页 ", "序号",
                                        "所  处  节  点  部  位", "件 数", "计  算  表  达  式", "工 程 量", "",
                                        " 计算书 "}));
  // With no source given at all, the summary still prints its cover and its table page.
  EXPECT_EQ(Prepared(SummaryReport({}), Sources{}).Pages.size(), 2u);
}

TEST(ReportLayouts, VariablesPagesWithoutRowsAreLeftOut) {
  RowSet variables({"Name", "BDS", "Val", "Mem"});
  RowSet windows({"Name", "Type", "S", "L", "W1", "W2", "H"});
  const Report r = VariablesReport({});
  const Sources sources{{kVariableSource, &variables}, {kOpeningSource, &windows}};
  // The report holds two tables, each left out when its rows are empty, so no rows gives no pages.
  EXPECT_TRUE(Prepared(r, sources).Pages.empty());

  windows.Add({TextCell("M1"), TextCell(Gbk("矩形门")), DecimalCell("2.100"), DecimalCell("5.100"),
               DecimalCell("0.900"), DecimalCell("0.900"), DecimalCell("2.100")});
  Document d = Prepared(r, sources);
  ASSERT_EQ(d.Pages.size(), 1u);
  const Page& p = d.Pages[0];
  EXPECT_NEAR(p.Width, MmToPx(210), 1e-6);
  EXPECT_EQ(Texts(p), (Strings{"门窗参数自动变量明细表", "  工程名称：住宅楼", "记录总数：0   第 1 页 / 总 1 页 ", "序号",
                               "门窗名称", "门窗形状", "洞口面积|(XX_S)", "侧边长|(XX_L)", "洞底宽|(XX_W1)",
                               "洞顶宽|(XX_W2)", "洞口高|(XX_H)", "1", "M1", "矩形门", "2.100", "5.100", "0.900",
                               "0.900", "2.100", "文件名称：/p/楼.gcl", " 计算书 "}));
  // The title band holds two lines; the one-line titles are centred in it.
  const std::vector<double> rules = RuleHeights(p);
  // 2 × 15.6 + 7 = 38.2 px: two lines plus the spacing's extra.
  EXPECT_NEAR(rules[1] - rules[0], 2 * 15.6 + 7, 1e-6);
  const TextBox& single = p.Texts[4];
  EXPECT_EQ(single.Vertical, VAlign::Center);
  // Trace: the room under TopPx is 38.2 - 4.5 = 33.7 px. Removing one 15.6 px line and halving
  // gives 9.05, so the line starts 4.5 + 9.05 = 13.55 px below the band's top.
  EXPECT_NEAR(FirstLineY(single) - rules[0], 4.5 + (2 * 15.6 + 7 - 4.5 - 15.6) / 2, 1e-6);
  // Texts[14] is the first numeric cell "2.100", which is right-aligned.
  EXPECT_EQ(p.Texts[14].Horizontal, HAlign::Right);

  variables.Add({TextCell("A"), TextCell("1+2"), DecimalCell("3.000"), TextCell(Gbk("说明"))});
  d = Prepared(r, sources);
  ASSERT_EQ(d.Pages.size(), 2u);
  EXPECT_NEAR(d.Pages[0].Width, MmToPx(297), 1e-6);
  EXPECT_EQ(Texts(d.Pages[0])[0], "设 置 变 量 明 细 表");
  // This count is the RecCont variable ("2"), while the openings page printed RecCont1 ("0").
  EXPECT_EQ(Texts(d.Pages[0])[2], "记录总数：2        第 1 页 / 总 2 页 ");
  // Eight texts precede the body: the title, project line, record line and five column titles.
  EXPECT_EQ(Body(d.Pages[0], 8), (Strings{"1", "A", "1+2", "3.000", "说明"}));
}

TEST(ReportLayouts, ThePrintFontIsLimitedToTwelvePoints) {
  // PrintPoints limits the request to 1 through 12 points and uses 10 for NaN. At the defaults, 10
  // points give 13 px; 12 points give 16 px.
  const std::pair<double, double> cases[] = {{10, 10}, {16, 12}, {12, 12}, {0, 1}, {-3, 1}, {std::nan(""), 10}};
  for (const auto& [asked, printed] : cases) {
    ReportOptions o;
    o.FontPoints = asked;
    EXPECT_EQ(PrintPoints(o), printed) << asked;
  }
  EXPECT_EQ(PrintFont({}), (Font{Gbk("宋体"), 13, false, false}));
  ReportOptions o;
  o.FontFamily = Gbk("仿宋");
  o.FontPoints = 12;
  EXPECT_EQ(PrintFont(o), (Font{Gbk("仿宋"), 16, false, false}));
}

}  // namespace
}  // namespace takeoff::report
