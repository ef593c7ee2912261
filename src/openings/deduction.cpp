/*
 * Builds the opening deduction sums of a record from its placements and puts them into formula
 * text at the markers #S, #G, #N, #T and #C.
 */
#include "openings/deduction.h"

#include <cmath>

#include "engine/number_text.h"
#include "text/gbk.h"

namespace takeoff::openings {
namespace {

// Drops the leading "+" of a sum; a sum with no terms gives "0".
std::string Finish(const std::string& sum) { return sum.empty() ? "0" : sum.substr(1); }

void ReplaceAll(std::string& text, const std::string& marker, const std::string& by) {
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + by.size()))
    text.replace(at, marker.size(), by);
}

}  // namespace

DeductionSums BuildDeductionSums(const std::vector<data::setWindRecord>& placements) {
  static const std::string units = text::Gbk("[樘]"), lintel = text::Gbk("[过梁高]");
  std::string s, g, n, t, c;
  for (const data::setWindRecord& e : placements) {
    const std::string& name = e.Name;
    // Each term is multiplied by Num and the units marker. The values of type M1 are read as
    // "&[M1_S]", "&[M1_W2]" and so on.
    const std::string k = std::to_string(e.Num) + units;
    const std::string ref = "&[" + name + "_";
    s += "+" + ref + "S]*" + k;
    // G is in millimetres: 240 enters as the number 0.24 after the lintel marker.
    g += "+(" + ref + "W2]+0.5)*" + lintel + engine::FormatNumberText(e.G / 1000.0) + "*" + k;
    // Side 0 adds the top width only with ifTop, 1 adds the height once and 2 adds it twice; any
    // other value adds nothing.
    switch (e.Side) {
      case 0:
        if (e.ifTop) n += "+" + ref + "W2]*" + k;
        break;
      case 1:
        n += e.ifTop ? "+(" + ref + "H]+" + ref + "W2])*" + k : "+" + ref + "H]*" + k;
        break;
      case 2:
        n += e.ifTop ? "+(" + ref + "H]*2+" + ref + "W2])*" + k : "+" + ref + "H]*2*" + k;
        break;
      default:
        break;
    }
    if (e.ifDoor) t += "+(" + ref + "W1]-0.2)*" + k;
    // Only placements with a nonzero L add a term, and SideWidth is also converted from
    // millimetres.
    if (std::fabs(e.L) > 0.0001) c += "+" + ref + "L]*" + engine::FormatNumberText(e.SideWidth / 1000.0) + "*" + k;
  }
  return {Finish(s), Finish(g), Finish(n), Finish(t), Finish(c)};
}

std::string DeductionFill(const std::string& text, const std::vector<data::setWindRecord>& placements) {
  if (text.find('#') == std::string::npos) return text;
  const DeductionSums sums = BuildDeductionSums(placements);
  std::string out = text;
  ReplaceAll(out, "#S", "(" + sums.S + ")");
  ReplaceAll(out, "#G", "(" + sums.G + ")");
  ReplaceAll(out, "#N", "(" + sums.N + ")");
  ReplaceAll(out, "#T", "(" + sums.T + ")");
  ReplaceAll(out, "#C", "(" + sums.C + ")");
  return out;
}

}  // namespace takeoff::openings
