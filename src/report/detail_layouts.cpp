// The three detail layouts of SumDataSet: by item, by child then item, node by node.
#include "report/layout_parts.h"
#include "report/layouts.h"

namespace takeoff::report {
namespace {

using parts::Column;
using parts::Field;
using parts::G;

// The texts of the detail layouts, converted once.
struct Words {
  std::string GroupOpen = G("※ §"), GroupClose = G(" ※  ");
  std::string ItemOpen = G("、〖"), ItemMark = G(" 〖"), ItemClose = G("〗 单位："), Bracket = G("〗");
  std::string Subtotal = G("本 子 目 小 计"), SumOpen = G("∑("), Dash = G("┈");
  std::string Nth = G("第 "), NthItem = G(" 条子目 〖"), NthPart = G(" 部分 "), NthNode = G(" 个结点 〖");
};

// A function-local static builds the texts on first use and shares them with every lambda below
// that reads them at print time.
const Words& W() {
  static const Words words;
  return words;
}

Paper Landscape() { return parts::A4(Orientation::Landscape, 13, 13, 25, 13); }

// The header is as wide as the paper minus its left and right margins. Its texts use the engine's
// [Page#] and [TotalPages#] as well as the caller's names such as [Prgname] and [RecCont].
Band Header() {
  const Paper p = Landscape();
  return parts::PageHeader(G("工 程 量 明 细 表"), G("  工程名称及结点路径：[Prgname][path]"),
                           G("  当前结点重复件数：[NodeCont]"),
                           G("记录总数：[RecCont]        第 [Page#] 页 / 总 [TotalPages#] 页 "),
                           p.PageWidth() - p.Margin.Left - p.Margin.Right);
}

// 序号, 所处节点部位, 件数, 计算表达式, 工程量 of the layouts by item and by child.
std::vector<Column> ItemColumns(double numberWidth, double placeWidth) {
  // Only the widths of the first two columns vary between layouts; each column's function reads
  // its text from the current row's fields.
  return {
      {G("序号"), numberWidth, HAlign::Center, [](const Context& c) { return c.RowPath(); }},
      {G("所  处  节  点  部  位"), placeWidth, HAlign::Left,
       [](const Context& c) { return parts::Fields(c, "Pth", "MemStr"); }, true},
      {G("件 数"), 15, HAlign::Center, [](const Context& c) { return Field(c, "Num"); }},
      {G("计  算  表  达  式"), 121, HAlign::Left, [](const Context& c) { return Field(c, "BDS"); }, true},
      {G("工 程 量"), 26, HAlign::Right, [](const Context& c) { return Field(c, "Val"); }},
  };
}

std::string ItemKey(const RowRef& row) {
  // The key joins DM, Name and DW, so a new item group starts when any one of the three changes:
  // DM "A1", Name "X" and DW "m" give "A1 / X  [m]".
  std::string k(row.Text("DM"));
  return k.append(" / ").append(row.Text("Name")).append("  [").append(row.Text("DW")).append("]");
}

// "〖DM / Name〗" of the running footer and "〖DM/Name〗 单位：DW" of the item line.
std::string ItemName(const Context& c) { return Field(c, "DM") + " / " + Field(c, "Name") + W().Bracket; }
std::string ItemLine(const Context& c) {
  // The item line is the row's DM and Name followed by the label of the unit and DW.
  return Field(c, "DM") + "/" + Field(c, "Name") + W().ItemClose + Field(c, "DW");
}

// The bold subtotal line closing an item: "本 子 目 小 计", "∑(g.1┈g.r)", the sum of Val.
Band SubtotalBand(const std::vector<Column>& columns, const Font& font) {
  Band b;
  // Grow lets the subtotal band be split and grown like other text bands.
  b.Grow = true;
  TextStyle s;
  s.Typeface = font;
  s.Typeface.Bold = true;
  // c2 is the right edge of the second column and c4 that of the fourth: widths 17, 86, 15 and 121
  // give c2 = 103 and c4 = 239. The label spans columns one and two, the range spans three and
  // four, and the sum fills the last column.
  const double c2 = columns[0].Width + columns[1].Width, c4 = c2 + columns[2].Width + columns[3].Width;
  const double width = parts::TableWidth(columns);
  const auto cell = [&](double left, double right, HAlign align, TextFn value) {
    TextItem t;
    // Each text is inset by 0.8 on both sides, so its width is the span less 1.6.
    t.Left = left + 0.8;
    t.Width = std::max(0.0, right - left - 1.6);
    t.Style = s;
    t.Style.Horizontal = align;
    t.Value = std::move(value);
    b.Texts.push_back(std::move(t));
  };
  cell(0, c2, HAlign::Center, [](const Context&) { return W().Subtotal; });
  cell(c2, c4, HAlign::Left, [](const Context& c) {
    const std::string g = c.GroupPath();
    // The range is built from the group's path and RowInGroup: path 2 with RowInGroup 5 gives 2.1
    // to 2.5.
    return W().SumOpen + g + ".1" + W().Dash + g + "." + std::to_string(c.RowInGroup) + ")";
  });
  // Sum("Val") relies on "Val" being listed in the level's Sums, which ItemLevel sets together
  // with this footer.
  cell(c4, width, HAlign::Right, [](const Context& c) { return c.Sum("Val"); });
  // Vertical rules stand at the table's edges and at the two inner borders, and a bottom rule
  // closes the line across the full width.
  b.Rules = {VerticalRule(0), VerticalRule(c2), VerticalRule(c4), VerticalRule(width), BottomRule(0, width)};
  return b;
}

TablePages DetailPage(const std::vector<Column>& columns, const ReportOptions& options) {
  // Every detail layout prints the detail source on landscape paper. The running text is
  // "[BootStr]", which is filled from the group's running text, with the font and spacing taken
  // from the options.
  TablePages t = parts::TablePage(Landscape(), kDetailSource, Header(), "[BootStr]", columns, PrintFont(options),
                                  SpacingFor(PrintPoints(options), options.Spacing));
  // The detail rows take their colour from RedWhenNotPositive, which replaces each column's own
  // ink.
  t.Detail.Ink = parts::RedWhenNotPositive;
  return t;
}

// The item level: "g、〖DM/Name〗 单位：DW" (or "p.g 〖…" under a child), its subtotal.
GroupLevel ItemLevel(const std::vector<Column>& columns, const ReportOptions& options, bool underChild) {
  GroupLevel item;
  item.Key = ItemKey;
  // The two headers differ only in the mark between the group path and the item line.
  if (underChild)
    item.Header = parts::LineBand([](const Context& c) { return c.GroupPath() + W().ItemMark + ItemLine(c); },
                                  parts::TableWidth(columns), PrintFont(options));
  else
    item.Header = parts::LineBand([](const Context& c) { return c.GroupPath() + W().ItemOpen + ItemLine(c); },
                                  parts::TableWidth(columns), PrintFont(options));
  item.Outline = true;
  // The footer and Sums are set together, so without ItemSubtotals an item has neither.
  if (options.ItemSubtotals) {
    item.Footer = SubtotalBand(columns, PrintFont(options));
    item.Sums = {"Val"};
  }
  return item;
}

// "※ §n ※  " and a field: the line of a child or a node.
GroupLevel OuterLevel(const char* field, const std::vector<Column>& columns, const ReportOptions& options) {
  GroupLevel g;
  // `field` is captured as a pointer, so callers must pass a string that lives as long as the
  // report; the callers here pass literals. A new group starts whenever that field's text changes.
  g.Key = [field](const RowRef& row) { return std::string(row.Text(field)); };
  g.Header = parts::LineBand(
      [field](const Context& c) { return W().GroupOpen + c.GroupPath() + W().GroupClose + Field(c, field); },
      parts::TableWidth(columns), PrintFont(options));
  g.Outline = true;
  return g;
}

}  // namespace

Report DetailByItemReport(const ReportOptions& options) {
  // The number and place columns are 17 and 86 wide, 103 in all.
  const std::vector<Column> columns = ItemColumns(17, 86);
  TablePages t = DetailPage(columns, options);
  GroupLevel item = ItemLevel(columns, options, false);
  // The running text names the item's ordinal and its code and name.
  item.Running = [](const Context& c) { return W().Nth + c.GroupPath() + W().NthItem + ItemName(c); };
  t.Groups.push_back(std::move(item));
  Report r;
  r.Tables.push_back(std::move(t));
  return r;
}

Report DetailByChildReport(const ReportOptions& options) {
  // The number column is 27 wide and the place column 76, so the two together are 103 wide, as in
  // the layout by item.
  std::vector<Column> columns = ItemColumns(27, 76);
  columns[0].Title = G("序   号");
  TablePages t = DetailPage(columns, options);
  // The child level is pushed first, so it is the outer group: Numbers[0] below counts children
  // and Numbers[1] counts items within the child.
  t.Groups.push_back(OuterLevel("Child", columns, options));
  GroupLevel item = ItemLevel(columns, options, true);
  item.Running = [](const Context& c) {
    return W().Nth + std::to_string(c.Numbers[0]) + W().NthPart + Field(c, "Child") + "   " + W().Nth +
           std::to_string(c.Numbers[1]) + W().NthItem + ItemName(c);
  };
  t.Groups.push_back(std::move(item));
  Report r;
  r.Tables.push_back(std::move(t));
  return r;
}

Report DetailByNodeReport(const ReportOptions& options) {
  // DM and DW have columns of their own here, and the rows are grouped by node alone, with no item
  // level and no subtotals.
  const std::vector<Column> columns = {
      {G("序 号"), 14, HAlign::Center, [](const Context& c) { return c.RowPath(); }},
      {G("子 目 编 码"), 26, HAlign::Left, [](const Context& c) { return Field(c, "DM"); }},
      {G("子    目    名    称"), 78, HAlign::Left, [](const Context& c) { return parts::Fields(c, "Name", "MemStr"); },
       true},
      {G("件 数"), 15, HAlign::Center, [](const Context& c) { return Field(c, "Num"); }},
      {G("计  算  表  达  式"), 87, HAlign::Left, [](const Context& c) { return Field(c, "BDS"); }, true},
      {G("单 位"), 17, HAlign::Center, [](const Context& c) { return Field(c, "DW"); }},
      {G("工 程 量"), 26, HAlign::Right, [](const Context& c) { return Field(c, "Val"); }},
  };
  TablePages t = DetailPage(columns, options);
  // The node level is keyed on Pth, and its running text names the node's ordinal and path.
  GroupLevel node = OuterLevel("Pth", columns, options);
  node.Running = [](const Context& c) {
    return W().Nth + c.GroupPath() + W().NthNode + Field(c, "Pth") + W().Bracket;
  };
  t.Groups.push_back(std::move(node));
  Report r;
  r.Tables.push_back(std::move(t));
  return r;
}

}  // namespace takeoff::report
