// The desktop program's responsiveness, measured on real widgets on the offscreen
// platform (a 1920x1080 screen unless QT_QPA_PLATFORM says otherwise). Every figure
// is wall time from the user's action until the widgets that show its result have
// been painted: the Qt work (model resets, data() for the rows on screen, layout,
// painting into the backing store) is inside the measured span.
//
// BM_StartupToFirstPaint    start as src/app/main.cpp starts: the splash shown,
//                           the host, the evaluator and the main window constructed
//                           on a fresh program folder (the shipped useinfo/ copied
//                           in), showMaximized, the splash's finish, until the
//                           window's first paint is done. Left out: the
//                           single-instance check (a local socket the other programs
//                           and test runs on this machine would answer) and the
//                           About window, which FirstShown opens modally after the
//                           main window has painted and which then waits for the
//                           user. Destroying the window is not timed (counter
//                           destroy_ms). cold_ms is the first start of the process,
//                           with the font database still unread; app_ms is what
//                           comes before it once per process (QApplication and the
//                           font substitutions). Target < 1 s.
// BM_SelectNodeShowsGrid    a project of one floor with two components, one of
//                           5,000 records with formulas, opened as a file; a mouse
//                           click on the other component in the tree, until the grid
//                           has painted after its model was reset for the new node.
//                           The clicks alternate between the two. Target < 100 ms.
// BM_TypeFormulaAndEnter    a new formula typed into the formula cell's editor,
//                           then Return: the delegate commits it (RecordGridModel::
//                           setData), the grid posts the record and moves to the
//                           next row (RecordGrid::Enter), the record is computed and
//                           the grid painted. On the component of 5,000 records and
//                           on one of 40. Opening the editor and typing into it are
//                           not timed. Target < 20 ms.
// BM_QuotaPopupKeystroke    a library of 30,000 items loaded; the quick-search popup
//                           open over the grid; one key typed into its list (a
//                           character appended to the pattern, or Backspace), until
//                           the list has been painted with the new lines. The keys
//                           alternate: "1" (pattern "h1", few lines) and Backspace
//                           (pattern "h", every name whose initial is H). Target
//                           < 30 ms.
// BM_GenerateTenSubItems    a template of 10 sub-items, each a wall formula with the
//                           five deduction markers, all ticked; the current record
//                           of a component of 40 carries 5 opening placements.
//                           "生成算式" until the grid has painted the generated
//                           rows: the deductions filled in, the 10 records and the
//                           extraction records written, computed and painted. The
//                           overwrite question is switched off (each round writes
//                           over the same records). Target < 30 ms.
// BM_ShowThumbnails         the same group of 60 templates; a click on the template's
//                           picture, until the thumbnail panel has painted the
//                           group's pictures with their names. Target < 100 ms.
// BM_SwitchTemplate         the thumbnails shown (untimed); one chosen, until the
//                           picture and the sub-item list have painted the new
//                           template. Target < 10 ms.
//
// max_ms is the slowest iteration: each one is a user's wait.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/project_tables.h"
#include "engine/evaluator.h"
#include "platform/host.h"
#include "platform/temp_folder.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"
#include "qt/fonts.h"
#include "qt/main_window.h"
#include "qt/project_tree_model.h"
#include "qt/qt_host.h"
#include "qt/record_grid_model.h"
#include "qt/record_grid_view.h"
#include "qt/splash.h"
#include "qt/quota_popup.h"
#include "formulas/library_json.h"
#include "openings/placements.h"
#include "quota/quota_file.h"
#include "workspace/project_file.h"
#include "data/project_state.h"

namespace {

using namespace takeoff;
using Clock = std::chrono::steady_clock;
using text::Gbk;

constexpr int kBigNode = 5000, kSmallNode = 40;
constexpr qint64 kPaintTimeoutMs = 5000;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A program folder as the installed program has it: the shipped useinfo/ files.
struct ProgramFolder : platform::TempFolder {
  ProgramFolder() : TempFolder("takeoff-ui-bench-program-") {
    std::filesystem::copy(TAKEOFF_SHIPPED_USEINFO, Path / "useinfo", std::filesystem::copy_options::recursive);
  }
};

// A modal window the benchmarks did not ask for (a message box from QtHost) would
// wait forever: it is noted, printed and closed, and the running benchmark fails.
bool g_unexpectedModal = false;
void CloseStrayModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  g_unexpectedModal = true;
  std::fprintf(stderr, "ui_bench: unexpected window \"%s\"\n", qPrintable(modal->windowTitle()));
  modal->close();
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~PaintCounter() override {
    if (w_) w_->removeEventFilter(this);
  }
  int Count() const { return count_; }

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count_;
    return false;
  }

private:
  QPointer<QWidget> w_;
  int count_ = 0;
};

// Runs the event loop until `done` holds (checked after every pass), then one pass
// more for what the last one left posted. False on the timeout.
template <class Done>
bool ProcessUntil(Done done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > kPaintTimeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return true;
}

// Untimed: everything pending, including the editors deleted later.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

struct QuietHost : platform::SilentHost {
  QuietHost() : SilentHost(platform::MsgAnswer::No) {}
};

// ---------------------------------------------------------------------------
// Start-up.

struct Started {
  std::unique_ptr<qtui::QtHost> host;
  std::unique_ptr<engine::Evaluator> ev;
  std::unique_ptr<qtui::MainWindow> w;
  int gridPaints = 0;
};

// One start as main.cpp does it, until the main window has painted; milliseconds.
double StartOnce(const std::filesystem::path& folder, Started& s) {
  const Clock::time_point t0 = Clock::now();
  qtui::Splash splash;
  splash.show();
  QApplication::processEvents();
  s.host = std::make_unique<qtui::QtHost>();
  s.ev = std::make_unique<engine::Evaluator>(s.host.get());
  s.w = std::make_unique<qtui::MainWindow>(*s.host, *s.ev, folder);
  PaintCounter window(s.w.get()), grid(s.w->Grid()->viewport());
  s.w->showMaximized();
  splash.finish(s.w.get());
  // The window's first paint runs in one pass over its widgets: it is done when the
  // pass that delivered the window's paint event returns.
  if (!ProcessUntil([&] { return window.Count() > 0; })) return -1;
  const double ms = MsSince(t0);
  s.gridPaints = grid.Count();
  return ms;
}

double g_coldStartMs = -1;
double g_applicationMs = 0;  // QApplication and the font substitutions, once per process

void BM_StartupToFirstPaint(benchmark::State& state) {
  double worst = 0, destroy = 0;
  QSize size;
  for (auto _ : state) {
    const ProgramFolder folder;
    Started s;
    const double ms = StartOnce(folder.Path, s);
    if (ms < 0 || g_unexpectedModal || s.gridPaints == 0) {
      s.w.reset();
      state.SkipWithError(ms < 0 ? "the main window never painted"
                                 : g_unexpectedModal ? "a window came up" : "the grid was not painted");
      break;
    }
    if (g_coldStartMs < 0) g_coldStartMs = ms;
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
    size = s.w->size();
    const Clock::time_point t0 = Clock::now();
    s.w.reset();
    Settle();
    destroy += MsSince(t0);
    s.ev.reset();
    s.host.reset();
  }
  state.counters["max_ms"] = worst;
  state.counters["cold_ms"] = g_coldStartMs;
  state.counters["app_ms"] = g_applicationMs;
  state.counters["destroy_ms"] = destroy / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
  state.counters["width"] = size.width();
  state.counters["height"] = size.height();
}
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// ---------------------------------------------------------------------------
// A project open in the window: 一层楼面 with 砖墙 (5,000 records) and 构造柱 (40).

// Formulas as users type them: dimensions, a comment, a variable.
std::string FormulaOf(int i) {
  switch (i % 6) {
    case 0: return "(3.6+4.2)*2*0.24";
    case 1: return Gbk("(3.6+4.2)*2*0.24*2.9[外墙]");
    case 2: return Gbk("(4.5+0.24)*2*$[墙厚]*2.9-1.5*2.1*0.24");
    case 3: return "(6.6-0.24)*(4.2-0.24)*0.12";
    case 4: return Gbk("2*(3.6+4.8)*$[墙厚]*$[层高][内墙]");
    default: return "12.5*0.3*0.6+" + std::to_string(i % 97) + "*0.01";
  }
}

// Writes the project file, as a saved project holds it.
std::string WriteProject(const std::filesystem::path& folder) {
  QuietHost host;
  engine::Evaluator ev(&host);
  data::NoAppRequests app;
  data::TDataMd md(host, ev, app, folder);
  md.NewProjectTables();
  for (data::Table* t : {&md.CDataSet1, &md.dataCDataset, &md.DataWindows, &md.DataSetWin, &md.DataSetVal})
    t->Hooks = {};
  md.CalcEnabled = false;

  auto stored = [](std::vector<data::FieldDef> all) {
    std::erase_if(all, [](const data::FieldDef& f) { return f.Calculated; });
    return all;
  };
  auto row = [](const std::vector<data::FieldDef>& defs, std::vector<std::pair<const char*, data::Value>> values) {
    std::vector<data::Value> r(defs.size());
    for (auto& [name, v] : values) {
      auto it = std::find_if(defs.begin(), defs.end(), [&](const data::FieldDef& f) { return f.Name == name; });
      if (it == defs.end()) throw std::logic_error(std::string("no field ") + name);
      r[static_cast<std::size_t>(it - defs.begin())] = std::move(v);
    }
    return r;
  };

  const std::vector<data::FieldDef> nodeDefs = stored(data::NodeFields());
  std::vector<std::vector<data::Value>> nodes;
  auto node = [&](int key, int parent, int type, const char* name, int id) {
    nodes.push_back(row(nodeDefs, {{"Key", std::int64_t{key}}, {"Parent", std::int64_t{parent}},
                                   {"NodeType", std::int64_t{type}}, {"Name", Gbk(name)}, {"Num", std::int64_t{1}},
                                   {"Id", std::int64_t{id}}}));
  };
  node(0, -1, tree::kKindProject, "一号楼", 0);
  node(1, 0, tree::kKindFloor, "一层楼面", 1);
  node(2, 1, tree::kKindComponent, "砖墙", 1);
  node(3, 1, tree::kKindComponent, "构造柱", 2);
  md.CDataSet1.Load(nodeDefs, std::move(nodes), 0);

  const std::vector<data::FieldDef> recordDefs = stored(data::RecordFields());
  std::vector<std::vector<data::Value>> records;
  std::int64_t absId = 0;
  for (auto [key, count] : {std::pair{2, kBigNode}, std::pair{3, kSmallNode}})
    for (int i = 1; i <= count; ++i)
      records.push_back(row(recordDefs, {{"DM", "A3-" + std::to_string(1 + i % 40)},
                                         {"Parent", std::int64_t{key}},
                                         {"Name", Gbk("砖墙 M5 混合砂浆")},
                                         {"DW", std::string("m3")},
                                         {"BDS", FormulaOf(i)},
                                         {"Id", std::int64_t{i}},
                                         {"BDSNum", std::int64_t{1}},
                                         {"AX1", Gbk("①")},
                                         {"AX2", Gbk("⑤")},
                                         {"AX3", Gbk("Ａ")},
                                         {"AX4", Gbk("Ｄ")},
                                         {"BDSZS", i % 3 ? Gbk("外墙") : std::string()},
                                         {"Type", std::int64_t{1}},
                                         {"AbsId", ++absId}}));
  md.dataCDataset.Load(recordDefs, std::move(records), absId);

  const std::vector<data::FieldDef> varDefs = stored(data::VariableFields());
  std::vector<std::vector<data::Value>> vars;
  vars.push_back(row(varDefs, {{"Id", std::int64_t{1}}, {"Name", Gbk("墙厚")}, {"BDS", std::string("0.24")},
                               {"Val", std::int64_t{2400}}}));
  vars.push_back(row(varDefs, {{"Id", std::int64_t{2}}, {"Name", Gbk("层高")}, {"BDS", std::string("2.9")},
                               {"Val", std::int64_t{29000}}}));
  md.DataSetVal.Load(varDefs, std::move(vars), 0);

  data::ProjectState ps;
  ps.Properties = {Gbk("一号楼"), Gbk("北京"), "", "", "", ""};
  ps.KeyCounter = 3;
  const std::string path = (folder / "project.mfz").string();
  if (!workspace::WriteProjectFile(md, ps, path)) throw std::runtime_error("the project file was not written");
  return path;
}

// The main window with the project opened (handed over as a file, as a second
// instance or the command line does), both components visible in the tree.
struct OpenProject {
  ProgramFolder folder;
  platform::TempFolder files{"takeoff-ui-bench-project-"};
  qtui::QtHost host;
  engine::Evaluator ev{&host};
  std::unique_ptr<qtui::MainWindow> w;
  qtui::RecordGridModel* model = nullptr;
  qtui::ProjectTreeModel* treeModel = nullptr;
  tree::TreeItem* big = nullptr;
  tree::TreeItem* small = nullptr;
  std::unique_ptr<PaintCounter> gridPaints;
  int reloadMark = -1;  // grid paints when the model last changed; -1 for none yet
  bool markRowChanges = false;  // a changed row counts as a change, not only new rows

  // `prepare` adds to the program folder before the window starts (libraries).
  explicit OpenProject(const std::function<void(const std::filesystem::path&)>& prepare = {}) {
    if (prepare) prepare(folder.Path);
    const std::string path = WriteProject(files.Path);
    w = std::make_unique<qtui::MainWindow>(host, ev, folder.Path);
    // The five-second timer resets the grid's model and with it an open cell editor:
    // its ticks are no user action and stay out of the measured spans.
    w->Timer()->stop();
    w->showMaximized();
    w->activateWindow();
    Settle();
    c().HandOver(path);
    Settle();
    big = c().FindPath(Gbk("一层楼面→砖墙"));
    small = c().FindPath(Gbk("一层楼面→构造柱"));
    model = qobject_cast<qtui::RecordGridModel*>(w->Grid()->model());
    treeModel = qobject_cast<qtui::ProjectTreeModel*>(w->Tree()->model());
    if (!big || !small || !model || !treeModel) throw std::runtime_error("the project did not open");
    w->Tree()->expand(treeModel->IndexOfKey(big->Parent()->Key));
    gridPaints = std::make_unique<PaintCounter>(w->Grid()->viewport());
    // The rows shown anew (another node), or a row's cells changed (a record stored).
    QObject::connect(model, &qtui::RecordGridModel::rowsMadeAnew, model, [this] { reloadMark = gridPaints->Count(); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, model, [this] {
      if (markRowChanges) reloadMark = gridPaints->Count();
    });
    Settle();
  }
  ~OpenProject() {
    gridPaints.reset();
    w.reset();
    Settle();
  }

  ui::MainController& c() { return w->Controller(); }
  qtui::RecordGridView* grid() { return w->Grid(); }

  // A left click on a tree item, as the mouse gives it.
  void ClickTree(tree::TreeItem* item) {
    QTreeView* t = w->Tree();
    const QPoint at = t->visualRect(treeModel->IndexOfKey(item->Key)).center();
    const QPoint global = t->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &release);
  }

  // The grid's model has changed (its rows made anew, or with `rowChanges` any row
  // changed) and the grid painted after it.
  void ExpectRepaint(bool rowChanges = false) {
    reloadMark = -1;
    markRowChanges = rowChanges;
  }
  bool Repainted() const { return reloadMark >= 0 && gridPaints->Count() > reloadMark; }

  // The rows the grid has on screen.
  int VisibleRows() {
    const int first = grid()->rowAt(0), last = grid()->rowAt(grid()->viewport()->height() - 1);
    return first < 0 ? 0 : (last < 0 ? model->rowCount() - 1 : last) - first + 1;
  }
};

std::unique_ptr<OpenProject> g_project;
OpenProject& Project() {
  if (!g_project) g_project = std::make_unique<OpenProject>();
  return *g_project;
}

void BM_SelectNodeShowsGrid(benchmark::State& state) {
  OpenProject& p = Project();
  p.ClickTree(p.small);
  Settle();
  double worst = 0;
  int bigShown = 0;
  bool toBig = true;
  for (auto _ : state) {
    tree::TreeItem* target = toBig ? p.big : p.small;
    p.ExpectRepaint();
    const Clock::time_point t0 = Clock::now();
    p.ClickTree(target);
    const bool painted = ProcessUntil([&] { return p.Repainted(); });
    const double ms = MsSince(t0);
    const int rows = toBig ? kBigNode : kSmallNode;
    if (!painted || g_unexpectedModal || p.c().Tree().Selected() != target || p.model->rowCount() != rows) {
      state.SkipWithError(!painted ? "the grid was not painted" : g_unexpectedModal ? "a window came up"
                                                                                  : "the node was not shown");
      break;
    }
    if (toBig) bigShown = p.VisibleRows();
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
    toBig = !toBig;
  }
  state.counters["max_ms"] = worst;
  state.counters["visible_rows"] = bigShown;
}
BENCHMARK(BM_SelectNodeShowsGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A key as the keyboard gives it: the shortcut check first, then the key itself; the
// release goes to whatever has the focus by then (the editor may be gone).
void PressKey(QWidget* w, int key) {
  QKeyEvent over(QEvent::ShortcutOverride, key, Qt::NoModifier);
  QApplication::sendEvent(w, &over);
  if (over.isAccepted()) return;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  if (QWidget* focus = QApplication::focusWidget()) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
  }
}

void BM_TypeFormulaAndEnter(benchmark::State& state) {
  OpenProject& p = Project();
  const int rows = static_cast<int>(state.range(0));
  tree::TreeItem* node = rows == kBigNode ? p.big : p.small;
  if (p.c().Tree().Selected() != node) p.ClickTree(node);
  Settle();
  qtui::RecordGridView* grid = p.grid();
  data::Table& t = p.c().Data().dataCDataset;
  int row = rows / 2;  // a record in the middle of the node
  int k = 0;
  double worst = 0;
  for (auto _ : state) {
    // The formula cell clicked, its editor opened and typed into (not timed).
    if (row >= rows) row = 1;  // Return on the last row would append a new one
    grid->setCurrentIndex(p.model->index(row - 1, ui::kColumnFormula));
    Settle();
    grid->edit(p.model->index(row - 1, ui::kColumnFormula));
    QPointer<QLineEdit> editor;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    if (!editor) {
      state.SkipWithError("no cell editor");
      break;
    }
    k = k % 9 + 1;
    const std::string formula = "(3.6+4.2)*2*0.24*" + std::to_string(k);
    editor->setText(QString::fromStdString(formula));
    Settle();
    if (!editor || !editor->isVisible()) {
      state.SkipWithError("the cell editor closed before Return");
      break;
    }

    p.ExpectRepaint(true);
    const Clock::time_point t0 = Clock::now();
    PressKey(editor, Qt::Key_Return);
    const bool painted = ProcessUntil([&] { return p.Repainted(); });
    const double ms = MsSince(t0);

    // The record holds the formula and its quantity; the grid moved to the next row.
    const std::string value = p.c().Grid().CellText(row, ui::kColumnValue);
    const bool right = t.State() == data::TableState::Browse && t.RecordCount() == rows &&
                       p.c().Grid().CellText(row, ui::kColumnFormula) == formula &&
                       std::abs(std::stod(value.empty() ? "0" : value) - 3.744 * k) < 0.006 &&
                       p.c().Grid().Row() == row + 1;
    if (!painted || g_unexpectedModal || !right) {
      state.SkipWithError(!painted ? "the grid was not painted" : g_unexpectedModal ? "a window came up"
                                                                                  : "the record was not posted");
      break;
    }
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
    ++row;
  }
  state.counters["max_ms"] = worst;
}
BENCHMARK(BM_TypeFormulaAndEnter)->Arg(kBigNode)->Arg(kSmallNode)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// ---------------------------------------------------------------------------
// The quota quick search.

// A library of `items` items in 20 chapters, names from a few common words, written
// into the program folder's Sysdek as "bench.dek".
void WriteBigLibrary(const std::filesystem::path& folder, int items) {
  const char* words[] = {"混凝土", "砌筑", "回填", "模板", "钢筋", "抹灰", "涂料", "防水", "脚手架", "人工挖"};
  std::vector<quota::QuotaEntry> entries;
  for (int c = 1; c <= 20; ++c) entries.push_back({0, c, "*" + std::to_string(c), Gbk("第") + std::to_string(c) + Gbk("章"), "", 0});
  for (int i = 0; i < items; ++i) {
    const int chapter = 1 + i % 20;
    entries.push_back({chapter, 1000 + i, std::to_string(chapter) + "-" + std::to_string(i),
                       Gbk(words[i % 10]) + Gbk(" 子目") + std::to_string(i), "m3", 100.0 + i});
  }
  quota::QuotaFile file;
  file.Header.QuotaTypeMark = Gbk("土");
  file.Header.LastItemId = 1000 + items;
  file.Image = quota::EncodeQuotaTable(entries);
  std::filesystem::create_directories(folder / "Sysdek");
  quota::WriteQuotaFile((folder / "Sysdek" / "bench.dek").string(), file);
}

void BM_QuotaPopupKeystroke(benchmark::State& state) {
  const ProgramFolder folder;
  WriteBigLibrary(folder.Path, 30000);
  qtui::QtHost host;
  engine::Evaluator ev(&host);
  auto w = std::make_unique<qtui::MainWindow>(host, ev, folder.Path);
  w->showMaximized();
  Settle();
  w->Controller().Quota().ChooseLibrary("bench");
  w->Controller().Quota().TypePattern("h");
  w->Controller().Quota().TreeKey('h');
  Settle();
  qtui::QuotaPopup* popup = w->Popup();
  QListView* list = popup->List();
  if (!popup->isVisible() || list->model()->rowCount() == 0) {
    state.SkipWithError("the popup did not open");
    return;
  }
  PaintCounter paints(list->viewport());
  // One round untimed: the glyphs of the lines drawn once.
  for (const char* pattern : {"h1", "h"}) w->Controller().Quota().TypePattern(pattern);
  Settle();
  double worst = 0;
  int slow = 0;
  bool narrow = true;
  std::size_t lines = 0;
  for (auto _ : state) {
    const int before = paints.Count();
    const Clock::time_point t0 = Clock::now();
    QKeyEvent press(QEvent::KeyPress, narrow ? Qt::Key_1 : Qt::Key_Backspace, Qt::NoModifier,
                    narrow ? QStringLiteral("1") : QStringLiteral("\b"));
    QApplication::sendEvent(list, &press);
    const bool painted = ProcessUntil([&] { return paints.Count() > before; });
    const double ms = MsSince(t0);
    const std::string want = narrow ? "h1" : "h";
    if (!painted || g_unexpectedModal || w->Controller().Quota().Pattern() != want) {
      state.SkipWithError(!painted ? "the list was not painted" : "the pattern did not follow the key");
      break;
    }
    lines = std::max(lines, w->Controller().Quota().PopupLines().size());
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
    if (ms > 30) ++slow;
    narrow = !narrow;
  }
  state.counters["max_ms"] = worst;
  state.counters["most_lines"] = static_cast<double>(lines);
  state.counters["over_30ms"] = slow;
  w.reset();
  Settle();
}
BENCHMARK(BM_QuotaPopupKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---------------------------------------------------------------------------
// Formula generation.

constexpr int kBenchTemplates = 60, kBenchSubItems = 10, kBenchPlacements = 5;

// sys.gsk with one group "基准" of 60 templates (the shipped ones' pictures, again
// and again), the first with 10 wall sub-items; the shipped shapes of winpic.mck.
void WriteBenchLibraries(const std::filesystem::path& folder) {
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const formulas::LibraryDocument shipped =
      formulas::ReadLibraryContainer(read(std::filesystem::path(TAKEOFF_PROGRAM_DIR) / "sys.gsk"));
  if (shipped.Templates.empty()) throw std::runtime_error("no shipped templates");
  formulas::LibraryDocument doc;
  doc.HasGroups = true;
  doc.Groups = {Gbk("基准")};
  for (int i = 0; i < kBenchTemplates; ++i) {
    formulas::TemplateRow t = shipped.Templates[static_cast<std::size_t>(i) % shipped.Templates.size()];
    t.tabName = Gbk("基准");
    t.picName = Gbk("模板") + (i < 10 ? "0" : "") + std::to_string(i);
    doc.Templates.push_back(std::move(t));
  }
  formulas::TemplateRow& wall = doc.Templates.front();
  wall.vals = Gbk("墙长[L]") + "\r\n" + Gbk("墙高[H]") + "\r\n" + Gbk("墙厚[B]") + "\r\n";
  wall.BDSs.clear();
  wall.fjBDSName.clear();
  wall.deDMs.clear();
  wall.deTypes.clear();
  for (int i = 0; i < kBenchSubItems; ++i) {
    wall.BDSs += "(@L0*@H0-#S-#N*0.1)*@B0-#G*@B0+#T*0+#C*" + std::to_string(i) + "\r\n";
    wall.fjBDSName += Gbk("墙") + std::to_string(i) + "/m3*\r\n";
  }
  std::ofstream(folder / "sys.gsk", std::ios::binary) << formulas::WriteLibraryContainer(doc);
  std::filesystem::copy_file(std::filesystem::path(TAKEOFF_PROGRAM_DIR) / "winpic.mck", folder / "winpic.mck");
}

// The project open with the bench libraries, the component 构造柱 selected, five
// opening types placed on its first record, the wall template's ten sub-items ticked.
struct GenerationWindow {
  OpenProject p{WriteBenchLibraries};
  std::unique_ptr<qtui::MainWindow>& w = p.w;

  GenerationWindow() {
    c().Work().Settings()[workspace::kAskOverwriteLine] = "0";
    c().Guarded([&] {
      c().SelectNode(p.small);
      data::TDataMd& md = c().Data();
      md.dataCDataset.First();
      data::Table& types = md.DataWindows;
      for (int i = 1; i <= kBenchPlacements; ++i) {
        types.Append();
        types.SetAsString(types.FieldNo("Name"), "M" + std::to_string(i));
        types.SetAsString(types.FieldNo("Type"), Gbk("门_矩形门"));
        types.SetAsString(types.FieldNo("BDSdt"), "0.9\r\n2.1\r\n0.12\r\n");
        types.Post();
        openings::PlaceType(md, static_cast<openings::Side>(i % 3));
      }
    });
    c().SelectGroupTab(0);
    for (int i = 0; i < kBenchSubItems; ++i) c().Templates().Tick(i, true);
    for (int i = 0; i < 3; ++i) c().Templates().TypeParameter(i, i == 2 ? "0.24" : "3.6");
    Settle();
  }
  ui::MainController& c() { return p.c(); }
};

void BM_GenerateTenSubItems(benchmark::State& state) {
  GenerationWindow g;
  double worst = 0, core = 0;
  int rounds = 0;
  int records = 0;
  for (auto _ : state) {
    g.c().Guarded([&] { g.c().Data().dataCDataset.First(); });
    // The panel shows the wall template again with its ticks, as before each press.
    g.c().SelectGroupTab(0);
    for (int i = 0; i < kBenchSubItems; ++i) g.c().Templates().Tick(i, true);
    Settle();
    g.p.ExpectRepaint(true);
    const Clock::time_point t0 = Clock::now();
    g.c().Templates().Generate();
    core += MsSince(t0);
    ++rounds;
    const bool painted = ProcessUntil([&] { return g.p.Repainted(); });
    const double ms = MsSince(t0);
    records = g.p.model->rowCount();
    const std::string first = g.c().Read([&] { return g.c().CellText(1, ui::kColumnFormula); });
    if (!painted || g_unexpectedModal || first.find("&[M5_S]") == std::string::npos) {
      state.SkipWithError(!painted ? "the grid was not painted" : "the deductions were not written");
      break;
    }
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
  }
  state.counters["max_ms"] = worst;
  state.counters["records"] = records;
  state.counters["controller_ms"] = rounds ? core / rounds : 0;  // the tables settled, before Qt draws
}
BENCHMARK(BM_GenerateTenSubItems)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Paints of a widget and, for a scroll area, of its viewport.
struct PaintsOf {
  std::unique_ptr<PaintCounter> self, view;
  explicit PaintsOf(QWidget* w) : self(std::make_unique<PaintCounter>(w)) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) view = std::make_unique<PaintCounter>(area->viewport());
  }
  int Count() const { return self->Count() + (view ? view->Count() : 0); }
};

void BM_ShowThumbnails(benchmark::State& state) {
  GenerationWindow g;
  QWidget* panel = g.w->findChild<QWidget*>(QStringLiteral("PnPic"));
  QWidget* grid = g.w->findChild<QWidget*>(QStringLiteral("PicGrid"));
  if (!panel || !grid) {
    state.SkipWithError("no thumbnail panel");
    return;
  }
  PaintsOf paints(grid);
  double worst = 0;
  for (auto _ : state) {
    g.c().Templates().HideThumbnails();
    Settle();
    const int before = paints.Count();
    const Clock::time_point t0 = Clock::now();
    g.c().Templates().ShowThumbnails();
    const bool painted = ProcessUntil([&] { return paints.Count() > before; });
    const double ms = MsSince(t0);
    if (!painted || g_unexpectedModal || !panel->isVisible()) {
      state.SkipWithError(!painted ? "the thumbnails were not painted" : "the panel did not show");
      break;
    }
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
  }
  state.counters["max_ms"] = worst;
  state.counters["templates"] = g.c().Read([&] { return g.c().CurrentLibrary().RecordCount(); });
}
BENCHMARK(BM_ShowThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SwitchTemplate(benchmark::State& state) {
  GenerationWindow g;
  QWidget* picture = g.w->findChild<QWidget*>(QStringLiteral("MyDBImage"));
  QWidget* items = g.w->findChild<QWidget*>(QStringLiteral("CkLBoxBDS"));
  if (!picture || !items) {
    state.SkipWithError("no template panel");
    return;
  }
  PaintsOf pictures(picture), lists(items);
  double worst = 0;
  int cell = 1;
  for (auto _ : state) {
    g.c().Templates().ShowThumbnails();
    Settle();
    const int beforePicture = pictures.Count(), beforeList = lists.Count();
    const Clock::time_point t0 = Clock::now();
    g.c().Templates().PickThumbnail(cell);
    const bool painted =
        ProcessUntil([&] { return pictures.Count() > beforePicture && lists.Count() > beforeList; });
    const double ms = MsSince(t0);
    const int shown = g.c().Read([&] { return g.c().CurrentLibrary().RecNo(); });
    if (!painted || g_unexpectedModal || shown != cell + 1) {
      state.SkipWithError(!painted ? "the template was not painted" : "another template shows");
      break;
    }
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
    cell = (cell + 7) % kBenchTemplates;
  }
  state.counters["max_ms"] = worst;
}
BENCHMARK(BM_SwitchTemplate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The offscreen platform with a full-HD screen, so that the grid shows as many rows
// as on a user's desktop.
std::string OffscreenPlatform(const std::filesystem::path& folder) {
  const std::filesystem::path config = folder / "screens.json";
  std::ofstream(config) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                        << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})" << '\n';
  return "offscreen:configfile=" + config.string();
}

}  // namespace

int main(int argc, char** argv) {
  const platform::TempFolder run("takeoff-ui-bench-run-");
  const std::filesystem::path& scratch = run.Path;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", OffscreenPlatform(scratch).c_str());
  // Qt wants a private runtime folder; a bench run may have none.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    std::filesystem::create_directories(scratch / "runtime");
    std::filesystem::permissions(scratch / "runtime", std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", (scratch / "runtime").string().c_str());
  }
  int status = 0;
  {
    const Clock::time_point t0 = Clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("工程量计算管理系统"));
    qtui::InstallFontSubstitutions();
    g_applicationMs = MsSince(t0);
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &CloseStrayModal);
    guard.start(50);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
    g_project.reset();
  }
  return status;
}
