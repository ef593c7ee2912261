// The print window's detail report at project scale: the project of bench_project.h
// (200,000 records over 2,025 nodes) summed at the root, output format 1 (details
// by item, with subtotals), 宋体 10 pt, measured and drawn with the real fonts on the
// offscreen platform.
//
// BM_DetailLayout       ui::PrepareReports with only the detail chosen: the details
//                       built, every page laid out and the page totals resolved.
//                       Target < 3 s. Counters: pages; first_ms, the first run of the
//                       process (Qt's font caches cold), and median_ms; docs_MB, the
//                       heap held by the page model (measured with the detail table
//                       closed), target < 500 MB; held_MB, everything the run leaves
//                       held (the page model and the detail table).
// BM_PreviewFirstPage   page 1 drawn into a preview viewport of 1400x900, scaled to
//                       the viewport's width, as the preview shows it once the layout
//                       is done. first_ms is the first draw of the process (glyph
//                       caches cold). Target < 1 s.
// BM_PreviewPage/zoom   paging and zooming: page k (k striding through the whole
//                       document) at 25%, 100% and 400% into the same viewport, the
//                       painter scaled and clipped to it, scrolled to a different
//                       height each time. Target < 50 ms a page; max_ms is the
//                       slowest page in wall time, max_cpu_ms in the thread's CPU
//                       time.
// BM_DetailPdf          qtui::WriteReportPdf of the report to a file. Target < 20 s.
// BM_DetailWorkbook     results::ExportWorkbook with only the detail sheet: details
//                       built, 200,000 rows written, the file flushed. Target < 5 s.
//                       Each run is followed (untimed) by a peer that writes the
//                       same cells (same sheet, strings, numbers and formats, already
//                       converted to UTF-8) with plain libxlsxwriter calls; the
//                       export must take at most 1.5 times the peer (ratio, of the
//                       medians of wall time; cpu_ratio of the process's CPU time).
//                       build_ms is BuildDetails alone, the share of the export the
//                       peer does not do.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <xlsxwriter.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_project.h"
#include "data/decimal.h"
#include "engine/evaluator.h"
#include "platform/host.h"
#include "platform/temp_folder.h"
#include "qt/fonts.h"
#include "qt/report_painter.h"
#include "results/export_common.h"
#include "results/export_workbook.h"
#include "results/sum_module.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "ui/print_reports.h"
#include "workspace/workspace.h"

namespace {

using namespace takeoff;
using Clock = std::chrono::steady_clock;

constexpr int kViewWidth = 1400, kViewHeight = 900;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The CPU time of the process so far (every thread), for figures a busy machine
// distorts less than wall time.
double CpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The heap in use: small blocks in the arenas and the large ones mapped on their own.
double HeapMB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Fixture {
  platform::TempFolder folder{"takeoff-report-bench-"};
  platform::SilentHost host;
  engine::Evaluator ev{&host};
  workspace::Workspace ws{host, ev, folder.Path};
  std::unique_ptr<results::TSumModule> sum;
  ui::PrintChoices choices;
  std::vector<report::Document> docs;

  Fixture() {
    ws.Startup();
    bench::FillProject(ws.Data());
    ws.Tree().ResetTree();
    ws.Tree().BuildTreeFromTable(*ws.Tree().Root());
    sum = std::make_unique<results::TSumModule>(ws.Data());
    choices.Summary = false;
    choices.Detail = true;
    choices.Format = 1;
    choices.FontFamily = text::Gbk("宋体");
  }

  const tree::TreeItem& Root() { return *ws.Tree().Root(); }
  // A measurer of its own each time, as each preview starts with one.
  void Prepare() {
    const qtui::QtReportMeasurer measurer;
    docs = ui::PrepareReports(ws, *sum, Root(), choices, measurer);
  }

  // The laid-out report, prepared when no benchmark before has done it.
  const report::Document& Report() {
    if (docs.empty()) Prepare();
    if (docs.size() != 1 || docs[0].Pages.empty()) throw std::runtime_error("no detail report");
    return docs[0];
  }
};

// Made by the first benchmark that needs it; gone before the application.
std::unique_ptr<Fixture> g_fixture;

Fixture& F() {
  if (!g_fixture) g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

void BM_DetailLayout(benchmark::State& state) {
  Fixture& f = F();
  double docsMB = 0, heldMB = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    f.docs.clear();
    f.sum->SumDataSet.Close();
    malloc_trim(0);
    const double before = HeapMB();
    state.ResumeTiming();
    const Clock::time_point t0 = Clock::now();
    f.Prepare();
    ms.push_back(MsSince(t0));
    state.PauseTiming();
    heldMB = HeapMB() - before;
    f.sum->SumDataSet.Close();
    malloc_trim(0);
    docsMB = HeapMB() - before;
    state.ResumeTiming();
  }
  state.counters["pages"] = static_cast<double>(f.Report().Pages.size());
  state.counters["first_ms"] = ms.empty() ? 0 : ms.front();
  state.counters["median_ms"] = Median(ms);
  state.counters["docs_MB"] = docsMB;
  state.counters["held_MB"] = heldMB;
}
BENCHMARK(BM_DetailLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

// A preview viewport: the grey desk with the page on it at `scale`, its top
// `scrollY` pixels (of the scaled page) scrolled out of view, centred when it is
// narrower than the viewport.
void DrawPreview(QImage& view, const report::Page& page, double scale, double scrollY) {
  QPainter painter(&view);
  const QRectF viewport(0, 0, view.width(), view.height());
  painter.setClipRect(viewport);
  painter.fillRect(viewport, QColor(128, 128, 128));
  const double left = std::max(0.0, (view.width() - page.Width * scale) / 2);
  painter.translate(left, -scrollY);
  painter.scale(scale, scale);
  painter.fillRect(QRectF(0, 0, page.Width, page.Height), Qt::white);
  qtui::DrawReportPage(painter, page);
}

void BM_PreviewFirstPage(benchmark::State& state) {
  const report::Page& page = F().Report().Pages.front();
  QImage view(kViewWidth, kViewHeight, QImage::Format_RGB32);
  const double scale = kViewWidth / page.Width;
  static double firstMs = -1;
  if (firstMs < 0) {
    const Clock::time_point t0 = Clock::now();
    DrawPreview(view, page, scale, 0);
    firstMs = MsSince(t0);
  }
  for (auto _ : state) {
    DrawPreview(view, page, scale, 0);
    benchmark::DoNotOptimize(view.constBits());
  }
  state.counters["first_ms"] = firstMs;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

void BM_PreviewPage(benchmark::State& state) {
  const report::Document& doc = F().Report();
  const double zoom = static_cast<double>(state.range(0)) / 100.0;
  QImage view(kViewWidth, kViewHeight, QImage::Format_RGB32);
  // A large prime stride: pages far apart, from every part of the document.
  const std::size_t pages = doc.Pages.size(), stride = 7919;
  std::size_t k = 0, drawn = 0;
  double worst = 0, worstCpu = 0;
  for (auto _ : state) {
    const report::Page& page = doc.Pages[k];
    const double range = std::max(0.0, page.Height * zoom - kViewHeight);
    const double scrollY = range * static_cast<double>(drawn % 5) / 4.0;
    const Clock::time_point t0 = Clock::now();
    const double c0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    DrawPreview(view, page, zoom, scrollY);
    benchmark::DoNotOptimize(view.constBits());
    worst = std::max(worst, MsSince(t0));
    worstCpu = std::max(worstCpu, CpuMs(CLOCK_THREAD_CPUTIME_ID) - c0);
    k = (k + stride) % pages;
    ++drawn;
  }
  state.counters["max_ms"] = worst;
  state.counters["max_cpu_ms"] = worstCpu;
}
BENCHMARK(BM_PreviewPage)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_DetailPdf(benchmark::State& state) {
  Fixture& f = F();
  f.Report();
  const std::filesystem::path file = f.folder.Path / "detail.pdf";
  double bytes = 0;
  for (auto _ : state) {
    if (!qtui::WriteReportPdf(f.docs, QString::fromStdString(file.string()))) {
      state.SkipWithError("the PDF was not written");
      break;
    }
    state.PauseTiming();
    bytes = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  state.counters["pages"] = static_cast<double>(f.docs[0].Pages.size());
  state.counters["file_MB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_DetailPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The cells of the detail sheet as the export writes them, converted once, so that
// the peer does only the library's work.
struct PeerCell {
  enum Kind : std::uint8_t { Blank, Text, Numeric } What = Blank;
  int Places = -1;  // the decimal's number format; -1 none
  double Number = 0;
  std::string Utf8;
};

struct PeerSheet {
  std::vector<const char*> Headings;
  std::vector<double> Widths;
  std::vector<std::vector<PeerCell>> Rows;
};

PeerSheet PeerCells(data::Table& t) {
  struct Col {
    const char* Heading;
    const char* Field;
    double Width;
  };
  const std::array<Col, 7> cols{{{"定额编号", "DM", 0},
                                 {"子目名称", "Name", 30},
                                 {"单位", "DW", 0},
                                 {"件数", "Num", 0},
                                 {"计算式", "BDS", 50},
                                 {"工程量", "Val", 0},
                                 {"部位", "Pth", 60}}};
  PeerSheet sheet;
  std::vector<int> fields;
  for (const Col& c : cols) {
    sheet.Headings.push_back(c.Heading);
    sheet.Widths.push_back(c.Width);
    fields.push_back(t.FieldNo(c.Field));
  }
  for (int rec = 1; rec <= t.RecordCount(); ++rec) {
    std::vector<PeerCell> row(cols.size());
    for (std::size_t col = 0; col < cols.size(); ++col) {
      const data::FieldDef& def = t.FieldDefs()[static_cast<std::size_t>(fields[col])];
      const data::Value v = t.ValueAt(rec, fields[col]);
      PeerCell& cell = row[col];
      if (col > 0 && v.IsInt() && def.Type == data::FieldType::Decimal) {
        cell = {PeerCell::Numeric, std::clamp(def.Size, 0, 4), data::DecimalToDouble(v.Int()), {}};
      } else if (col > 0 && v.IsInt() && def.Type != data::FieldType::Bool) {
        cell = {PeerCell::Numeric, -1, static_cast<double>(v.Int()), {}};
      } else {
        const std::string shown = results::DisplayText(v, def);
        if (!shown.empty()) cell = {PeerCell::Text, -1, 0, text::Cp936ToUtf8Lossy(shown)};
      }
    }
    sheet.Rows.push_back(std::move(row));
  }
  return sheet;
}

// The peer: the same sheet with plain libxlsxwriter calls.
bool WritePeer(const PeerSheet& sheet, const std::filesystem::path& file) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
  if (!book) return false;
  lxw_worksheet* ws = workbook_add_worksheet(book, "工程量明细表");
  workbook_add_worksheet(book, "Sheet1");
  lxw_format* textFormat = workbook_add_format(book);
  format_set_num_format(textFormat, "@");
  std::array<lxw_format*, 5> places{};
  for (std::size_t p = 0; p < places.size(); ++p) {
    places[p] = workbook_add_format(book);
    format_set_num_format(places[p], p ? ("0." + std::string(p, '0')).c_str() : "0");
  }
  for (lxw_col_t col = 0; col < sheet.Headings.size(); ++col) {
    if (sheet.Widths[col] > 0) worksheet_set_column(ws, col, col, sheet.Widths[col], nullptr);
    worksheet_write_string(ws, 0, col, sheet.Headings[col], col == 0 ? textFormat : nullptr);
  }
  lxw_row_t r = 1;
  for (const std::vector<PeerCell>& row : sheet.Rows) {
    for (lxw_col_t col = 0; col < row.size(); ++col) {
      const PeerCell& c = row[col];
      lxw_format* format = col == 0 ? textFormat : c.Places >= 0 ? places[static_cast<std::size_t>(c.Places)] : nullptr;
      if (c.What == PeerCell::Numeric) worksheet_write_number(ws, r, col, c.Number, format);
      else if (c.What == PeerCell::Text) worksheet_write_string(ws, r, col, c.Utf8.c_str(), format);
      else if (format) worksheet_write_blank(ws, r, col, format);
    }
    ++r;
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

void BM_DetailWorkbook(benchmark::State& state) {
  Fixture& f = F();
  results::ExportChoice choice;
  choice.Summary = false;
  choice.Details = true;
  choice.Format = results::kFormatByItem;
  const std::filesystem::path ours = f.folder.Path / "detail.xlsx", peer = f.folder.Path / "peer.xlsx";
  std::unique_ptr<PeerSheet> cells;
  std::vector<double> oursMs, peerMs, oursCpu, peerCpu;
  double oursBytes = 0, peerBytes = 0, buildMs = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const double c0 = CpuMs();
    if (!results::ExportWorkbook(choice, *f.sum, f.ws.Data(), f.Root(), f.host, ours.string())) {
      state.SkipWithError("the workbook was not written");
      break;
    }
    oursMs.push_back(MsSince(t0));
    oursCpu.push_back(CpuMs() - c0);
    state.PauseTiming();
    oursBytes = static_cast<double>(std::filesystem::file_size(ours));
    std::filesystem::remove(ours);
    if (!cells) {
      cells = std::make_unique<PeerSheet>(PeerCells(f.sum->SumDataSet));
      const Clock::time_point b0 = Clock::now();
      f.sum->ClearNodes();
      f.sum->CollectNodes(f.Root());
      f.sum->BuildDetails(choice.ExpandValues, choice.MathSigns);
      buildMs = MsSince(b0);
    }
    const Clock::time_point p0 = Clock::now();
    const double pc0 = CpuMs();
    if (!WritePeer(*cells, peer)) {
      state.SkipWithError("the peer's workbook was not written");
      break;
    }
    peerMs.push_back(MsSince(p0));
    peerCpu.push_back(CpuMs() - pc0);
    peerBytes = static_cast<double>(std::filesystem::file_size(peer));
    std::filesystem::remove(peer);
    state.ResumeTiming();
  }
  state.counters["rows"] = cells ? static_cast<double>(cells->Rows.size()) : 0;
  state.counters["ours_ms"] = Median(oursMs);
  state.counters["peer_ms"] = Median(peerMs);
  state.counters["ratio"] = Median(peerMs) > 0 ? Median(oursMs) / Median(peerMs) : 0;
  state.counters["cpu_ratio"] = Median(peerCpu) > 0 ? Median(oursCpu) / Median(peerCpu) : 0;
  state.counters["build_ms"] = buildMs;
  state.counters["ours_MB"] = oursBytes / (1024.0 * 1024.0);
  state.counters["peer_MB"] = peerBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_DetailWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const platform::TempFolder run("takeoff-report-bench-run-");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt wants a private runtime folder; a bench run may have none.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    std::filesystem::create_directories(run.Path / "runtime");
    std::filesystem::permissions(run.Path / "runtime", std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", (run.Path / "runtime").string().c_str());
  }
  QGuiApplication app(argc, argv);
  if (!qtui::InstallFontSubstitutions()) std::fprintf(stderr, "report_bench: no Chinese font installed\n");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_fixture.reset();
  return 0;
}
