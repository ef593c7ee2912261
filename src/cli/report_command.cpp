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
  std::string file, node, pdf, html, plain;
  ui::PrintChoices choices;
  choices.FontFamily = text::Gbk("宋体");
  choices.MathSigns = false;
  bool chosen = false, summary = false;
  auto number = [&](const char* arg, int lo, int hi) {
    const std::string_view s = arg;
    int v = 0;
    for (char c : s) {
      if (c < '0' || c > '9' || v > 1000) throw UsageError(usage);
      v = v * 10 + (c - '0');
    }
    if (s.empty() || v < lo || v > hi) throw UsageError(usage);
    return v;
  };
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--node" && value) node = ArgToGbk(argv[++i], "--node");
    else if (a == "--format" && value) choices.Format = number(argv[++i], 1, 3);
    else if (a == "--summary") chosen = summary = true;
    else if (a == "--detail") chosen = choices.Detail = true;
    else if (a == "--variables") chosen = choices.Variables = true;
    else if (a == "--no-subtotals") choices.Subtotals = false;
    else if (a == "--expand-values") choices.ExpandValues = true;
    else if (a == "--math-signs") choices.MathSigns = true;
    else if (a == "--spacing" && value) choices.Spacing = number(argv[++i], 0, 10);
    else if (a == "--font-size" && value) choices.FontPoints = std::min(number(argv[++i], 1, 72), 12);
    else if (a == "--pdf" && value) pdf = argv[++i];
    else if (a == "--html" && value) html = argv[++i];
    else if (a == "--text" && value) plain = argv[++i];
    else if (!a.starts_with("--") && file.empty()) file = ArgToGbk(a, "report");
    else throw UsageError(usage);
  }
  if (file.empty() || (!pdf.empty()) + (!html.empty()) + (!plain.empty()) != 1) throw UsageError(usage);
  choices.Summary = chosen ? summary : true;

  HeadlessProject project;
  if (!project.Open(file)) return 1;
  tree::TreeItem* summed = tree::FindPath(project.Work.Tree().Root(), node);
  if (!summed) {
    std::cout << "error: no node " << ShowText(node) << '\n';
    return 1;
  }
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
