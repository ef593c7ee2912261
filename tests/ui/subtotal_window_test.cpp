// The subtotal preview TfmPrvNow as a user meets it, on the offscreen platform: F2
// over a component opens the window beside the main window (not modal, fixed size)
// with the totals of the node; it is kept when closed or minimised and comes back
// with the totals of that moment, while editing records leaves it as it was.
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "main_window_fixture.h"
#include "qt/subtotal_window.h"
#include "text/gbk.h"

using namespace takeoff;
using namespace takeoff::qtui;
using testing::Window;

namespace {

// Records of the current node: code, name, unit, formula (UTF-8); the window told.
void AddRecords(Window& win, std::initializer_list<std::array<const char*, 4>> recs) {
  data::TDataMd& md = win.c().Data();
  data::Table& t = win.records();
  md.QuietFieldHooks = true;
  for (const auto& r : recs) {
    t.Append();
    for (int i = 0; i < 4; ++i) t.SetAsString(t.FieldNo(std::array{"DM", "Name", "DW", "BDS"}[i]), text::Gbk(r[i]));
    t.Post();
  }
  md.QuietFieldHooks = false;
  t.First();
  win.c().Guarded([] {});
}

// The grid's rows, cells joined by "|".
QStringList Rows(QTableView* grid) {
  QStringList rows;
  const QAbstractItemModel* m = grid->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

}  // namespace

class SubtotalWindowTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  void f2ShowsTheNodesTotalsInAKeptWindow() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    AddRecords(win, {{{"1-1", "挖土方", "m3", "3"}},
                     {{"1-2", "回填土", "m3", "1"}},
                     {{"1-1", "挖土方", "m3", "4.5"}}});
    win.FocusGrid();
    QTest::keyClick(win.grid(), Qt::Key_F2);
    SubtotalWindow* sub = nullptr;
    QTRY_VERIFY((sub = qobject_cast<SubtotalWindow*>(win.w.ToolWindow(ui::ToolWindow::Subtotal))) &&
                sub->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(sub));
    QCOMPARE(sub->objectName(), QStringLiteral("TfmPrvNow"));
    QCOMPARE(sub->windowTitle(), QStringLiteral("当前页小计预览"));
    QVERIFY(!sub->isModal());
    QVERIFY(sub->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(sub->minimumSize(), sub->maximumSize());

    QTableView* grid = sub->Grid();
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->font().pixelSize(), 14);
    QCOMPARE(grid->palette().color(QPalette::Base), QColor(255, 255, 225));
    const QStringList titles{QStringLiteral("编  码"), QStringLiteral("单 位"),
                             QStringLiteral("项     目     名    称"), QStringLiteral("工程量")};
    const int widths[] = {66, 47, 292};
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
      QCOMPARE(grid->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
      if (c < 3) QCOMPARE(grid->columnWidth(c), widths[c]);
    }
    // The quantity column shows its four places in full.
    QVERIFY(grid->columnWidth(3) >= grid->fontMetrics().horizontalAdvance(QStringLiteral("1234567.0000")));
    QCOMPARE(Rows(grid), (QStringList{QStringLiteral("1-1|m3|挖土方|7.5000"), QStringLiteral("1-2|m3|回填土|1.0000")}));

    // Editing a record afterwards leaves the window as it was.
    win.w.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &win.w);
    win.FocusGrid();
    win.ClickCell(2, ui::kColumnFormula);
    QTest::keyClicks(win.grid(), QStringLiteral("6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(win.Field(2, "BDS"), std::string("6"));
    QCOMPARE(Rows(grid), (QStringList{QStringLiteral("1-1|m3|挖土方|7.5000"), QStringLiteral("1-2|m3|回填土|1.0000")}));

    // Closed, then F2 while a formula is being typed into the grid's editor: the
    // editor hands its text over, and the same window comes with the totals of now.
    sub->close();
    QVERIFY(!sub->isVisible());
    win.ClickCell(1, ui::kColumnFormula);
    QTest::keyClicks(win.grid(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTRY_VERIFY(sub->isVisible());
    QCOMPARE(win.w.ToolWindow(ui::ToolWindow::Subtotal), sub);
    QCOMPARE(win.Field(1, "BDS"), std::string("2"));
    QCOMPARE(Rows(grid), (QStringList{QStringLiteral("1-1|m3|挖土方|6.5000"), QStringLiteral("1-2|m3|回填土|6.0000")}));

    // Minimised, then the command again: shown in its normal state.
    sub->setWindowState(Qt::WindowMinimized);
    win.w.Action("Action_Prv")->trigger();
    QTRY_VERIFY(!(sub->windowState() & Qt::WindowMinimized));
    QCOMPARE(win.w.ToolWindow(ui::ToolWindow::Subtotal), sub);
  }
};

TAKEOFF_UI_TEST(SubtotalWindowTest);
#include "subtotal_window_test.moc"
