/*
 * Drives the controller's door and window window from script lines and prints its whole state as
 * one JSON object. Do fails unless the window is open. It dispatches the action word first through
 * a table of member functions that take no argument, then through a chain of branches that each
 * check their argument count and, where rows are involved, the row range. Row numbers from the
 * script stay 1-based, except the parameter column, which becomes 0-based. Print does not require
 * the window to be open.
 */
#include "cli/session_openings.h"

#include "cli/cli_json.h"
#include "ui/main_controller.h"
#include "ui/openings_window.h"

namespace takeoff::cli {

// Reads argument i as a 1-based row and fails unless it lies between 1 and count; with 5 rows, 0
// and 6 fail and 3 is returned as 3.
int OpeningsSession::Row(std::size_t i, int count) const {
  const std::int64_t n = Number(i);
  if (n < 1 || n > count) Fail("no row " + Args()[i].Text);
  return static_cast<int>(n);
}

bool OpeningsSession::Do(const ScriptLine& line) {
  line_ = &line;
  if (line.Args.front().Text != "openings") return false;
  if (Args().size() < 2) Fail("openings ACTION ...");
  const std::string& op = Args()[1].Text;
  ui::OpeningsWindow& w = c_.Openings();
  // Checked before the action word, so every openings action fails while the window is closed.
  if (!w.Open()) Fail("the door and window window is not open");
  struct Plain {
    const char* Name;
    void (ui::OpeningsWindow::*Action)();
  };
  // The actions listed here take no argument beyond their own name.
  static const Plain plain[] = {
      {"add", &ui::OpeningsWindow::AddType},           {"insert", &ui::OpeningsWindow::InsertType},
      {"delete", &ui::OpeningsWindow::DeleteType},     {"save", &ui::OpeningsWindow::SaveType},
      {"totals", &ui::OpeningsWindow::Totals},         {"close", &ui::OpeningsWindow::Close},
      {"leave", &ui::OpeningsWindow::LeaveParameters}, {"shapes", &ui::OpeningsWindow::ShowShapeThumbnails},
      {"delete-selected", &ui::OpeningsWindow::DeleteSelected}, {"delete-all", &ui::OpeningsWindow::DeleteAll},
  };
  for (const Plain& p : plain)
    if (op == p.Name) {
      Arity(1, 1);
      (w.*p.Action)();
      return true;
    }
  if (op == "page") {
    Arity(2, 2);
    const std::string& page = Args()[2].Text;
    // Only the words enter and place are accepted as pages.
    if (page != "enter" && page != "place") Fail("page enter|place");
    w.SetPage(page == "enter" ? ui::OpeningsPage::Enter : ui::OpeningsPage::Place);
  } else if (op == "row") {
    Arity(2, 2);
    w.MoveCatalogue(Row(2, w.CatalogueRows()));
  } else if (op == "place") {
    Arity(2, 2);
    w.CatalogueDoubleClicked(Row(2, w.CatalogueRows()));
  } else if (op == "shape") {
    Arity(2, 2);
    w.ChooseShape(Row(2, w.ShapeCount()));
  } else if (op == "param") {
    Arity(3, 3);
    // The parameter column is checked as 1-based against the number of values, then passed on as
    // 0-based: "param 2 X" types into index 1.
    w.TypeParameter(Row(2, static_cast<int>(w.Parameters().Values.size())) - 1, Gbk(3));
  } else if (op == "set") {
    Arity(3, 3);
    // The field name is passed as written in the script; only the value goes through Gbk.
    w.SetTypeField(Args()[2].Text, Gbk(3));
  } else if (op == "step") {
    Arity(3, 3);
    // The step is the script's integer, narrowed to int.
    w.StepTypeField(Args()[2].Text, static_cast<int>(Number(3)));
  } else if (op == "placement") {
    Arity(2, 2);
    w.MovePlacement(Row(2, w.PlacementRows()));
  } else if (op == "side") {
    Arity(2, 2);
    w.ChooseSide(static_cast<int>(Number(2)));
  } else if (op == "pset") {
    Arity(3, 3);
    w.SetPlacementField(Args()[2].Text, Gbk(3));
  } else if (op == "pstep") {
    Arity(3, 3);
    w.StepPlacementField(Args()[2].Text, static_cast<int>(Number(3)));
  } else {
    Fail("unknown openings action " + op);
  }
  return true;
}

bool OpeningsSession::Print(const ScriptLine& line) {
  line_ = &line;
  if (Args().size() < 2 || Args()[1].Text != "openings") return false;
  Arity(1, 1);
  const ui::OpeningsWindow& w = c_.Openings();
  Json catalogue = Json::array(), placements = Json::array(), labels = Json::array(), values = Json::array();
  // Tint's value indexes this array, so its order follows the enum: door, window, other.
  static const char* kTints[] = {"door", "window", "other"};
  for (int r = 1; r <= w.CatalogueRows(); ++r) {
    Json row = Json::array();
    for (std::size_t c = 0; c < ui::OpeningsWindow::CatalogueColumns().size(); ++c)
      row.push_back(Utf8(w.CatalogueCell(r, static_cast<int>(c))));
    // Each catalogue row ends with its tint word after the cells of every catalogue column.
    row.push_back(kTints[static_cast<int>(w.Tint(r))]);
    catalogue.push_back(std::move(row));
  }
  for (int r = 1; r <= w.PlacementRows(); ++r) {
    Json row = Json::array();
    for (std::size_t c = 0; c < ui::OpeningsWindow::PlacementColumns().size(); ++c)
      row.push_back(Utf8(w.PlacementCell(r, static_cast<int>(c))));
    placements.push_back(std::move(row));
  }
  for (const std::string& l : w.Parameters().Labels) labels.push_back(Utf8(l));
  for (const std::string& v : w.Parameters().Values) values.push_back(Utf8(v));
  Json type = Json::object(), placement = Json::object();
  // A fixed list of type fields and placement fields is read by name, whichever page is shown.
  for (const char* f : {"Name", "Type", "Num", "GL", "MemText", "G"}) type[f] = Utf8(w.TypeField(f));
  for (const char* f : {"Num", "Side", "SideWidth", "G", "ifTop", "ifDoor", "ifgetS", "ifgetGL", "ifgetL", "ifgetSideS"})
    placement[f] = Utf8(w.PlacementField(f));
  const data::Table& shapes = c_.Data().WinPicDataSet;
  // The shape is the picName of the current shape record, or null when WinPicDataSet is not
  // active, has no picName field, or ShapeRow is false.
  const int shapeName = shapes.Active() ? shapes.FieldIndex("picName") : -1;
  PrintJson(Json{{"open", w.Open()},
                 {"page", w.Page() == ui::OpeningsPage::Enter ? "enter" : "place"},
                 {"catalogue", std::move(catalogue)},
                 {"row", w.CatalogueRow()},
                 {"type", std::move(type)},
                 {"shape", shapeName >= 0 && w.ShapeRow() ? Json(Utf8(shapes.AsString(shapeName))) : Json(nullptr)},
                 {"thumbnails", w.ShapeThumbnails()},
                 {"labels", std::move(labels)},
                 {"values", std::move(values)},
                 {"totals", w.TotalsEnabled()},
                 {"placements", std::move(placements)},
                 {"placement", w.PlacementRow()},
                 {"fields", std::move(placement)},
                 {"side", w.Side()},
                 {"controls", w.PlacementControlsEnabled()}});
  return true;
}

}  // namespace takeoff::cli
