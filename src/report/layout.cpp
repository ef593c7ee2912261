/*
 * Implements the small helpers of the layout model: the group and row numbering a band's texts
 * see, the lookup of footer sums, rule constructors that put zeros in the coordinates their kind
 * ignores, and row spacing derived from font size and spacing value.
 */
#include "report/layout.h"

#include <algorithm>
#include <cmath>

namespace takeoff::report {

std::string Context::GroupPath() const {
  std::string out;
  for (int n : Numbers) {
    if (!out.empty()) out += '.';
    out += std::to_string(n);
  }
  return out;
}

std::string Context::RowPath() const {
  std::string out = GroupPath();
  if (!out.empty()) out += '.';
  // Without groups GroupPath is empty, so no dot is added: RowInGroup 1 gives "1", and Numbers
  // {2,3} gives "2.3.1".
  return out + std::to_string(RowInGroup);
}

std::string Context::Sum(std::string_view field) const {
  // Outside a group footer Sums is null, so every field reads as empty.
  if (Sums == nullptr) return {};
  const auto it = Sums->find(field);
  return it == Sums->end() ? std::string() : it->second;
}

RuleItem VerticalRule(double x) { return RuleItem{RuleItem::Kind::Vertical, x, 0, x, 0}; }
RuleItem TopRule(double x1, double x2) { return RuleItem{RuleItem::Kind::Top, x1, 0, x2, 0}; }
RuleItem BottomRule(double x1, double x2) { return RuleItem{RuleItem::Kind::Bottom, x1, 0, x2, 0}; }
RuleItem FreeRule(double x1, double y1, double x2, double y2) {
  return RuleItem{RuleItem::Kind::Free, x1, y1, x2, y2};
}

double TxtHeight(double points, int spacing) {
  // NaN, infinite or negative sizes count as 0, and the spacing is clamped, so the height is never
  // negative. For example, 10 points at spacing 5 gives 10 × 10 × 5 ÷ 5 = 100.
  if (!std::isfinite(points) || points < 0) points = 0;
  spacing = std::clamp(spacing, 0, 10);
  return points * points * spacing / 5.0;
}

RowSpacing SpacingFor(double points, int spacing) {
  const double h = TxtHeight(points, spacing);
  // With a height of 100, texts start 4.5 px below the top and the band is 7 px taller than its
  // tallest text.
  return RowSpacing{h * 0.045, h * 0.07};
}

}  // namespace takeoff::report
