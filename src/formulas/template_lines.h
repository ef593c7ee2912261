#pragma once
// The line formats of a template's memo fields: parameters ("name[code]default"),
// sub-items ("name/unit*note"), and the parameter tokens of a stored formula.
#include <string>
#include <string_view>
#include <vector>

namespace takeoff::formulas {

// A memo's lines: separated by CR LF, the last one also ended by CR LF (a last line
// without its end counts as well).
std::vector<std::string> MemoLines(std::string_view memo);
// Line i of a memo; a missing line is empty.
std::string MemoLine(std::string_view memo, std::size_t i);
// Lines written back: each ended by CR LF.
std::string JoinMemo(const std::vector<std::string>& lines);

// A parameter line: the name before the first "[", the code up to the first "]",
// the default value after it.
struct Parameter {
  std::string Name, Code, Default;
};
Parameter ParseParameter(std::string_view line);
// The line up to and including the first "]": name + "[" + code + "]". Values are
// carried from one template to another by equal keys.
std::string ParameterKey(std::string_view line);
// How a parameter stands in a stored formula: "@" + code + "0" for a one-byte code,
// "@" + code otherwise (@L0, @B1, @ followed by a Chinese character).
std::string ParameterToken(std::string_view code);

// A sub-item line: the name before the first "/", the unit up to the first "*", the
// note after it.
struct SubItem {
  std::string Name, Unit, Note;
};
SubItem ParseSubItem(std::string_view line);

}  // namespace takeoff::formulas
