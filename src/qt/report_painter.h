#pragma once
// The report pages on a QPainter: the screen's preview, the printer and PDF draw the
// page model the same way; and the report's text measured with the real fonts.
#include <string_view>
#include <vector>

#include <QFont>
#include <QString>

#include "report/measure.h"
#include "report/page.h"

class QPainter;

namespace takeoff::qtui {

// The Qt font of a report font (its family through the program's substitutions, its
// size in pixels at 96 dpi).
QFont ReportFont(const report::Font& font);

// Widths and line heights from the fonts' metrics at 96 dpi.
class QtReportMeasurer final : public report::TextMeasurer {
public:
  double Width(std::string_view text, const report::Font& font) const override;
  double LineHeight(const report::Font& font) const override;
};

// Draws one page with its top left corner at the painter's origin, one unit a pixel
// at 96 dpi (the caller scales for its device): fills, then lines, then texts, each
// text clipped to its box.
void DrawReportPage(QPainter& painter, const report::Page& page);

// Writes the pages of `docs` one after the other to a PDF on A4 paper (each page in
// its own orientation), the fonts embedded; through a temporary file beside `path`.
// False when it cannot be written.
bool WriteReportPdf(const std::vector<report::Document>& docs, const QString& path);

}  // namespace takeoff::qtui
