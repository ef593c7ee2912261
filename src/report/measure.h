#pragma once
// Measuring and wrapping code page 936 text. The layout asks a TextMeasurer for the
// widths of texts and the line height of a font; the desktop program measures with
// its real fonts, the tests with FixedMeasurer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/style.h"

namespace takeoff::report {

class TextMeasurer {
public:
  virtual ~TextMeasurer() = default;
  // The advance in pixels of one line of text (no line breaks in it).
  virtual double Width(std::string_view text, const Font& font) const = 0;
  // The distance in pixels from one line's top to the next one's.
  virtual double LineHeight(const Font& font) const = 0;
};

// Every byte is half the font size wide (a Chinese character as wide as the size),
// a line is 1.2 times the size high.
class FixedMeasurer final : public TextMeasurer {
public:
  double Width(std::string_view text, const Font& font) const override {
    return static_cast<double>(text.size()) * 0.5 * font.SizePx;
  }
  double LineHeight(const Font& font) const override { return font.SizePx * 1.2; }
};

// More lines than this of one text are dropped: a text of megabytes in a narrow
// column must not make millions of lines.
inline constexpr std::size_t kMaxTextLines = 10000;

// The lines of a text broken at CR LF, LF and CR only.
std::vector<std::string> HardLines(std::string_view text, std::size_t maxLines = kMaxTextLines);

// The lines of a text in a box `widthPx` wide: broken at the hard breaks, then before
// a word that does not fit (a run of ASCII letters, digits and signs; every Chinese
// character is a word of its own), and inside a word that is wider than the box.
// Spaces at a break are dropped. A double-byte character is never cut; a line holds
// at least one character even when that is wider than the box. A width that is not
// positive or not finite does not wrap.
std::vector<std::string> WrapText(std::string_view text, double widthPx, const Font& font,
                                  const TextMeasurer& measurer, std::size_t maxLines = kMaxTextLines);

}  // namespace takeoff::report
