/*
 * Substitutes number text for variable references ($[name]) and opening-part references (&[name_S]
 * and the like) in a formula string. ResolveRefs fixes the replacement text to CachedNumberText of
 * the value and passes it to ReplaceRefs. ReplaceRefs copies the formula into a caller-owned
 * buffer only when a '$' or '&' appears, filters each cache entry with Mentions, and rewrites
 * matches through ReplaceAll. The returned string_view points either at the input formula or at
 * the buffer, so it stays valid only while that storage lives and the buffer is untouched.
 */
#include "engine/resolve_refs.h"

#include "engine/number_text.h"

namespace takeoff::engine {

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
  // An empty pattern would match at every position and never advance, so it is treated as a no-op.
  if (what.empty()) return;
  std::size_t at = s.find(what);
  // Returning before building `out` leaves `s` untouched, with no allocation, when nothing
  // matches.
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  std::size_t from = 0;
  // Each search restarts after the previous match in the unchanged `s`, so text from `with` is
  // never searched; e.g. s "aXa", what "a", with "aa" gives "aaXaa" rather than growing without
  // end.
  for (; at != std::string::npos; at = s.find(what, from)) {
    out.append(s, from, at - from);
    out += with;
    from = at + what.size();
  }
  // Copies whatever follows the last match.
  out.append(s, from, std::string::npos);
  s = std::move(out);
}

namespace {

// Whether `s` holds open + name + close ("$[" name "]"), found without building the
// reference text: most formulas mention few of the many cached names.
bool Mentions(std::string_view s, std::string_view open, std::string_view name, std::string_view close) {
  // With an empty name the reference is just open followed by close, e.g. "$[]".
  if (name.empty()) return s.find(std::string(open) + std::string(close)) != std::string_view::npos;
  // Each occurrence of the name is tested for `open` right before it and `close` right after; e.g.
  // in "a+$[b]" the name "b" is at 4, bytes 2-3 are "$[" and byte 5 is "]". A name at the very end
  // leaves too few bytes for `close`, so compare reports a mismatch.
  for (std::size_t at = s.find(name); at != std::string_view::npos; at = s.find(name, at + 1)) {
    if (at >= open.size() && s.compare(at - open.size(), open.size(), open) == 0 &&
        s.compare(at + name.size(), close.size(), close) == 0)
      return true;
  }
  return false;
}

}  // namespace

std::string_view ReplaceRefs(std::string_view formula, const std::vector<ValRecords>& variables,
                             const std::vector<ValWinRecords>& openings, std::string& buffer,
                             const RefText& variableText, const RefText& openingText) {
  const bool vars = formula.find('$') != std::string_view::npos;
  const bool wins = formula.find('&') != std::string_view::npos;
  // The markers are tested once on the original formula; with neither present there is nothing to
  // copy, and the input view itself is returned.
  if (!vars && !wins) return formula;
  buffer.assign(formula);
  if (vars) {
    for (const ValRecords& v : variables)
      if (Mentions(buffer, "$[", v.Name, "]")) ReplaceAll(buffer, "$[" + v.Name + "]", variableText(v.Name, 0, v.Val));
  }
  if (wins) {
    for (const ValWinRecords& w : openings) {
      // The close "_" accepts any &[name_ prefix, so one check covers all five parts before the
      // per-part searches.
      if (!Mentions(buffer, "&[", w.Name, "_")) continue;
      const std::string head = "&[" + w.Name + "_";
      // The array index is the part number passed to openingText: 0 S, 1 H, 2 W1, 3 W2, 4 L.
      const std::pair<const char*, double> parts[] = {{"S]", w.S}, {"H]", w.H}, {"W1]", w.W1}, {"W2]", w.W2}, {"L]", w.L}};
      for (int part = 0; part < 5; ++part) {
        const std::string reference = head + parts[part].first;
        // Only parts actually present are formatted, so values that are not used never reach
        // openingText.
        if (buffer.find(reference) != std::string::npos)
          ReplaceAll(buffer, reference, openingText(w.Name, part, parts[part].second));
      }
    }
  }
  // A view of `buffer`: the caller must keep it alive and unchanged while the result is used.
  return buffer;
}

std::string_view ResolveRefs(std::string_view formula, const std::vector<ValRecords>& variables,
                             const std::vector<ValWinRecords>& openings, std::string& buffer) {
  // One function object is built on first use and serves both kinds of reference; it ignores the
  // name and part and formats only the value.
  static const RefText number = [](std::string_view, int, double value) { return CachedNumberText(value); };
  return ReplaceRefs(formula, variables, openings, buffer, number, number);
}

std::string ResolveRefs(std::string_view formula, const std::vector<ValRecords>& variables,
                        const std::vector<ValWinRecords>& openings) {
  std::string buffer;
  // The view may point into the local buffer, so it is copied out before the buffer is destroyed.
  return std::string(ResolveRefs(formula, variables, openings, buffer));
}

}  // namespace takeoff::engine
