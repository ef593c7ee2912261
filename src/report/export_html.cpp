/*
 * Turns prepared pages into one HTML document. Each page becomes a white div of the page's size
 * holding one SVG of its fills and lines, followed by one absolutely positioned div for each text
 * box. Every length goes through Px, and every text goes through Escaped, which converts code page
 * 936 to UTF-8 and escapes the HTML special characters. The embedded style sheet keeps text
 * unwrapped and clipped to its box, so each text stays where the layout put it.
 */
#include <charconv>
#include <cmath>

#include "report/export.h"
#include "text/gbk.h"

namespace takeoff::report {
namespace {

// A length in CSS pixels, two decimals, independent of the locale.
std::string Px(double v) {
  // A NaN or infinite length is written as 0.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  // The value is rounded to two decimals before formatting: 3.14159 gives "3.14". std::to_chars
  // ignores the locale, and on an error the result is an empty string.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::round(v * 100) / 100, std::chars_format::fixed, 2);
  return std::string(buf, r.ec == std::errc() ? r.ptr : buf);
}

std::string Rgb(const Color& c) {
  return "rgb(" + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + ")";
}

// Code page 936 text as escaped UTF-8.
std::string Escaped(std::string_view gbk) {
  // Escaping runs on the UTF-8 bytes; the bytes of a multibyte UTF-8 character are never these
  // ASCII characters, so those characters pass through unchanged.
  const std::string utf8 = text::Cp936ToUtf8Lossy(gbk);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

void Shapes(const Page& page, std::string& out) {
  out += "<svg width=\"" + Px(page.Width) + "\" height=\"" + Px(page.Height) + "\">";
  // Negative widths and heights become 0, since SVG does not accept negative rectangle sizes.
  for (const FillRect& f : page.Fills)
    out += "<rect x=\"" + Px(f.X) + "\" y=\"" + Px(f.Y) + "\" width=\"" + Px(std::max(0.0, f.W)) + "\" height=\"" +
           Px(std::max(0.0, f.H)) + "\" fill=\"" + Rgb(f.Ink) + "\"/>";
  for (const LineSeg& l : page.Lines)
    out += "<line x1=\"" + Px(l.X1) + "\" y1=\"" + Px(l.Y1) + "\" x2=\"" + Px(l.X2) + "\" y2=\"" + Px(l.Y2) +
           "\" stroke=\"" + Rgb(l.Ink) + "\" stroke-width=\"" + Px(l.Width) + "\"/>";
  out += "</svg>\n";
}

void Text(const TextBox& box, std::string& out) {
  // The table is indexed by the HAlign value, so its order must match left, center and right.
  static const char* const kAlign[] = {"left", "center", "right"};
  const Font& f = box.Typeface;
  // The top padding moves the first line down to FirstLineY, so the box's vertical alignment
  // carries over to HTML.
  out += "<div style=\"left:" + Px(box.X) + "px;top:" + Px(box.Y) + "px;width:" + Px(std::max(0.0, box.W)) +
         "px;height:" + Px(std::max(0.0, box.H)) + "px;padding-top:" + Px(FirstLineY(box) - box.Y) +
         "px;font-family:'" + Escaped(f.Family) + "',serif;font-size:" + Px(f.SizePx) +
         "px;line-height:" + Px(box.LineHeight) + "px;text-align:" + kAlign[static_cast<int>(box.Horizontal)] +
         ";color:" + Rgb(box.Ink) + (f.Bold ? ";font-weight:bold" : "") + (f.Italic ? ";font-style:italic" : "") +
         "\">";
  for (std::size_t i = 0; i < box.Lines.size(); ++i) {
    // Lines are separated by <br>, and white-space:pre keeps the spaces within each line.
    if (i > 0) out += "<br>";
    out += Escaped(box.Lines[i]);
  }
  out += "</div>\n";
}

}  // namespace

std::string ExportHtml(const Document& doc, std::string_view title) {
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(title) +
      "</title>\n<style>\n"
      "body{background:#808080;margin:0;padding:8px 0}\n"
      ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}\n"
      ".page svg{position:absolute;left:0;top:0}\n"
      ".page div{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre}\n"
      "</style>\n</head>\n<body>\n";
  // Pages are written in document order, each as a fixed-size sheet.
  for (const Page& page : doc.Pages) {
    out += "<div class=\"page\" style=\"width:" + Px(page.Width) + "px;height:" + Px(page.Height) + "px\">\n";
    Shapes(page, out);
    for (const TextBox& box : page.Texts) Text(box, out);
    out += "</div>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace takeoff::report
