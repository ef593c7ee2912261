#pragma once
// The layout model of a report: paper, an optional cover page, and sets of table
// pages made of bands (page header, column titles, nested groups with header and
// footer, the detail row, page footer) holding texts and rules. Positions and sizes
// are millimetres from the band's top left (the page's printable area for the cover);
// texts may name report variables in brackets ([Prgname], [Page#] …).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/data_source.h"
#include "report/style.h"

namespace takeoff::report {

// What the text functions of a band know when it is printed.
struct Context {
  // The row printed; for a group header the group's first row, for a footer its last.
  RowRef Row;
  // The numbers of the groups open at this band, outermost first (1, 2, 3 … under
  // each group of the level above); a group band sees its own level as the last.
  std::vector<int> Numbers;
  // The row's number in its innermost group; in a group footer, the group's rows.
  int RowInGroup = 0;
  // The row's number over the table pages.
  int RowNumber = 0;
  // In a group footer: the exact sums of the level's summed fields.
  const std::map<std::string, std::string, std::less<>>* Sums = nullptr;

  // The group numbers joined by '.': "2.3".
  std::string GroupPath() const;
  // The group numbers and the row's number in its group: "2.3.1" (just "1" without groups).
  std::string RowPath() const;
  // A footer's sum of a field, "" when it is not summed.
  std::string Sum(std::string_view field) const;
};

using TextFn = std::function<std::string(const Context&)>;

struct TextItem {
  double Left = 0, Top = 0, Width = 0;
  // The box's height in a fixed band and on the cover; a growing band's texts reach
  // down to its bottom.
  double Height = 0;
  std::string Text;  // shown with its [variables] substituted
  TextFn Value;      // when set, the text instead (not substituted): a row's data
  TextStyle Style;
  // Wraps to its width and grows to hold every line; the tallest such text of a
  // growing band decides its height. Other texts keep their lines unwrapped.
  bool Stretch = false;
  // The box shrinks to its text (plus a pixel each side), keeping its aligned edge.
  bool FitWidth = false;
};

struct RuleItem {
  enum class Kind {
    Free,      // from (X1, Y1) to (X2, Y2)
    Vertical,  // at X1, from the band's top to its bottom
    Top,       // from X1 to X2 along the band's top
    Bottom,    // from X1 to X2 along the band's bottom
  };
  Kind Span = Kind::Free;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double WidthPx = 1;
  Color Ink = kBlack;
};

RuleItem VerticalRule(double x);
RuleItem TopRule(double x1, double x2);
RuleItem BottomRule(double x1, double x2);
RuleItem FreeRule(double x1, double y1, double x2, double y2);

struct Band {
  // A fixed band's height; the least height of a growing one.
  double Height = 0;
  // As high as its tallest text plus the row spacing (RowSpacing); texts are put the
  // spacing's top below the band's top.
  bool Grow = false;
  std::vector<TextItem> Texts;
  std::vector<RuleItem> Rules;
  // When set and it gives a colour, every text of the band takes it (red rows).
  std::function<std::optional<Color>(const Context&)> Ink;

  bool Empty() const { return Texts.empty() && Rules.empty(); }
};

// The space a growing band adds to its tallest text, and how far below its top the
// texts start, in pixels at 96 dpi.
struct RowSpacing {
  double TopPx = 0;
  double ExtraPx = 0;
};

// The row spacing of a table font of `points` and a spacing value 0..10: TxtHeight =
// S × S × L ÷ 5 px, texts TxtHeight × 0.045 below the top, bands TxtHeight × 0.07
// higher than their tallest text.
double TxtHeight(double points, int spacing);
RowSpacing SpacingFor(double points, int spacing);

// A level of grouping: a group starts with the first row and whenever this level's
// key (or an outer level's) changes from one row to the next.
struct GroupLevel {
  std::function<std::string(const RowRef&)> Key;
  Band Header;
  Band Footer;                     // none when empty
  std::vector<std::string> Sums;   // numeric fields summed for the footer
  bool Outline = false;            // the group's key is an outline entry
  // When set, the text a group of this level gives the running footer [BootStr]: the
  // first such group starting on a page names the page, else the group in progress
  // at the foot of the page.
  TextFn Running;
};

enum class Orientation { Portrait, Landscape };

struct Margins {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

struct Paper {
  double Width = 210, Height = 297;  // A4, as held in portrait
  Orientation Turn = Orientation::Portrait;
  Margins Margin;

  double PageWidth() const { return Turn == Orientation::Portrait ? Width : Height; }
  double PageHeight() const { return Turn == Orientation::Portrait ? Height : Width; }
};

struct CoverPage {
  Paper Sheet;
  std::vector<TextItem> Texts;  // fixed boxes in the printable area
};

// Pages of one data source: the page header at the top margin and the column titles
// below it on every page, the page footer at the bottom margin, the rows between.
struct TablePages {
  Paper Sheet;
  std::string Source;  // the name of the data source
  bool SkipWhenEmpty = false;
  Band PageHeader;
  Band ColumnTitles;
  std::vector<GroupLevel> Groups;  // outermost first
  Band Detail;
  Band PageFooter;
  RowSpacing Spacing;
};

struct Report {
  std::optional<CoverPage> Cover;
  std::vector<TablePages> Tables;  // printed one after another
};

}  // namespace takeoff::report
