/*
 * Replaces bracketed variable names in code page 936 text with values from a lookup, scanning by
 * characters, not bytes. It also writes the Date and Time variables from a broken-down time.
 */
#include "report/variables.h"

#include <cstdio>

#include "text/gbk.h"

namespace takeoff::report {

std::string Substitute(std::string_view text, const VariableLookup& lookup) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t open = text::FindChar(text, '[', from);
    if (open == std::string_view::npos) break;
    const std::size_t close = text::FindChar(text, ']', open + 1);
    if (close == std::string_view::npos) break;
    // The nearest '[' before the ']' opens the name: "[[Page#]" keeps its first bracket.
    std::size_t start = open;
    for (std::size_t i = open + 1; i < close; i += text::CharLength(text, i))
      if (text[i] == '[') start = i;
    out.append(text.substr(from, start - from));
    const std::string_view name = text.substr(start + 1, close - start - 1);
    if (std::optional<std::string> value = lookup(name)) out += *value;
    else out.append(text.substr(start, close - start + 1));
    // Scanning resumes after the ']', so a substituted value is never searched for names.
    from = close + 1;
  }
  // Text after an unmatched '[' or ']' is copied unchanged.
  out.append(text.substr(std::min(from, text.size())));
  return out;
}

void AddDateAndTime(Variables& vars, const std::tm& when) {
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
  vars["Date"] = buf;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec);
  vars["Time"] = buf;
}

}  // namespace takeoff::report
