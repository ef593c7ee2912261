#pragma once
// What the screen and the printer do for the reports: measure text with the fonts the
// pages are drawn with, print a document through the print dialog, write a PDF. The
// desktop program gives Qt's; without one, fixed metrics and no printer.
#include <string>

#include "report/measure.h"
#include "report/page.h"

namespace takeoff::ui {

class ReportDevice {
public:
  virtual ~ReportDevice() = default;
  virtual const report::TextMeasurer& Measurer() const = 0;
  // Shows the print dialog and prints `doc`; false when the user cancelled or the
  // printer failed.
  virtual bool Print(const report::Document& doc) = 0;
  // Writes `doc` as PDF to `path` (through a temporary file); false on failure.
  virtual bool WritePdf(const report::Document& doc, const std::string& path) = 0;
};

// Fixed metrics; printing and PDF counted, nothing written.
class HeadlessReportDevice final : public ReportDevice {
public:
  const report::TextMeasurer& Measurer() const override { return measurer_; }
  bool Print(const report::Document& doc) override {
    PrintedPages += static_cast<int>(doc.Pages.size());
    return true;
  }
  bool WritePdf(const report::Document&, const std::string&) override { return false; }
  int PrintedPages = 0;

private:
  report::FixedMeasurer measurer_;
};

}  // namespace takeoff::ui
