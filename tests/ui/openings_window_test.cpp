// The door and window window as a user meets it, on the offscreen platform: opened by
// Ctrl+W or the command over a component, a type entered through the buttons, the
// shape thumbnails and the parameter grid, the keys that grid takes, a type placed on
// the record by a double-click, the placement controls, closing by the buttons.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "formulas/library_json.h"
#include "main_window_fixture.h"
#include "qt/db_image.h"
#include "qt/openings_dialog.h"
#include "qt/pic_draw_grid.h"
#include "text/gbk.h"

using namespace takeoff;
using namespace takeoff::qtui;
using testing::Window;

namespace {

// The shape library winpic.mck in the program folder: an opening without reveals
// (library row 1) and a door with its picture (row 2).
void WriteShapeLibrary(const QTemporaryDir& dir) {
  const char* json = R"({"groups": ["门", "洞口"],
   "templates": [
    {"tabName": "门", "picName": "门_矩形门",
     "vals": ["门宽[B]0.9", "门高[H]2.1", "过梁高[G]0.24"],
     "BDSs": ["@B0+2*@H0", "@B0*@H0", "@G0", "@B0", "@B0", "@H0"],
     "fjBDSName": ["侧边长度L/m*", "面积S/m2*", "过梁高h/m*", "洞底宽W1/m*", "洞顶宽W2/m*", "洞高H/m*"],
     "pic": {"lines": [{"x": 30, "y": 120, "penDown": false, "dotted": false},
                       {"x": 30, "y": 20, "penDown": true, "dotted": false},
                       {"x": 90, "y": 20, "penDown": true, "dotted": false},
                       {"x": 90, "y": 120, "penDown": true, "dotted": false}],
             "arcs": [], "dimensions": [{"from": [30, 125], "to": [90, 125], "label": "B"}]}},
    {"tabName": "洞口", "picName": "洞口_无侧壁",
     "vals": ["宽[B]1", "高[H]1"],
     "BDSs": ["0", "@B0*@H0", "0", "@B0", "@B0", "@H0"],
     "fjBDSName": ["侧边长度L/m*", "面积S/m2*", "过梁高h/m*", "洞底宽W1/m*", "洞顶宽W2/m*", "洞高H/m*"]}
   ]})";
  const std::string bytes = formulas::WriteLibraryContainer(formulas::LibraryFromJson(json));
  std::ofstream out(std::filesystem::path(dir.path().toStdString()) / "winpic.mck", std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each character typed into whatever has the focus (a grid's first key opens its
// editor, which takes the rest); '\b' is Backspace.
void Type(const QString& text) {
  for (QChar ch : text) {
    QWidget* to = QApplication::focusWidget();
    QVERIFY(to);
    if (ch == QLatin1Char('\b'))
      QTest::keyClick(to, Qt::Key_Backspace);
    else
      QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

QString Cell(QTableView* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

void ClickCell(QTableView* grid, int row, int column) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
}

// The catalogue's columns: 序, 名 称, S, 洞底宽, 洞顶宽, 洞高, Num, 说 明.
constexpr int kName = 1, kArea = 2, kBottomWidth = 3, kHeight = 5;

// Opens the window over the current component, by Ctrl+W or by the command, runs
// `act` in it and waits for it to close.
void OpenWindow(Window& win, std::function<void(OpeningsDialog*)> act, bool byKey = true) {
  bool seen = false;
  testing::OnModal([&](QWidget* m) {
    auto* d = qobject_cast<OpeningsDialog*>(m);
    QVERIFY2(d, m->metaObject()->className());
    seen = true;
    act(d);
  });
  if (byKey) {
    win.FocusGrid();
    QTest::keyClick(&win.w, Qt::Key_W, Qt::ControlModifier);
  } else {
    win.w.Action("Action_SetWin")->trigger();
  }
  QTRY_VERIFY(seen);
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QVERIFY(!win.c().Openings().Open());
}

// Clicks "添加门窗" and " 保  存" for a type of the shape under the library's cursor
// with its default values.
void AddDefaultType(OpeningsDialog* d) {
  testing::ClickButton(d, QStringLiteral("添加门窗"));
  testing::ClickButton(d, QStringLiteral(" 保  存"));
}

}  // namespace

class OpeningsWindowTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  // A door chosen from the thumbnails, its width and height typed into the parameter
  // grid with Enter moving on; leaving the grid stores the type, its area computed in
  // the catalogue; a name typed into its box; "退  出" closes the window. Opened again,
  // the thumbnails keep the type's shape current and Esc only puts them away.
  void enteringADoor() {
    QTemporaryDir dir;
    WriteShapeLibrary(dir);
    Window win(dir.path());
    win.AddFloorAndComponent();
    OpenWindow(win, [&](OpeningsDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("门窗/洞口录入与布置"));
      QCOMPARE(d->Pages()->currentIndex(), 0);
      QCOMPARE(d->Catalogue()->model()->rowCount(), 0);
      testing::ClickButton(d, QStringLiteral("添加门窗"));
      QCOMPARE(d->Catalogue()->model()->rowCount(), 1);

      QTest::mouseClick(d->ShapeImage(), Qt::LeftButton);
      QTRY_VERIFY(d->Thumbnails()->isVisible());
      QVERIFY(d->Thumbnails()->hasFocus());
      QTest::mouseClick(d->Thumbnails()->viewport(), Qt::LeftButton, {}, d->Thumbnails()->CellRect(1, 0).center());
      QTRY_VERIFY(!d->Thumbnails()->isVisible());
      QTableView* params = d->ParameterGrid();
      QCOMPARE(params->model()->columnCount(), 3);
      QCOMPARE(Cell(params, 0, 0), QStringLiteral("门宽[B]"));
      QCOMPARE(Cell(params, 1, 2), QStringLiteral("0.24"));

      params->setFocus();
      ClickCell(params, 1, 0);
      Type(QStringLiteral("1.2"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTRY_COMPARE(params->currentIndex(), params->model()->index(1, 1));
      QCOMPARE(Cell(params, 1, 0), QStringLiteral("1.2"));
      Type(QStringLiteral("2.4"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTRY_COMPARE(params->currentIndex(), params->model()->index(1, 2));
      QCOMPARE(Cell(params, 1, 1), QStringLiteral("2.4"));

      // Not stored yet: the area comes when the focus leaves the grid.
      QCOMPARE(Cell(d->Catalogue(), 0, kArea), QStringLiteral("0"));
      QLineEdit* name = d->Box("Name");
      QTest::mouseClick(name, Qt::LeftButton);
      QTRY_VERIFY(name->hasFocus());
      QCOMPARE(Cell(d->Catalogue(), 0, kArea), QStringLiteral("2.88"));
      QCOMPARE(Cell(d->Catalogue(), 0, kBottomWidth), QStringLiteral("1.2"));
      QCOMPARE(Cell(d->Catalogue(), 0, kHeight), QStringLiteral("2.4"));
      QCOMPARE(name->text(), QStringLiteral("M1"));

      // A character code page 936 lacks is refused where it is typed.
      name->selectAll();
      Type(QStringLiteral("大ก门"));
      QCOMPARE(name->text(), QStringLiteral("大门"));
      QTest::keyClick(name, Qt::Key_Return);
      QCOMPARE(Cell(d->Catalogue(), 0, kName), QStringLiteral("大门"));
      testing::ClickButton(d, QStringLiteral("退  出"));
    });
    QCOMPARE(win.c().Data().DataWindows.RecordCount(), 1);
    QCOMPARE(win.c().Openings().CatalogueCell(1, kName), text::Gbk("大门"));

    // Opened again on the door: the thumbnails are read without losing its shape, and
    // Esc puts them away, the window staying open.
    OpenWindow(win, [&](OpeningsDialog* d) {
      QCOMPARE(win.c().Openings().ShapeRow(), 2);
      QTest::mouseClick(d->ShapeImage(), Qt::LeftButton);
      QTRY_VERIFY(d->Thumbnails()->isVisible());
      QCOMPARE(win.c().Openings().ShapeRow(), 2);
      QCOMPARE(d->Thumbnails()->Col(), 1);
      QTest::keyClick(d->Thumbnails(), Qt::Key_Escape);
      QTRY_VERIFY(!d->Thumbnails()->isVisible());
      QVERIFY(d->isVisible());
      QCOMPARE(win.c().Openings().ShapeRow(), 2);
      QCOMPARE(Cell(d->ParameterGrid(), 0, 0), QStringLiteral("门宽[B]"));
      testing::ClickButton(d, QStringLiteral("退  出"));
    });
  }

  // The parameter cells take digits, the decimal point, the operators, brackets, the
  // comma and Backspace; any other key is dropped where it is typed.
  void parameterKeys() {
    QTemporaryDir dir;
    WriteShapeLibrary(dir);
    Window win(dir.path());
    win.AddFloorAndComponent();
    OpenWindow(win, [&](OpeningsDialog* d) {
      struct Case {
        const char* Typed;
        const char* Taken;
      };
      const Case cases[] = {
          {"(1.5+2)*3/4", "(1.5+2)*3/4"},
          {"1,5-2", "1,5-2"},
          {"a1 b2=x", "12"},
          {"12\b3", "13"},
          {"１２门", ""},  // full-width digits and Chinese are no digits
          {"[B]1.2", "1.2"},
      };
      QTableView* params = d->ParameterGrid();
      params->setFocus();
      params->setCurrentIndex(params->model()->index(1, 0));
      for (const Case& c : cases) {
        QTest::keyClick(params, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor && params->isAncestorOf(editor), c.Typed);
        editor->clear();
        Type(QString::fromUtf8(c.Typed));
        QCOMPARE(editor->text(), QString::fromUtf8(c.Taken));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(params->hasFocus());
      }
      testing::ClickButton(d, QStringLiteral("添加门窗"));
      testing::ClickButton(d, QStringLiteral("退  出"));
    });
  }

  // On "布置门窗" a double-click on a type places it on the record, at the position
  // chosen before; the placement's switches and boxes work while a placement is
  // current and are disabled on "录入门窗". A double-click on a row that was not
  // current places that row's type.
  void placingTypesOnTheRecord() {
    QTemporaryDir dir;
    WriteShapeLibrary(dir);
    Window win(dir.path());
    win.AddFloorAndComponent();
    OpenWindow(
        win,
        [&](OpeningsDialog* d) {
          AddDefaultType(d);
          AddDefaultType(d);
          QCOMPARE(d->Catalogue()->model()->rowCount(), 2);
          QCOMPARE(win.c().Openings().CatalogueRow(), 2);
          QCheckBox* area = d->Switch("ifgetS");
          QVERIFY(!area->isEnabled());
          QVERIFY(!d->Box("SideWidth")->isEnabled());

          QTabBar* tabs = d->Pages()->tabBar();
          QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
          QCOMPARE(win.c().Openings().Page(), ui::OpeningsPage::Place);
          QCOMPARE(d->PlacementGrid()->model()->rowCount(), 0);
          QVERIFY(!area->isEnabled());
          QAbstractButton* oneEnd = d->SideChoice()->button(1);
          QVERIFY(oneEnd->isEnabled());
          QTest::mouseClick(oneEnd, Qt::LeftButton);
          QCOMPARE(win.c().Openings().Side(), 1);

          QTableView* catalogue = d->Catalogue();
          const QPoint first = catalogue->visualRect(catalogue->model()->index(0, kName)).center();
          QTest::mouseClick(catalogue->viewport(), Qt::LeftButton, {}, first);
          QTest::mouseDClick(catalogue->viewport(), Qt::LeftButton, {}, first);
          QCOMPARE(d->PlacementGrid()->model()->rowCount(), 1);
          QCOMPARE(Cell(d->PlacementGrid(), 0, 0), QStringLiteral("M1"));
          QCOMPARE(win.c().Openings().PlacementField("Side"), std::string("1"));
          QVERIFY(area->isEnabled());
          QVERIFY(oneEnd->isChecked());

          QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(8, area->height() / 2));
          QCOMPARE(win.c().Openings().PlacementField("ifgetS"), std::string("1"));
          QVERIFY(area->isChecked());
          QLineEdit* side = d->Box("SideWidth");
          const QString before = side->text();
          QToolButton* up = side->parentWidget()->findChildren<QToolButton*>().value(0);
          QVERIFY(up);
          up->click();
          QCOMPARE(side->text(), QString::number(before.toInt() + 5));
          QCOMPARE(Cell(d->PlacementGrid(), 0, 2), side->text());

          QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
          QVERIFY(!area->isEnabled());
          QVERIFY(!oneEnd->isEnabled());
          QTest::keyClick(d, Qt::Key_Escape);
        },
        false);
    QCOMPARE(win.c().Data().DataSetWin.RecordCount(), 1);
  }
};

TAKEOFF_UI_TEST(OpeningsWindowTest);
#include "openings_window_test.moc"
