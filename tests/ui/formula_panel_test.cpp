// The formula-library panel as a user meets it, on the offscreen platform: the
// coefficient and addition boxes following the ticked sub-items, "生成算式" and its
// Ctrl+Enter from the boxes and the grids, the parameter grid's keys, "清除数据", the
// copies box's spin keys, and the thumbnail panel over the grid.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "formulas/library_json.h"
#include "main_window_fixture.h"
#include "qt/annotation_fields.h"
#include "qt/db_image.h"
#include "qt/formula_panel.h"
#include "qt/pic_draw_grid.h"
#include "qt/record_area.h"
#include "qt/thumbnail_panel.h"
#include "text/gbk.h"

using namespace takeoff;
using namespace takeoff::qtui;
using testing::ModalWatch;
using testing::Window;

namespace {

using text::Gbk;

// sys.gsk with two groups: "土方" (房间 with a picture: two sub-items over three
// parameters; 坑) and "墙" with seven one-line templates, more than two rows of
// thumbnails.
void WriteLibrary(const QTemporaryDir& dir) {
  std::string json = R"({"groups": ["土方", "墙"], "templates": [
    {"tabName": "土方", "picName": "房间", "vals": ["长[L]", "宽[B]", "深[H]"],
     "BDSs": ["@L0*@B0*@H0", "@L0*@B0"], "fjBDSName": ["挖土/m3*", "垫层/m2*"],
     "pic": {"lines": [{"x": 20, "y": 30, "penDown": false, "dotted": false},
                       {"x": 100, "y": 90, "penDown": true, "dotted": false}], "arcs": [], "dimensions": []}},
    {"tabName": "土方", "picName": "坑", "vals": ["边[A]"], "BDSs": ["@A0*@A0"], "fjBDSName": ["坑底/m2*"]})";
  for (int i = 1; i <= 7; ++i)
    json += R"(, {"tabName": "墙", "picName": "墙)" + std::to_string(i) +
            R"(", "vals": ["长[L]"], "BDSs": ["@L0"], "fjBDSName": ["墙)" + std::to_string(i) + R"(/m*"]})";
  json += "]}";
  std::ofstream out(std::filesystem::path(dir.path().toStdString()) / "sys.gsk", std::ios::binary);
  out << formulas::WriteLibraryContainer(formulas::LibraryFromJson(json));
}

// Keys typed one by one into whatever has the focus (a cell's editor opens on the first).
void Type(const QString& text) {
  for (QChar ch : text) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

// Whether a cell editor is open on the view's current cell.
bool Editing(QAbstractItemView* view) { return view->indexWidget(view->currentIndex()) != nullptr; }

bool Within(QWidget* w) {
  QWidget* f = QApplication::focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

struct Panel {
  explicit Panel(Window& window) : win(window), panel(window.w.Records()->Panel()) {}
  Window& win;
  FormulaPanel* panel;
  QListWidget* items() { return panel->findChild<QListWidget*>(QStringLiteral("CkLBoxBDS")); }
  QTableWidget* params() { return qobject_cast<QTableWidget*>(panel->ParameterGrid()); }
  template <class W>
  W* box(const char* name) { return panel->Annotations()->findChild<W*>(QString::fromLatin1(name)); }
  ThumbnailPanel* thumbnails() { return win.w.Records()->Thumbnails(); }

  void Tick(int item, bool on = true) { items()->item(item)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
  void ChooseTab(int tab) {
    QTest::mouseClick(panel->Tabs(), Qt::LeftButton, {}, panel->Tabs()->tabRect(tab).center());
    QCOMPARE(win.c().GroupTab(), tab);
  }
  // Types `values` into the value row from its first cell, Enter after each.
  void TypeParameters(const QStringList& values) {
    params()->setFocus();
    params()->setCurrentCell(1, 0);
    for (const QString& v : values) {
      Type(v);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTRY_VERIFY(!Editing(params()));
    }
  }
  QString Value(int column) { return params()->item(1, column)->text(); }
  std::string TemplateName() {
    return win.c().Read([&] {
      data::Table& t = win.c().CurrentLibrary();
      return t.AsString(t.FieldNo("picName"));
    });
  }
};

}  // namespace

class FormulaPanelTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  // Coefficient and addition are typed for a single ticked sub-item: with two ticked
  // they are disabled, painted grey and emptied, and come back with one.
  void coefficientAndAdditionFollowTheTicks() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1"});
    Panel p(win);
    auto* coefficient = p.box<QLineEdit>("XSVal");
    auto* addition = p.box<QLineEdit>("AddVal");
    win.FocusGrid();
    QTest::mouseClick(coefficient, Qt::LeftButton);
    QVERIFY(coefficient->hasFocus());
    QTest::keyClicks(coefficient, QStringLiteral("1.5a"));  // the letter is swallowed
    QCOMPARE(coefficient->text(), QStringLiteral("1.5"));
    QCOMPARE(win.c().FieldText("XSVal"), std::string("1.5"));
    const QColor normal = coefficient->grab().toImage().pixelColor(coefficient->rect().center());
    struct Step {
      int Item;
      bool On, Enabled;
      const char* Coefficient;  // shown, and held by the record
    };
    for (const Step& s : {Step{0, true, true, "1.5"}, Step{1, true, false, ""}, Step{0, false, true, ""}}) {
      p.Tick(s.Item, s.On);
      for (QLineEdit* box : {coefficient, addition}) {
        QCOMPARE(box->isEnabled(), s.Enabled);
        const QColor seen = box->grab().toImage().pixelColor(box->rect().center());
        QCOMPARE(seen, s.Enabled ? normal : QColor(160, 160, 164));
      }
      QCOMPARE(coefficient->text(), QString::fromLatin1(s.Coefficient));
      QCOMPARE(win.c().FieldText("XSVal"), std::string(s.Coefficient));
    }
  }

  // "生成算式" and Ctrl+Enter write the ticked sub-item with the typed values, also
  // while a cell editor of the record grid or of the parameter grid is open: the key
  // reaches the command, and the editor's text is not lost.
  void generateFromTheButtonAndCtrlEnter_data() {
    QTest::addColumn<QString>("from");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("parameter editor") << QStringLiteral("parameter editor");
    QTest::newRow("record grid editor") << QStringLiteral("record grid editor");
  }
  void generateFromTheButtonAndCtrlEnter() {
    QFETCH(QString, from);
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({""});  // a record without a formula: generation writes into it
    win.FocusGrid();
    ModalWatch watch;
    Panel p(win);
    p.Tick(1);  // 垫层: 长, 宽
    p.TypeParameters({QStringLiteral("3")});
    QCOMPARE(p.params()->currentColumn(), 1);
    Type(QStringLiteral("2"));
    QVERIFY(Editing(p.params()));
    if (from == QLatin1String("parameter editor")) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTRY_VERIFY(!Editing(p.params()));
      if (from == QLatin1String("button")) {
        QTest::mouseClick(p.box<QPushButton>("BitBtn1"), Qt::LeftButton);
      } else {
        win.FocusGrid();
        win.ClickCell(1, ui::kColumnUnit);
        Type(QStringLiteral("m"));
        QVERIFY(Editing(win.grid()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
      }
    }
    QTRY_COMPARE(win.Field(1, "BDS"), Gbk("[长]3*[宽]2"));
    QCOMPARE(win.records().RecordCount(), 1);
    QCOMPARE(win.Field(1, "Name"), Gbk("垫层"));
    QCOMPARE(win.Shown(1, ui::kColumnFormula), QStringLiteral("[长]3*[宽]2"));
    QCOMPARE(win.Shown(1, ui::kColumnValue), QStringLiteral("6.00"));
    QTest::qWait(50);
    QCOMPARE(watch.Seen(), QStringList());
  }

  // Enter goes through the values and from the last one to the next control; Tab
  // leaves from the first column and moves on from the others; Esc in an editor takes
  // back what was typed.
  void parameterGridKeys() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    Panel p(win);
    p.Tick(0);  // 长, 宽, 深
    QCOMPARE(p.params()->columnCount(), 3);
    p.TypeParameters({QStringLiteral("4")});
    QCOMPARE(p.params()->currentColumn(), 1);
    QTest::keyClick(p.params(), Qt::Key_Return);
    QCOMPARE(p.params()->currentColumn(), 2);
    QVERIFY(p.params()->hasFocus());
    QTest::keyClick(p.params(), Qt::Key_Return);
    QVERIFY(Within(p.items()));

    p.params()->setFocus();
    p.params()->setCurrentCell(1, 1);
    Type(QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(p.params()->currentColumn(), 2);
    QVERIFY(p.params()->hasFocus());
    QCOMPARE(p.win.c().Templates().Grid().Values[1], std::string("5"));
    Type(QStringLiteral("9"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!Editing(p.params()));
    QCOMPARE(p.win.c().Templates().Grid().Values[2], std::string());
    p.params()->setCurrentCell(1, 0);
    QTest::keyClick(p.params(), Qt::Key_Tab);
    QVERIFY(!Within(p.params()));
    QCOMPARE(p.Value(0), QStringLiteral("4"));
  }

  // "清除数据" empties the value row and the ticks, and the record's copies become 1.
  void clearDataEmptiesTheParameters() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1"});
    win.FocusGrid();
    Panel p(win);
    p.Tick(0);
    p.TypeParameters({QStringLiteral("3"), QStringLiteral("2")});
    QTest::mouseClick(p.box<QPushButton>("SpeedButton13"), Qt::LeftButton);
    for (int c = 0; c < p.params()->columnCount(); ++c) QCOMPARE(p.Value(c), QString());
    for (int i = 0; i < p.items()->count(); ++i) QCOMPARE(p.items()->item(i)->checkState(), Qt::Unchecked);
    QCOMPARE(p.box<QSpinBox>("BDSNum")->text(), QStringLiteral("1"));
    // Ticked again, the sub-item's parameters come back empty.
    p.Tick(0);
    QCOMPARE(p.Value(0), QString());
  }

  // The copies box: emptied, it empties the record's count; its spin keys make an
  // empty box 1 first, then count by one.
  void copiesBoxSpins() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1"});
    win.FocusGrid();
    Panel p(win);
    auto* copies = p.box<QSpinBox>("BDSNum");
    QTest::mouseClick(copies, Qt::LeftButton);
    struct Step {
      Qt::Key Key;  // Backspace over the whole text, or a spin key
      const char* After;
    };
    for (const Step& s : {Step{Qt::Key_Backspace, ""}, Step{Qt::Key_Up, "1"}, Step{Qt::Key_Up, "2"},
                          Step{Qt::Key_Down, "1"}, Step{Qt::Key_Backspace, ""}, Step{Qt::Key_Down, "1"}}) {
      if (s.Key == Qt::Key_Backspace) QTest::keyClick(copies, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(copies, s.Key);
      QCOMPARE(copies->text(), QString::fromLatin1(s.After));
      QCOMPARE(win.c().FieldText("BDSNum"), std::string(s.After));
    }
  }

  // A click on the picture shows the group's templates, three to a row, scrolled when
  // they are more than fit; a click on one chooses it and hides the panel, Esc hides it
  // and leaves the current template as it was. Either way the parameters come next.
  void thumbnailsChooseATemplate() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    Panel p(win);
    p.ChooseTab(1);
    ThumbnailPanel* panel = p.thumbnails();
    QVERIFY(panel->isHidden());
    QTest::mouseClick(p.panel->ShapeImage(), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    PicDrawGrid* grid = panel->Grid();
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->RowCount(), 3);
    QCOMPARE(grid->Core().PicNames().back(), Gbk("墙7"));
    QVERIFY(grid->verticalScrollBar()->maximum() > 0);
    // Whole cells in view, above the formula panel.
    QVERIFY(panel->geometry().bottom() < p.panel->geometry().top());
    QVERIFY(grid->viewport()->height() >= PicDrawGrid::kRowHeight);
    // The name under each shape.
    const QImage cells = grid->viewport()->grab().toImage();
    bool named = false;
    for (int x = 30; x < 60 && !named; ++x)
      for (int y = 157; y < 170 && !named; ++y) named = cells.pixelColor(x, y) != QColor(Qt::black);
    QVERIFY(named);

    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 2).center());
    QTRY_VERIFY(panel->isHidden());
    QCOMPARE(p.TemplateName(), Gbk("墙7"));
    QCOMPARE(p.items()->item(0)->text(), QStringLiteral("墙7/m"));
    QVERIFY(Within(p.params()));

    QTest::mouseClick(p.panel->ShapeImage(), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QCOMPARE(grid->Row(), 2);  // the current template's cell
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(panel->isHidden());
    QCOMPARE(p.TemplateName(), Gbk("墙7"));
    QVERIFY(Within(p.params()));

    // Another group chosen while the panel is up: its templates; a click elsewhere
    // leaves the focus there.
    QTest::mouseClick(p.panel->ShapeImage(), Qt::LeftButton);
    p.ChooseTab(0);
    QCOMPARE(grid->Core().PicNames().size(), std::size_t(2));
    QTest::mouseClick(p.items(), Qt::LeftButton);
    QTRY_VERIFY(panel->isHidden());
    QVERIFY(Within(p.items()));
  }
};

TAKEOFF_UI_TEST(FormulaPanelTest);

#include "formula_panel_test.moc"
