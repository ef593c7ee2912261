// The report preview through the main window's controller: the print window's
// reports shown one after the other, paging and zoom kept in range, find on character
// boundaries, page setup laid out again, and the exports written to their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <cstdlib>
#include <ctime>
#include <string>

#include "data/data_module.h"
#include "data/table.h"
#include "engine/evaluator.h"
#include "report/export.h"
#include "support/data_fixture.h"
#include "support/files.h"
#include "results/sum_module.h"
#include "support/scripted_host.h"
#include "text/gbk.h"
#include "ui/main_controller.h"
#include "ui/print_reports.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;
using text::Gbk;

// A floor 一层 with `rows` records of two items (癆 is B0 41, its second byte an "A"), the print window open on the root.
class ReportPreviewTest : public ::testing::Test {
protected:
  void Build(int rows) {
    c = std::make_unique<ui::MainController>(host, ev, folder.Path);
    c->Startup();
    c->FirstShown(std::nullopt);
    host.AnswerAddNode(Gbk("一层"));
    c->Run("ActionApendCdNode");
    data::Table& t = c->Data().dataCDataset;
    c->Data().QuietFieldHooks = true;
    for (int i = 0; i < rows; ++i) {
      t.Append();
      t.SetAsString(t.FieldNo("DM"), i % 2 ? "1-2" : "1-1");
      t.SetAsString(t.FieldNo("Name"), Gbk(i % 2 ? "柱" : "墙癆"));
      t.SetAsString(t.FieldNo("DW"), "m3");
      t.SetAsString(t.FieldNo("BDS"), std::to_string(i + 1));
      t.Post();
    }
    c->Data().QuietFieldHooks = false;
    c->Guarded([] {});
    c->Run("ActionPrint");
    ASSERT_TRUE(c->PrintWin().Open());
    c->PrintWin().SetWholeProject(true);
  }

  ScriptedHost host;
  engine::Evaluator ev{&host};
  TempFolder folder{"takeoff-preview-"};
  std::unique_ptr<ui::MainController> c;
};

TEST_F(ReportPreviewTest, ShowsTheChosenReportsOneAfterTheOther) {
  Build(3);
  ui::PrintWindow& w = c->PrintWin();
  w.SetChecked(ui::PrintCheck::Detail, true);
  w.SetChecked(ui::PrintCheck::Variables, true);
  w.Preview();
  ui::ReportPreview& p = c->Preview();
  // No variables and no openings: the variables report has no page and is not shown.
  const std::string titles[] = {"工程量汇总表", "工程量明细表"};
  for (const std::string& title : titles) {
    ASSERT_TRUE(p.Open()) << title;
    EXPECT_EQ(text::Cp936ToUtf8(p.Title()), title);
    EXPECT_GT(p.PageCount(), 0);
    p.Close();
  }
  EXPECT_FALSE(p.Open());
  EXPECT_TRUE(w.Open());  // the print window stays
  // Nothing chosen: nothing to preview.
  w.SetChecked(ui::PrintCheck::Summary, false);
  w.SetChecked(ui::PrintCheck::Detail, false);
  w.SetChecked(ui::PrintCheck::Variables, false);
  w.Preview();
  EXPECT_FALSE(p.Open());
}

TEST_F(ReportPreviewTest, KeepsPageAndZoomInRange) {
  Build(120);
  c->PrintWin().SetChecked(ui::PrintCheck::Summary, false);
  c->PrintWin().SetChecked(ui::PrintCheck::Detail, true);
  c->PrintWin().Preview();
  ui::ReportPreview& p = c->Preview();
  ASSERT_GT(p.PageCount(), 2);
  struct Step {
    const char* What;
    std::function<void()> Do;
    int Page;
  };
  const int last = p.PageCount() - 1;
  for (const Step& s : {Step{"previous at the first", [&] { p.Previous(); }, 0},
                        Step{"next", [&] { p.Next(); }, 1}, Step{"last", [&] { p.Last(); }, last},
                        Step{"next at the last", [&] { p.Next(); }, last}, Step{"page -5", [&] { p.GoTo(-5); }, 0},
                        Step{"page 10000", [&] { p.GoTo(10000); }, last}}) {
    s.Do();
    EXPECT_EQ(p.Page(), s.Page) << s.What;
  }
  struct Zoom {
    int Set, Want;
  };
  for (const Zoom& z : {Zoom{10, 25}, Zoom{100, 100}, Zoom{401, 400}}) {
    p.SetZoomPercent(z.Set);
    EXPECT_EQ(p.ZoomPercent(), z.Want) << z.Set;
    EXPECT_EQ(p.Zoom(), ui::ZoomMode::Percent);
  }
  p.ZoomIn(400);
  EXPECT_EQ(p.ZoomPercent(), 400);
  p.ZoomOut(110);  // from a fitted scale between the steps
  EXPECT_EQ(p.ZoomPercent(), 100);
  p.ZoomOut(25);
  EXPECT_EQ(p.ZoomPercent(), 25);
}

TEST_F(ReportPreviewTest, FindsWholeCharactersAndMovesThroughTheHits) {
  Build(120);
  c->PrintWin().SetChecked(ui::PrintCheck::Summary, false);
  c->PrintWin().SetChecked(ui::PrintCheck::Detail, true);
  c->PrintWin().Preview();
  ui::ReportPreview& p = c->Preview();
  // Latin letters in either case (the unit m3); the first hit at or after the
  // current page is the current one.
  p.Find("M3");
  ASSERT_FALSE(p.Hits().empty());
  EXPECT_EQ(p.CurrentHit(), 0);
  p.Last();
  p.Find("120");
  ASSERT_GE(p.CurrentHit(), 0);
  EXPECT_EQ(p.Hits()[static_cast<std::size_t>(p.CurrentHit())].Page, p.PageCount() - 1);
  EXPECT_EQ(p.Page(), p.PageCount() - 1);
  // Never inside a double-byte character: no "a" in 癆.
  p.Find("a");
  EXPECT_TRUE(p.Hits().empty());
  EXPECT_EQ(p.CurrentHit(), -1);
  p.First();
  p.Find(Gbk("柱"));
  const int hits = static_cast<int>(p.Hits().size());
  ASSERT_GT(hits, 1);
  ASSERT_EQ(p.CurrentHit(), 0);
  for (int i = 0; i < hits; ++i) p.FindNext();
  EXPECT_EQ(p.CurrentHit(), 0);  // round the end to the first
  p.FindPrevious();
  EXPECT_EQ(p.CurrentHit(), hits - 1);
  EXPECT_EQ(p.Page(), p.Hits().back().Page);
}

TEST_F(ReportPreviewTest, PageSetupLaysTheReportOutAgain) {
  Build(120);
  c->PrintWin().SetChecked(ui::PrintCheck::Summary, false);
  c->PrintWin().SetChecked(ui::PrintCheck::Detail, true);
  c->PrintWin().Preview();
  ui::ReportPreview& p = c->Preview();
  const int a4 = p.PageCount();
  EXPECT_DOUBLE_EQ(p.TableMargins().Left, 13);
  report::PageSetup setup;
  setup.Paper = *report::FindPaperSize("A3");
  setup.TableMargins = report::Margins{5, 5, 5, 5};
  p.Last();
  p.ApplySetup(setup);
  EXPECT_LT(p.PageCount(), a4);
  EXPECT_EQ(p.Page(), p.PageCount() - 1);  // kept within the new count
  const report::Page& page = p.Doc().Pages.front();
  EXPECT_GT(page.Width, page.Height);  // still landscape
  EXPECT_NEAR(page.Width, 420 * 96 / 25.4, 0.5);
  EXPECT_DOUBLE_EQ(p.TableMargins().Left, 5);
}

TEST_F(ReportPreviewTest, WritesTheExportsThroughTheSaveDialog) {
  Build(3);
  c->PrintWin().Preview();
  ui::ReportPreview& p = c->Preview();
  const fs::path txt = folder.Path / "r.txt", html = folder.Path / "r", bad = folder.Path / "no" / "r.txt";
  host.AnswerFileDialog(txt.string());
  p.ExportText();
  EXPECT_EQ(ReadAll(txt), report::ExportText(p.Doc()));
  host.AnswerFileDialog(html.string());
  p.ExportHtml();  // the extension added
  EXPECT_NE(ReadAll(folder.Path / "r.html").find("<html"), std::string::npos);
  host.Messages.clear();
  host.AnswerFileDialog(bad.string());
  p.ExportText();
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_FALSE(fs::exists(folder.Path / "no"));
  // Printing without a printer of the program's own: the headless device counts.
  p.Print();
  EXPECT_EQ(dynamic_cast<ui::HeadlessReportDevice&>(c->Reports()).PrintedPages, p.PageCount());
}

// The cover's edit date is the short date of the system's locale: the C locale's
// month/day/year here; none for a project never saved.
TEST_F(ReportPreviewTest, TheEditDateIsTheLocalesShortDate) {
  Build(1);
  ::setenv("LC_ALL", "C", 1);
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 1;
  tm.tm_mday = 28;
  tm.tm_hour = 12;
  c->Work().State().LastModified = std::mktime(&tm);
  const ui::PrintChoices choices;
  EXPECT_EQ(ui::ReportVariables(c->Work(), c->Summary().Header, choices).at("bzrq"), "02/28/24");
  c->Work().State().LastModified = 0;
  EXPECT_EQ(ui::ReportVariables(c->Work(), c->Summary().Header, choices).at("bzrq"), "");
  ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace takeoff::testing
