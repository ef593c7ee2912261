// takeoff-cli session: the main window's controller driven by a script, with a
// scripted host whose every request is written as a JSON line.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli/cli_json.h"
#include "cli/cli_support.h"
#include "cli/session_call.h"
#include "cli/session_formula.h"
#include "cli/session_openings.h"
#include "cli/session_print.h"
#include "cli/session_host.h"
#include "cli/session_quota.h"
#include "cli/session_settings.h"
#include "cli/session_script.h"
#include "data/data_module.h"
#include "engine/evaluator.h"
#include "platform/temp_folder.h"
#include "text/gbk.h"
#include "ui/main_controller.h"

namespace takeoff::cli {
namespace {

using platform::MsgAnswer;

// One row of a table in view as JSON: every field, calculated ones included; the
// row being edited shows its edited values.
Json ViewRowJson(data::Table& t, int row) {
  Json r = Json::object();
  // Only the current record, and only while it is in Edit or Insert, is read from its edit buffer
  // through GetValue; every other row is read as stored through ValueAt, so unposted edits show on
  // that one row alone.
  const bool editing = row == t.RecNo() && (t.State() == data::TableState::Edit || t.State() == data::TableState::Insert);
  const std::vector<data::FieldDef>& defs = t.FieldDefs();
  for (int f = 0; f < t.FieldCount(); ++f) {
    const data::FieldDef& def = defs[static_cast<std::size_t>(f)];
    // Keys are the field definitions' names in UTF-8, one per field, in the order FieldDefs lists
    // them.
    r[Utf8(def.Name)] = CellJson(def, editing ? t.GetValue(f) : t.ValueAt(row, f));
  }
  return r;
}

// Rows are numbered from 1 to RecordCount; a table that is not active gives an empty array rather
// than failing.
Json ViewRowsJson(data::Table& t) {
  Json rows = Json::array();
  if (!t.Active()) return rows;
  for (int row = 1; row <= t.RecordCount(); ++row) rows.push_back(ViewRowJson(t, row));
  // A new row not yet posted is shown after the others.
  if (t.State() == data::TableState::Insert) rows.push_back(ViewRowJson(t, t.RecNo()));
  return rows;
}

// Recurses through the whole subtree; the "children" key appears only on items that have children,
// so a leaf has just text, key and image.
Json TreeJson(const tree::TreeItem& item) {
  Json j{{"text", Utf8(item.Text)}, {"key", item.Key}, {"image", item.ImageIndex}};
  if (item.Count() > 0) {
    Json children = Json::array();
    for (int i = 0; i < item.Count(); ++i) children.push_back(TreeJson(*item.Child(i)));
    j["children"] = std::move(children);
  }
  return j;
}

// Takes one parsed script line at a time and routes it by its first word to the controller, the
// host or one of the sub-sessions.
class Session : ScriptCall {
public:
  Session(SessionHost& host, ui::MainController& c) : host_(host), c_(c) {}

  void Do(const ScriptLine& line) {
    // Stored before any argument helper or failure runs, since all of them work on the current
    // line.
    line_ = &line;
    const std::string& verb = line.Args.front().Text;
    // rfind with position 0 is a prefix test, so after the main window closes only verbs starting
    // with "print" still run; any other verb fails.
    if (c_.Closed() && verb.rfind("print", 0) != 0) Fail("the main window is closed");
    if (verb == "answer") return Answer();
    if (verb == "answer-input") return host_.AnswerInput(Optional(1));
    if (verb == "answer-file") return host_.AnswerFileDialog(Optional(1));
    if (verb == "answer-node") return AnswerNode();
    if (verb == "command") return Command();
    if (verb == "select") return Select();
    if (verb == "rename") return Rename();
    if (verb == "count") return Count();
    if (verb == "expand" || verb == "collapse") return Expand(verb == "expand");
    if (verb == "row") return Row();
    if (verb == "rows") return Rows();
    if (verb == "set") return Set();
    // Post and cancel run through Guarded, unlike the key presses below, which Count0 calls
    // directly.
    if (verb == "post") return Grid([this] { c_.Grid().Post(); });
    if (verb == "cancel") return Grid([this] { c_.Grid().Cancel(); });
    if (verb == "enter") return Count0([this] { c_.PressKey(ui::GridKey::Enter); });
    if (verb == "tab") return Count0([this] { c_.PressKey(ui::GridKey::Tab); });
    if (verb == "leave") return Count0([this] { c_.LeaveGrid(); });
    if (verb == "table") return TableAction();
    if (verb == "summary") return Summary();
    if (verb == "variables") return Variables();
    if (verb == "timer") return Count0([this] { c_.TimerTick(); });
    if (verb == "handover") return HandOver();
    if (verb == "shutdown") return Count0([this] { c_.Close(); });
    // The sub-sessions are asked in turn; the first one that owns the print subject handles it,
    // and only then does the session's own Print run.
    if (verb == "print") {
      if (quota_.Print(line) || formula_.Print(line) || openings_.Print(line) || settings_.Print(line) || print_.Print(line)) return;
      return Print();
    }
    // Each sub-session's Do returns false for a verb it does not own, so a verb that none of them
    // claims falls through to the failure below.
    if (quota_.Do(line) || formula_.Do(line) || openings_.Do(line) || settings_.Do(line) || print_.Do(line)) return;
    Fail("unknown action " + verb);
  }

private:
  // Checks that the verb came with no arguments, then calls f directly, without Guarded.
  void Count0(const std::function<void()>& f) {
    Arity(0, 0);
    f();
  }

  // Same argument check as Count0, but the action runs inside the controller's Guarded call.
  void Grid(const std::function<void()>& f) {
    Arity(0, 0);
    c_.Guarded(f);
  }

  void Answer() {
    // The answer is queued on the host for a later message box; only the four words below are
    // accepted.
    Arity(1, 1);
    const std::string& a = Args()[1].Text;
    if (a == "yes") return host_.Answer(MsgAnswer::Yes);
    if (a == "no") return host_.Answer(MsgAnswer::No);
    if (a == "ok") return host_.Answer(MsgAnswer::Ok);
    if (a == "cancel") return host_.Answer(MsgAnswer::Cancel);
    Fail("answer yes|no|ok|cancel");
  }

  void AnswerNode() {
    Arity(1, 2);
    // Only an unquoted cancel cancels the dialog, so a quoted "cancel" is still taken as a node
    // name.
    if (Args().size() == 2 && !Args()[1].Quoted && Args()[1].Text == "cancel") return host_.CancelAddNode();
    std::string name = Gbk(1);  // its error first, then the count's
    // The count is optional and defaults to 1.
    host_.AnswerAddNode(std::move(name), Args().size() > 2 ? Number(2) : 1);
  }

  void Command() {
    Arity(1, 1);
    const std::string& name = Args()[1].Text;
    // An unknown name fails the script, while a known command that the controller refuses to run
    // only prints {"disabled": name}, and the script goes on.
    if (!ui::FindCommand(name)) Fail("unknown command " + name);
    if (!c_.Run(name)) PrintJson(Json{{"disabled", name}});
  }

  void Select() {
    Arity(0, 1);
    // With no argument the empty path is looked up.
    const std::string path = Args().size() > 1 ? Gbk(1) : std::string();
    tree::TreeItem* item = c_.FindPath(path);
    if (!item) Fail("no node " + Args()[1].Text);
    c_.SelectNode(item);
  }

  // Every action that works on the selected tree node fails through here when nothing is selected.
  tree::TreeItem& Selected() const {
    tree::TreeItem* item = c_.Tree().Selected();
    if (!item) Fail("no node is selected");
    return *item;
  }

  void Rename() {
    Arity(1, 1);
    c_.Rename(Selected(), Gbk(1));
  }

  void Count() {
    Arity(1, 1);
    const std::string n = Gbk(1);
    // Typing the count and pressing Enter in the tree's count box happen inside one Guarded call.
    c_.Guarded([&] {
      c_.Tree().TypeCount(n);
      c_.Tree().CountEnter();
    });
  }

  void Expand(bool on) {
    Arity(0, 0);
    // Sets the Expanded flag on the item directly, without going through any controller call.
    Selected().Expanded = on;
  }

  void Row() {
    Arity(1, 1);
    const std::int64_t n = Number(1);
    // Rows are 1-based and checked before moving: with 3 rows, "row 4" and "row 0" both fail.
    if (n < 1 || n > c_.Grid().RowCount()) Fail("no record " + Args()[1].Text);
    c_.Guarded([&] { c_.Grid().GoToRow(static_cast<int>(n)); });
  }

  void Rows() {
    std::vector<int> rows;
    // Takes any number of rows, none included; all of them are checked before SetSelected, so one
    // bad number leaves the selection unchanged.
    for (std::size_t i = 1; i < Args().size(); ++i) {
      const std::int64_t n = Number(i);
      if (n < 1 || n > c_.Grid().RowCount()) Fail("no record " + Args()[i].Text);
      rows.push_back(static_cast<int>(n));
    }
    c_.Grid().SetSelected(std::move(rows));
  }

  void Set() {
    Arity(2, 2);
    const std::string field = Gbk(1), value = Gbk(2);
    // The field must exist in dataCDataset; the value is then typed through the controller as a
    // user would type it.
    if (c_.Data().dataCDataset.FieldIndex(field) < 0) Fail("no record field " + Args()[1].Text);
    c_.TypeField(field, value);
  }

  // "summary [format 1|2|3] [details] [expand-values] [math-signs]": the selected node
  // summed as the print window sums it; prints the header texts.
  void Summary() {
    // The options can come in any order. "format" takes the following argument through ++i, so a
    // "format" given as the last word fails the condition and ends in the usage failure.
    int format = results::kFormatByItem;
    bool details = false, expand = false, signs = false;
    for (std::size_t i = 1; i < Args().size(); ++i) {
      const std::string& a = Args()[i].Text;
      if (a == "format" && i + 1 < Args().size()) {
        const std::int64_t n = Number(++i);
        if (n < 1 || n > 3) Fail("format 1|2|3");
        format = static_cast<int>(n);
      } else if (a == "details") details = true;
      else if (a == "expand-values") expand = true;
      else if (a == "math-signs") signs = true;
      else Fail("summary [format 1|2|3] [details] [expand-values] [math-signs]");
    }
    // The header and counts printed below are read from the controller's summary after this call
    // has filled it.
    c_.Guarded([&] { c_.SumSelectedNode(format, details, expand, signs); });
    const results::SumHeader& h = c_.Summary().Header;
    // "nodes" is the number of entries in SumNodes, not their content.
    PrintJson(Json{{"summary", Json{{"NodeName", Utf8(h.NodeName)}, {"path", Utf8(h.path)},
                                    {"NodeCont", Utf8(h.NodeCont)}, {"GroupByChild", c_.Summary().GroupByChild},
                                    {"nodes", c_.Summary().SumNodes.size()}}}});
  }

  // Searches a fixed list of data module tables plus the summary's two tables, matching on Name(),
  // and returns the first match.
  data::Table& TableNamed(const std::string& name) const {
    data::TDataMd& md = c_.Data();
    for (data::Table* t : {&md.dataCDataset, &md.CDataSet1, &md.DataWindows, &md.DataSetWin, &md.DataSetVal,
                           &md.dekDataSet, &md.DtDataSet, &md.UseDtDataSet, &md.WinPicDataSet, &md.PrvNowDataSet,
                           &c_.Summary().SumDataSet, &c_.Summary().TotalDataSet})
      if (t->Name() == name) return *t;
    Fail("no table " + name);
  }

  void TableAction() {
    if (Args().size() < 3) Fail("table TABLE ACTION ...");
    data::Table& t = TableNamed(Args()[1].Text);
    const std::string& op = Args()[2].Text;
    // Every table action needs the table open and runs through Guarded; the checks on its
    // arguments come first.
    auto run = [&](const std::function<void()>& f) {
      if (!t.Active()) Fail("table " + t.Name() + " is not open");
      c_.Guarded(f);
    };
    if (op == "set" || op == "locate") {
      // set and locate take exactly a field and a value, and the field is checked against this
      // table before anything runs.
      if (Args().size() != 5) Fail("table TABLE " + op + " FIELD VALUE");
      const std::string field = Gbk(3), value = Gbk(4);
      if (t.FieldIndex(field) < 0) Fail("no field " + Args()[3].Text + " in " + t.Name());
      if (op == "set") return run([&] { t.SetAsString(t.FieldNo(field), value); });
      return run([&] {
        // A failed Locate is not an error: it prints {"notFound": VALUE} with the value as written
        // in the script.
        if (!t.Locate(field, value)) PrintJson(Json{{"notFound", Args()[4].Text}});
      });
    }
    if (Args().size() != 3) Fail("table TABLE " + op);
    // Maps each remaining action word to a member function of Table that takes no arguments.
    const std::pair<const char*, void (data::Table::*)()> ops[] = {
        {"append", &data::Table::Append}, {"insert", &data::Table::Insert}, {"edit", &data::Table::Edit},
        {"post", &data::Table::Post},     {"cancel", &data::Table::Cancel}, {"delete", &data::Table::Delete},
        {"first", &data::Table::First},   {"last", &data::Table::Last},     {"next", &data::Table::Next},
        {"prior", &data::Table::Prior}};
    for (const auto& [name, fn] : ops)
      if (op == name) return run([&, fn = fn] { (t.*fn)(); });
    Fail("unknown table action " + op);
  }

  // The variables window: its page, its buttons and menu, its grid's rows and keys.
  void Variables() {
    if (Args().size() < 2) Fail("variables page|add|insert|delete|close|row|set|enter|call ...");
    ui::VariablesWindow& v = c_.Variables();
    const std::string& op = Args()[1].Text;
    // The page is read once before dispatch. "row" checks against this page's grid, but "set"
    // always checks against the user variables page.
    const auto page = v.Page();
    if (op == "page") {
      Arity(2, 2);
      const std::int64_t n = Number(2);
      // 0 picks the user variables page and 1 the opening parameters page.
      if (n != 0 && n != 1) Fail("variables page 0|1");
      return c_.Guarded([&] { v.SetPage(n == 0 ? ui::VariablesPage::UserVariables : ui::VariablesPage::OpeningParameters); });
    }
    const std::pair<const char*, void (ui::VariablesWindow::*)()> buttons[] = {
        {"add", &ui::VariablesWindow::AddVariable},
        {"insert", &ui::VariablesWindow::InsertVariable},
        {"delete", &ui::VariablesWindow::DeleteVariable},
        {"close", &ui::VariablesWindow::Close}};
    for (const auto& [name, fn] : buttons)
      if (op == name) {
        // The buttons take no argument beyond their name.
        Arity(1, 1);
        return c_.Guarded([&, fn = fn] { (v.*fn)(); });
      }
    if (op == "row") {
      Arity(2, 2);
      const std::int64_t n = Number(2);
      if (n < 1 || n > v.GridRowCount(page)) Fail("no row " + Args()[2].Text);
      return c_.Guarded([&] { v.SelectGridRow(page, static_cast<int>(n)); });
    }
    if (op == "set") {
      Arity(4, 4);
      const std::int64_t n = Number(2);
      if (n < 1 || n > v.GridRowCount(ui::VariablesPage::UserVariables)) Fail("no row " + Args()[2].Text);
      // TypeVariable is called directly, not inside Guarded like the other variables actions.
      return c_.TypeVariable(static_cast<int>(n), Gbk(3), Gbk(4));
    }
    if (op == "enter") {
      Arity(2, 2);
      std::string next;
      // EnterKey returns the name of the column that takes focus next, and it is printed as
      // {"column": ...}.
      c_.Guarded([&] { next = v.EnterKey(Gbk(2)); });
      return PrintJson(Json{{"column", Utf8(next)}});
    }
    if (op == "call") {
      Arity(1, 2);
      // The field is optional; when it is absent, an empty string is passed.
      const std::string field = Args().size() > 2 ? Gbk(2) : std::string();
      return c_.Guarded([&] { v.InsertVariableReference(field); });
    }
    Fail("unknown variables action " + op);
  }

  // What the variables window's grid shows on its current page.
  Json VariablesJson() const {
    ui::VariablesWindow& v = c_.Variables();
    const ui::VariablesPage page = v.Page();
    // Which column list is used follows the current page, so the printed keys differ between the
    // two pages.
    const std::vector<ui::TableColumn>& columns = page == ui::VariablesPage::UserVariables
                                                      ? ui::VariablesWindow::VariableColumns()
                                                      : ui::VariablesWindow::OpeningColumns();
    Json rows = Json::array();
    for (int r = 1; r <= v.GridRowCount(page); ++r) {
      Json row = Json::object();
      for (const ui::TableColumn& col : columns)
        row[Utf8(col.Field)] = Utf8(c_.Read([&] { return v.GridCellText(page, r, col.Field); }));
      rows.push_back(std::move(row));
    }
    // The page is printed as its enum's integer value.
    return Json{{"page", static_cast<int>(page)}, {"row", v.CurrentGridRow(page)}, {"rows", std::move(rows)}};
  }

  void HandOver() {
    Arity(1, 1);
    c_.HandOver(Gbk(1));
  }

  void Print() {
    // This usage line lists only the subjects handled here; the failure at the end also names the
    // ones the sub-sessions handle.
    if (Args().size() < 2) Fail("print tree|records|table TABLE|state|variables");
    const std::string& what = Args()[1].Text;
    if (what == "table") {
      Arity(2, 2);
      data::Table& t = TableNamed(Args()[2].Text);
      return PrintJson(Json{{"table", t.Name()}, {"rows", ViewRowsJson(t)}});
    }
    if (what == "tree") {
      Arity(1, 1);
      return PrintJson(Json{{"tree", TreeJson(*c_.Tree().Root())}});
    }
    // Key names after "records" narrow each record to those keys through Only.
    if (what == "records") return PrintJson(Json{{"records", Only(ViewRowsJson(c_.Data().dataCDataset))}});
    if (what == "state") return PrintJson(Only(State()));
    if (what == "variables") {
      Arity(1, 1);
      return PrintJson(Json{{"variables", VariablesJson()}});
    }
    Fail("print tree|records|table TABLE|state|variables|quota|popup|browser|batch|formulas");
  }

  // The keys named after the first two arguments (all when none is named) of an
  // object, or of each object of an array.
  Json Only(Json j) const {
    // Arguments from index 2 onward name the keys to keep: "print state caption file" gives
    // {"caption": ..., "file": ...}, and an unknown key fails the script.
    if (Args().size() <= 2) return j;
    auto pick = [this](const Json& o) {
      Json out = Json::object();
      for (std::size_t i = 2; i < Args().size(); ++i) {
        const std::string& key = Args()[i].Text;
        if (!o.contains(key)) Fail("no key " + key);
        out[key] = o[key];
      }
      return out;
    };
    // An array is narrowed element by element, with the same keys kept in each element.
    if (!j.is_array()) return pick(j);
    Json rows = Json::array();
    for (const Json& o : j) rows.push_back(pick(o));
    return rows;
  }

  Json State() const {
    workspace::Workspace& ws = c_.Work();
    Json status = Json::array();
    for (const std::string& s : c_.StatusPanels()) status.push_back(Utf8(s));
    Json rows = Json::array();
    for (int r : c_.Grid().Selected()) rows.push_back(r);
    Json recent = Json::array();
    for (const std::string& e : c_.RecentFiles()) recent.push_back(Utf8(e));
    Json enabled = Json::array();
    for (const std::string& n : c_.EnabledCommands()) enabled.push_back(n);
    // The selected node is printed as its path, or as null when nothing is selected.
    const tree::TreeItem* sel = c_.Tree().Selected();
    Json j{{"caption", Utf8(c_.Caption())},
           {"status", std::move(status)},
           {"modified", ws.State().Modified},
           {"file", Utf8(ws.State().FilePath)},
           {"selected", sel ? Json(Utf8(ui::MainController::PathOf(*sel))) : Json(nullptr)},
           {"count", Utf8(c_.Tree().CountText())},
           {"row", c_.Grid().Row()},
           {"rows", std::move(rows)},
           {"recent", std::move(recent)},
           {"enabled", std::move(enabled)}};
    // The "closed" key is present only once the window has closed.
    if (c_.Closed()) j["closed"] = true;
    return j;
  }

  SessionHost& host_;
  ui::MainController& c_;
  QuotaSession quota_{c_};
  FormulaSession formula_{c_};
  OpeningsSession openings_{c_};
  SettingsSession settings_{c_};
  PrintSession print_{c_};
};

// Reads the whole stream as raw bytes, with no conversion.
std::string ReadAll(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

}  // namespace

int RunSession(int argc, char** argv) {
  std::optional<std::filesystem::path> folderArg;
  std::optional<std::string> scriptPath;
  // Every argv entry, index 0 included, is parsed either as an option or as the script path.
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--program-folder") {
      if (++i >= argc) throw UsageError("--program-folder needs a folder");
      folderArg = std::filesystem::path(argv[i]);
    } else if (!scriptPath && (a.empty() || a[0] != '-')) {
      scriptPath = a;
    } else {
      throw UsageError("usage: session [--program-folder DIR] [SCRIPT]");
    }
  }
  std::string script;
  if (scriptPath) {
    // Binary mode keeps the script's bytes exactly as they are before ParseScript sees them.
    std::ifstream in(*scriptPath, std::ios::binary);
    if (!in) throw UsageError("cannot read " + *scriptPath);
    script = ReadAll(in);
  } else {
    script = ReadAll(std::cin);
  }

  std::vector<ScriptLine> lines;
  try {
    // The whole script is parsed before anything runs, so a syntax error returns 2 without
    // carrying out any line.
    lines = ParseScript(script);
  } catch (const ScriptError& e) {
    std::cerr << "takeoff-cli: session: " << e.what() << '\n';
    return 2;
  }

  // The temporary folder is made only when no folder is given, and it lives until RunSession
  // returns.
  std::optional<platform::TempFolder> scratch;
  std::filesystem::path folder;
  if (folderArg) {
    folder = *folderArg;
    std::error_code ec;
    // The error from creating the folder is ignored; is_directory alone decides whether the folder
    // can be used.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) throw UsageError("no folder " + folder.string());
  } else {
    folder = scratch.emplace(kScratchPrefix).Path;
  }

  // Order matters: the evaluator is given the host, and the controller is given both the host and
  // the evaluator.
  SessionHost host;
  engine::Evaluator evaluator(&host);
  ui::MainController controller(host, evaluator, folder);
  // The windows the program opens are written as requests of their own.
  const ui::Subscription windows(controller.Changes(), [](const ui::Change& c) {
    if (c.Kind == ui::ChangeKind::ToolWindowRequested)
      PrintJson(Json{{"host", "window"}, {"text", ui::ToolWindowClass(c.Window)}});
  });
  Session session(host, controller);
  int number = 0;
  try {
    // Startup and FirstShown both run before the first script line.
    controller.Startup();
    controller.FirstShown(std::nullopt);
    for (const ScriptLine& line : lines) {
      // Kept outside the loop so that the handlers below can report the line that was running.
      number = line.Number;
      session.Do(line);
      controller.Idle();  // what waited for the event loop
    }
  } catch (const UnansweredRequest& u) {
    // A host request that finds no queued answer is printed with the script line that caused it,
    // and the session exits with 3.
    PrintJson(Json{{"unanswered", u.Kind}, {"line", number}, {"text", u.Text}});
    return 3;
  } catch (const ScriptError& e) {
    // Standard output is flushed first, so the JSON lines already printed come out before the
    // error message on standard error.
    std::cout.flush();
    std::cerr << "takeoff-cli: session: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace takeoff::cli
