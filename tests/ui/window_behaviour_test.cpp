// The main window as a user meets it, on the offscreen platform: hand-overs that
// arrive while a box is open, a faulty record that must not speak up while others
// are edited, the grid's keys, highlight and typing, over-long and foreign text, and
// the layout of the window and its boxes.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

#include "main_window_fixture.h"
#include "qt/project_pane.h"
#include "qt/record_area.h"
#include "text/gbk.h"
#include "tree/project_tree.h"

using namespace takeoff;
using namespace takeoff::qtui;
using testing::AnswerFile;
using testing::AnswerMessage;
using testing::AnswerNode;
using testing::ModalWatch;
using testing::Window;

namespace {

// A file that is no project file.
QString Damaged(const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write("not a project file at all");
  return path;
}

int VisibleMessageBoxes() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
  return n;
}

void Type(QWidget* w, const QString& text) {
  for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

}  // namespace

class WindowBehaviourTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  // A second damaged file handed over while the first one's error box is open waits
  // until the box is gone; then its own box comes. An unreadable file leaves an empty
  // project that names no file.
  void handOversWhileAnErrorBoxIsOpen() {
    QTemporaryDir dir;
    Window win(dir.path());
    AnswerNode(QStringLiteral("一层楼面"));
    win.w.Action("ActionApendCdNode")->trigger();
    const QString saved = dir.filePath(QStringLiteral("a.mfz"));
    AnswerFile(saved);
    win.w.Action("ActionSave")->trigger();
    const QString bad1 = Damaged(dir, QStringLiteral("bad1.mfz")), bad2 = Damaged(dir, QStringLiteral("bad2.mfz"));
    AnswerMessage(QStringLiteral("确定"), [&](QMessageBox*) {
      win.w.HandOver(bad2);
      QTest::qWait(50);  // the event loop runs inside the box
      QCOMPARE(VisibleMessageBoxes(), 1);
    });
    AnswerMessage(QStringLiteral("确定"));
    win.w.HandOver(bad1);
    QTRY_VERIFY(win.c().HandOversWaiting() == 0 && !QApplication::activeModalWidget());
    QTest::qWait(50);
    QCOMPARE(win.c().Tree().Root()->Count(), 0);
    QCOMPARE(QString::fromStdString(win.c().Work().State().FilePath), QString());
    QVERIFY(QFile::exists(saved));
  }

  // The save question of one hand-over does not stack a second one: the second waits
  // and is opened after the first, each through the open with its question.
  void handOversWhileTheSaveQuestionIsOpen() {
    QTemporaryDir dir;
    const QString p2 = dir.filePath(QStringLiteral("p2.mfz"));
    {
      Window first(dir.path());
      AnswerNode(QStringLiteral("二层楼面"));
      first.w.Action("ActionApendCdNode")->trigger();
      AnswerFile(p2);
      first.w.Action("ActionSave")->trigger();
    }
    Window win(dir.path());
    AnswerNode(QStringLiteral("一层楼面"));
    win.w.Action("ActionApendCdNode")->trigger();
    QVERIFY(win.c().Work().State().Modified);
    AnswerMessage(QStringLiteral("否(&N)"), [&](QMessageBox*) {
      win.w.HandOver(p2);
      QTest::qWait(50);
      QCOMPARE(VisibleMessageBoxes(), 1);
    });
    win.w.HandOver(p2);
    QTRY_VERIFY(win.c().HandOversWaiting() == 0 && !QApplication::activeModalWidget());
    QTest::qWait(50);
    QCOMPARE(QString::fromStdString(win.c().Work().State().FilePath), p2);
    QCOMPARE(FromCp936(win.c().Tree().Root()->Child(0)->Text), QStringLiteral("二层楼面"));
  }

  // Typing into the field box over a good record while another record of the node is
  // faulty: no message of the other record, and the text goes to the record typed in.
  void fieldBoxEditsTheCurrentRecordOnly() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"3*(4+", "2*3"});
    ModalWatch watch;
    win.FocusGrid();
    win.ClickCell(2, ui::kColumnFormula);
    QLineEdit* box = win.w.FieldBox();
    QCOMPARE(box->text(), QStringLiteral("2*3"));
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_End);
    Type(box, QStringLiteral("+"));
    QTest::qWait(50);
    QCOMPARE(box->text(), QStringLiteral("2*3+"));
    Type(box, QStringLiteral("0"));
    QTest::keyClick(box, Qt::Key_Return);
    win.grid()->setFocus();
    QTRY_COMPARE(win.Field(2, "BDS"), std::string("2*3+0"));
    QCOMPARE(win.Field(1, "BDS"), std::string("3*(4+"));
    QTest::qWait(50);
    QCOMPARE(watch.Seen(), QStringList());
    // A cell editor hands its text over as the field box takes the focus: the box
    // shows that text, so typing on in it keeps it.
    win.ClickCell(2, ui::kColumnFormula);
    QTest::keyClick(win.grid(), '7');
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_COMPARE(box->text(), QStringLiteral("7"));
  }

  // A faulty record keeps quiet while other records are typed and the node is
  // selected again; the record just typed shows its value at once and stays current.
  void aFaultyRecordDoesNotSpeakForOthers() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"3*(4+", "5", "7"});
    ModalWatch watch;
    win.FocusGrid();
    win.ClickCell(2, ui::kColumnFormula);
    QTest::keyClick(win.grid(), '6');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(win.Field(2, "BDS"), std::string("6"));
    QTest::qWait(50);
    QCOMPARE(win.Shown(2, ui::kColumnValue), QStringLiteral("6.00"));
    QCOMPARE(win.c().CurrentDisplayRow(), 3);
    QCOMPARE(win.grid()->currentIndex().row(), 2);
    tree::TreeItem* node = win.c().Tree().Selected();
    win.c().SelectNode(node->Parent());
    win.c().SelectNode(node);
    QTest::qWait(50);
    QCOMPARE(watch.Seen(), QStringList());
    // Its own edit still tells: the message of the record typed, once.
    win.ClickCell(3, ui::kColumnFormula);
    QTest::keyClick(win.grid(), '7');
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(watch.Seen().size(), 1);
    QVERIFY2(watch.Seen().front().contains(QStringLiteral("分母不能是")), qPrintable(watch.Seen().front()));
    QTest::qWait(50);
    QCOMPARE(watch.Seen().size(), 1);
  }

  // A key typed into a cell replaces its text, the unit's pick list included; a
  // double-click edits at the end (F2 is the subtotal preview's key in the window).
  void typingReplacesTheCellsText() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1"});
    win.c().TypeField("DW", "m3");
    win.c().TypeField("Name", text::Gbk("砖墙"));
    win.c().LeaveGrid();
    win.FocusGrid();
    win.ClickCell(1, ui::kColumnUnit);
    QTest::keyClicks(win.grid(), QStringLiteral("m"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(win.Field(1, "DW"), std::string("m2"));
    QTest::mouseDClick(win.grid()->viewport(), Qt::LeftButton, {},
                       win.grid()->visualRect(win.Cell(1, ui::kColumnUnit)).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    Type(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(win.Field(1, "DW"), std::string("m3"));
  }

  // Tab and Shift+Tab go through the columns, wrap to the next and previous row and
  // never leave the grid; an open editor hands its text over first.
  void tabStaysInTheGrid() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1", "2"});
    win.FocusGrid();
    win.ClickCell(1, ui::kColumnMark);
    QTest::keyClick(win.grid(), Qt::Key_Tab);
    QCOMPARE(win.c().CurrentDisplayRow(), 2);
    QCOMPARE(win.c().Column(), ui::kColumnId);
    QVERIFY(win.grid()->hasFocus());
    QTest::keyClick(win.grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(win.c().CurrentDisplayRow(), 1);
    QCOMPARE(win.c().Column(), ui::kColumnMark);
    QVERIFY(win.grid()->hasFocus());
    win.ClickCell(2, ui::kColumnUnit);
    QTest::keyClicks(win.grid(), QStringLiteral("kg"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(win.c().Column(), ui::kColumnFormula);
    QCOMPARE(win.Field(2, "DW"), std::string("kg"));
    QVERIFY(win.grid()->hasFocus());
  }

  // A click or double-click on another cell while an editor is open hands the text
  // over and moves there, the grid and the controller together.
  void clickingAwayFromAnEditor() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1", "2"});
    win.FocusGrid();
    win.ClickCell(1, ui::kColumnUnit);
    QTest::keyClicks(win.grid(), QStringLiteral("kg"));
    QTest::mouseDClick(win.grid()->viewport(), Qt::LeftButton, {},
                       win.grid()->visualRect(win.Cell(1, ui::kColumnFormula)).center());
    QTRY_COMPARE(win.c().Column(), ui::kColumnFormula);
    QCOMPARE(win.grid()->currentIndex(), win.Cell(1, ui::kColumnFormula));
    QCOMPARE(win.c().CellText(1, ui::kColumnUnit), std::string("kg"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    win.FocusGrid();
    win.ClickCell(2, ui::kColumnName);
    Type(win.grid(), QStringLiteral("柱"));
    win.ClickCell(1, ui::kColumnCode);
    QCOMPARE(win.c().CurrentDisplayRow(), 1);
    QCOMPARE(win.c().Column(), ui::kColumnCode);
    QCOMPARE(win.grid()->currentIndex(), win.Cell(1, ui::kColumnCode));
    QCOMPARE(win.c().CellText(2, ui::kColumnName), text::Gbk("柱"));
    // The same with the formula box open over the name.
    QTest::mouseDClick(win.grid()->viewport(), Qt::LeftButton, {},
                       win.grid()->visualRect(win.Cell(1, ui::kColumnName)).center());
    QTRY_VERIFY(win.c().FormulaBoxOpen());
    win.FocusGrid();
    Type(win.grid(), QStringLiteral("墙"));
    QTest::mouseDClick(win.grid()->viewport(), Qt::LeftButton, {},
                       win.grid()->visualRect(win.Cell(2, ui::kColumnFormula)).center());
    QTRY_COMPARE(win.c().CurrentDisplayRow(), 2);
    QCOMPARE(win.c().Column(), ui::kColumnFormula);
    QCOMPARE(win.grid()->currentIndex(), win.Cell(2, ui::kColumnFormula));
  }

  // A node the controller selects (the screenshot, a search) is the one the tree
  // shows selected, unfolded down to it, with the boxes of its current record.
  void theTreeFollowsTheSelectedNode() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"3*4"});
    tree::TreeItem* component = win.c().Tree().Selected();
    QTreeView* tree = win.w.Tree();
    win.c().SelectNode(win.c().Tree().Root());
    tree->collapse(tree->model()->index(0, 0, tree->model()->index(0, 0)));
    win.c().SelectNode(component);
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("外墙墙体"));
    QVERIFY(tree->selectionModel()->isSelected(tree->currentIndex()));
    QCOMPARE(win.w.FieldBox()->text(), win.Shown(1, win.c().Column()));
  }

  // Enter after the formula lands on the code of the next row, where typing goes on;
  // "添加数据" from the tree puts the focus on the new record's code.
  void enterAndAppendLandOnTheCode() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1"});
    win.FocusGrid();
    win.ClickCell(1, ui::kColumnFormula);
    QTest::keyClick(win.grid(), Qt::Key_Return);
    QCOMPARE(win.c().Column(), ui::kColumnCode);
    QCOMPARE(win.c().CurrentDisplayRow(), 2);
    QTest::keyClicks(win.grid(), QStringLiteral("A"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(win.Shown(2, ui::kColumnCode), QStringLiteral("A1"));
    QCOMPARE(win.c().Column(), ui::kColumnName);

    win.w.Tree()->setFocus();
    QTest::keyClick(win.w.Tree(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(win.grid()->hasFocus());
    QCOMPARE(win.records().RecordCount(), 3);
    QCOMPARE(win.c().CurrentDisplayRow(), 3);
    QCOMPARE(win.grid()->currentIndex(), win.Cell(3, ui::kColumnCode));
  }

  // After an edit and Enter the highlight is on the new current row, and "删除数据"
  // deletes that row.
  void theHighlightFollowsTheCurrentRow() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1", "2", "3", "4"});
    win.FocusGrid();
    win.ClickCell(3, ui::kColumnFormula);
    QTest::keyClick(win.grid(), '9');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(win.c().CurrentDisplayRow(), 4);
    QCOMPARE(win.Highlighted(), std::vector<int>{4});
    win.w.Action("ActionDelData")->trigger();
    QCOMPARE(win.records().RecordCount(), 3);
    QCOMPARE(win.Field(3, "BDS"), std::string("9"));
    // Ctrl-click adds to the highlight; the selected rows go together.
    win.ClickCell(1, ui::kColumnName);
    win.ClickCell(3, ui::kColumnName, Qt::ControlModifier);
    QCOMPARE(win.Highlighted(), (std::vector<int>{1, 3}));
    win.w.Action("ActionDelData")->trigger();
    QCOMPARE(win.records().RecordCount(), 1);
    QCOMPARE(win.Field(1, "BDS"), std::string("2"));
    // On the new row Enter brought, only that empty row goes.
    win.ClickCell(1, ui::kColumnFormula);
    QTest::keyClick(win.grid(), Qt::Key_Return);
    QCOMPARE(win.c().CurrentDisplayRow(), 2);
    QCOMPARE(win.Highlighted(), std::vector<int>{2});
    win.w.Action("ActionDelData")->trigger();
    QCOMPARE(win.records().RecordCount(), 1);
    QCOMPARE(win.Field(1, "BDS"), std::string("2"));
  }

  // A pasted formula longer than the field is cut and the user told once.
  void overLongTextIsCutWithAWord() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"1"});
    ModalWatch watch;
    win.FocusGrid();
    win.ClickCell(1, ui::kColumnFormula);
    QString sum = QStringLiteral("1");
    while (sum.size() < 1999) sum += QStringLiteral("+1");
    QGuiApplication::clipboard()->setText(sum);
    QLineEdit* box = win.w.FieldBox();
    box->setFocus();
    box->selectAll();
    box->paste();
    Type(box, QStringLiteral("+"));
    win.grid()->setFocus();
    QTRY_COMPARE(watch.Seen().size(), 1);
    QVERIFY2(watch.Seen().front().contains(QStringLiteral("1024")), qPrintable(watch.Seen().front()));
    QCOMPARE(win.Field(1, "BDS").size(), std::size_t{1024});
    QCOMPARE(win.Shown(1, ui::kColumnValue), QStringLiteral("512.00"));
    QTest::qWait(50);
    QCOMPARE(watch.Seen().size(), 1);
  }

  // Text with a character the code page lacks is refused with a word naming it; ℃,
  // which it holds, is stored and shown.
  void foreignCharactersAreRefusedByName() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"2*3"});
    ModalWatch watch;
    win.FocusGrid();
    win.ClickCell(1, ui::kColumnFormula);
    QGuiApplication::clipboard()->setText(QStringLiteral("+1😀"));
    QLineEdit* box = win.w.FieldBox();
    box->setFocus();
    box->end(false);
    box->paste();
    QTRY_COMPARE(watch.Seen().size(), 1);
    QVERIFY2(watch.Seen().front().contains(QStringLiteral("U+1F600")), qPrintable(watch.Seen().front()));
    QTRY_COMPARE(box->text(), QStringLiteral("2*3"));
    win.FocusGrid();
    QCOMPARE(win.Field(1, "BDS"), std::string("2*3"));

    win.ClickCell(1, ui::kColumnName);
    Type(win.grid(), QStringLiteral("한"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(watch.Seen().size(), 2);
    QVERIFY(watch.Seen().back().contains(QStringLiteral("U+D55C")));
    QCOMPARE(win.Field(1, "Name"), std::string());
    win.FocusGrid();

    win.ClickCell(1, ui::kColumnName);
    box->setFocus();
    Type(box, QStringLiteral("水温℃"));
    win.grid()->setFocus();
    QTRY_COMPARE(win.Field(1, "Name"), text::Gbk("水温℃"));
    QCOMPARE(win.Shown(1, ui::kColumnName), QStringLiteral("水温℃"));
    QCOMPARE(watch.Seen().size(), 2);
  }

  // The formula column takes the spare width, the row number shows four and five
  // digits, the quota-library box stays in view at 1024 pixels, a message box shows
  // its whole caption and the variables window opens centred over the main window.
  void layout() {
    QTemporaryDir dir;
    Window win(dir.path());
    RecordGridView* grid = win.grid();
    int sum = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) sum += grid->columnWidth(c);
    QCOMPARE(sum, grid->viewport()->width());
    QVERIFY(grid->columnWidth(ui::kColumnFormula) > 400);
    const int id = grid->columnWidth(ui::kColumnId);
    QVERIFY(grid->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 6 <= id);

    win.w.resize(1024, 700);
    QTest::qWait(50);
    QWidget* quota = win.w.findChild<QWidget*>(QStringLiteral("ComboBox1"));
    QVERIFY(quota->isVisible());
    const QRect shown(quota->mapTo(&win.w, QPoint(0, 0)), quota->size());
    QVERIFY2(win.w.rect().contains(shown), qPrintable(QStringLiteral("%1 %2").arg(shown.right()).arg(win.w.width())));

    AnswerMessage(QStringLiteral("确定"), [](QMessageBox* box) {
      const int caption = box->fontMetrics().horizontalAdvance(box->windowTitle());
      QVERIFY2(box->width() > caption + 100, qPrintable(QString::number(box->width())));
    });
    win.c().Guarded([&] { win.c().Host().ShowMessage(text::Gbk("好")); });
    QTRY_VERIFY(!QApplication::activeModalWidget());

    win.w.resize(1200, 760);
    win.w.move(40, 30);
    win.w.Action("ActionShowVal")->trigger();
    QWidget* vars = nullptr;
    QTRY_VERIFY((vars = win.w.ToolWindow(ui::ToolWindow::Variables)) && vars->isVisible());
    const QPoint offset = vars->frameGeometry().center() - win.w.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() < 8, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
  }
};

TAKEOFF_UI_TEST(WindowBehaviourTest);
#include "window_behaviour_test.moc"
