#pragma once
// Fonts, colours and alignment of a report's texts. Font sizes are pixels at 96 dpi,
// the unit of the page model; positions in the layout model are millimetres.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace takeoff::report {

inline constexpr double kPxPerMm = 96.0 / 25.4;
inline double MmToPx(double mm) { return mm * kPxPerMm; }
inline double PxToMm(double px) { return px / kPxPerMm; }

struct Color {
  std::uint8_t R = 0, G = 0, B = 0;
  bool operator==(const Color&) const = default;
};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kLightGrey{192, 192, 192};

struct Font {
  std::string Family;    // code page 936, e.g. 宋体
  double SizePx = 13;    // character size in pixels at 96 dpi
  bool Bold = false;
  bool Italic = false;
  bool operator==(const Font&) const = default;
};

// A point size as the font dialog turns it into whole pixels at 96 dpi (10 pt: 13 px).
inline double PointsToPx(double points) { return std::round(points * 96.0 / 72.0); }

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center };

// The edges of a text's box that are ruled.
struct Frame {
  bool Left = false, Top = false, Right = false, Bottom = false;
  bool Any() const { return Left || Top || Right || Bottom; }
};

struct TextStyle {
  Font Typeface;
  HAlign Horizontal = HAlign::Left;
  VAlign Vertical = VAlign::Top;
  Color Ink = kBlack;
  std::optional<Color> Fill;  // background of the box
  Frame Border;
};

}  // namespace takeoff::report
