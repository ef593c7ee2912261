#include "report/measure.h"

#include <cmath>

#include "text/gbk.h"

namespace takeoff::report {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Greedy wrapping of one line without breaks into `out`.
class LineWrapper {
public:
  LineWrapper(double width, const Font& font, const TextMeasurer& m, std::vector<std::string>& out,
              std::size_t maxLines)
      : width_(width), font_(font), m_(m), out_(out), maxLines_(maxLines) {}

  void Wrap(std::string_view s) {
    line_.clear();
    lineWidth_ = 0;
    std::size_t i = 0;
    while (i < s.size() && out_.size() < maxLines_) {
      const std::size_t n = TokenLength(s, i);
      Add(s.substr(i, n));
      i += n;
    }
    Flush(true);
  }

private:
  // A space, a double-byte character, or a run of other single-byte characters.
  static std::size_t TokenLength(std::string_view s, std::size_t i) {
    if (IsSpace(s[i])) return 1;
    std::size_t n = text::CharLength(s, i);
    if (n == 2) return 2;
    std::size_t j = i + 1;
    while (j < s.size() && !IsSpace(s[j]) && text::CharLength(s, j) == 1) ++j;
    return j - i;
  }

  void Add(std::string_view token) {
    const double w = m_.Width(token, font_);
    if (IsSpace(token[0])) {
      if (line_.empty() && broke_) return;  // spaces at a break take no room
      if (lineWidth_ + w <= width_) Append(token, w);
      else if (!line_.empty()) Flush(false);  // a space that does not fit ends the line
      return;
    }
    if (lineWidth_ + w <= width_) {
      Append(token, w);
      return;
    }
    if (!line_.empty()) Flush(false);
    if (w <= width_) {
      Append(token, w);
      return;
    }
    // A word wider than the box: character by character, at least one per line.
    for (std::size_t i = 0; i < token.size() && out_.size() < maxLines_;) {
      const std::size_t n = text::CharLength(token, i);
      const std::string_view ch = token.substr(i, n);
      const double cw = m_.Width(ch, font_);
      if (!line_.empty() && lineWidth_ + cw > width_) Flush(false);
      Append(ch, cw);
      i += n;
    }
  }

  void Append(std::string_view s, double w) {
    line_.append(s);
    lineWidth_ += w;
    broke_ = false;
  }

  void Flush(bool last) {
    if (out_.size() >= maxLines_) return;
    if (!last || !line_.empty() || !broke_) {
      // Trailing spaces before a break take no room.
      while (!last && !line_.empty() && IsSpace(line_.back())) line_.pop_back();
      out_.push_back(line_);
    }
    line_.clear();
    lineWidth_ = 0;
    broke_ = !last;
  }

  double width_;
  const Font& font_;
  const TextMeasurer& m_;
  std::vector<std::string>& out_;
  std::size_t maxLines_;
  std::string line_;
  double lineWidth_ = 0;
  bool broke_ = false;  // the last line ended by wrapping
};

}  // namespace

std::vector<std::string> HardLines(std::string_view text, std::size_t maxLines) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size() && out.size() < maxLines; ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (out.size() < maxLines) out.emplace_back(text.substr(std::min(start, text.size())));
  return out;
}

std::vector<std::string> WrapText(std::string_view text, double widthPx, const Font& font,
                                  const TextMeasurer& measurer, std::size_t maxLines) {
  std::vector<std::string> hard = HardLines(text, maxLines);
  if (!(widthPx > 0) || !std::isfinite(widthPx)) return hard;
  std::vector<std::string> out;
  for (const std::string& line : hard) {
    if (out.size() >= maxLines) break;
    LineWrapper(widthPx, font, measurer, out, maxLines).Wrap(line);
  }
  return out;
}

}  // namespace takeoff::report
