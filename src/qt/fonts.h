#pragma once
// Fonts: the Windows face names the program asks for, mapped onto the installed
// CJK faces, and the axis labels of the annotation boxes.
//
// The axis labels are code page 936 user-defined characters (U+E07E-U+E0CA and
// U+E0E6-U+E0F2 the vertical axes 11 to 100, after ① to ⑩; U+E0CB-U+E0E5,
// U+E0FB-U+E11A and U+E11C-U+E12F the 79 horizontal axes) that no installed font
// draws. The vertical ones stand for the axis numbers 11 to 100; the horizontal ones
// are given the drafting sequence of axis letters: A to Y without I and O (23), then
// AA to YA, then A1 to Y1, then A2 to K2. They are drawn as circled labels by
// DrawAxisLabel; where only text can go, AxisLabelText gives a stand-in.
#include <QString>

class QPainter;
class QRectF;

namespace takeoff::qtui {

// Maps 宋体, 楷体_GB2312, 黑体 and their Latin names (SimSun, KaiTi_GB2312, SimHei)
// onto a list of installed faces, the one of the most similar style first, that
// together draw every character of code page 936 that Unicode has a standard
// character for, and the axis labels' stand-ins. A face that maps some of these to
// an empty glyph comes after faces that draw them. Takes a few hundredths of a
// second. Returns false when no face that covers Simplified Chinese is installed.
bool InstallFontSubstitutions();

// Whether `c` is one of the axis-label characters above.
bool IsAxisLabel(char32_t c);
// The label an axis-label character stands for ("11" to "100", "A" to "K2"); empty
// for any other character.
QString AxisLabelName(char32_t c);
// A stand-in that fonts can show: the circled character where Unicode has one (⑪ to
// ㊿, Ⓐ to Ⓨ), else the label in brackets ("(51)", "(AA)"). Any other character as is.
QString AxisLabelText(char32_t c);
// `text` with every axis-label character replaced by its stand-in.
QString WithAxisLabelStandIns(const QString& text);

// Draws the axis label of `c` as a circle with its label, fitted into `rect`, in the
// painter's pen and font.
void DrawAxisLabel(QPainter& painter, const QRectF& rect, char32_t c);

}  // namespace takeoff::qtui
