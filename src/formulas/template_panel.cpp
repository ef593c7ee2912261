/*
 * Builds the panel texts of a template from its memo lines: the check-list entry of each sub-item,
 * the parameter grid whose values are carried over by parameter key, and the status text.
 * GroupFilter quotes a tab name for a table filter.
 */
#include "formulas/template_panel.h"

#include "formulas/template_lines.h"
#include "text/gbk.h"

namespace takeoff::formulas {
namespace {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // replaced again.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

std::string SubItemListText(std::string_view line, std::string_view presetType, std::string_view presetCode) {
  std::string t;
  if (!presetCode.empty()) t = text::Gbk("〖") + std::string(presetType) + std::string(presetCode) + text::Gbk("〗");
  t += line;
  const std::size_t star = text::FindChar(t, '*');
  if (star == std::string::npos) return t;
  // Only the first "*" is tested for being last: "Dig/m3*" becomes "Dig/m3", while "Dig/m3*hand"
  // becomes "Dig/m3  *hand".
  if (star + 1 == t.size()) {
    t.pop_back();
    return t;
  }
  std::string out;
  for (std::size_t i = 0; i < t.size();) {
    // Walks by character, so the second byte of a double-byte character is not taken for "*".
    const std::size_t n = text::CharLength(t, i);
    if (n == 1 && t[i] == '*') out += "  *";
    else out.append(t, i, n);
    i += n;
  }
  return out;
}

ParameterGrid BuildParameterGrid(const std::vector<std::string>& paramLines,
                                 const std::vector<std::string>& tickedFormulas, std::vector<std::string>& values,
                                 const ParameterGrid& shown) {
  if (values.size() < paramLines.size()) values.resize(paramLines.size());
  for (std::size_t i = 0; i < paramLines.size(); ++i) {
    const std::string key = ParameterKey(paramLines[i]);
    // The first shown column with an equal key wins; values without a match keep their earlier
    // content.
    for (std::size_t c = 0; c < shown.Keys.size() && c < shown.Values.size(); ++c)
      if (shown.Keys[c] == key) {
        values[i] = shown.Values[c];
        break;
      }
  }
  ParameterGrid grid;
  for (std::size_t i = 0; i < paramLines.size(); ++i) {
    const std::string token = ParameterToken(ParseParameter(paramLines[i]).Code);
    bool used = false;
    // A parameter counts as used when its token, such as "@L0", appears in any ticked formula.
    for (const std::string& f : tickedFormulas) used = used || f.find(token) != std::string::npos;
    if (!used) continue;
    grid.Keys.push_back(ParameterKey(paramLines[i]));
    grid.Values.push_back(values[i]);
  }
  // With nothing in use, one empty column keeps the grid from being empty.
  if (grid.Keys.empty()) {
    grid.Keys.emplace_back();
    grid.Values.emplace_back();
  }
  return grid;
}

std::string SubItemStatusText(std::string_view listText, std::string_view storedFormula,
                              const std::vector<std::string>& paramLines) {
  std::string formula(storedFormula);
  for (const std::string& line : paramLines) {
    const std::string code = ParseParameter(line).Code;
    ReplaceAll(formula, ParameterToken(code), code);
  }
  std::string t(listText.substr(0, text::FindChar(listText, '/')));
  const std::size_t star = text::FindChar(listText, '*');
  // Everything after the first "*" becomes the bracketed note.
  if (star != std::string_view::npos) t += "[" + std::string(listText.substr(star + 1)) + "]";
  return t + "=" + formula;
}

std::string GroupFilter(std::string_view group) {
  std::string quoted;
  for (char c : group) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return "tabName='" + quoted + "'";
}

}  // namespace takeoff::formulas
