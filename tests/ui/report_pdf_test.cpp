// The report pages through Qt: the fonts' metrics laying out the reports of a small
// project, the pages written as a PDF on A4 and read back by poppler (pdfinfo,
// pdftotext): page count, each page's size and orientation, and the printed texts.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "data/data_module.h"
#include "engine/evaluator.h"
#include "platform/answer_queue_host.h"
#include "platform/temp_folder.h"
#include "qt/qt_text.h"
#include "qt/report_painter.h"
#include "report/layouts.h"
#include "report/prepare.h"
#include "results/sum_module.h"
#include "text/gbk.h"
#include "tree/project_tree.h"
#include "ui/print_reports.h"
#include "ui_test.h"
#include "workspace/workspace.h"

using namespace takeoff;
using namespace takeoff::qtui;

namespace {

using text::Gbk;

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool HavePoppler() {
  return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The size of each page in points, as pdfinfo prints it.
struct PageSize {
  double W = 0, H = 0;
};

std::vector<PageSize> PageSizes(const QString& pdf, int pages) {
  const QStringList args{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(pages), pdf};
  const QString info = Run(QStringLiteral("pdfinfo"), args);
  std::vector<PageSize> out;
  QRegularExpressionMatchIterator it =
      QRegularExpression(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)")).globalMatch(info);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
  }
  return out;
}

int PageCount(const QString& pdf) {
  const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PageText(const QString& pdf, int page) {
  const QString n = QString::number(page);
  return Run(QStringLiteral("pdftotext"),
             {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
}

// Whether `text` holds `expected` (UTF-8), any run of spaces in it matching any run of
// white space: the layout mode spaces the columns of a line by their positions.
bool Shows(const QString& text, const char* expected) {
  QString pattern;
  for (const QString& word : QString::fromUtf8(expected).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    pattern += (pattern.isEmpty() ? QString() : QStringLiteral("\\s+")) + QRegularExpression::escape(word);
  return QRegularExpression(pattern).match(text).hasMatch();
}

constexpr double kA4Short = 595.276, kA4Long = 841.89;  // points

// A project 测试工程: the floor 一层 (2 pieces) holding the column 框架柱 (3 pieces), the
// floor 二层; the items 1-2 柱 under both floors and 补5 砌墙 of quantity 0 under 二层;
// the variable 层高 and the door M1. Without Fill() the project has no rows at all.
struct Project {
  platform::TempFolder folder{"takeoff-pdf-"};
  platform::AnswerQueueHost host;
  engine::Evaluator ev{&host};
  workspace::Workspace ws{host, ev, folder.Path};

  Project() {
    ws.Startup();
    ws.State().Properties[0] = Gbk("测试工程");
    ws.Tree().ShowProjectName();
  }

  void Fill() {
    tree::ProjectTree& t = ws.Tree();
    t.Select(t.Root());
    host.AnswerAddNode(Gbk("一层"), 2);
    t.AppendChildNode();
    host.AnswerAddNode(Gbk("框架柱"), 3);
    t.AppendComponent();
    Record("1-2", Gbk("柱"), "m3", "1.5");
    t.Select(t.Root());
    host.AnswerAddNode(Gbk("二层"), 1);
    t.AppendChildNode();
    Record("1-2", Gbk("柱"), "m3", "3*2");
    Record(Gbk("补5"), Gbk("砌墙"), "m2", "0");

    data::Table& v = ws.Data().DataSetVal;
    v.Append();
    v.SetAsString(v.FieldNo("Name"), Gbk("层高"));
    v.SetAsString(v.FieldNo("BDS"), "3");
    v.Post();
    data::Table& w = ws.Data().DataWindows;
    w.Append();
    w.SetAsString(w.FieldNo("Name"), "M1");
    w.SetAsString(w.FieldNo("Type"), Gbk("矩形"));
    w.SetAsInteger(w.FieldNo("Num"), 2);
    for (auto [field, value] : {std::pair{"S", "2.1"}, {"L", "6"}, {"W1", "1"}, {"W2", "1.25"}, {"H", "2.1"}})
      w.SetAsString(w.FieldNo(field), value);
    w.Post();
  }

  // A record of the selected node, its code taken as typed (no quota library).
  void Record(const std::string& dm, const std::string& name, const std::string& dw, const std::string& bds) {
    data::TDataMd& md = ws.Data();
    data::Table& r = md.dataCDataset;
    r.Append();
    md.QuietFieldHooks = true;
    r.SetAsString(r.FieldNo("DM"), dm);
    md.QuietFieldHooks = false;
    r.SetAsString(r.FieldNo("Name"), name);
    r.SetAsString(r.FieldNo("DW"), dw);
    r.SetAsString(r.FieldNo("BDS"), bds);
    r.Post();
  }

  // The chosen reports of the whole project written as one PDF; the number of pages
  // prepared, -1 when the file was not written.
  int Write(const ui::PrintChoices& choices, const QString& pdf) {
    results::TSumModule sum(ws.Data());
    const QtReportMeasurer measurer;
    const std::vector<report::Document> docs = ui::PrepareReports(ws, sum, *ws.Tree().Root(), choices, measurer);
    if (!WriteReportPdf(docs, pdf)) return -1;
    int pages = 0;
    for (const report::Document& d : docs) pages += static_cast<int>(d.Pages.size());
    return pages;
  }
};

ui::PrintChoices Chosen(bool summary, bool detail, bool variables, int format, bool subtotals = true) {
  ui::PrintChoices c;
  c.Summary = summary;
  c.Detail = detail;
  c.Variables = variables;
  c.Format = format;
  c.Subtotals = subtotals;
  c.FontFamily = Gbk("宋体");
  return c;
}

// A page of the PDF: its orientation and the page line of its header ("" on the cover).
struct PageShape {
  bool Landscape;
  const char* PageLine;
};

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

  // Each layout from the print window's choices, and all three reports in one file:
  // every page's A4 orientation and page line, the titles, column titles, group and
  // subtotal lines and numbering; an empty project's reports keep their headers.
  void eachLayoutPrintsItsPagesOnA4WithItsTexts() {
    if (!HavePoppler()) QSKIP("poppler's pdfinfo and pdftotext are not installed");
    struct Case {
      const char* Name;
      bool Filled;  // the project, else an empty one
      ui::PrintChoices Choices;
      std::vector<PageShape> Pages;
      std::vector<const char*> Texts;   // somewhere in the document
      std::vector<const char*> Absent;
    };
    const Case cases[] = {
        {"summary", true,
         Chosen(true, false, false, 1),
         {{false, ""}, {false, "记录总数：2 第 2 页 / 总 2 页"}},
         {"工程量计算书", "工程名称：测试工程", "工 程 量 汇 总 表", "工程名称及结点路径：测试工程", "序号",
          "子 目 编 码", "子 目 名 称", "单 位", "工 程 量", "1 1-2 柱 m3", "2 补5 砌墙 m2"},
         {"※"}},
        {"grouped summary", true,
         Chosen(true, false, false, 2),
         {{false, ""}, {false, "第 2 页 / 总 2 页"}},
         {"工 程 量 汇 总 表", "子 目 编 码", "※ §1 ※ 一层", "1 1-2 柱 m3", "※ §2 ※ 二层", "2 1-2 柱 m3",
          "3 补5 砌墙 m2"},
         {}},
        {"detail by item", true,
         Chosen(false, true, false, 1),
         {{true, "记录总数：3 第 1 页 / 总 1 页"}},
         {"工 程 量 明 细 表", "序号", "所 处 节 点 部 位", "件 数", "计 算 表 达 式", "工 程 量",
          "1、〖1-2/柱〗 单位：m3", "1.1 一层→框架柱", "1.2 二层", "本 子 目 小 计 ∑(1.1┈1.2) 15.0000",
          "2、〖补5/砌墙〗 单位：m2", "2.1 二层", "∑(2.1┈2.1)", "第 1 条子目 〖1-2 / 柱〗"},
         {"工程量计算书"}},
        {"detail by child", true,
         Chosen(false, true, false, 2),
         {{true, "第 1 页 / 总 1 页"}},
         {"序 号", "※ §1 ※ 一层", "1.1 〖1-2/柱〗 单位：m3", "1.1.1 一层→框架柱", "∑(1.1.1┈1.1.1) 9.0000", "※ §2 ※ 二层",
          "2.1 〖1-2/柱〗 单位：m3", "2.1.1 二层", "2.2 〖补5/砌墙〗 单位：m2", "2.2.1 二层", "第 1 部分 一层"},
         {}},
        {"detail by child without subtotals", true,
         Chosen(false, true, false, 2, false),
         {{true, "第 1 页 / 总 1 页"}},
         {"※ §1 ※ 一层", "1.1.1 一层→框架柱", "2.2.1 二层"},
         {"本 子 目 小 计", "∑("}},
        {"detail by node", true,
         Chosen(false, true, false, 3),
         {{true, "第 1 页 / 总 1 页"}},
         {"序 号", "子 目 编 码", "子 目 名 称", "计 算 表 达 式", "单 位", "※ §1 ※ 一层→框架柱", "1.1 1-2 柱",
          "※ §2 ※ 二层", "2.1 1-2 柱", "2.2 补5 砌墙", "第 1 个结点 〖一层→框架柱〗"},
         {"本 子 目 小 计"}},
        {"variables", true,
         Chosen(false, false, true, 1),
         {{true, "记录总数：1 第 1 页 / 总 2 页"}, {false, "记录总数：1 第 2 页 / 总 2 页"}},
         {"设 置 变 量 明 细 表", "变量名称", "计 算 表 达 式", "变量值", "备 注 说 明", "1 层高 3",
          "门窗参数自动变量明细表", "门窗名称", "(XX_S)", "(XX_W2)", "1 M1 矩形"},
         {}},
        {"all three, each numbering its own pages", true,
         Chosen(true, true, true, 1),
         {{false, ""},
          {false, "第 2 页 / 总 2 页"},
          {true, "第 1 页 / 总 1 页"},
          {true, "第 1 页 / 总 2 页"},
          {false, "第 2 页 / 总 2 页"}},
         {"工 程 量 汇 总 表", "工 程 量 明 细 表", "设 置 变 量 明 细 表", "门窗参数自动变量明细表"},
         {}},
        // Without rows the summary and the detail keep their headers and titles; the
        // variables print nothing.
        {"an empty project by item", false,
         Chosen(true, true, true, 1),
         {{false, ""}, {false, "记录总数：0 第 2 页 / 总 2 页"}, {true, "记录总数：0 第 1 页 / 总 1 页"}},
         {"工程量计算书", "子 目 编 码", "工 程 量 明 细 表", "计 算 表 达 式"},
         {"本 子 目 小 计", "设 置 变 量", "门窗参数"}},
        {"an empty project by child", false,
         Chosen(true, true, true, 2),
         {{false, ""}, {false, "记录总数：0 第 2 页 / 总 2 页"}, {true, "记录总数：0 第 1 页 / 总 1 页"}},
         {"子 目 编 码", "序 号"},
         {"※", "本 子 目 小 计", "设 置 变 量"}},
        {"an empty project node by node", false,
         Chosen(true, true, true, 3),
         {{false, ""}, {false, "记录总数：0 第 2 页 / 总 2 页"}, {true, "记录总数：0 第 1 页 / 总 1 页"}},
         {"子 目 编 码", "单 位"},
         {"※", "设 置 变 量"}},
    };
    Project filled, empty;
    filled.Fill();
    QTemporaryDir dir;
    for (const Case& c : cases) {
      const QString pdf = dir.filePath(QString::fromUtf8(c.Name) + QStringLiteral(".pdf"));
      const int pages = (c.Filled ? filled : empty).Write(c.Choices, pdf);
      QVERIFY2(pages == static_cast<int>(c.Pages.size()), c.Name);
      QVERIFY2(PageCount(pdf) == pages, c.Name);
      const std::vector<PageSize> sizes = PageSizes(pdf, pages);
      QVERIFY2(sizes.size() == c.Pages.size(), c.Name);
      QString all;
      for (int i = 0; i < pages; ++i) {
        const PageShape& shape = c.Pages[static_cast<std::size_t>(i)];
        const QByteArray where = QByteArray(c.Name) + " page " + QByteArray::number(i + 1);
        const PageSize& s = sizes[static_cast<std::size_t>(i)];
        QVERIFY2(qAbs(s.W - (shape.Landscape ? kA4Long : kA4Short)) < 0.5 &&
                     qAbs(s.H - (shape.Landscape ? kA4Short : kA4Long)) < 0.5,
                 where + ": " + QByteArray::number(s.W) + " x " + QByteArray::number(s.H));
        const QString text = PageText(pdf, i + 1);
        if (*shape.PageLine) QVERIFY2(Shows(text, shape.PageLine), where + "\n" + text.toUtf8());
        else QVERIFY2(!text.contains(QStringLiteral("页 / 总")), where);
        all += text;
      }
      for (const char* expected : c.Texts)
        QVERIFY2(Shows(all, expected), QByteArray(c.Name) + ": " + expected + "\n" + all.toUtf8());
      for (const char* absent : c.Absent) QVERIFY2(!Shows(all, absent), QByteArray(c.Name) + ": " + absent);
    }
  }
};

TAKEOFF_UI_TEST(ReportPdfTest);
#include "report_pdf_test.moc"
