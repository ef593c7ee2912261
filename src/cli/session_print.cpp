/*
 * Turns script lines aimed at the print window and the report preview into calls on the
 * controller's PrintWindow and ReportPreview, and prints their state as JSON. Do dispatches on the
 * verb: "printwin" actions go through a chain of checks on the second argument, and "preview"
 * actions go to DoPreview. Print does the same for "print printwin", and it hands "print preview"
 * and "print page N" to PrintPreview. Each entry point stores the line in line_ first, since Args,
 * Arity, Number and Gbk read the arguments from it. Script page and outline numbers start at 1 and
 * are shifted to the windows' 0-based numbers and back.
 */
#include "cli/session_print.h"

#include "cli/cli_json.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"
#include "ui/print_window.h"
#include "ui/report_device.h"
#include "ui/report_preview.h"

namespace takeoff::cli {
namespace {

// Pairs a check-box name used in scripts with the print window's check it stands for.
struct CheckName {
  const char* Name;
  ui::PrintCheck Check;
};
// Do and Print both use this table, so the names accepted by "printwin check" are exactly the keys
// printed under "checks". For example, "printwin check detail on" finds the Detail entry and ticks
// it.
constexpr CheckName kChecks[] = {
    {"summary", ui::PrintCheck::Summary},     {"detail", ui::PrintCheck::Detail},
    {"variables", ui::PrintCheck::Variables}, {"subtotals", ui::PrintCheck::Subtotals},
    {"math-signs", ui::PrintCheck::MathSigns}, {"expand-values", ui::PrintCheck::ExpandValues},
};

}  // namespace

bool PrintSession::Do(const ScriptLine& line) {
  // Stored before any argument helper runs, because Args, Arity, Number and Gbk all read this
  // line.
  line_ = &line;
  if (line.Args.front().Text == "preview") return DoPreview();
  if (line.Args.front().Text != "printwin") return false;
  if (Args().size() < 2) Fail("printwin open|close|check|format|spacing|font|whole|node ...");
  const std::string& op = Args()[1].Text;
  ui::PrintWindow& w = c_.PrintWin();
  // Opening is the only action handled before the open-window check below, so it is the one action
  // that works on a closed window.
  if (op == "open") {
    Arity(1, 1);
    c_.Guarded([&] { w.OpenWindow(); });
    return true;
  }
  if (!w.Open()) Fail("the print window is not open");
  if (op == "close") {
    Arity(1, 1);
    w.Close();
  } else if (op == "check") {
    // Arity counts the arguments after the verb: "printwin check NAME on" has three.
    Arity(3, 3);
    const std::string& name = Args()[2].Text;
    const std::string& on = Args()[3].Text;
    if (on != "on" && on != "off") Fail("printwin check NAME on|off");
    const CheckName* found = nullptr;
    // The loop does not stop at a match; since the names differ, at most one entry matches.
    for (const CheckName& c : kChecks)
      if (name == c.Name) found = &c;
    if (!found) Fail("no check box " + name);
    w.SetChecked(found->Check, on == "on");
  } else if (op == "format") {
    Arity(2, 2);
    w.SetFormat(static_cast<int>(Number(2)));
  } else if (op == "spacing") {
    Arity(2, 2);
    w.SetSpacing(static_cast<int>(Number(2)));
  } else if (op == "font") {
    Arity(3, 3);
    w.SetFont(Gbk(2), static_cast<int>(Number(3)));
  } else if (op == "export-xlsx" || op == "export-dat") {
    Arity(1, 1);
    if (op == "export-xlsx") w.ExportWorkbook();
    else w.ExportDataFile();
  } else if (op == "preview") {
    Arity(1, 1);
    w.Preview();
  } else if (op == "print") {
    Arity(1, 1);
    w.Print();
  } else if (op == "whole") {
    Arity(1, 1);
    w.SetWholeProject(true);
  } else if (op == "node") {
    // The path is optional: with only "printwin node", an empty path is passed to FindPath. A
    // failed lookup reports the path as typed, not its converted form.
    Arity(1, 2);
    tree::TreeItem* item = c_.FindPath(Args().size() > 2 ? Gbk(2) : std::string());
    if (!item) Fail("no node " + (Args().size() > 2 ? Args()[2].Text : std::string()));
    w.SelectNode(item);
  } else {
    Fail("unknown print window action " + op);
  }
  return true;
}

bool PrintSession::DoPreview() {
  if (Args().size() < 2) Fail("preview first|prev|next|last|page|zoom|find|find-next|find-prev|outline|setup|print|export-...|close");
  const std::string& op = Args()[1].Text;
  ui::ReportPreview& p = c_.Preview();
  // Every preview action, close included, needs an open preview.
  if (!p.Open()) Fail("the preview is not open");
  if (op == "first" || op == "prev" || op == "next" || op == "last") {
    Arity(1, 1);
    if (op == "first") p.First();
    else if (op == "prev") p.Previous();
    else if (op == "next") p.Next();
    else p.Last();
  } else if (op == "page") {
    Arity(2, 2);
    // Scripts count pages from 1 and the preview from 0, so "preview page 3" calls GoTo(2).
    p.GoTo(static_cast<int>(Number(2)) - 1);
  } else if (op == "zoom") {
    Arity(2, 2);
    const std::string& z = Args()[2].Text;
    // "in" and "out" hand the current percentage to ZoomIn and ZoomOut. Any other word than the
    // four is read as a number and set as the percentage, so "zoom 150" sets 150.
    if (z == "fit-width") p.SetZoomMode(ui::ZoomMode::FitWidth);
    else if (z == "fit-page") p.SetZoomMode(ui::ZoomMode::FitPage);
    else if (z == "in") p.ZoomIn(p.ZoomPercent());
    else if (z == "out") p.ZoomOut(p.ZoomPercent());
    else p.SetZoomPercent(static_cast<int>(Number(2)));
  } else if (op == "find") {
    Arity(2, 2);
    p.Find(Gbk(2));
  } else if (op == "find-next" || op == "find-prev") {
    Arity(1, 1);
    if (op == "find-next") p.FindNext();
    else p.FindPrevious();
  } else if (op == "outline") {
    Arity(2, 2);
    // Outline entries are numbered from 1 in scripts, like pages, and shifted to 0-based here.
    p.GoToOutline(static_cast<int>(Number(2)) - 1);
  } else if (op == "setup") {
    // setup PAPER [LEFT RIGHT TOP BOTTOM] (millimetres)
    if (Args().size() != 3 && Args().size() != 7) Fail("preview setup PAPER [LEFT RIGHT TOP BOTTOM]");
    // With three arguments only the paper is set, and the margins keep the values of a fresh
    // PageSetup. With seven, "preview setup PAPER 20 15 25 25" gives left 20, right 15, top 25 and
    // bottom 25, the order printed under "margins".
    report::PageSetup setup;
    const report::PaperSize* paper = report::FindPaperSize(Args()[2].Text);
    if (!paper) Fail("no paper " + Args()[2].Text);
    setup.Paper = *paper;
    if (Args().size() == 7)
      setup.TableMargins = report::Margins{static_cast<double>(Number(3)), static_cast<double>(Number(4)),
                                           static_cast<double>(Number(5)), static_cast<double>(Number(6))};
    p.ApplySetup(setup);
  } else if (op == "print") {
    Arity(1, 1);
    p.Print();
  } else if (op == "export-pdf" || op == "export-html" || op == "export-text" || op == "export-xlsx") {
    Arity(1, 1);
    if (op == "export-pdf") p.ExportPdf();
    else if (op == "export-html") p.ExportHtml();
    else if (op == "export-text") p.ExportText();
    else p.ExportWorkbook();
  } else if (op == "close") {
    Arity(1, 1);
    p.Close();
  } else {
    Fail("unknown preview action " + op);
  }
  return true;
}

bool PrintSession::PrintPreview() {
  const ui::ReportPreview& p = c_.Preview();
  // Only "print page N" with exactly one number takes this branch; "print page" with any other
  // count prints the preview state below.
  if (Args().size() == 3 && Args()[1].Text == "page") {
    // print page N: the text of page N, line by line
    const std::string text = p.PageText(static_cast<int>(Number(2)) - 1);
    Json lines = Json::array();
    // Splits on CRLF. For "ab\r\ncd", the first find returns 2, giving "ab", and at moves to 4;
    // the second find returns npos, so substr takes "cd" and at jumps to the end. A trailing CRLF
    // adds no empty line, and empty text gives an empty array.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(Utf8(text.substr(at, end - at)));
      at = end == std::string::npos ? text.size() : end + 2;
    }
    PrintJson(Json{{"page", Number(2)}, {"lines", lines}});
    return true;
  }
  // Any zoom mode other than the two fitting ones is shown as "percent".
  const char* zoom = p.Zoom() == ui::ZoomMode::FitWidth ? "fit-width" : p.Zoom() == ui::ZoomMode::FitPage ? "fit-page" : "percent";
  Json outline = Json::array();
  for (const report::OutlineEntry& e : p.Outline())
    outline.push_back(Json{{"text", Utf8(e.Text)}, {"level", e.Level}, {"page", e.Page + 1}});
  Json hits = Json::array();
  // Each hit adds its 1-based page, so a page with several hits appears once per hit.
  for (const ui::FindHit& h : p.Hits()) hits.push_back(h.Page + 1);
  const report::Margins m = p.TableMargins();
  // The current page is printed as 0 when there are no pages and as its 1-based number otherwise;
  // the current hit is printed as CurrentHit()+1.
  Json out{{"open", p.Open()},
           {"caption", Utf8(p.WindowCaption())},
           {"pages", p.PageCount()},
           {"page", p.PageCount() ? p.Page() + 1 : 0},
           {"zoom", zoom},
           {"percent", p.ZoomPercent()},
           {"find", Utf8(p.FindText())},
           {"hitPages", hits},
           {"hit", p.CurrentHit() + 1},
           {"outline", outline},
           {"paper", p.Setup().Paper.Name},
           {"margins", Json::array({m.Left, m.Right, m.Top, m.Bottom})}};
  // The printed-page count exists only on the headless report device, so the key appears only when
  // the controller's device is one.
  if (const auto* headless = dynamic_cast<const ui::HeadlessReportDevice*>(&c_.Reports()))
    out["printedPages"] = headless->PrintedPages;
  PrintJson(Json{{"preview", out}});
  return true;
}

bool PrintSession::Print(const ScriptLine& line) {
  line_ = &line;
  // Preview and page requests are checked before printwin. A false return lets other sessions try
  // the line.
  if (Args().size() >= 2 && (Args()[1].Text == "preview" || Args()[1].Text == "page")) return PrintPreview();
  if (Args().size() < 2 || Args()[1].Text != "printwin") return false;
  const ui::PrintWindow& w = c_.PrintWin();
  const ui::PrintChoices& ch = w.Choices();
  Json checks = Json::object();
  // Each check is printed with both its ticked and its enabled state.
  for (const CheckName& c : kChecks)
    checks[c.Name] = Json{{"checked", w.Checked(c.Check)}, {"enabled", w.CheckEnabled(c.Check)}};
  // A window without a summed node prints an empty string for the node.
  const tree::TreeItem* node = w.SummedNode();
  PrintJson(Json{{"printwin",
                  Json{{"open", w.Open()},
                       {"range", Utf8(ui::PrintWindow::RangeCaption(w.WholeProject()))},
                       {"node", node ? Utf8(ui::MainController::PathOf(*node)) : std::string()},
                       {"checks", checks},
                       {"format", ch.Format},
                       {"formatCaption", Utf8(ui::PrintWindow::FormatCaption(ch.Format))},
                       {"groupByChild", c_.Summary().GroupByChild},
                       {"spacing", ch.Spacing},
                       {"font", Utf8(ch.FontFamily)},
                       {"points", ch.FontPoints}}}});
  return true;
}

}  // namespace takeoff::cli
