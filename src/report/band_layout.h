#pragma once
// Laying out one band of a report (internal to the report engine): its texts resolved,
// measured and broken into lines, its height, and putting it, or the part of it that
// fits, onto a page.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/layout.h"
#include "report/measure.h"
#include "report/page.h"
#include "report/variables.h"

namespace takeoff::report::internal {

// What resolving the variables of a page's texts needs.
struct PageVars {
  const Variables* Caller = nullptr;
  int PageNo = 0;
  std::string Running;                 // [BootStr]
  std::optional<int> TotalPages;       // known once the last page is made
};

// A text with its variables replaced: the engine's [Page#], [TotalPages#] (when
// known) and [BootStr], then the caller's.
std::string Resolve(std::string_view text, const PageVars& vars);
// Whether a text waits for the page count.
bool NeedsTotalPages(std::string_view text);

// A font whose size is a finite number of pixels between 1 and 1000.
Font SaneFont(const Font& f);
// A length in millimetres brought to a finite value within ±100 m.
double SaneMm(double mm);

// The lines of an item's text in a box `widthPx` wide: wrapped when it stretches.
std::vector<std::string> LinesOf(const TextItem& item, std::string_view text, double widthPx, const Font& font,
                                 const TextMeasurer& m);
// Shrinks a box to its lines when the item asks for it (FitWidth).
void FitToText(TextBox& box, const TextItem& item, const TextMeasurer& m);

// A text whose [TotalPages#] is replaced once the page count is known.
struct PendingText {
  std::size_t Page = 0, Text = 0;
  const TextItem* Item = nullptr;
  std::string Template;
  PageVars Vars;
  double X = 0, W = 0;  // the box before it was fitted to its text
  std::optional<std::size_t> FillIndex;  // its background
};

class BandLayout {
public:
  BandLayout(const Band& band, const Context& ctx, const RowSpacing& spacing, const PageVars& vars,
             const TextMeasurer& m);

  bool Done() const { return placed_ && LinesLeft() == 0; }
  // The height of what is left to place, in pixels.
  double Height() const;
  // Whether at least one line of a text left fits into `available` pixels.
  bool SomeLinesFit(double available) const;
  // Puts the band at (x, y) of page `pageIndex`: all of it when it fits `available`,
  // else the lines that fit; when not one line fits, one line of every text left, cut
  // to `available`. Returns the height used. A fixed band is put whole.
  double Place(Document& doc, std::size_t pageIndex, double x, double y, double available,
               std::vector<PendingText>& pending);

private:
  struct Cell {
    const TextItem* Item = nullptr;
    std::string Template;  // set when the text waits for the page count
    double X = 0, W = 0, Top = 0, BoxH = 0;  // px; Top below the band's top
    double LineH = 0;
    Font Typeface;
    Color Ink;
    std::vector<std::string> Lines;
    std::size_t Next = 0;
  };

  std::size_t LinesLeft() const;
  double HeightWith(const std::vector<std::size_t>& take) const;

  const Band& band_;
  const RowSpacing spacing_;
  const TextMeasurer& m_;
  PageVars vars_;
  std::vector<Cell> cells_;
  double minHeight_ = 0;
  bool placed_ = false;
};

}  // namespace takeoff::report::internal
