// The quota side of the main window as a user meets it, on the offscreen platform:
// the library box, typing in the quota tree and picking from the popup, double-clicks
// in the tree by record mode, the browser from a cell's "…" button, the batch window
// and the format brush.
#include <QAbstractItemView>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QToolButton>

#include <filesystem>

#include "main_window_fixture.h"
#include "qt/batch_quota_dialog.h"
#include "qt/project_pane.h"
#include "qt/quota_browser_dialog.h"
#include "qt/quota_popup.h"
#include "qt/quota_tree_view.h"
#include "quota/quota_file.h"
#include "text/gbk.h"

using namespace takeoff;
using namespace takeoff::qtui;
using testing::Window;

namespace {

using text::Gbk;

// A small library "土建" in the program folder's Sysdek, marked "土".
void WriteLibrary(const QTemporaryDir& dir) {
  const std::vector<quota::QuotaEntry> entries = {
      {0, 1, "*1", Gbk("土石方工程"), "", 0},
      {1, 1001, "1-1", Gbk("人工挖土方"), "100m3", 1234.5},
      {1, 1002, "1-2", Gbk("混凝土垫层"), "m3", 300},
      {0, 2, "*2", Gbk("混凝土工程"), "", 0},
      {2, 1003, "4-1", Gbk("混凝土柱C30"), "10m3", 4000},
      {0, 3, "*3", Gbk("补充定额"), "", 0},
  };
  quota::QuotaFile file;
  file.Header.QuotaTypeMark = Gbk("土");
  file.Header.LastItemId = 1003;
  file.Image = quota::EncodeQuotaTable(entries);
  const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "Sysdek";
  std::filesystem::create_directories(folder);
  quota::WriteQuotaFile((folder / Gbk("土建.dek")).string(), file);
}

void ChooseLibrary(Window& win) {
  QComboBox* box = win.w.QuotaBox();
  const int i = box->findText(QStringLiteral("土建"));
  QVERIFY(i >= 0);
  box->setCurrentIndex(i);
  emit box->activated(i);
  QCOMPARE(win.w.StatusPanel(0)->text(), QStringLiteral("土建"));
}

QuotaTreeView* QuotaTree(Window& win) { return win.w.Project()->QuotaTree(); }

void TypeKeys(QWidget* w, const QString& text) {
  for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QModelIndex NodeIndex(QuotaTreeView* tree, std::int32_t id) { return tree->Model()->IndexOfId(id); }

}  // namespace

class QuotaWindowsTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  // Typing in the quota tree opens the popup with the lines whose names start with
  // those pinyin initials; Enter gives the selected one to the record and puts the
  // focus into the grid's formula column.
  void typingInTheTreeAndPickingFromThePopup() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    ChooseLibrary(win);
    win.AddFloorAndComponent();
    win.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&win.w));
    QuotaTree(win)->setFocus();
    TypeKeys(QuotaTree(win), QStringLiteral("h"));
    QuotaPopup* popup = win.w.Popup();
    QTRY_VERIFY(popup->isVisible());
    TypeKeys(popup->List(), QStringLiteral("nt"));
    QCOMPARE(popup->List()->model()->rowCount(), 2);
    QCOMPARE(popup->PatternBox()->text(), QStringLiteral("hnt"));
    QVERIFY(popup->List()->hasFocus());
    QTest::keyClick(popup->List(), Qt::Key_Down);
    QTest::keyClick(popup->List(), Qt::Key_Return);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(win.records().RecordCount(), 1);
    QCOMPARE(win.Field(1, "DM"), Gbk("土4-1"));
    QCOMPARE(win.Field(1, "DW"), std::string("10m3"));
    QTRY_VERIFY(win.grid()->hasFocus());
    QCOMPARE(win.grid()->currentIndex().column(), ui::kColumnFormula);
  }

  // Backspace in the popup takes back the last character, and on an empty pattern
  // hides the popup without giving anything.
  void backspaceInThePopup() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    ChooseLibrary(win);
    QuotaTree(win)->setFocus();
    TypeKeys(QuotaTree(win), QStringLiteral("1"));
    QuotaPopup* popup = win.w.Popup();
    QTRY_VERIFY(popup->isVisible());
    TypeKeys(popup->List(), QStringLiteral("-2"));
    QCOMPARE(popup->List()->model()->rowCount(), 1);
    for (int i = 0; i < 3; ++i) QTest::keyClick(popup->List(), Qt::Key_Backspace);
    QCOMPARE(popup->List()->model()->rowCount(), 3);
    QTest::keyClick(popup->List(), Qt::Key_Backspace);
    QTRY_VERIFY(!popup->isVisible());
  }

  // A double-click on an item gives it by the record mode: 添加 appends a record after
  // one that has a code and a unit, 修改 changes the current one. The pressed mode
  // button is disabled; a chapter gives nothing.
  void doubleClicksByRecordMode() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    ChooseLibrary(win);
    win.AddFloorAndComponent();
    QuotaTreeView* tree = QuotaTree(win);
    tree->expandAll();
    auto doubleClick = [&](std::int32_t id) {
      tree->scrollTo(NodeIndex(tree, id));
      const QRect r = tree->visualRect(NodeIndex(tree, id));
      QVERIFY2(tree->viewport()->rect().contains(r.center()), qPrintable(QString::number(id)));
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
      QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    };
    doubleClick(1002);
    doubleClick(1003);
    QCOMPARE(win.records().RecordCount(), 2);
    doubleClick(2);  // a chapter
    QCOMPARE(win.records().RecordCount(), 2);

    auto* edit = win.w.Project()->findChild<QToolButton*>(QStringLiteral("DEdit"));
    QVERIFY(edit);
    edit->click();
    QVERIFY(edit->isChecked());
    QVERIFY(!edit->isEnabled());
    QVERIFY(win.w.Project()->findChild<QToolButton*>(QStringLiteral("DApend"))->isEnabled());
    doubleClick(1001);
    QCOMPARE(win.records().RecordCount(), 2);
    QCOMPARE(win.Field(2, "DM"), Gbk("土1-1"));
    QCOMPARE(win.Field(2, "DW"), std::string("100m3"));
  }

  // The "…" button of the code cell opens the browser on the code without its mark;
  // a name search lists every item holding the text; Enter in the list gives the item
  // and closes the browser.
  void browserFromTheCodeCell() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    ChooseLibrary(win);
    win.AddFloorAndComponent();
    QuotaTreeView* tree = QuotaTree(win);
    tree->expandAll();
    const QPoint at = tree->visualRect(NodeIndex(tree, 1002)).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(win.records().RecordCount(), 1);

    bool seen = false;
    testing::OnModal([&](QWidget* m) {
      auto* b = qobject_cast<QuotaBrowserDialog*>(m);
      QVERIFY(b);
      seen = true;
      QCOMPARE(b->SearchBox()->text(), QStringLiteral("1-2"));
      QCOMPARE(b->Grid()->model()->rowCount(), 1);
      b->SearchBox()->clear();
      TypeKeys(b->SearchBox(), QStringLiteral("混凝土"));
      testing::ClickButton(b, QStringLiteral("搜名称"));
      testing::ClickButton(b, QStringLiteral("重新搜索"));
      QCOMPARE(b->Grid()->model()->rowCount(), 2);
      b->Grid()->setFocus();
      b->Grid()->setCurrentIndex(b->Grid()->model()->index(1, 0));
      QTest::keyClick(b->Grid(), Qt::Key_Return);
    });
    win.c().CellButtonClicked(ui::kColumnCode);
    QTRY_VERIFY(seen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The record has a name: the item goes into a record inserted before it.
    QCOMPARE(win.records().RecordCount(), 2);
    QCOMPARE(QString::fromStdString(text::Cp936ToUtf8(win.Field(1, "DM") + "|" + win.Field(2, "DM"))), QStringLiteral("土4-1|土1-2"));
    QVERIFY(!win.c().Work().Quota().SearchFilterOn());
  }

  // The batch window gives a code to the highlighted records, asking for the name,
  // which goes before the old names by default; each record is rescaled from its own
  // unit.
  void batchWindowGivesOneItemToTheSelection() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    ChooseLibrary(win);
    win.AddFloorAndComponent();
    win.AddRecords({"2", "3"});
    data::Table& t = win.records();
    for (int r = 1; r <= 2; ++r) {
      t.SetRecNo(r);
      t.Edit();
      t.SetAsString(t.FieldNo("Name"), Gbk("垫层"));
      t.SetAsString(t.FieldNo("DW"), r == 1 ? "m3" : "10m3");
      t.Post();
    }
    win.c().Guarded([] {});
    win.c().SelectRows({1, 2});
    bool seen = false;
    testing::OnModal([&](QWidget* m) {
      auto* b = qobject_cast<BatchQuotaDialog*>(m);
      QVERIFY(b);
      seen = true;
      b->CodeBox()->setFocus();
      TypeKeys(b->CodeBox(), QStringLiteral("4-1"));
      testing::OnModal([](QWidget* input) {
        auto* d = qobject_cast<QInputDialog*>(input);
        QVERIFY(d);
        QCOMPARE(d->textValue(), QStringLiteral("混凝土柱C30"));
        d->setTextValue(QStringLiteral("基础"));
        d->accept();
      });
      QTest::keyClick(b->CodeBox(), Qt::Key_Return);
    });
    win.w.Action("Action_MultGetDe")->trigger();
    QTRY_VERIFY(seen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    for (int r = 1; r <= 2; ++r) {
      QCOMPARE(win.Field(r, "DM"), Gbk("土4-1"));
      QCOMPARE(win.Field(r, "Name"), Gbk("基础  垫层"));
      QCOMPARE(win.Field(r, "DW"), std::string("10m3"));
    }
    QCOMPARE(win.Field(1, "BDS"), Gbk("(2)/10[!单位换算]"));
    QCOMPARE(win.Field(2, "BDS"), std::string("3"));
  }

  // The brush takes a record's code, name and unit and, with Shift and a click, gives
  // them to another record; its button shows pressed while it is armed.
  void brushWithShiftAndAClick() {
    QTemporaryDir dir;
    WriteLibrary(dir);
    Window win(dir.path());
    ChooseLibrary(win);
    win.AddFloorAndComponent();
    win.AddRecords({"2", "3"});
    data::Table& t = win.records();
    t.SetRecNo(1);
    t.Edit();
    t.SetAsString(t.FieldNo("DM"), "X-9");
    t.SetAsString(t.FieldNo("Name"), Gbk("自编"));
    t.SetAsString(t.FieldNo("DW"), "m2");
    t.Post();
    win.c().Guarded([] {});
    win.FocusGrid();
    win.ClickCell(1, ui::kColumnName);
    QAction* brush = win.w.Action("ActionFormat");
    brush->trigger();
    QVERIFY(brush->isChecked());
    win.ClickCell(2, ui::kColumnName, Qt::ShiftModifier);
    QCOMPARE(win.Field(2, "DM"), std::string("X-9"));
    QCOMPARE(win.Field(2, "Name"), Gbk("自编"));
    QCOMPARE(win.Field(2, "DW"), std::string("m2"));
    brush->trigger();
    QVERIFY(!brush->isChecked());
  }
};

TAKEOFF_UI_TEST(QuotaWindowsTest);
#include "quota_windows_test.moc"
