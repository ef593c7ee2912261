#pragma once
// The reports on the program's screen and printer: text measured with the fonts the
// pages are drawn with, printing through Qt's print dialog, PDF through QPdfWriter.
#include <QPointer>
#include <QWidget>

#include "qt/report_painter.h"
#include "ui/report_device.h"

namespace takeoff::qtui {

class QtReportDevice final : public ui::ReportDevice {
public:
  // Dialogs are shown over the active modal window, else over `owner`.
  explicit QtReportDevice(QWidget* owner) : owner_(owner) {}
  const report::TextMeasurer& Measurer() const override { return measurer_; }
  bool Print(const report::Document& doc) override;
  bool WritePdf(const report::Document& doc, const std::string& path) override;

private:
  QtReportMeasurer measurer_;
  QPointer<QWidget> owner_;
};

}  // namespace takeoff::qtui
