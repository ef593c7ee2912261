/*
 * Turns prepared pages into plain text. Each page's text boxes are split into placed lines, which
 * are grouped into rows by height and joined left to right with tabs. Each row ends in CR LF, and
 * a form feed goes between pages.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/export.h"

namespace takeoff::report {
namespace {

// One non-empty line of a text box: its top Y, its box's left X and its line height H. Text points
// into the page's box, so the page must outlive these entries.
struct Placed {
  double Y, X, H;
  const std::string* Text;
};

// The lines of a page's texts, top to bottom; a line starting less than half a line
// below the first of a row stands in that row.
std::vector<std::string> PageLines(const Page& page) {
  std::vector<Placed> all;
  for (const TextBox& box : page.Texts) {
    double y = FirstLineY(box);
    for (const std::string& line : box.Lines) {
      if (!line.empty()) all.push_back(Placed{y, box.X, box.LineHeight, &line});
      y += box.LineHeight;
    }
  }
  // The sort is stable, so lines at equal heights keep the order of their boxes and of their lines
  // within a box.
  std::stable_sort(all.begin(), all.end(), [](const Placed& a, const Placed& b) { return a.Y < b.Y; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i + 1;
    // A row is anchored on its first line. With H 12 and Y 100, every line starting above 106
    // joins the row. An H under 1 counts as 1, so a zero line height still gives a half-unit band.
    const double limit = all[i].Y + std::max(all[i].H, 1.0) / 2;
    while (j < all.size() && all[j].Y < limit) ++j;
    // Lines within a row are sorted by the box's left X, not by the aligned start of each line.
    std::stable_sort(all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(j),
                     [](const Placed& a, const Placed& b) { return a.X < b.X; });
    std::string row;
    for (std::size_t k = i; k < j; ++k) {
      if (k > i) row += '\t';
      row += *all[k].Text;
    }
    out.push_back(std::move(row));
    i = j;
  }
  return out;
}

}  // namespace

std::string PageText(const Page& page) {
  std::string out;
  for (const std::string& line : PageLines(page)) out.append(line).append("\r\n");
  return out;
}

std::string ExportText(const Document& doc) {
  std::string out;
  for (std::size_t p = 0; p < doc.Pages.size(); ++p) {
    if (p > 0) out += '\f';
    out += PageText(doc.Pages[p]);
  }
  return out;
}

}  // namespace takeoff::report
