#include "qt/report_painter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "qt/qt_text.h"

namespace takeoff::qtui {
namespace {

QColor ToQt(const report::Color& c) { return QColor(c.R, c.G, c.B); }

}  // namespace

QFont ReportFont(const report::Font& font) {
  QFont f(FromCp936(font.Family));
  f.setPixelSize(std::max(1, static_cast<int>(font.SizePx + 0.5)));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  return f;
}

double QtReportMeasurer::Width(std::string_view text, const report::Font& font) const {
  return QFontMetricsF(ReportFont(font)).horizontalAdvance(FromCp936(text));
}

double QtReportMeasurer::LineHeight(const report::Font& font) const {
  return QFontMetricsF(ReportFont(font)).lineSpacing();
}

void DrawReportPage(QPainter& painter, const report::Page& page) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const report::FillRect& f : page.Fills) painter.fillRect(QRectF(f.X, f.Y, f.W, f.H), ToQt(f.Ink));
  for (const report::LineSeg& l : page.Lines) {
    QPen pen(ToQt(l.Ink));
    pen.setWidthF(l.Width);
    painter.setPen(pen);
    painter.drawLine(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2));
  }
  for (const report::TextBox& t : page.Texts) {
    const QFont font = ReportFont(t.Typeface);
    painter.setFont(font);
    painter.setPen(ToQt(t.Ink));
    painter.save();
    painter.setClipRect(QRectF(t.X, t.Y, t.W, t.H));
    const QFontMetricsF metrics(font);
    double y = report::FirstLineY(t);
    for (const std::string& line : t.Lines) {
      const QString text = FromCp936(line);
      const double x = report::LineX(t, metrics.horizontalAdvance(text));
      painter.drawText(QPointF(x, y + metrics.ascent()), text);
      y += t.LineHeight;
    }
    painter.restore();
  }
  painter.restore();
}

bool WriteReportPdf(const std::vector<report::Document>& docs, const QString& path) {
  QSaveFile file(path);  // written beside the target, renamed over it on commit
  if (!file.open(QIODevice::WriteOnly)) return false;
  {
    QPdfWriter pdf(&file);
    pdf.setResolution(96);
    pdf.setCreator(QStringLiteral("takeoff"));
    QPainter painter;
    bool first = true;
    for (const report::Document& doc : docs) {
      for (const report::Page& page : doc.Pages) {
        const bool landscape = page.Width > page.Height;
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        if (first) {
          if (!painter.begin(&pdf)) return false;
          first = false;
        } else if (!pdf.newPage()) {
          return false;
        }
        DrawReportPage(painter, page);
      }
    }
    if (first) {
      // No page at all: one empty page, so that the file is a valid PDF.
      if (!painter.begin(&pdf)) return false;
    }
    painter.end();
  }
  return file.commit();
}

}  // namespace takeoff::qtui
