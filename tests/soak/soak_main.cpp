// takeoff_soak: a stream of random user actions on the real main window (offscreen
// platform): clicks on cells and nodes, typing of good, faulty, over-long and foreign
// text, the grid's keys, every enabled command, hand-overs of good and damaged files
// at any moment (also while a dialog is up), timer ticks, the quota library box, tree,
// popup, record modes and brush. After every action: no
// crash, no Qt warning, no window opened during a paint, no request the views'
// reading had refused, and every record's formula as the shadow of the typing says.
// At the end the project is saved, opened again and compared with the shadow.
//
//   takeoff_soak [--seed N] [--seconds S] [--actions N]
//
// With SOAK_LOG_ALL set, a failure prints every action, not only the last 80.
// The seed is printed first; a failure prints the last actions and ends with 1.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QListView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "answerer.h"
#include "qt/project_pane.h"
#include "qt/quota_popup.h"
#include "qt/quota_tree_view.h"
#include "quota/quota_file.h"
#include "text/gbk.h"
#include "qt/record_area.h"
#include "data/data_module.h"
#include "engine/evaluator.h"
#include "platform/host.h"
#include "qt/fonts.h"
#include "qt/main_window.h"
#include "qt/project_pane.h"
#include "qt/qt_host.h"
#include "qt/qt_text.h"
#include "qt/record_area.h"
#include "qt/record_grid_view.h"
#include "shadow.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "ui/typed_text.h"
#include "workspace/project_file.h"

using namespace takeoff;

namespace {

// Notes windows that come up while a widget paints.
class SoakApp : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Show && paintDepth > 0) {
      auto* w = qobject_cast<QWidget*>(receiver);
      if (w && w->isWindow()) shownWhilePainting << QString::fromLatin1(w->metaObject()->className());
    }
    const bool paint = event->type() == QEvent::Paint;
    paintDepth += paint;
    struct Done {
      int& depth;
      bool paint;
      ~Done() { depth -= paint; }
    } done{paintDepth, paint};
    return QApplication::notify(receiver, event);
  }
  int paintDepth = 0;
  QStringList shownWhilePainting;
};

QStringList g_warnings;
void OnMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // The offscreen platform's notes on what it cannot do are no fault.
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support "))) return;
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  g_warnings << message;
  std::fprintf(stderr, "Qt: %s\n", qPrintable(message));
}

// What the user types: good, faulty, undefined, over-long and foreign formulas.
QStringList Texts() {
  QString longSum = QStringLiteral("1");
  while (longSum.size() < 1200) longSum += QStringLiteral("+1");
  return {QStringLiteral("1+2"),      QStringLiteral("(3.6+4.2)*2*0.24"), QStringLiteral("3*4[长]"),
          QStringLiteral("3*(4+"),    QStringLiteral("7/0"),              QStringLiteral("1.2.3"),
          QStringLiteral("$[高度]*2"), QStringLiteral("&[M1_S]"),          longSum,
          QStringLiteral("😀"),        QStringLiteral("한"),                QStringLiteral("水温℃"),
          QStringLiteral("5"),        QStringLiteral("墙体"),             QStringLiteral("+"),
          QStringLiteral("0")};
}

// A quota library in the soak's folder. Its units carry no scale, so giving an item
// to a record never changes the record's formula.
void WriteSoakLibrary(const QString& folder) {
  using text::Gbk;
  std::vector<quota::QuotaEntry> entries = {{0, 1, "*1", Gbk("土石方工程"), "", 0}, {0, 2, "*2", Gbk("混凝土工程"), "", 0},
                                            {0, 3, "*3", Gbk("补充定额"), "", 0}};
  const char* names[] = {"人工挖土方", "混凝土垫层", "混凝土柱", "回填土", "砖墙"};
  const char* units[] = {"m3", "m2", "m", "t", "个"};
  for (int i = 0; i < 40; ++i)
    entries.push_back({1 + i % 3, 1000 + i, std::to_string(1 + i % 3) + "-" + std::to_string(i),
                       Gbk(names[i % 5]) + std::to_string(i), Gbk(units[i % 5]), 10.5 * i});
  quota::QuotaFile file;
  file.Header.QuotaTypeMark = Gbk("土");
  file.Header.LastItemId = 1040;
  file.Image = quota::EncodeQuotaTable(entries);
  QDir().mkpath(folder + QStringLiteral("/Sysdek"));
  quota::WriteQuotaFile((folder + QStringLiteral("/Sysdek/soak.dek")).toStdString(), file);
  // The shipped formula libraries and door and window shapes, for generation.
  for (const char* name : {"sys.gsk", "use.gsk", "winpic.mck"})
    QFile::copy(QStringLiteral(TAKEOFF_PROGRAM_DIR "/") + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name));
}

class Soak {
public:
  Soak(unsigned seed, const QString& folder)
      : rng_(seed), folder_(folder), ev_(&host_),
        w_(std::make_unique<qtui::MainWindow>(host_, ev_, folder.toStdString())) {
    // The five-second timer ticks by the clock; the soak ticks it itself, so that a
    // seed gives the same run every time.
    w_->Timer()->stop();
    w_->resize(1280, 800);
    w_->show();
    w_->activateWindow();
    (void)QTest::qWaitForWindowActive(w_.get());
    damaged_ = folder_ + QStringLiteral("/damaged.mfz");
    QFile f(damaged_);
    if (f.open(QIODevice::WriteOnly)) f.write("x\x01\x02 no project");
    answerer_ = std::make_unique<soak::Answerer>(
        rng_, folder_, [this] { return KnownFiles(); }, [this] { HandOverSomething(); });
    answerer_->Log = [this](const QString& s) { Note("  answered " + s.toStdString()); };
    c().Guarded([] {});
    Settle();
  }

  // Runs actions until the time or count is up; 0 when every check held.
  int Run(double seconds, long long actions) {
    QElapsedTimer clock;
    clock.start();
    long long n = 0;
    while (n < actions && static_cast<double>(clock.elapsed()) < seconds * 1000) {
      ++n;
      const std::string fault = Step(n);
      if (!fault.empty()) return Fail(n, fault);
    }
    const std::string fault = Final();
    if (!fault.empty()) return Fail(n, fault);
    std::printf("soak: %lld actions, %zu records at the end, all checks held\n", n, shadow_.Expected().size());
    return 0;
  }

private:
  ui::MainController& c() { return w_->Controller(); }
  data::Table& records() { return c().Data().dataCDataset; }
  qtui::RecordGridView* grid() { return w_->Grid(); }
  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Roll(100) < percent; }

  void Note(const std::string& s) {
    log_.push_back(s);
    if (log_.size() > (getenv("SOAK_LOG_ALL") ? 100000u : 80u)) log_.pop_front();
  }

  int Fail(long long n, const std::string& fault) {
    std::fprintf(stderr, "soak: FAILED at action %lld\n--- last actions:\n", n);
    for (const std::string& s : log_) std::fprintf(stderr, "%s\n", s.c_str());
    std::fprintf(stderr, "--- fault:\n%s\n", fault.c_str());
    return 1;
  }

  QStringList KnownFiles() {
    QStringList files;
    for (const QString& name : QDir(folder_).entryList({QStringLiteral("*.mfz"), QStringLiteral("*.mba")}, QDir::Files))
      files << folder_ + QLatin1Char('/') + name;
    return files;
  }

  void HandOverSomething() {
    QStringList files = KnownFiles();
    files << damaged_ << folder_ + QStringLiteral("/missing.mfz");
    const QString path = files.at(Roll(static_cast<int>(files.size())));
    Note("  hand-over " + path.toStdString());
    w_->HandOver(path);
  }

  // The event loop until nothing waits: no dialog, no action, no idle work.
  void Settle() {
    for (int round = 0; round < 2000; ++round) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget() && !c().Busy() &&
          !c().IdleWorkWaiting()) {
        QApplication::processEvents();
        if (!c().IdleWorkWaiting()) return;
      }
      QTest::qWait(1);
    }
  }

  // The record under the grid's current row: its AbsId, 0 for the new row not yet
  // stored, -1 when there is no record.
  std::int64_t CurrentAbsId() {
    data::Table& t = records();
    if (!t.Active()) return -1;
    // The new row, and the blank row of an empty node, where typing begins one.
    if (t.State() == data::TableState::Insert || t.IsEmpty()) return 0;
    return data::CellInteger(t.ValueAt(t.RecNo(), t.FieldNo("AbsId"))).value_or(0);
  }
  std::int64_t AbsIdOfRow(int displayRow) {
    const int record = c().Grid().RecordOfDisplayRow(displayRow);
    if (record <= 0) return record == 0 ? 0 : -1;
    return data::CellInteger(records().ValueAt(record, records().FieldNo("AbsId"))).value_or(0);
  }

  // Typed text as the field keeps it; nothing when the code page cannot hold it.
  std::optional<std::string> AsStored(const QString& text) {
    const std::optional<std::string> cp = qtui::TryToCp936(text);
    if (!cp) return std::nullopt;
    return ui::CutToLimit(*cp, ui::FieldByteLimit(records(), "BDS"));
  }

  // The open cell editor of the formula column, and whose it is.
  struct Editing {
    std::int64_t AbsId = -1;
    QPointer<QWidget> Editor;
  };
  Editing OpenFormulaEditor() {
    Editing e;
    if (!grid()->EditingIndex().isValid()) return e;
    if (grid()->currentIndex().column() != ui::kColumnFormula) return e;
    e.Editor = grid()->indexWidget(grid()->currentIndex());
    e.AbsId = CurrentAbsId();
    return e;
  }
  static QString EditorText(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
    return {};
  }

  void SendText(QWidget* to, const QString& text) {
    for (const char32_t ch : text.toUcs4()) {
      if (!to) return;
      QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString::fromUcs4(&ch, 1), Qt::NoModifier);
      // The rest goes where the keyboard now is: a cell editor the first key opened.
      to = Focus();
      if (to == grid() && grid()->EditingIndex().isValid())
        if (QWidget* editor = grid()->indexWidget(grid()->EditingIndex())) to = editor;
    }
  }

  QWidget* Focus() {
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == w_.get() ? f : grid();
  }

  std::string Step(long long n) {
    const Editing before = OpenFormulaEditor();
    const QString editorBefore = EditorText(before.Editor);
    soak::Allowance allowed;
    const std::uint64_t generation = c().Tree().Generation();
    bool escape = false;
    QLineEdit* box = w_->FieldBox();
    const bool boxTyping = box->hasFocus() && c().Column() == ui::kColumnFormula;
    const std::int64_t boxRecord = boxTyping ? CurrentAbsId() : -1;
    const bool gridKeys = grid()->hasFocus() && !grid()->EditingIndex().isValid();
    const std::int64_t escapeRecord = CurrentAbsId();
    bool escapeTakesBack = false;
    std::string what;

    const int kind = Roll(105);
    if (kind >= 100) {
      what = QuotaAction();
    } else if (kind < 22) {
      // A click on a cell (now and then outside the rows, with Ctrl or Shift).
      const int rows = grid()->model()->rowCount();
      const int row = Roll(rows + 1), column = Roll(7);
      const Qt::KeyboardModifiers mods = Chance(80) ? Qt::NoModifier : Chance(50) ? Qt::ControlModifier : Qt::ShiftModifier;
      what = "click cell " + std::to_string(row + 1) + "," + std::to_string(column) + (mods ? " +mod" : "");
      const QModelIndex i = grid()->model()->index(row, column);
      const QPoint at = i.isValid() ? grid()->visualRect(i).center() : QPoint(20, grid()->viewport()->height() - 5);
      QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, at);
    } else if (kind < 42) {
      const QStringList texts = Texts();
      const QString text = texts.at(Roll(static_cast<int>(texts.size())));
      QWidget* to = Focus();
      what = "type \"" + text.left(20).toStdString() + "\" into " + to->metaObject()->className();
      SendText(to, text);
    } else if (kind < 56) {
      static const int keys[] = {Qt::Key_Return, Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Escape,   Qt::Key_Up,
                                 Qt::Key_Down,   Qt::Key_Left, Qt::Key_Right,   Qt::Key_F2,       Qt::Key_Backspace,
                                 Qt::Key_End,    Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Delete};
      const int key = keys[Roll(static_cast<int>(std::size(keys)))];
      QWidget* to = Focus();
      what = "key " + QKeySequence(key).toString().toStdString() + " into " + to->metaObject()->className();
      escape = key == Qt::Key_Escape;
      escapeTakesBack = escape && gridKeys && to == grid();
      QTest::keyClick(to, static_cast<Qt::Key>(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (kind < 60) {
      what = "click the field box";
      QTest::mouseClick(box, Qt::LeftButton);
      QTest::keyClick(box, Qt::Key_End);
    } else if (kind < 66) {
      // Another node than the selected one: a click on the selected one renames it
      // after the double-click time, which the clock decides; renaming is F2's here.
      QTreeView* tree = w_->Tree();
      std::vector<QModelIndex> shown;
      for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i))
        if (i != tree->currentIndex()) shown.push_back(i);
      if (shown.empty()) return {};
      const QModelIndex i = shown[static_cast<std::size_t>(Roll(static_cast<int>(shown.size())))];
      what = "click node " + i.data().toString().toStdString();
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(i).center());
      if (Chance(20)) {
        what += ", F2, rename";
        QTest::keyClick(tree, Qt::Key_F2);
        if (QWidget* editor = QApplication::focusWidget(); editor && tree->isAncestorOf(editor)) {
          SendText(editor, Chance(50) ? QStringLiteral("墙") : QStringLiteral("x"));
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
      }
    } else if (kind < 80) {
      std::vector<QAction*> enabled;
      for (const ui::Command& cmd : ui::CommandTable()) {
        QAction* a = w_->Action(cmd.Name);
        if (a && a->isEnabled() && cmd.Name != "ActionExit") enabled.push_back(a);
      }
      QAction* a = enabled[static_cast<std::size_t>(Roll(static_cast<int>(enabled.size())))];
      const std::string name = a->objectName().toStdString();
      what = "command " + name;
      Allow(name, allowed);
      a->trigger();
      if (name == "ActionCopyData" || name == "ActionCopyNode") {
        Settle();
        if (name == "ActionCopyData") {
          recordBuffer_.clear();
          for (const data::DataRd& d : c().Data().CopyBuffer) recordBuffer_.insert(d.BDS);
        } else {
          CopyNodeBuffer();
        }
      }
    } else if (kind < 84) {
      const int rows = grid()->model()->rowCount();
      const int row = Roll(rows), column = Chance(50) ? ui::kColumnFormula : ui::kColumnName;
      what = "double-click cell " + std::to_string(row + 1) + "," + std::to_string(column);
      const QModelIndex i = grid()->model()->index(row, column);
      QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(i).center());
    } else if (kind < 88) {
      what = "hand-over";
      HandOverSomething();
    } else if (kind < 92) {
      what = "timer tick";
      c().TimerTick();
    } else if (kind < 94) {
      // A template of a random tab, one or two sub-items ticked, a value typed, and
      // "生成算式" clicked (the overwrite question is answered like any other).
      what = "generate";
      const int tabs = static_cast<int>(c().GroupTabs().size());
      QAbstractButton* button = nullptr;
      for (QAbstractButton* b : w_->findChildren<QAbstractButton*>(QStringLiteral("BitBtn1")))
        if (b->isVisible()) button = b;
      if (tabs > 0 && button) {
        c().SelectGroupTab(Roll(tabs));
        const int items = static_cast<int>(c().Templates().SubItems().size());
        for (int i = 0; i < 1 + Roll(2) && items > 0; ++i) c().Templates().Tick(Roll(items), true);
        if (!c().Templates().Grid().Keys.empty()) c().Templates().TypeParameter(0, std::to_string(1 + Roll(9)));
        Settle();
        what += " on tab " + std::to_string(c().GroupTab() + 1);
        Allow("BitBtn1", allowed);
        if (button->isEnabled()) QTest::mouseClick(button, Qt::LeftButton);
      }
    } else if (kind < 95) {
      QWidget* shown = w_->findChild<QWidget*>(Chance(50) ? QStringLiteral("AX1") : QStringLiteral("BDSZS"));
      what = "type into an annotation box";
      if (shown && shown->isEnabled()) {
        QTest::mouseClick(shown, Qt::LeftButton);
        SendText(QApplication::focusWidget(), Chance(50) ? QStringLiteral("①") : QStringLiteral("说明"));
      }
    } else if (kind < 97) {
      what = "resize";
      w_->resize(800 + Roll(800), 500 + Roll(400));
    } else {
      what = "shortcut";
      static const QKeyCombination keys[] = {Qt::ALT | Qt::Key_A, QKeyCombination(Qt::Key_Insert),
                                             Qt::ALT | Qt::Key_Delete, Qt::ALT | Qt::Key_C, Qt::ALT | Qt::Key_V,
                                             QKeyCombination(Qt::Key_F12), Qt::CTRL | Qt::Key_Q};
      const QKeyCombination k = keys[Roll(static_cast<int>(std::size(keys)))];
      what += " " + QKeySequence(k).toString().toStdString();
      if (k == (Qt::ALT | Qt::Key_Delete)) Allow("ActionDelData", allowed);
      if (k == (Qt::ALT | Qt::Key_V)) Allow("ActionPastData", allowed);
      if (k == (Qt::ALT | Qt::Key_C)) Allow("ActionCopyData", allowed);
      QTest::keyClick(Focus(), k.key(), k.keyboardModifiers());
      if (k == (Qt::ALT | Qt::Key_C)) {
        Settle();
        recordBuffer_.clear();
        for (const data::DataRd& d : c().Data().CopyBuffer) recordBuffer_.insert(d.BDS);
      }
    }
    Note(std::to_string(n) + ": " + what + State());

    // Typing into the field box over a formula goes to the record at once.
    if (boxTyping && box->hasFocus() && boxRecord >= 0 && c().Column() == ui::kColumnFormula &&
        CurrentAbsId() == boxRecord)
      if (auto stored = AsStored(box->text())) shadow_.Typed(boxRecord, *stored);
    // What the cell editor and the formula box hold once the action has typed.
    const QString editorText = before.Editor && before.Editor->isVisible() ? EditorText(before.Editor) : editorBefore;
    // Typing into the formula box goes to the record at once, too.
    if (c().FormulaBoxOpen() && c().FormulaBoxColumn() == ui::kColumnFormula && CurrentAbsId() >= 0 &&
        w_->Records()->FormulaBox()->hasFocus())
      if (auto stored = AsStored(w_->Records()->FormulaBox()->toPlainText())) shadow_.Typed(CurrentAbsId(), *stored);
    // Escape in the grid itself takes back the record's pending edit.
    if (escapeTakesBack) shadow_.Dropped(escapeRecord);
    Settle();
    // A cell editor that was open and is gone handed its text over, unless Escape
    // took it back; so did the formula box.
    const bool editorGone = !before.Editor || !before.Editor->isVisible();
    if (before.AbsId >= 0 && editorGone && !escape)
      if (auto stored = AsStored(editorText)) {
        shadow_.Typed(before.AbsId, *stored);
        Note("  editor of " + std::to_string(before.AbsId) + " handed over \"" + editorText.left(20).toStdString() + "\"");
      }
    return Check(allowed, generation != c().Tree().Generation());
  }

  // An action on the quota side: the library box, the tree, the popup, the record
  // modes, a Shift-click for the brush.
  std::string QuotaAction() {
    qtui::QuotaTreeView* tree = w_->Project()->QuotaTree();
    qtui::QuotaPopup* popup = w_->Popup();
    std::vector<QModelIndex> shown;
    for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i)) shown.push_back(i);
    const int what = Roll(8);
    if (what == 0) {
      QComboBox* box = w_->QuotaBox();
      if (box->count() == 0) return "quota box empty";
      const int i = Roll(box->count());
      box->setCurrentIndex(i);
      emit box->activated(i);
      return "choose library " + box->itemText(i).toStdString();
    }
    if (popup->isVisible() && what < 4) {
      static const int keys[] = {Qt::Key_Down, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_N, Qt::Key_T, Qt::Key_Minus};
      const int key = keys[Roll(static_cast<int>(std::size(keys)))];
      QTest::keyClick(static_cast<QWidget*>(popup->List()), static_cast<Qt::Key>(key));
      return "popup key " + std::to_string(key);
    }
    if (what <= 2 && !shown.empty()) {
      const QModelIndex i = shown[static_cast<std::size_t>(Roll(static_cast<int>(shown.size())))];
      const QPoint at = tree->visualRect(i).center();
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
      if (what == 2) QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
      return (what == 2 ? "double-click quota node " : "click quota node ") + i.data().toString().toStdString();
    }
    if (what == 3 || what == 4) {
      static const char letters[] = {'h', 'n', '1', '?', '2', 'x'};
      const char ch = letters[Roll(static_cast<int>(std::size(letters)))];
      tree->setFocus();
      QTest::sendKeyEvent(QTest::Click, tree, Qt::Key_unknown, QString(QChar::fromLatin1(ch)), Qt::NoModifier);
      return std::string("type into the quota tree ") + ch;
    }
    if (what == 5) {
      const char* names[] = {"DApend", "DInsert", "DEdit"};
      const char* name = names[Roll(3)];
      if (auto* b = w_->Project()->findChild<QAbstractButton*>(QString::fromLatin1(name))) b->click();
      return std::string("mode ") + name;
    }
    const int rows = grid()->model()->rowCount();
    if (rows == 0) return "shift-click: no rows";
    const int row = Roll(rows);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid()->visualRect(grid()->model()->index(row, ui::kColumnName)).center());
    return "shift-click row " + std::to_string(row + 1);
  }

  // The current cell and an open editor, for the log.
  std::string State() {
    std::string s = "  [at " + std::to_string(c().CurrentDisplayRow()) + "," + std::to_string(c().Column()) + " abs " +
                    std::to_string(CurrentAbsId());
    data::Table& t = records();
    if (t.Active() && t.State() != data::TableState::Browse)
      s += t.State() == data::TableState::Edit ? " edit" : " insert";
    if (t.Active() && (!t.IsEmpty() || t.State() == data::TableState::Insert))
      s += " bds \"" + qtui::FromCp936(t.AsString(t.FieldNo("BDS"))).left(12).toStdString() + "\"";
    if (t.Active() && !t.IsEmpty() && t.State() != data::TableState::Insert)
      s += " stored \"" +
           qtui::FromCp936(std::string(data::CellText(t.ValueAt(t.RecNo(), t.FieldNo("BDS"))))).left(12).toStdString() +
           "\"";
    const QModelIndex v = grid()->currentIndex();
    if (v.row() + 1 != c().CurrentDisplayRow() || v.column() != c().Column())
      s += " view " + std::to_string(v.row() + 1) + "," + std::to_string(v.column());
    if (c().FormulaBoxOpen()) s += " formula-box";
    const QModelIndex e = grid()->EditingIndex();
    if (e.isValid()) {
      s += " editing " + std::to_string(e.row() + 1) + "," + std::to_string(e.column());
      if (QWidget* editor = grid()->indexWidget(e)) s += " \"" + EditorText(editor).left(20).toStdString() + "\"";
    }
    return s + "]";
  }

  // What a command may do to the records.
  void Allow(const std::string& name, soak::Allowance& allowed) {
    if (name == "ActionDelData") {
      for (int r : c().HighlightedRows()) allowed.Removable.insert(AbsIdOfRow(r));
      allowed.Removable.insert(CurrentAbsId());
    }
    if (name == "ActionDelNode") {
      std::function<void(const tree::TreeItem&)> add = [&](const tree::TreeItem& i) {
        allowed.RemovableNodes.insert(i.Key);
        for (int k = 0; k < i.Count(); ++k) add(*i.Child(k));
      };
      if (const tree::TreeItem* s = c().Tree().Selected()) add(*s);
    }
    if (name == "ActionPastData") allowed.NewFormulas = recordBuffer_;
    if (name == "ActionCreatBDS" || name == "BitBtn1")
      if (const tree::TreeItem* s = c().Tree().Selected()) allowed.RewritableNodes.insert(s->Key);
    if (name == "ActionPastNode") allowed.NewFormulas = nodeBuffer_;
  }

  void CopyNodeBuffer() {
    nodeBuffer_.clear();
    std::set<std::int32_t> keys;
    std::function<void(const tree::TreeItem&)> add = [&](const tree::TreeItem& i) {
      keys.insert(i.Key);
      for (int k = 0; k < i.Count(); ++k) add(*i.Child(k));
    };
    if (const tree::TreeItem* s = c().Tree().Selected()) add(*s);
    for (const auto& [id, r] : soak::ReadRecords(records()))
      if (keys.count(r.Parent)) nodeBuffer_.insert(r.Formula);
  }

  std::string Check(const soak::Allowance& given, bool replaced) {
    if (!g_warnings.isEmpty()) return "Qt warned: " + g_warnings.join(QStringLiteral(" | ")).toStdString();
    auto* app = static_cast<SoakApp*>(qApp);
    if (!app->shownWhilePainting.isEmpty())
      return "a window came up during a paint: " + app->shownWhilePainting.join(QLatin1Char(' ')).toStdString();
    if (c().RequestsRefusedWhileReading() > 0) return "a view's reading asked the user something";
    soak::Allowance allowed = given;
    allowed.Replaced = replaced;
    // Files written during the action hold the records as they stood then: what the
    // shadow allowed before it was replaced.
    for (const QString& path : ChangedFiles()) {
      const std::optional<soak::RecordMap> written = ReadFile(path);
      if (!written) return "a file the program wrote does not open: " + path.toStdString();
      soak::Shadow probe = shadow_;
      soak::Allowance asWritten = given;
      std::string fault = probe.Check(*written, asWritten, std::nullopt);
      if (!fault.empty()) return "the file " + path.toStdString() + " was written with other records:\n" + fault;
      shadow_.Saved(qtui::ToCp936Replacing(path), *written);
    }
    std::optional<soak::RecordMap> file;
    if (replaced) {
      const std::string& path = c().Work().State().FilePath;
      if (!path.empty()) {
        file = shadow_.File(path);
        if (!file) return "opened a file the soak never saved: " + path;
      }
    }
    const soak::RecordMap now = soak::ReadRecords(records());
    std::string fault = shadow_.Check(now, allowed, file);
    if (!fault.empty()) return fault;
    // The field box, unless typed into, shows the current record's current column.
    QLineEdit* box = w_->FieldBox();
    if (!box->hasFocus() && box->text() != qtui::FromCp936(c().FieldBoxText()))
      return "the field box shows \"" + box->text().toStdString() + "\" over \"" +
             qtui::FromCp936(c().FieldBoxText()).toStdString() + "\"";
    // A file is as the project stands when the project is not modified.
    const data::ProjectState& st = c().Work().State();
    if (!st.Modified && !st.FilePath.empty() && records().State() == data::TableState::Browse)
      shadow_.Saved(st.FilePath, now);
    return {};
  }

  // The project files whose size or time changed since the last look.
  QStringList ChangedFiles() {
    QStringList changed;
    for (const QString& path : KnownFiles()) {
      if (!path.endsWith(QLatin1String(".mfz")) || path == damaged_) continue;
      const QFileInfo info(path);
      const std::pair<qint64, qint64> mark{info.lastModified().toMSecsSinceEpoch(), info.size()};
      auto& was = seen_[path];
      if (was != mark) changed << path;
      was = mark;
    }
    return changed;
  }

  // The records of a project file as a second program reads them.
  std::optional<soak::RecordMap> ReadFile(const QString& path) {
    if (!reader_) {
      QDir().mkpath(folder_ + QStringLiteral("/reader"));
      reader_ = std::make_unique<ui::MainController>(readerHost_, readerEv_,
                                                     (folder_ + QStringLiteral("/reader")).toStdString());
      reader_->Startup();
    }
    bool opened = false;
    reader_->Guarded([&] { opened = reader_->Work().OpenProject(path.toStdString()); });
    if (!opened) return std::nullopt;
    return soak::ReadRecords(reader_->Data().dataCDataset);
  }

  // The project written, read again by a second program, and compared.
  std::string Final() {
    // An open editor hands its text over, as leaving the grid would.
    const std::uint64_t generation = c().Tree().Generation();
    const Editing open = OpenFormulaEditor();
    if (open.AbsId >= 0)
      if (auto stored = AsStored(EditorText(open.Editor))) shadow_.Typed(open.AbsId, *stored);
    grid()->CommitEditor();
    c().LeaveGrid();
    Settle();
    std::string fault = Check({}, generation != c().Tree().Generation());
    if (!fault.empty()) return fault;
    const std::string path = (folder_ + QStringLiteral("/final.mfz")).toStdString();
    if (!workspace::WriteProjectFile(c().Data(), c().Work().State(), path)) return "the project could not be written";
    const std::optional<soak::RecordMap> reopened = ReadFile(QString::fromStdString(path));
    if (!reopened) return "the written project did not open";
    if (*reopened != shadow_.Expected())
      return "the project read again holds " + std::to_string(reopened->size()) + " records, the shadow " +
             std::to_string(shadow_.Expected().size()) + " (or their formulas differ)";
    return {};
  }

  std::mt19937 rng_;
  QString folder_;
  QString damaged_;
  qtui::QtHost host_;
  engine::Evaluator ev_;
  std::unique_ptr<qtui::MainWindow> w_;
  std::unique_ptr<soak::Answerer> answerer_;
  soak::Shadow shadow_;
  std::multiset<std::string> recordBuffer_, nodeBuffer_;
  std::deque<std::string> log_;
  std::map<QString, std::pair<qint64, qint64>> seen_;
  platform::SilentHost readerHost_;
  engine::Evaluator readerEv_{&readerHost_};
  std::unique_ptr<ui::MainController> reader_;
};

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
  double seconds = 60;
  long long actions = 1LL << 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--seed") seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
    if (a == "--seconds") seconds = std::stod(argv[i + 1]);
    if (a == "--actions") actions = std::stoll(argv[i + 1]);
  }
  std::printf("soak: seed %u\n", seed);
  std::fflush(stdout);
  qInstallMessageHandler(OnMessage);
  QTemporaryDir runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  SoakApp app(argc, argv);
  qtui::InstallFontSubstitutions();
  QTemporaryDir folder;
  WriteSoakLibrary(folder.path());
  int rc = 0;
  {
    Soak soak(seed, folder.path());
    rc = soak.Run(seconds, actions);
  }
  return rc;
}
