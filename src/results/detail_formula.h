#pragma once
// A record's formula as the detail list shows it: × and ÷ for * and /, and each
// variable and opening reference written as its labelled name followed by its value
// ($[层高] -> [层高]3, &[M1_S] -> [M1面积]2.1). Square brackets are comments of the
// formula language, so the text still reads as the same calculation.
#include <string>
#include <string_view>
#include <vector>

#include "engine/resolve_refs.h"

namespace takeoff::results {

class DetailFormula {
public:
  DetailFormula(const std::vector<engine::ValRecords>& variables, const std::vector<engine::ValWinRecords>& openings,
                bool expandValues, bool mathSigns);
  // The shown text of `formula`; the view points into `formula` or `buffer`.
  std::string_view Show(std::string_view formula, std::string& buffer) const;

private:
  const std::vector<engine::ValRecords>& variables_;
  const std::vector<engine::ValWinRecords>& openings_;
  bool expand_, signs_;
};

}  // namespace takeoff::results
