#pragma once
// The prepared pages: positioned primitives in pixels at 96 dpi from the page's top
// left corner. A renderer draws each page's fills, then its lines, then its texts;
// every text is clipped to its box.
#include <string>
#include <vector>

#include "report/style.h"

namespace takeoff::report {

struct FillRect {
  double X = 0, Y = 0, W = 0, H = 0;
  Color Ink;
};

struct LineSeg {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double Width = 1;
  Color Ink;
};

// Lines already broken by the layout, one below the other LineHeight apart, each
// aligned in the box's width; the block of lines starts at the box's top or is
// centred in its height (at the top when it is higher than the box).
struct TextBox {
  double X = 0, Y = 0, W = 0, H = 0;
  std::vector<std::string> Lines;  // code page 936
  double LineHeight = 0;
  Font Typeface;
  HAlign Horizontal = HAlign::Left;
  VAlign Vertical = VAlign::Top;
  Color Ink;
};

// The top of a text box's first line.
inline double FirstLineY(const TextBox& t) {
  const double block = t.LineHeight * static_cast<double>(t.Lines.size());
  return t.Vertical == VAlign::Center && block < t.H ? t.Y + (t.H - block) / 2 : t.Y;
}

// The left end of a line `lineWidth` wide in a text box.
inline double LineX(const TextBox& t, double lineWidth) {
  switch (t.Horizontal) {
    case HAlign::Center: return t.X + (t.W - lineWidth) / 2;
    case HAlign::Right: return t.X + t.W - lineWidth;
    default: return t.X;
  }
}

struct Page {
  double Width = 0, Height = 0;
  std::vector<FillRect> Fills;
  std::vector<LineSeg> Lines;
  std::vector<TextBox> Texts;
};

// A group of the preview's outline: its key, nesting level (0 outermost), the page
// (0-based) and the height on it where the group starts.
struct OutlineEntry {
  std::string Text;
  int Level = 0;
  int Page = 0;
  double Y = 0;
};

struct Document {
  std::vector<Page> Pages;
  std::vector<OutlineEntry> Outline;
};

}  // namespace takeoff::report
