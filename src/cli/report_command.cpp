// takeoff-cli report: the print window's reports of a project opened as the program
// opens it, laid out with the program's fonts and written as PDF, plain text or HTML,
// without a display (Qt's offscreen platform).
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "cli/cli_support.h"
#include <QGuiApplication>
#include <QString>

#include "cli/headless_project.h"
#include "cli/print_args.h"
#include "qt/fonts.h"
#include "qt/report_painter.h"
#include "report/export.h"
#include "report/measure.h"
#include "results/sum_module.h"
#include "text/gbk.h"
#include "text/paths.h"
#include "tree/project_tree.h"
#include "ui/print_reports.h"

namespace takeoff::cli {
namespace {

// The Qt GUI application the fonts and the PDF writer need, on the offscreen platform
// whatever display there is, with the program's font substitutions.
std::unique_ptr<QGuiApplication> OffscreenApplication() {
  if (QGuiApplication::instance()) return nullptr;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt's notes on the environment (no runtime folder and the like) are not ours to show.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
  });
  static int argc = 1;
  static char name[] = "takeoff-cli";
  static char* argv[] = {name, nullptr};
  auto app = std::make_unique<QGuiApplication>(argc, argv);
  qtui::InstallFontSubstitutions();
  return app;
}

}  // namespace

int RunReport(int argc, char** argv) {
  const char* usage =
      "usage: report FILE.mfz [--node PATH] [--format 1|2|3] [--summary] [--detail] [--variables] "
      "[--no-subtotals] [--expand-values] [--math-signs] [--spacing N] [--font-size PT] "
      "(--pdf OUT | --html OUT | --text OUT)";
  PrintArgs args;
  std::string pdf, html, plain;
  ui::PrintChoices& choices = args.Choices;
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool value = i + 1 < argc;
    if (args.Take(argc, argv, i, "report", usage)) continue;
    if (a == "--no-subtotals") choices.Subtotals = false;
    else if (a == "--spacing" && value) choices.Spacing = NumberArg(argv[++i], 0, 10, usage);
    else if (a == "--font-size" && value) choices.FontPoints = std::min(NumberArg(argv[++i], 1, 72, usage), 12);
    else if (a == "--pdf" && value) pdf = argv[++i];
    else if (a == "--html" && value) html = argv[++i];
    else if (a == "--text" && value) plain = argv[++i];
    else throw UsageError(usage);
  }
  if (args.File.empty() || (!pdf.empty()) + (!html.empty()) + (!plain.empty()) != 1) throw UsageError(usage);
  args.Finish();

  HeadlessProject project;
  tree::TreeItem* summed = args.OpenSummedNode(project);
  if (!summed) return 1;
  try {
    results::TSumModule sum(project.Work.Data());
    const std::unique_ptr<QGuiApplication> app = OffscreenApplication();
    const qtui::QtReportMeasurer measurer;
    const std::vector<report::Document> docs = ui::PrepareReports(project.Work, sum, *summed, choices, measurer);
    std::string out;
    std::size_t pages = 0;
    for (const report::Document& d : docs) {
      pages += d.Pages.size();
      if (!html.empty()) out += report::ExportHtml(d, "takeoff");
      else if (!plain.empty()) out += text::Cp936ToUtf8Lossy(report::ExportText(d));
    }
    const std::string target = !pdf.empty() ? pdf : !html.empty() ? html : plain;
    const bool written = !pdf.empty() ? qtui::WriteReportPdf(docs, QString::fromLocal8Bit(pdf.c_str()))
                                      : text::ReplaceFileContents(target, out) == 0;
    if (!written) {
      std::cout << "error: cannot write " << target << '\n';
      return 1;
    }
    std::cout << pages << " pages\n";
  } catch (const std::exception& e) {
    std::cout << "error: " << ShowText(e.what()) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace takeoff::cli
