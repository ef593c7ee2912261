// The report pages through Qt: the fonts' metrics laying out the detail report, the
// pages written as a PDF on A4 and read back by poppler (pdfinfo, pdftotext).
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "qt/report_painter.h"
#include "qt/qt_text.h"
#include "report/layouts.h"
#include "report/prepare.h"
#include "text/gbk.h"
#include "ui_test.h"

using namespace takeoff;
using namespace takeoff::qtui;

namespace {

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class ReportPdfTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  void detailPagesAreLandscapeA4WithTheirTexts() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
      QSKIP("poppler's pdfinfo is not installed");
    report::RowSet rows({"DM", "Name", "DW", "Val", "Pth", "Num", "BDS", "Child", "MemStr"});
    for (int i = 0; i < 60; ++i)
      rows.Add({report::TextCell(i < 30 ? "1-2" : "1-10"), report::TextCell(text::Gbk("砖墙")),
                report::TextCell("m3"), report::NumberCell(i == 5 ? 0 : 15000, 4),
                report::TextCell(text::Gbk("一层→墙体")), report::NumberCell(10000, 0), report::TextCell("1.5"),
                report::TextCell(text::Gbk("一层")), report::TextCell("")});
    report::Variables vars{{"Prgname", text::Gbk("测试工程")}, {"RecCont", "60"}, {"BootInfo", "takeoff"}};
    const QtReportMeasurer measurer;
    const report::Document doc = report::Prepare(report::DetailByItemReport(report::ReportOptions{}),
                                                 {{report::kDetailSource, &rows}}, vars, measurer);
    QVERIFY(doc.Pages.size() >= 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("detail.pdf"));
    QVERIFY(WriteReportPdf({doc}, pdf));
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QCOMPARE(pages.captured(1).toULongLong(), static_cast<qulonglong>(doc.Pages.size()));
    QVERIFY2(QRegularExpression(QStringLiteral("Page size:\\s+841\\.\\d+ x 595\\.\\d+|Page size:\\s+842 x 595")).match(info).hasMatch(),
             qPrintable(info));  // A4 landscape, in points
    const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected : {"工 程 量 明 细 表", "1、〖1-2/砖墙〗", "本 子 目 小 计", "第 1 页 / 总"})
      QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

    // A target that cannot be written: false, nothing left.
    QVERIFY(!WriteReportPdf({doc}, dir.filePath(QStringLiteral("missing/x.pdf"))));
  }
};

TAKEOFF_UI_TEST(ReportPdfTest);
#include "report_pdf_test.moc"
