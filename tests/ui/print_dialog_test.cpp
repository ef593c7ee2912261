// The print window "成果打印预览" as a user meets it, on the offscreen platform: opened
// by Ctrl+P with its defaults, the node menu greyed while it is open; "打印明细表"
// enabling the detail options; the copy of the project tree choosing the summed node,
// which the range follows; the spacing and the font kept in their bounds; an export
// button writing its file; "关 闭" and Esc closing it with the status message.
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>

#include "main_window_fixture.h"
#include "qt/print_dialog.h"
#include "text/gbk.h"
#include "tree/project_tree.h"

using namespace takeoff;
using namespace takeoff::qtui;
using testing::Window;

namespace {

using text::Gbk;
using ui::PrintCheck;

constexpr PrintCheck kDetailOptions[] = {PrintCheck::Subtotals, PrintCheck::MathSigns, PrintCheck::ExpandValues};

// Opens the window by Ctrl+P, runs `act` in it and waits for it to close.
void OpenDialog(Window& win, std::function<void(PrintDialog*)> act) {
  bool seen = false;
  testing::OnModal([&](QWidget* m) {
    auto* d = qobject_cast<PrintDialog*>(m);
    QVERIFY2(d, m->metaObject()->className());
    seen = true;
    act(d);
  });
  win.FocusGrid();
  QTest::keyClick(&win.w, Qt::Key_P, Qt::ControlModifier);
  QTRY_VERIFY(seen);
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QVERIFY(!win.c().PrintWin().Open());
}

QAction* NodeMenu(Window& win) {
  for (QAction* a : win.w.menuBar()->actions())
    if (a->text() == QStringLiteral("结点操作(&O)")) return a;
  return nullptr;
}

// The copy tree's index of the node at `rows` below the root.
QModelIndex CopyIndex(PrintDialog* d, std::initializer_list<int> rows) {
  QAbstractItemModel* m = d->Tree()->model();
  QModelIndex i = m->index(0, 0);
  for (int r : rows) i = m->index(r, 0, i);
  return i;
}

void ClickNode(PrintDialog* d, const QModelIndex& index) {
  QTest::mouseClick(d->Tree()->viewport(), Qt::LeftButton, {}, d->Tree()->visualRect(index).center());
}

QString MainSelected(Window& win) { return win.w.Tree()->currentIndex().data().toString(); }

}  // namespace

class PrintDialogTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  // The defaults at every opening, the node menu greyed while the window is open,
  // "打印明细表" enabling its three options, "关 闭" with the status message.
  void opensWithDefaultsAndDetailEnablesItsOptions() {
    QTemporaryDir dir;
    Window win(dir.path());
    QVERIFY(win.w.Action("ActionPrint")->isEnabled());
    QVERIFY(NodeMenu(win) && NodeMenu(win)->isEnabled());
    OpenDialog(win, [&win](PrintDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("成果打印预览"));
      QCOMPARE(d->objectName(), QStringLiteral("TfmPrint"));
      QVERIFY(!NodeMenu(win)->isEnabled());
      QVERIFY(!win.w.Action("ActionApendCdNode")->isEnabled());

      QVERIFY(d->Check(PrintCheck::Summary)->isChecked());
      QVERIFY(!d->Check(PrintCheck::Detail)->isChecked());
      QVERIFY(!d->Check(PrintCheck::Variables)->isChecked());
      QVERIFY(d->FormatButton(1)->isChecked());
      QVERIFY(d->RangeButton(true)->isChecked());
      QCOMPARE(d->SpacingBox()->value(), 5);
      QCOMPARE(d->FontButton()->text(), QStringLiteral("宋体 10"));
      for (PrintCheck c : kDetailOptions) QVERIFY(!d->Check(c)->isEnabled());
      QVERIFY(d->Check(PrintCheck::Subtotals)->isChecked());
      QVERIFY(d->Check(PrintCheck::MathSigns)->isChecked());
      QCOMPARE(d->Check(PrintCheck::ExpandValues)->toolTip(), QStringLiteral("清除替换可以加快打印数据处理速度"));
      QCOMPARE(d->WorkbookButton()->toolTip(), QStringLiteral("导出为EXCEL表格"));
      QCOMPARE(d->DataFileButton()->toolTip(), QStringLiteral("汇总表导出到白桦软件"));
      QVERIFY(!d->WorkbookButton()->icon().isNull());
      QVERIFY(!d->DataFileButton()->icon().isNull());

      d->Check(PrintCheck::Detail)->click();
      QVERIFY(win.c().PrintWin().Choices().Detail);
      for (PrintCheck c : kDetailOptions) QVERIFY(d->Check(c)->isEnabled());
      d->Check(PrintCheck::Subtotals)->click();
      QVERIFY(!win.c().PrintWin().Choices().Subtotals);
      d->FormatButton(3)->click();
      QCOMPARE(win.c().PrintWin().Choices().Format, 3);
      d->Check(PrintCheck::Detail)->click();
      for (PrintCheck c : kDetailOptions) QVERIFY(!d->Check(c)->isEnabled());
      d->CloseButton()->click();
    });
    QCOMPARE(win.w.StatusPanel(2)->text(), QStringLiteral("  正在编辑数据！"));
    QVERIFY(NodeMenu(win)->isEnabled());
    QVERIFY(win.w.Action("ActionApendCdNode")->isEnabled());
    // Opened again it starts from the defaults.
    OpenDialog(win, [](PrintDialog* d) {
      QVERIFY(d->FormatButton(1)->isChecked());
      QVERIFY(d->Check(PrintCheck::Subtotals)->isChecked());
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }

  // The copy of the tree is unfolded and shows the main tree's selection; a node
  // clicked in it becomes the main tree's selection and the range follows; "整个工程
  // 所有数据" selects the root; the copy takes no renaming.
  void treeCopyChoosesTheSummedNode() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    OpenDialog(win, [&win](PrintDialog* d) {
      QTreeView* tree = d->Tree();
      const QModelIndex floor = CopyIndex(d, {0}), component = CopyIndex(d, {0, 0});
      QVERIFY(tree->isExpanded(floor));
      QCOMPARE(tree->currentIndex(), component);
      QVERIFY(!tree->currentIndex().data(Qt::DecorationRole).value<QIcon>().isNull());
      QVERIFY(d->RangeButton(false)->isChecked());

      ClickNode(d, floor);
      QCOMPARE(FromCp936(win.c().Tree().Selected()->Text), QStringLiteral("一层楼面"));
      QCOMPARE(MainSelected(win), QStringLiteral("一层楼面"));
      QVERIFY(d->RangeButton(false)->isChecked());
      QTest::keyClick(tree, Qt::Key_F2);
      QVERIFY(!tree->findChild<QLineEdit*>());

      d->RangeButton(true)->click();
      QVERIFY(!win.c().Tree().Selected()->Parent());
      QCOMPARE(tree->currentIndex(), CopyIndex(d, {}));
      QCOMPARE(MainSelected(win), QStringLiteral("新建工程"));
      // With the root chosen the second range has nothing to show.
      d->RangeButton(false)->click();
      QVERIFY(d->RangeButton(true)->isChecked());

      ClickNode(d, component);
      QCOMPARE(MainSelected(win), QStringLiteral("外墙墙体"));
      QVERIFY(d->RangeButton(false)->isChecked());
      d->CloseButton()->click();
    });
    QCOMPARE(MainSelected(win), QStringLiteral("外墙墙体"));
  }

  // "行距" stays within 0 to 10 by the keys; the font dialog starts from the print
  // font and its choice is taken with at most 12 points.
  void spacingAndFontStayInBounds() {
    QTemporaryDir dir;
    Window win(dir.path());
    OpenDialog(win, [&win](PrintDialog* d) {
      QSpinBox* spin = d->SpacingBox();
      spin->setFocus();
      for (int i = 0; i < 8; ++i) QTest::keyClick(spin, Qt::Key_Up);
      QCOMPARE(spin->value(), 10);
      QCOMPARE(win.c().PrintWin().Choices().Spacing, 10);
      for (int i = 0; i < 12; ++i) QTest::keyClick(spin, Qt::Key_Down);
      QCOMPARE(spin->value(), 0);
      QCOMPARE(win.c().PrintWin().Choices().Spacing, 0);

      // 宋体 shows as the face that draws it, and stays 宋体 when that face comes back.
      QString drawn;
      testing::OnModal([&drawn](QWidget* m) {
        auto* f = qobject_cast<QFontDialog*>(m);
        QVERIFY2(f, m->metaObject()->className());
        drawn = f->currentFont().family();
        QCOMPARE(f->currentFont().pointSize(), 10);
        f->accept();
      });
      d->FontButton()->click();
      QVERIFY2(QFontDatabase::writingSystems(drawn).contains(QFontDatabase::SimplifiedChinese), qPrintable(drawn));
      const ui::PrintChoices& c = win.c().PrintWin().Choices();
      QCOMPARE(c.FontFamily, Gbk("宋体"));
      // Another face at 16 points prints with 12.
      QString other;
      testing::OnModal([&other, drawn](QWidget* m) {
        auto* f = qobject_cast<QFontDialog*>(m);
        QVERIFY(f);
        for (const QString& family : QFontDatabase::families())
          if (family != drawn && !family.contains(QLatin1Char('['))) {
            other = family;
            break;
          }
        f->setCurrentFont(QFont(other, 16));
        f->accept();
      });
      d->FontButton()->click();
      QCOMPARE(FromCp936(c.FontFamily), other);
      QCOMPARE(c.FontPoints, 12);
      QCOMPARE(d->FontButton()->text(), QStringLiteral("%1 12").arg(other));
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(win.w.StatusPanel(2)->text(), QStringLiteral("  正在编辑数据！"));
  }

  // "汇总表导出到白桦软件" asks for the file, writes it and says so; the window stays.
  void exportButtonWritesItsFile() {
    QTemporaryDir dir;
    Window win(dir.path());
    const QString path = dir.filePath(QStringLiteral("totals.dat"));
    OpenDialog(win, [&path](PrintDialog* d) {
      testing::AnswerFile(path);
      testing::AnswerMessage(QStringLiteral("确定"));
      d->DataFileButton()->click();
      QVERIFY(std::filesystem::exists(path.toStdString()));
      QVERIFY(d->isVisible());
      d->CloseButton()->click();
    });
  }
};

TAKEOFF_UI_TEST(PrintDialogTest);
#include "print_dialog_test.moc"
