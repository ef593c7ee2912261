#pragma once
// The report pages on a QPainter: the screen's preview, the printer and PDF draw the
// page model the same way; and the report's text measured with the real fonts.
#include <memory>
#include <string_view>
#include <vector>

#include <QFont>
#include <QPageLayout>
#include <QString>

#include "report/measure.h"
#include "report/page.h"

class QPainter;

namespace takeoff::qtui {

// The Qt font of a report font (its family through the program's substitutions, its
// size in pixels at 96 dpi).
QFont ReportFont(const report::Font& font);

// Widths and line heights from the fonts' metrics at 96 dpi. Each font's metrics and
// the widths of the texts measured with it are kept while the measurer lives:
// resolving a font costs more than shaping a word, and a layout measures the same
// words over and over.
class QtReportMeasurer final : public report::TextMeasurer {
public:
  QtReportMeasurer();
  ~QtReportMeasurer() override;
  double Width(std::string_view text, const report::Font& font) const override;
  double LineHeight(const report::Font& font) const override;

private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

// Draws one page with its top left corner at the painter's origin, one unit a pixel
// at 96 dpi (the caller scales for its device): fills, then lines, then texts, each
// text clipped to its box.
void DrawReportPage(QPainter& painter, const report::Page& page);

// The paper of a page: its size (a standard size where it is one) and orientation.
QPageLayout PageLayoutOf(const report::Page& page);

// Writes the pages of `docs` one after the other to a PDF, each page on its own paper
// and orientation, the fonts embedded; through a temporary file beside `path`. False
// when it cannot be written.
bool WriteReportPdf(const std::vector<report::Document>& docs, const QString& path);
bool WriteReportPdf(const report::Document& doc, const QString& path);

}  // namespace takeoff::qtui
