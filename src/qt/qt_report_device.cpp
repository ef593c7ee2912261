/*
 * Prints a report document through Qt's print dialog page by page, and hands PDF output to
 * WriteReportPdf. Each page sets its own page layout, so one document may mix page sizes and
 * orientations.
 */
#include "qt/qt_report_device.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "qt/qt_text.h"
#include "text/paths.h"

namespace takeoff::qtui {

bool QtReportDevice::Print(const report::Document& doc) {
  // An empty document returns false without showing a dialog.
  if (doc.Pages.empty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);  // the pages hold their own margins
  printer.setPageLayout(PageLayoutOf(doc.Pages.front()));
  QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner_.data();
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, static_cast<int>(doc.Pages.size()));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  if (dialog.exec() != QDialog::Accepted) return false;
  int from = 1, to = static_cast<int>(doc.Pages.size());
  if (printer.printRange() == QPrinter::PageRange) {
    from = std::max(from, printer.fromPage());
    // A toPage of 0 means no end was given. Example: with 10 pages, a range of 3 to 20 prints
    // pages 3 to 10.
    to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
  }
  QPainter painter;
  for (int p = from; p <= to; ++p) {
    const report::Page& page = doc.Pages[static_cast<std::size_t>(p - 1)];
    // Set before begin or newPage, so that the coming page takes this layout.
    printer.setPageLayout(PageLayoutOf(page));
    if (p == from) {
      if (!painter.begin(&printer)) return false;
    } else if (!printer.newPage()) {
      return false;
    }
    painter.save();
    // The page is drawn at 96 units per inch; a 1200 dpi printer gives a scale of 12.5. save and
    // restore keep the scale from compounding over pages.
    const double scale = printer.resolution() / 96.0;
    painter.scale(scale, scale);
    DrawReportPage(painter, page);
    painter.restore();
  }
  return painter.end();
}

bool QtReportDevice::WritePdf(const report::Document& doc, const std::string& path) {
  return WriteReportPdf(doc, QFile::decodeName(QByteArray(text::NativePath(path).c_str())));
}

}  // namespace takeoff::qtui
