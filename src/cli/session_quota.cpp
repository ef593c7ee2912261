/*
 * Maps the quota-side script verbs onto the controller's QuotaPane, QuotaBrowser and BatchQuota,
 * and prints their state as JSON. Do dispatches on the verb to Quota, Popup, Browser or Batch, and
 * each of these dispatches again on the second argument and ends in Fail when no action matches.
 * The mouseup and cellbutton verbs are handled inline. Scripts name tree nodes by entry id, which
 * NodeOfId turns into node indexes, and name keys by words, which the Key helpers translate. Do
 * and Print store the line in line_ first, since every argument helper reads it.
 */
#include "cli/session_quota.h"

#include "cli/cli_json.h"
#include "quota/quota_library.h"
#include "ui/main_controller.h"

namespace takeoff::cli {
namespace {

// Builds the subtree under `node` depth-first. A leaf gets no children key at all rather than an
// empty array, and the image is the numeric value of the node's kind.
Json TreeJson(const quota::QuotaTree& tree, int node) {
  const quota::QuotaTreeNode& n = tree.Node(node);
  Json j{{"id", n.Id}, {"text", Utf8(n.Text)}, {"image", static_cast<int>(tree.Kind(node))}};
  if (!n.Children.empty()) {
    Json children = Json::array();
    for (int c : n.Children) children.push_back(TreeJson(tree, c));
    j["children"] = std::move(children);
  }
  return j;
}

// Converts each line for output, keeping their order.
Json Lines(const std::vector<std::string>& lines) {
  Json j = Json::array();
  for (const std::string& l : lines) j.push_back(Utf8(l));
  return j;
}

}  // namespace

bool QuotaSession::Do(const ScriptLine& line) {
  line_ = &line;
  const std::string& verb = line.Args.front().Text;
  // The four grouped verbs finish in their own handlers; only an unknown verb returns false, so
  // that another session can take the line.
  if (verb == "quota") Quota();
  else if (verb == "popup") Popup();
  else if (verb == "browser") Browser();
  else if (verb == "batch") Batch();
  else if (verb == "mouseup") {
    Arity(0, 1);
    // "mouseup" alone passes false and "mouseup shift" passes true; any other word fails.
    if (Args().size() > 1 && Args()[1].Text != "shift") Fail("mouseup [shift]");
    c_.Quota().GridMouseUp(Args().size() > 1);
  } else if (verb == "cellbutton") {
    Arity(1, 1);
    const std::string& col = Args()[1].Text;
    if (col != "DM" && col != "Name") Fail("cellbutton DM|Name");
    // DM selects the code column and Name the name column.
    c_.CellButtonClicked(col == "DM" ? ui::kColumnCode : ui::kColumnName);
  } else {
    return false;
  }
  return true;
}

// The node of the tree whose entry id is argument `arg` (0 the root).
int QuotaSession::NodeOfId(std::size_t arg, bool batchTree) const {
  // The same id lookup serves both windows; batchTree picks whose tree is searched.
  const quota::QuotaTree& tree = batchTree ? c_.Batch().Tree() : c_.Quota().Tree();
  const std::int64_t id = Number(arg);
  if (tree.Empty()) Fail("the tree is empty");
  // Id 0 maps to node 0 without a lookup, but only after the empty-tree check, so "quota select 0"
  // on an empty tree fails.
  if (id == 0) return 0;
  // The id is narrowed to 32 bits before the lookup; a negative result from IndexOfId means no
  // node has that id.
  const int node = tree.IndexOfId(static_cast<std::int32_t>(id));
  if (node < 0) Fail("no node with id " + Args()[arg].Text);
  return node;
}

// A key argument: one character, or enter / backspace.
char Key(const std::string& s, bool& ok) {
  // Words are checked before length, so "enter", "backspace" and "space" map to their keys, and
  // any other single character, such as "a", comes back as itself. An empty or longer word sets ok
  // to false and returns 0.
  ok = true;
  if (s == "enter") return ui::QuotaPane::kEnter;
  if (s == "backspace") return ui::QuotaPane::kBackspace;
  if (s == "space") return ' ';
  if (s.size() == 1) return s[0];
  ok = false;
  return 0;
}

char QuotaSession::Key(std::size_t arg) const {
  bool ok = false;
  // The qualified name calls the free function above, not this member.
  const char k = cli::Key(Args()[arg].Text, ok);
  if (!ok) Fail("a key is one character, enter, backspace or space");
  return k;
}

void QuotaSession::Quota() {
  if (Args().size() < 2) Fail("quota library|list|select|open|key|mode ...");
  ui::QuotaPane& q = c_.Quota();
  const std::string& op = Args()[1].Text;
  if (op == "library") {
    Arity(2, 2);
    // Each action returns the pane call from this void function, so the final Fail is reached only
    // when no action name matched.
    return q.ChooseLibrary(Gbk(2));
  }
  if (op == "list") {
    Arity(1, 1);
    return q.ListLibraries();
  }
  if (op == "select" || op == "open") {
    Arity(2, 2);
    const int node = NodeOfId(2, false);
    // select moves the selection to the node; open acts as a double click on it.
    return op == "select" ? q.SelectNode(node) : q.NodeDoubleClicked(node);
  }
  if (op == "key") {
    Arity(2, 2);
    return q.TreeKey(Key(2));
  }
  if (op == "mode") {
    Arity(2, 2);
    const std::string& m = Args()[2].Text;
    if (m == "append") return q.SetAssignMode(ui::AssignModeKind::Append);
    if (m == "insert") return q.SetAssignMode(ui::AssignModeKind::Insert);
    if (m == "edit") return q.SetAssignMode(ui::AssignModeKind::Edit);
    Fail("quota mode append|insert|edit");
  }
  Fail("unknown quota action " + op);
}

void QuotaSession::Popup() {
  if (Args().size() < 2) Fail("popup type|key|row|tick|untick|dblclick|leave ...");
  ui::QuotaPane& q = c_.Quota();
  const std::string& op = Args()[1].Text;
  if (op == "type") {
    Arity(2, 2);
    return q.TypePattern(Gbk(2));
  }
  if (op == "key") {
    Arity(2, 2);
    return q.PopupKey(Key(2));
  }
  if (op == "leave") {
    Arity(1, 1);
    return q.LeavePopup();
  }
  // Every remaining action takes a 1-based popup line number, which is checked against the current
  // popup lines before the action word is. With three lines, "popup tick 2" ticks row 1, and
  // "popup tick 4" fails.
  Arity(2, 2);
  const std::int64_t n = Number(2);
  if (n < 1 || n > static_cast<std::int64_t>(q.PopupLines().size())) Fail("no line " + Args()[2].Text);
  const int row = static_cast<int>(n) - 1;
  if (op == "row") return q.SelectPopupRow(row);
  if (op == "tick" || op == "untick") return q.TickPopupRow(row, op == "tick");
  if (op == "dblclick") return q.PopupDoubleClicked(row);
  Fail("unknown popup action " + op);
}

void QuotaSession::Browser() {
  if (Args().size() < 2) Fail("browser type|radio|search|row|choose|key|add|insert|refresh|close ...");
  ui::QuotaBrowser& b = c_.Browser();
  const std::string& op = Args()[1].Text;
  // Close works whether or not the browser is open; every other action needs it open.
  if (op != "close" && !b.Open()) Fail("the quota browser is not open");
  if (op == "type") {
    Arity(2, 2);
    return b.TypeSearch(Gbk(2));
  }
  if (op == "radio") {
    Arity(2, 2);
    return b.SetRadio(static_cast<int>(Number(2)));
  }
  if (op == "row") {
    Arity(2, 2);
    const std::int64_t n = Number(2);
    // Browser rows are 1-based and passed to MoveTo unchanged, unlike popup lines. Print reads
    // rows 1 to RowCount the same way.
    if (n < 1 || n > b.RowCount()) Fail("no row " + Args()[2].Text);
    return b.MoveTo(static_cast<int>(n));
  }
  // The remaining actions take no argument, so one arity check covers them all.
  Arity(1, 1);
  if (op == "search") return b.Search();
  if (op == "choose") return b.Choose();
  if (op == "key") return b.KeyTyped();
  if (op == "add") return b.Add();
  if (op == "insert") {
    // Insert is refused while the window reports the button as disabled.
    if (!b.AddInsertEnabled()) Fail("the insert button is disabled");
    return b.Insert();
  }
  if (op == "refresh") return b.Refresh();
  if (op == "close") return b.Close();
  Fail("unknown browser action " + op);
}

void QuotaSession::Batch() {
  if (Args().size() < 2) Fail("batch browse|select|open|code|radio|assign|search|close ...");
  ui::BatchQuota& b = c_.Batch();
  const std::string& op = Args()[1].Text;
  // As with the browser, close is the only action allowed on a closed batch window.
  if (op != "close" && !b.Open()) Fail("the batch window is not open");
  if (op == "select" || op == "open") {
    Arity(2, 2);
    // Node ids here are looked up in the batch window's own tree.
    const int node = NodeOfId(2, true);
    return op == "select" ? b.SelectNode(node) : b.NodeDoubleClicked(node);
  }
  if (op == "code") {
    Arity(2, 2);
    return b.TypeCode(Gbk(2));
  }
  if (op == "radio") {
    Arity(2, 2);
    return b.SetRadio(static_cast<int>(Number(2)));
  }
  Arity(1, 1);
  if (op == "browse") return b.Browse();
  if (op == "assign") return b.Assign();
  if (op == "search") return b.Search();
  if (op == "close") return b.Close();
  Fail("unknown batch action " + op);
}

bool QuotaSession::Print(const ScriptLine& line) {
  line_ = &line;
  if (Args().size() < 2) return false;
  const std::string& what = Args()[1].Text;
  if (what == "quota") {
    // An optional third word, which must be "tree", adds the whole tree.
    Arity(1, 2);
    const ui::QuotaPane& q = c_.Quota();
    const quota::QuotaLibrary& lib = c_.Work().Quota();
    Json j{{"box", Utf8(q.BoxText())},
           {"libraries", Lines(q.Libraries())},
           {"loaded", lib.Loaded()},
           {"status", Utf8(c_.StatusPanels()[0])},
           {"mode", static_cast<int>(q.AssignMode())},
           {"brush", q.BrushArmed()},
           {"nodes", q.Tree().Size()},
           {"selected", q.SelectedNode() >= 0 ? Json(q.Tree().Node(q.SelectedNode()).Id) : Json(nullptr)}};
    // The header is read only when a library is loaded.
    if (lib.Loaded())
      j["header"] = Json{{"LastItemId", lib.Header().LastItemId},
                         {"LastOwnItemId", lib.Header().LastOwnItemId},
                         {"QuotaTypeMark", Utf8(c_.Work().Quota().MarkFor(0, true))}};
    if (Args().size() > 2) {
      if (Args()[2].Text != "tree") Fail("print quota [tree]");
      // An empty tree prints null instead of calling TreeJson on node 0.
      j["tree"] = q.Tree().Empty() ? Json(nullptr) : TreeJson(q.Tree(), 0);
    }
    PrintJson(j);
    return true;
  }
  if (what == "popup") {
    Arity(1, 1);
    const ui::QuotaPane& q = c_.Quota();
    Json ticks = Json::array();
    for (std::size_t i = 0; i < q.Ticks().size(); ++i)
      if (q.Ticks()[i]) ticks.push_back(i + 1);
    PrintJson(Json{{"shown", q.PopupShown()},
                   {"pattern", Utf8(q.Pattern())},
                   {"row", q.PopupRow() + 1},
                   {"ticked", std::move(ticks)},
                   {"lines", Lines(q.PopupLines())}});
    return true;
  }
  if (what == "browser") {
    Arity(1, 1);
    ui::QuotaBrowser& b = c_.Browser();
    Json rows = Json::array();
    // Rows run from 1 to RowCount, and each holds one text per browser column, in column order.
    for (int r = 1; r <= b.RowCount(); ++r) {
      Json row = Json::array();
      for (std::size_t col = 0; col < ui::QuotaBrowser::Columns().size(); ++col)
        row.push_back(Utf8(b.CellText(r, static_cast<int>(col))));
      rows.push_back(std::move(row));
    }
    PrintJson(Json{{"open", b.Open()},
                   {"mode", b.DialogMode()},
                   {"text", Utf8(b.SearchText())},
                   {"radio", b.Radio()},
                   {"row", b.CurrentRow()},
                   {"rows", std::move(rows)}});
    return true;
  }
  if (what == "batch") {
    Arity(1, 1);
    const ui::BatchQuota& b = c_.Batch();
    PrintJson(Json{{"open", b.Open()},
                   {"targets", b.Targets()},
                   {"code", Utf8(b.Code())},
                   {"radio", b.Radio()},
                   {"height", b.ClientHeight()},
                   {"nodes", b.Tree().Size()}});
    return true;
  }
  return false;
}

}  // namespace takeoff::cli
