/*
 * Splits and rebuilds the CR LF memo texts of a template and parses its parameter and sub-item
 * lines. The searches for "[", "]", "/" and "*" go through text::FindChar at character boundaries.
 */
#include "formulas/template_lines.h"

#include "text/gbk.h"

namespace takeoff::formulas {
namespace {

// The byte position of `c` at a character boundary (the second byte of a Chinese
// character may look like "[" or "/"), npos when there is none.
std::size_t Find(std::string_view s, char c, std::size_t from = 0) { return text::FindChar(s, c, from); }

}  // namespace

std::vector<std::string> MemoLines(std::string_view memo) {
  std::vector<std::string> lines;
  while (!memo.empty()) {
    // Example: "a\r\n\r\n" gives "a" and then an empty line; an empty memo gives no lines.
    const std::size_t end = memo.find("\r\n");
    lines.emplace_back(memo.substr(0, end));
    if (end == std::string_view::npos) break;
    memo.remove_prefix(end + 2);
  }
  return lines;
}

std::string MemoLine(std::string_view memo, std::size_t i) {
  const std::vector<std::string> lines = MemoLines(memo);
  return i < lines.size() ? lines[i] : std::string();
}

std::string JoinMemo(const std::vector<std::string>& lines) {
  std::string memo;
  // Every line, the last included, gets CR LF, so MemoLines of the result gives back the same
  // lines when none of them holds CR LF.
  for (const std::string& l : lines) memo.append(l).append("\r\n");
  return memo;
}

Parameter ParseParameter(std::string_view line) {
  Parameter p;
  const std::size_t open = Find(line, '[');
  p.Name = std::string(line.substr(0, open));
  // Without "[" the whole line is the name, and code and default stay empty.
  if (open == std::string_view::npos) return p;
  const std::size_t close = Find(line, ']', open + 1);
  // Example: "Length[L]3" gives name "Length", code "L" and default "3". Without "]" the code runs
  // to the end of the line.
  p.Code = std::string(line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
  if (close != std::string_view::npos) p.Default = std::string(line.substr(close + 1));
  return p;
}

std::string ParameterKey(std::string_view line) {
  const std::size_t close = Find(line, ']');
  return std::string(line.substr(0, close == std::string_view::npos ? line.size() : close + 1));
}

std::string ParameterToken(std::string_view code) {
  std::string token = "@" + std::string(code);
  // Example: "L" becomes "@L0", while "B1" becomes "@B1".
  if (code.size() == 1) token += '0';
  return token;
}

SubItem ParseSubItem(std::string_view line) {
  SubItem s;
  const std::size_t slash = Find(line, '/');
  s.Name = std::string(line.substr(0, slash));
  if (slash == std::string_view::npos) return s;
  const std::size_t star = Find(line, '*', slash + 1);
  s.Unit = std::string(line.substr(slash + 1, star == std::string_view::npos ? std::string_view::npos : star - slash - 1));
  if (star != std::string_view::npos) s.Note = std::string(line.substr(star + 1));
  return s;
}

}  // namespace takeoff::formulas
