#include "cli/session_print.h"

#include "cli/cli_json.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"
#include "ui/print_window.h"

namespace takeoff::cli {
namespace {

struct CheckName {
  const char* Name;
  ui::PrintCheck Check;
};
constexpr CheckName kChecks[] = {
    {"summary", ui::PrintCheck::Summary},     {"detail", ui::PrintCheck::Detail},
    {"variables", ui::PrintCheck::Variables}, {"subtotals", ui::PrintCheck::Subtotals},
    {"math-signs", ui::PrintCheck::MathSigns}, {"expand-values", ui::PrintCheck::ExpandValues},
};

}  // namespace

bool PrintSession::Do(const ScriptLine& line) {
  line_ = &line;
  if (line.Args.front().Text != "printwin") return false;
  if (Args().size() < 2) Fail("printwin open|close|check|format|spacing|font|whole|node ...");
  const std::string& op = Args()[1].Text;
  ui::PrintWindow& w = c_.PrintWin();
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
    Arity(3, 3);
    const std::string& name = Args()[2].Text;
    const std::string& on = Args()[3].Text;
    if (on != "on" && on != "off") Fail("printwin check NAME on|off");
    const CheckName* found = nullptr;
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
  } else if (op == "whole") {
    Arity(1, 1);
    w.SetWholeProject(true);
  } else if (op == "node") {
    Arity(1, 2);
    tree::TreeItem* item = c_.FindPath(Args().size() > 2 ? Gbk(2) : std::string());
    if (!item) Fail("no node " + (Args().size() > 2 ? Args()[2].Text : std::string()));
    w.SelectNode(item);
  } else {
    Fail("unknown print window action " + op);
  }
  return true;
}

bool PrintSession::Print(const ScriptLine& line) {
  line_ = &line;
  if (Args().size() < 2 || Args()[1].Text != "printwin") return false;
  const ui::PrintWindow& w = c_.PrintWin();
  const ui::PrintChoices& ch = w.Choices();
  Json checks = Json::object();
  for (const CheckName& c : kChecks)
    checks[c.Name] = Json{{"checked", w.Checked(c.Check)}, {"enabled", w.CheckEnabled(c.Check)}};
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
