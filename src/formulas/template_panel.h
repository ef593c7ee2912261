#pragma once
// What the template panel shows of a template: the check list's texts, the parameter
// grid of the ticked sub-items with the values carried by parameter key, the status
// text of a selected sub-item, and the group filter of a tab.
#include <string>
#include <string_view>
#include <vector>

namespace takeoff::formulas {

// The check-list text of sub-item line `line`: "〖" + type + code + "〗" before it when
// a preset code is given; then a "*" that is the last character is dropped, any
// other "*" becomes two spaces and "*".
std::string SubItemListText(std::string_view line, std::string_view presetType, std::string_view presetCode);

// The parameter grid: row 0 the keys of the parameters in use, row 1 their values.
struct ParameterGrid {
  std::vector<std::string> Keys, Values;
  bool operator==(const ParameterGrid&) const = default;
};

// Builds the grid anew. `values` (one per parameter line) is padded and takes the
// values the grid `shown` holds under equal keys; a parameter is in use when its token
// occurs in a ticked sub-item's formula. The grid has at least one column.
ParameterGrid BuildParameterGrid(const std::vector<std::string>& paramLines,
                                 const std::vector<std::string>& tickedFormulas, std::vector<std::string>& values,
                                 const ParameterGrid& shown);

// The status text of a selected sub-item: the list text up to its first "/", the note
// in brackets when there is one, "=" and the stored formula with every parameter
// token replaced by its bare code (〖土1-1〗挖基槽[人工]=L*B*H).
std::string SubItemStatusText(std::string_view listText, std::string_view storedFormula,
                              const std::vector<std::string>& paramLines);

// The filter of a group's tab: tabName='name', single quotes inside doubled.
std::string GroupFilter(std::string_view group);

}  // namespace takeoff::formulas
