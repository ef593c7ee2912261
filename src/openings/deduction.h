#pragma once
// Deduction texts for wall formulas: the markers #S, #G, #N, #T and #C of a template
// formula become sums over the openings placed on the record.
#include <string>
#include <vector>

#include "data/data_module.h"

namespace takeoff::openings {

// The five sums over `placements`, each "0" when nothing adds to it.
struct DeductionSums {
  std::string S, G, N, T, C;
};
DeductionSums BuildDeductionSums(const std::vector<data::setWindRecord>& placements);

// Replaces every marker of `text` by its sum in brackets ("(0)" without placements).
std::string DeductionFill(const std::string& text, const std::vector<data::setWindRecord>& placements);

}  // namespace takeoff::openings
