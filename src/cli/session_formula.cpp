/*
 * Runs the script's formula actions on the controller's template panel and group tabs, and prints
 * what the panel shows as one JSON object. Do and Print each store the line in line_ first and
 * return false for a line that is not theirs, so the command session can offer it to them in turn.
 * Numbers in the script are 1-based; they are turned into 0-based indexes before they reach the
 * panel or the controller, and Print turns them back.
 */
#include "cli/session_formula.h"

#include "cli/cli_json.h"
#include "data/table.h"
#include "ui/template_panel.h"
#include "ui/main_controller.h"
#include "workspace/workspace.h"

namespace takeoff::cli {

bool FormulaSession::Do(const ScriptLine& line) {
  line_ = &line;
  if (line.Args.front().Text != "formula") return false;
  if (Args().size() < 2) Fail("formula tab N|tick N|untick N|item N|param N VALUE|generate|clear|thumbnails|pick N|hide");
  const std::string& op = Args()[1].Text;
  ui::TemplatePanel& p = c_.Templates();
  if (op == "generate" || op == "clear" || op == "thumbnails" || op == "hide") {
    Arity(1, 1);
    if (op == "generate") p.Generate();
    else if (op == "clear") p.ClearData();
    else if (op == "thumbnails") p.ShowThumbnails();
    else p.HideThumbnails();
    return true;
  }
  Arity(2, 3);
  if (op == "tab") {
    Arity(2, 2);
    const std::int64_t n = Number(2);
    if (n < 1 || n > static_cast<std::int64_t>(c_.GroupTabs().size())) Fail("no tab " + Args()[2].Text);
    c_.SelectGroupTab(static_cast<int>(n) - 1);
    return true;
  }
  const std::int64_t n = Number(2);
  if (op == "pick") {
    Arity(2, 2);
    if (!p.ThumbnailsShown()) p.ShowThumbnails();
    p.PickThumbnail(static_cast<int>(n) - 1);
    return true;
  }
  if (op == "param") {
    Arity(3, 3);
    if (n < 1 || n > static_cast<std::int64_t>(p.Grid().Keys.size())) Fail("no parameter column " + Args()[2].Text);
    p.TypeParameter(static_cast<int>(n) - 1, Gbk(3));
    return true;
  }
  Arity(2, 2);
  if (n < 1 || n > static_cast<std::int64_t>(p.SubItems().size())) Fail("no sub-item " + Args()[2].Text);
  if (op == "tick" || op == "untick") p.Tick(static_cast<int>(n) - 1, op == "tick");
  else if (op == "item") p.SelectSubItem(static_cast<int>(n) - 1);
  else Fail("unknown formula action " + op);
  return true;
}

bool FormulaSession::Print(const ScriptLine& line) {
  line_ = &line;
  if (Args().size() < 2 || Args()[1].Text != "formulas") return false;
  Arity(1, 1);
  Json tabs = Json::array();
  for (const std::string& g : c_.GroupTabs()) tabs.push_back(Utf8(g));
  Json templates = Json::array();
  data::Table& library = c_.CurrentLibrary();
  if (c_.GroupTab() >= 0 && library.Active()) {
    const int name = library.FieldIndex("picName");
    for (int r = 1; name >= 0 && r <= library.RecordCount(); ++r)
      templates.push_back(Utf8(std::string(data::CellText(library.ValueAt(r, name)))));
  }
  const ui::TemplatePanel& p = c_.Templates();
  Json items = Json::array(), ticked = Json::array(), keys = Json::array(), values = Json::array();
  for (std::size_t i = 0; i < p.SubItems().size(); ++i) {
    items.push_back(Utf8(p.SubItems()[i]));
    if (p.Ticks()[i]) ticked.push_back(i + 1);
  }
  for (const std::string& k : p.Grid().Keys) keys.push_back(Utf8(k));
  for (const std::string& v : p.Grid().Values) values.push_back(Utf8(v));
  const int name = library.Active() ? library.FieldIndex("picName") : -1;
  PrintJson(Json{{"tabs", std::move(tabs)},
                 {"system", c_.Work().SystemGroupCount()},
                 {"tab", c_.GroupTab() + 1},
                 {"library", c_.GroupTab() < 0 ? Json(nullptr) : Json(library.Name())},
                 {"templates", std::move(templates)},
                 {"template", name >= 0 && !library.IsEmpty() ? Json(Utf8(library.AsString(name))) : Json(nullptr)},
                 {"items", std::move(items)},
                 {"ticked", std::move(ticked)},
                 {"selected", p.Selected() + 1},
                 {"keys", std::move(keys)},
                 {"values", std::move(values)},
                 {"coefficient", p.CoefficientEnabled()},
                 {"thumbnails", p.ThumbnailsShown()},
                 {"status", Utf8(c_.StatusPanels()[2])}});
  return true;
}

}  // namespace takeoff::cli
