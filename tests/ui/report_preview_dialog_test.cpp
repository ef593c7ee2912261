// The report preview as a user meets it, on the offscreen platform: "预 览" in the
// print window shows the summary, then (after Esc) the detail in the same window,
// then closes; paging by key and box, zoom by the box, find with its hits, the
// outline of the detail taking the user to a group's page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "main_window_fixture.h"
#include "qt/print_dialog.h"
#include "qt/report_preview_dialog.h"
#include "text/gbk.h"

using namespace takeoff;
using namespace takeoff::qtui;
using testing::Window;

namespace {

// Each character typed as a key into `w`.
void TypeKeys(QWidget* w, const QString& text) {
  for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

}  // namespace

class ReportPreviewDialogTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  void previewsTheChosenReportsOneAfterTheOther() {
    QTemporaryDir dir;
    Window win(dir.path());
    win.AddFloorAndComponent();
    ui::MainController& c = win.c();
    // Two items, 90 records: the detail runs over pages.
    data::Table& t = win.records();
    c.Data().QuietFieldHooks = true;
    for (int i = 1; i <= 90; ++i) {
      t.Append();
      t.SetAsString(t.FieldNo("DM"), i % 2 ? "1-1" : "1-2");
      t.SetAsString(t.FieldNo("Name"), text::Gbk(i % 2 ? "墙" : "柱"));
      t.SetAsString(t.FieldNo("DW"), "m3");
      t.SetAsString(t.FieldNo("BDS"), std::to_string(i) + "*1.5");
      t.Post();
    }
    c.Data().QuietFieldHooks = false;
    c.Guarded([] {});

    bool printSeen = false, previewSeen = false;
    testing::OnModal([&](QWidget* m) {
      auto* print = qobject_cast<PrintDialog*>(m);
      QVERIFY(print);
      printSeen = true;
      print->Check(ui::PrintCheck::Detail)->click();
      testing::OnModal([&](QWidget* pm) {
        auto* d = qobject_cast<ReportPreviewDialog*>(pm);
        QVERIFY2(d, pm->metaObject()->className());
        previewSeen = true;
        QCOMPARE(d->objectName(), QStringLiteral("TfmReportPreview"));
        QCOMPARE(d->windowTitle(), QStringLiteral("打印预览 - 工程量汇总表"));
        QCOMPARE(d->PageBox()->maximum(), 2);
        QVERIFY(!d->OutlinePane()->isVisible());  // the summary has no groups
        // Paging: PgDn from the page, the box, and never past the last page.
        QTest::keyClick(d, Qt::Key_PageDown);
        QCOMPARE(c.Preview().Page(), 1);
        QTest::keyClick(d, Qt::Key_PageDown);
        QCOMPARE(c.Preview().Page(), 1);
        d->PageBox()->setValue(1);
        QCOMPARE(c.Preview().Page(), 0);
        // Zoom: 200 % doubles the page on screen; 整页 fits the page into the view.
        const double width = c.Preview().Doc().Pages[0].Width;
        d->ZoomBox()->setCurrentIndex(d->ZoomBox()->findData(200));
        emit d->ZoomBox()->activated(d->ZoomBox()->currentIndex());
        QCOMPARE(d->PageView()->width(), static_cast<int>(std::ceil(width * 2)));
        d->ZoomBox()->setCurrentIndex(d->ZoomBox()->findData(-2));
        emit d->ZoomBox()->activated(d->ZoomBox()->currentIndex());
        QVERIFY(d->PageView()->height() <= d->PageView()->parentWidget()->height());

        // Esc: the detail follows in the same window, with its outline.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(c.Preview().Open());
        QCOMPARE(d->windowTitle(), QStringLiteral("打印预览 - 工程量明细表"));
        QVERIFY(d->OutlinePane()->isVisibleTo(d));
        QVERIFY(d->OutlinePane()->topLevelItemCount() > 0);
        const int pages = c.Preview().PageCount();
        QVERIFY(pages > 1);
        // Find: Enter in the box finds, again moves to the next hit.
        d->FindBox()->setFocus();
        TypeKeys(d->FindBox(), QStringLiteral("90×1.5"));  // the formula as printed
        QTest::keyClick(d->FindBox(), Qt::Key_Return);
        QCOMPARE(d->HitsLabel()->text(), QStringLiteral("1 / 1 处"));
        QCOMPARE(c.Preview().Page(), pages - 1);
        d->FindBox()->clear();
        TypeKeys(d->FindBox(), QStringLiteral("没有"));
        QTest::keyClick(d->FindBox(), Qt::Key_Return);
        QCOMPARE(d->HitsLabel()->text(), QStringLiteral("未找到"));
        // The outline's first group is on page 1.
        QTreeWidgetItem* first = d->OutlinePane()->topLevelItem(0);
        QCOMPARE(first->text(1), QStringLiteral("1"));
        emit d->OutlinePane()->itemClicked(first, 0);
        QCOMPARE(c.Preview().Page(), 0);
        QCOMPARE(d->PageBox()->value(), 1);
        QTest::keyClick(d, Qt::Key_Escape);
      });
      print->PreviewButton()->click();
      QVERIFY(previewSeen);
      QVERIFY(!c.Preview().Open());
      QVERIFY(c.PrintWin().Open());
      print->CloseButton()->click();
    });
    win.FocusGrid();
    QTest::keyClick(&win.w, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(printSeen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
  }
};

TAKEOFF_UI_TEST(ReportPreviewDialogTest);
#include "report_preview_dialog_test.moc"
