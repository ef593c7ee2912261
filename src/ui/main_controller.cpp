/*
 * Turns view events into actions on the workspace and tells the views what changed once each
 * action ends. Every entry point runs its work through Guarded, which counts nested actions in
 * running_. When the outermost action ends, Settle publishes the changes and then shows the
 * messages, tool windows and focus requests queued meanwhile. PublishChanges compares a fresh
 * Capture with the last Shown snapshot and with what the Watch observer gathered from the tables,
 * publishes only the kinds of Change that differ, and then lets each tool controller publish. View
 * reads go through ReadScope, and work that cannot run inside a view's event waits for Idle.
 */
#include "ui/main_controller.h"

#include <algorithm>
#include <system_error>

#include "data/records.h"
#include "engine/convert_error.h"
#include "formulas/template_panel.h"
#include "engine/edit_commands.h"
#include "engine/evaluator.h"
#include "platform/host.h"
#include "text/gbk.h"
#include "ui/typed_text.h"

namespace takeoff::ui {
namespace {

using platform::MsgButtons;
using platform::MsgCaption;
using platform::MsgIcon;
using platform::WaitCursor;
using text::Gbk;

// Joined to the program folder by HelpFile; ShowHelp converts the joined path before it shows or
// opens it.
constexpr const char* kHelpFile = "工程量计算.chm";

// Insert counts as editing too; Settle uses this to decide whether the evaluator's message switch
// may stay on.
bool Editing(const data::Table& t) {
  return t.State() == data::TableState::Edit || t.State() == data::TableState::Insert;
}

}  // namespace

// What the tables told since the views were last told: the record table's rows, and
// the tables whose changes alter what the records compute to.
class MainController::Watch : public data::TableObserver {
public:
  // Registers on the same four tables the destructor unregisters from, both taken from Tables(),
  // so the two lists cannot drift apart.
  explicit Watch(data::TDataMd& md) : md_(md) {
    for (data::Table* t : Tables()) t->AddObserver(this);
  }
  ~Watch() override {
    for (data::Table* t : Tables()) t->RemoveObserver(this);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // A reset of the record table means its rows must be redrawn; a reset of any other watched table
  // only means computed values may have changed.
  void TableReset(data::Table& t) override { (&t == &md_.dataCDataset ? Reset : Values) = true; }
  // Record numbers are collected as reported, repeats included; PublishChanges sorts them, drops
  // duplicates and skips any outside 1..Rows.
  void RowChanged(data::Table& t, int recNo) override {
    if (&t == &md_.dataCDataset)
      Rows.push_back(recNo);
    else
      Values = true;
  }
  // Only the record table's state matters, since the grid and boxes show only its edit state.
  void StateChanged(data::Table& t) override {
    if (&t == &md_.dataCDataset) State = true;
  }
  // PublishChanges uses this to decide whether the boxes need a BoxesChanged, whatever else moved.
  bool Any() const { return Reset || Values || State || !Rows.empty(); }
  // Called once per PublishChanges after it has published, so each flag covers exactly one
  // interval between publishes.
  void Clear() {
    Reset = Values = State = false;
    Rows.clear();
  }

  bool Reset = false;   // the record table's rows at large
  bool Values = false;  // variables, openings or placements: computed values may differ
  bool State = false;   // the record table entered or left edit
  std::vector<int> Rows;

private:
  // The four tables whose changes alter what the records show or compute to.
  std::vector<data::Table*> Tables() {
    return {&md_.dataCDataset, &md_.DataSetVal, &md_.DataWindows, &md_.DataSetWin};
  }
  data::TDataMd& md_;
};

// What the views were last told.
struct MainController::Shown {
  std::string Caption;
  std::array<std::string, 3> Status;
  std::vector<bool> Enabled;
  std::vector<std::string> Recent;
  // Only compared, never followed: a different root, revision or generation means the whole tree
  // is published again.
  const void* TreeRoot = nullptr;
  std::uint64_t TreeRevision = 0, TreeGeneration = 0;
  const tree::TreeItem* SelectedItem = nullptr;
  std::string Count;
  bool CountEnabled = false;
  // -1 differs from any count or row of zero or more, so the first PublishChanges publishes a
  // RowsReset and CurrentMoved.
  int Rows = -1, Row = -1, Column = -1;
  data::TableState State = data::TableState::Inactive;
  std::vector<int> Highlighted;
  std::vector<std::string> Notes;
  bool FormulaBox = false;
  int FormulaBoxColumn = -1;
  bool AnnotationPanel = false;
  std::vector<std::string> Tabs;
  int Tab = -1;
};

// Saves the evaluator's message switch so it can be restored, raises both the host's fetch count
// and the data's ViewFetch, then silences expression messages so painting a cell raises none. Each
// nested scope saves the value it found, so restoring in reverse order brings back the outer
// value.
MainController::ReadScope::ReadScope(MainController& c) : c_(c), armed_(c.evaluator_.ShowExprMsg) {
  c_.host_.BeginFetch();
  ++c_.Data().ViewFetch;
  c_.evaluator_.ShowExprMsg = false;
}

// Undoes the constructor in reverse order. Only the outermost scope, the one that brings ViewFetch
// back to zero, hands pending definitions to Idle, so names are defined after the paint and not
// during it.
MainController::ReadScope::~ReadScope() {
  c_.evaluator_.ShowExprMsg = armed_;
  --c_.Data().ViewFetch;
  c_.host_.EndFetch();
  // A record read named a variable or opening the project lacks.
  if (c_.Data().ViewFetch == 0 && !c_.Data().PendingDefinitions.empty()) c_.AnnounceIdle();
}

// The evaluator is pointed at the guarded host, so its messages are queued after an action or
// refused during a read like any other; the destructor points it back at the real host.
MainController::MainController(platform::Host& host, engine::Evaluator& evaluator, std::filesystem::path programFolder)
    : host_(host), evaluator_(evaluator), ws_(host_, evaluator, std::move(programFolder)), grid_(ws_.Data()),
      variables_(ws_.Data(), host_, target_), watch_(std::make_unique<Watch>(ws_.Data())), shown_(std::make_unique<Shown>()) {
  // The evaluator's messages go the way of every other.
  evaluator_.SetHost(&host_);
  // Before the user is asked anything, the views show what the tables hold.
  host_.BeforeAsking = [this] { PublishChanges(); };
  // From here on the workspace calls the WorkspaceEvents methods at the end of this file; the
  // destructor clears the link before the controller goes.
  ws_.SetEvents(this);
  InstallHandlers();
}

// Undoes the two registrations the constructor made, so neither the workspace nor the evaluator
// keeps a pointer into this controller.
MainController::~MainController() {
  ws_.SetEvents(nullptr);
  evaluator_.SetHost(&host_.Real());
}

// --- Actions and publishing ---------------------------------------------------

void MainController::Guarded(const std::function<void()>& action) {
  // The scope is declared before done, so it is destroyed after it: Settle runs while the host
  // still counts an action. One-button messages raised in Settle, including the catch's below, are
  // therefore queued and shown by Settle's own loop.
  ActionScope scope(host_);
  // Nesting depth: 1 is the outermost action, more means an action started from inside another,
  // such as a dialog shown by Settle.
  ++running_;
  // A destructor, so settling also happens when the action leaves by an exception that is not a
  // std::exception.
  struct Done {
    MainController& c;
    ~Done() {
      // Only the outermost action settles fully. An inner one settles in place only while the
      // outer one is showing dialogs, because the user is inside that window and must see its
      // results now.
      if (c.running_ == 1)
        c.Settle();
      else if (c.showingDialogs_)
        c.SettleInWindow();  // an action run while the outer one shows a window
      // Decremented after settling, so any Request made during Settle sees running_ above zero and
      // queues its window instead of starting another Guarded.
      --c.running_;
    }
  } done{*this};
  try {
    action();
  } catch (const data::Abort&) {
    // refused or cancelled: abandoned without a word
  } catch (const std::exception& e) {
    // Any other failure reaches the user; the project stays open as it is.
    host_.MessageBox(e.what(), MsgCaption::ErrorTip, MsgIcon::Error, MsgButtons::Ok);
  }
}

// Lets a window opened by Settle show the results of its own actions while it stays open. Windows
// are swapped out before the loop, so a window requested while one opens waits for the next
// settle. focus_ is left for the outer Settle.
void MainController::SettleInWindow() {
  PublishChanges();
  // The user is in that window: a message of its action shows now, not once the
  // window has closed.
  try {
    if (host_.MessagesWaiting()) {
      host_.ShowWaitingMessages();
      PublishChanges();
    }
    // A window it asked for opens over that window (the print window's preview).
    for (ToolWindow w : std::exchange(windows_, {})) {
      Change c{ChangeKind::ToolWindowRequested};
      c.Window = w;
      changes_.Publish(c);
      PublishChanges();
    }
  } catch (const std::exception& e) {
    host_.MessageBox(e.what(), MsgCaption::ErrorTip, MsgIcon::Error, MsgButtons::Ok);
  }
}

// Runs at the end of the outermost action. It clears the message switch, lets the template panel
// follow the record, publishes, then either defers the queued dialogs to Idle or shows them in
// rounds.
void MainController::Settle() {
  // The message switch served the record being edited; once it is stored no other
  // record may spend it.
  if (!Data().dataCDataset.Active() || !Editing(Data().dataCDataset)) evaluator_.ShowExprMsg = false;
  try {
    // A failure here is reported but does not stop the views from being told.
    templates_.FollowRecord();
  } catch (const std::exception& e) {
    host_.MessageBox(e.what(), MsgCaption::ErrorTip, MsgIcon::Error, MsgButtons::Ok);
  }
  PublishChanges();
  const bool waiting = host_.MessagesWaiting() || !windows_.empty() || focus_;
  // showing_ is set only by Idle, so inside Idle the dialogs show at once; from a view's event
  // they wait for the loop.
  if (waiting && dialogsAtIdle_ && !showing_) {
    // The action came from inside a view's event: its messages and windows follow
    // once the event loop is idle again.
    AnnounceIdle();
    return;
  }
  // Showing a message or opening a window may bring more to publish; a few rounds
  // settle it (the bound only keeps a misbehaving view from looping forever).
  showingDialogs_ = true;
  // Clears the flag even if the loop leaves by an exception that is not a std::exception.
  struct DialogsDone {
    bool& flag;
    ~DialogsDone() { flag = false; }
  } dialogsDone{showingDialogs_};
  // Each round handles one kind in a fixed order: waiting messages first, then every queued
  // window, then the focus request. The loop stops when none is left, and each round is followed
  // by a publish. Example: one message and one window take two rounds and break on the third.
  for (int round = 0; round < 16; ++round) {
    try {
      if (host_.MessagesWaiting()) {
        host_.ShowWaitingMessages();
      } else if (!windows_.empty()) {
        // Taken out before publishing, so a window requested while these open goes to the next
        // round.
        const std::vector<ToolWindow> windows = std::exchange(windows_, {});
        for (ToolWindow w : windows) {
          Change c{ChangeKind::ToolWindowRequested};
          c.Window = w;
          changes_.Publish(c);
        }
      } else if (focus_) {
        Change c{ChangeKind::FocusRequested};
        // Emptied as it is read, so the focus request is published once.
        c.Focus = *std::exchange(focus_, std::nullopt);
        changes_.Publish(c);
      } else {
        break;
      }
      PublishChanges();
    } catch (const std::exception& e) {
      host_.MessageBox(e.what(), MsgCaption::ErrorTip, MsgIcon::Error, MsgButtons::Ok);
    }
  }
  // Hand-overs and pending definitions are never handled here; Idle does them.
  if (!handOvers_.empty() || !Data().PendingDefinitions.empty()) AnnounceIdle();
}

// Publishes at most once until Idle clears idleAnnounced_, however often work is announced in
// between.
void MainController::AnnounceIdle() {
  if (!std::exchange(idleAnnounced_, true)) changes_.Publish({ChangeKind::IdleWorkPending});
}

// Snapshot of everything PublishChanges compares. Enabled is filled in CommandTable order, so two
// snapshots compare element by element.
MainController::Shown MainController::Capture() const {
  Shown s;
  s.Caption = ws_.Caption();
  s.Status = status_;
  for (const Command& c : CommandTable()) s.Enabled.push_back(Enabled(c.Name));
  s.Recent = ws_.RecentFiles();
  const tree::ProjectTree& t = ws_.Tree();
  s.TreeRoot = t.Root();
  s.TreeRevision = t.Revision();
  s.TreeGeneration = t.Generation();
  s.SelectedItem = t.Selected();
  s.Count = t.CountText();
  s.CountEnabled = t.CountBoxEnabled();
  s.Rows = grid_.DisplayRowCount();
  s.Row = grid_.CurrentDisplayRow();
  s.Column = grid_.Column();
  const data::Table& r = ws_.Data().dataCDataset;
  s.State = r.State();
  s.Highlighted = HighlightedRows();
  s.Notes = grid_.NoteList();
  s.FormulaBox = formulaBox_;
  s.FormulaBoxColumn = formulaBoxColumn_;
  s.AnnotationPanel = annotationPanel_;
  s.Tabs = ws_.GroupTabs();
  s.Tab = groupTab_;
  return s;
}

void MainController::PublishChanges() {
  Shown now = Capture();
  const Shown& was = *shown_;
  auto publish = [this](ChangeKind kind, int row = 0, bool force = false) {
    Change c{kind};
    c.Row = row;
    c.Force = force;
    changes_.Publish(c);
  };
  // Any of root, revision or generation changing means the tree was rebuilt.
  const bool treeReset = now.TreeRoot != was.TreeRoot || now.TreeRevision != was.TreeRevision ||
                         now.TreeGeneration != was.TreeGeneration;
  // TreeReset supersedes TreeChanged. forceTree_ is passed as Force, so the view rewrites the
  // count box even when the text is the same.
  if (treeReset)
    publish(ChangeKind::TreeReset);
  else if (forceTree_ || now.SelectedItem != was.SelectedItem || now.Count != was.Count ||
           now.CountEnabled != was.CountEnabled)
    publish(ChangeKind::TreeChanged, 0, forceTree_);

  // Another selected node means other records, so its rows are redrawn as a whole, as after a tree
  // or table reset.
  const bool rowsReset =
      treeReset || watch_->Reset || now.Rows != was.Rows || now.SelectedItem != was.SelectedItem;
  if (rowsReset) {
    publish(ChangeKind::RowsReset);
  } else if (watch_->Values || now.State == data::TableState::Insert || was.State == data::TableState::Insert) {
    publish(ChangeKind::RowChanged, 0);
  } else {
    // Otherwise only the named rows go out, plus the current row if the edit state changed.
    // Example: reported {5,3,5}, state changed on row 3, 4 rows shown: {5,3,5,3} becomes {3,5},
    // and only 3 is published.
    std::vector<int> rows = watch_->Rows;
    if (watch_->State || now.State != was.State) rows.push_back(now.Row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows)
      if (r >= 1 && r <= now.Rows) publish(ChangeKind::RowChanged, r);
  }
  const bool moved = now.Row != was.Row || now.Column != was.Column;
  if (rowsReset || moved) publish(ChangeKind::CurrentMoved);
  if (rowsReset || now.Highlighted != was.Highlighted) publish(ChangeKind::SelectionChanged);
  // A box being typed into keeps its text while it edits the same cell; once the
  // current cell is another one it shows that one's.
  if (rowsReset || moved || watch_->Any() || forceBoxes_ || now.State != was.State || now.Notes != was.Notes)
    publish(ChangeKind::BoxesChanged, 0, forceBoxes_ || rowsReset || moved);
  if (now.FormulaBox != was.FormulaBox || now.FormulaBoxColumn != was.FormulaBoxColumn)
    publish(ChangeKind::FormulaBoxChanged);
  if (now.AnnotationPanel != was.AnnotationPanel) publish(ChangeKind::AnnotationPanelChanged);
  if (now.Enabled != was.Enabled) publish(ChangeKind::CommandsChanged);
  if (now.Status != was.Status) publish(ChangeKind::StatusChanged);
  if (now.Caption != was.Caption) publish(ChangeKind::CaptionChanged);
  if (now.Recent != was.Recent) publish(ChangeKind::RecentFilesChanged);
  if (now.Tabs != was.Tabs || now.Tab != was.Tab) publish(ChangeKind::GroupTabsChanged);
  *shown_ = std::move(now);
  watch_->Clear();
  variables_.PublishChanges();
  quota_.PublishChanges();
  browser_.PublishChanges();
  batch_.PublishChanges();
  openings_.PublishChanges();
  settings_.PublishChanges();
  templates_.PublishChanges();
  subtotal_.PublishChanges();
  print_.PublishChanges();
  preview_.PublishChanges();
  // Cleared last, so a force requested anywhere during the action reaches this publish.
  forceBoxes_ = forceTree_ = false;
}

// A modal browser or batch window asked for during a nested action inside Settle's dialog loop
// opens at once. Any other request is queued once and opened by the end of the running action.
// With no action running it waits for Idle if a view is reading, or else an empty Guarded settles
// and opens it.
void MainController::Request(ToolWindow window) {
  // A modal window asked for from inside another one's action (the batch window's
  // search opens the browser over it) opens at once, as a dialog's button opens one.
  const bool modal = window == ToolWindow::QuotaBrowser || window == ToolWindow::BatchQuota;
  if (modal && running_ > 1 && showingDialogs_) {
    PublishChanges();
    Change c{ChangeKind::ToolWindowRequested};
    c.Window = window;
    changes_.Publish(c);
    return;
  }
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
  if (running_ > 0) return;  // the end of the action opens it
  // Asked for while a view reads: the window waits for the event loop.
  if (host_.InFetch())
    AnnounceIdle();
  else
    Guarded([] {});
}

// Only stored, and the last request wins; Settle publishes it after the messages and windows.
void MainController::RequestFocus(platform::FocusControl control) { focus_ = control; }

// Tells the grid its node changed and closes the formula box and annotation panel.
void MainController::ClearBoxes() {
  grid_.NodeChanged();
  formulaBox_ = false;
  annotationPanel_ = false;
}

// --- Start and end -----------------------------------------------------------

void MainController::Startup() {
  // Only the first slot is set here; StatusChanged writes the second.
  status_ = {Gbk("未装载定额库，请自定义子目编码"), "", ""};
  // Two separate actions, so what the workspace's startup queued is settled and shown before the
  // tabs and hooks are set up.
  Guarded([this] { ws_.Startup(); });
  Guarded([this] {
    quotaLibraries_ = static_cast<int>(ws_.QuotaLibraryNames().size());
    grid_.NodeChanged();
    if (!ws_.GroupTabs().empty()) ChangeGroupTab(0);
    openings_.InstallHooks();
  });
  quota_.ListLibraries();
}

void MainController::FirstShown(const std::optional<std::string>& argument) {
  quota_.LoadDefaultLibrary();
  Guarded([&] {
    if (argument) ws_.OpenProject(*argument);
    // quotaLibraries_ was counted in Startup; below 4 the About window is queued and opened when
    // this action settles.
    if (quotaLibraries_ < 4) Request(ToolWindow::About);
  });
}

// Queued and then tried at once; Idle opens it only when no action is running.
void MainController::HandOver(const std::string& path) {
  handOvers_.push_back(path);
  Idle();
}

// The same conditions Idle acts on, so a true answer means a call to Idle has work to do.
bool MainController::IdleWorkWaiting() const {
  return !handOvers_.empty() || !ws_.Data().PendingDefinitions.empty() || host_.MessagesWaiting() ||
         !windows_.empty() || focus_.has_value();
}

// Unlike HandOver, only queues and announces; the path opens on the next Idle.
void MainController::QueueHandOver(const std::string& path) {
  handOvers_.push_back(path);
  AnnounceIdle();
}

void MainController::Idle() {
  // A running action announces again at its end what is left.
  idleAnnounced_ = false;
  if (running_ > 0) return;
  // The loop is free: what the work brings is shown at once.
  showing_ = true;
  struct Done {
    bool& showing;
    ~Done() { showing = false; }
  } done{showing_};
  if (!Data().PendingDefinitions.empty()) {
    // The names the records painted lack, defined as computing them would have.
    Guarded([this] {
      // Taken out before defining, so names added while defining go to the next Idle.
      const std::vector<data::UndefinedName> names = std::exchange(Data().PendingDefinitions, {});
      for (const data::UndefinedName& n : names) data::DefineUndefinedName(Data(), n);
    });
  }
  // An empty action whose Settle shows the waiting messages, windows and focus.
  if (host_.MessagesWaiting() || !windows_.empty() || focus_) Guarded([] {});
  if (closed_) handOvers_.clear();  // the program is ending: nothing more to open
  // Rechecked each pass: each path opens in its own action, and the loop stops if an action is
  // somehow running.
  while (running_ == 0 && !handOvers_.empty()) {
    const std::string path = std::move(handOvers_.front());
    handOvers_.pop_front();
    OpenHandedOver(path);
  }
}

// The path is captured by reference; it lives until Guarded returns.
void MainController::OpenHandedOver(const std::string& path) {
  Guarded([&] {
    grid_.Leave();
    ws_.OpenProject(path);
    ClearBoxes();
  });
}

void MainController::TimerTick() {
  // The timer also fires inside the dialogs and the progress window of a running
  // action; saving then would write the project half-changed, or stack a save
  // dialog on top. Such ticks are let go; the next free tick counts as usual.
  if (running_ > 0) return;
  Guarded([this] { ws_.TimerTick(); });
}

// closed stays false if Shutdown refused or the action threw. closed_ never goes back to false,
// and once set Idle drops any queued hand-overs.
bool MainController::Close() {
  bool closed = false;
  Guarded([&] {
    grid_.Leave();
    closed = ws_.Shutdown();
  });
  closed_ = closed_ || closed;
  return closed;
}

// --- Commands ----------------------------------------------------------------

bool MainController::Enabled(std::string_view name) const {
  // An unknown or unbuilt command is off.
  const Command* c = FindCommand(name);
  if (!c || !c->Built) return false;
  // Node-menu commands are off while the print window is open.
  if ((c->Places & kNodeMenu) && print_.Open()) return false;  // "结点操作" is off while printing
  // Tagged commands are answered by the tree's own command set; the checks by name below apply
  // only to untagged ones.
  if (c->Tag >= 1 && c->Tag <= 7) return ws_.Tree().Commands().Enabled(c->Tag);
  if (name == "ActionPastData") return ws_.Data().PasteEnabled;
  if (name == "ActionUserDe") return CurrentRecordHasCodeAndName() && ws_.Quota().Loaded();
  if (name == "ActionDelBcDe") return quota_.DeleteSupplementaryShown();
  if (name == "ToolButton27") return ws_.Tree().CanMoveDown();
  if (name == "ToolButton26") return ws_.Tree().CanMoveUp();
  return true;
}

std::vector<std::string> MainController::EnabledCommands() const {
  std::vector<std::string> names;
  for (const Command& c : CommandTable())
    if (Enabled(c.Name)) names.push_back(c.Name);
  return names;
}

bool MainController::Run(std::string_view name) {
  if (!Enabled(name)) return false;
  // The first handler with the name wins, so the fixed list takes precedence over the wrap
  // handlers appended after it. An enabled command without a handler still runs an empty action
  // and returns true.
  auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h.first == name; });
  Guarded([&] {
    if (it != handlers_.end()) it->second();
  });
  return true;
}

void MainController::NodeMenuOpened() {
  // An empty action only settles, so commands enabled by the current state are published before
  // the menu shows.
  Guarded([] {});
}

void MainController::InstallHandlers() {
  // Each tree command first leaves the grid, so a record being typed is stored, then clears the
  // boxes after the tree changes; the command's bool result is ignored.
  auto node = [this](bool (tree::ProjectTree::*op)()) {
    return [this, op] {
      grid_.Leave();
      (ws_.Tree().*op)();
      ClearBoxes();
    };
  };
  handlers_ = {
      {"ActionNew",
       [this] {
         grid_.Leave();
         if (ws_.NewProject()) ClearBoxes();
       }},
      {"ActionOpen",
       [this] {
         grid_.Leave();
         ws_.OpenProjectCommand();
         ClearBoxes();
       }},
      {"ActionSave",
       [this] {
         grid_.Leave();
         ws_.SaveProject();
       }},
      {"ActionSaveAs",
       [this] {
         grid_.Leave();
         ws_.SaveProjectAs();
       }},
      {"ActionExit", [this] { Close(); }},
      {"ActionInsertGJ", node(&tree::ProjectTree::InsertComponent)},
      {"ActionApend", node(&tree::ProjectTree::AppendComponent)},
      {"ActionInsertNode", node(&tree::ProjectTree::InsertNode)},
      {"ActionApendNode", node(&tree::ProjectTree::AppendNode)},
      {"ActionApendCdNode", node(&tree::ProjectTree::AppendChildNode)},
      {"ActionDelNode", node(&tree::ProjectTree::DeleteNode)},
      {"ActionCopyNode", node(&tree::ProjectTree::CopyNode)},
      {"ActionPastNode", node(&tree::ProjectTree::PasteNode)},
      {"ToolButton27", node(&tree::ProjectTree::MoveDown)},
      {"ToolButton26", node(&tree::ProjectTree::MoveUp)},
      {"ActionSaveM",
       [this] {
         grid_.Leave();
         ws_.SaveTemplate();
       }},
      {"ActionOpenM",
       [this] {
         grid_.Leave();
         if (ws_.OpenTemplate()) ClearBoxes();
       }},
      {"ActionInsetL", [this] { InsertLine(); }},
      {"ActionAddData", [this] { AddData(); }},
      {"ActionCopyData", [this] { CopyData(); }},
      {"ActionPastData", [this] { PasteData(); }},
      {"ActionDelData", [this] { DeleteData(); }},
      {"ActionTextCopy", [this] { host_.SendTextAction(platform::TextAction::Copy); }},
      {"ActionTextCut", [this] { host_.SendTextAction(platform::TextAction::Cut); }},
      {"ActionTextPast", [this] { host_.SendTextAction(platform::TextAction::Paste); }},
      {"ActionShowVal", [this] { Request(ToolWindow::Variables); }},
      {"ActionFH", [this] { Request(ToolWindow::Symbols); }},
      {"ActionWJ", [this] { host_.ShowMessage(Gbk("五金手册功能将在下一版本中添加！")); }},
      {"Action_Focus_DG2StrG", [this] { FocusGridOrParameters(); }},
      {"Action_TV2Focused", [this] { FocusQuotaTree(); }},
      {"ActionAbout", [this] { Request(ToolWindow::About); }},
      {"NewDe", [this] { quota_.InstallLibrary(); }},
      {"Action_MultGetDe", [this] { batch_.OpenWindow(); }},
      {"ActionFormat", [this] { quota_.BrushCommand(); }},
      {"ActionUserDe", [this] { quota_.AddSupplementary(); }},
      {"ActionDelBcDe", [this] { quota_.DeleteSupplementary(); }},
      {"ActionHelp", [this] { ShowHelp(); }},
      {"Action_SetWin", [this] { openings_.OpenWindow(); }},
      {"Action_SysSet",
       [this] {
         grid_.Leave();
         settings_.OpenWindow();
       }},
      {"ActionCreatBDS", [this] { templates_.Generate(); }},
      {"Action_Prv", [this] { subtotal_.Show(); }},
      {"ActionPrint",
       [this] {
         grid_.Leave();
         print_.OpenWindow();
       }},
  };
  // Each command with a WrapOpen text gets a handler that wraps the focused edit's selection.
  for (const Command& c : CommandTable())
    if (!c.WrapOpen.empty()) handlers_.emplace_back(c.Name, [this, &c] { Wrap(c); });
}

// --- Record commands ---------------------------------------------------------

void MainController::InsertLine() {
  data::TDataMd& md = Data();
  // With no record table open the command does nothing, as do the other record commands below.
  if (!md.dataCDataset.Active()) return;
  grid_.Leave();
  WaitCursor wait(host_);
  // The wait cursor lasts until the function returns, the insert included.
  data::InsertRecords(md, 1, false);
  grid_.SetColumn(kColumnCode);
  RequestFocus(platform::FocusControl::RecordGrid);
}

void MainController::AddData() {
  data::Table& t = Data().dataCDataset;
  if (!t.Active()) return;
  grid_.Leave();
  t.Append();
  // Append then Post stores the new record right away, empty.
  t.Post();
  grid_.SetColumn(kColumnCode);
  RequestFocus(platform::FocusControl::RecordGrid);
}

void MainController::CopyData() {
  data::TDataMd& md = Data();
  if (!md.dataCDataset.Active()) return;
  grid_.Leave();
  WaitCursor wait(host_);
  const std::vector<int>& sel = grid_.Selected();
  // Two or more selected rows are copied as such; one or none passes an empty list and leaves the
  // choice of records to CopyRecords.
  data::CopyRecords(md, sel.size() >= 2 ? sel : std::vector<int>{});
}

void MainController::PasteData() {
  data::TDataMd& md = Data();
  if (!md.dataCDataset.Active()) return;
  grid_.Leave();
  WaitCursor wait(host_);
  grid_.ClearSelection();
  std::vector<data::Table::Bookmark> posted;
  // Resets PostedRows even if PasteRecords throws, so the data never keeps a pointer to this local
  // vector.
  struct Collect {
    data::TDataMd& md;
    ~Collect() { md.PostedRows = nullptr; }
  } collect{md};
  // While set, the records PasteRecords stores report their bookmarks into posted.
  md.PostedRows = &posted;
  data::PasteRecords(md);
  md.PostedRows = nullptr;
  std::vector<int> rows;
  for (data::Table::Bookmark b : posted)
    if (const int r = md.dataCDataset.RecNoOf(b)) rows.push_back(r);
  grid_.SetSelected(std::move(rows));
}

void MainController::DeleteData() {
  data::TDataMd& md = Data();
  if (!md.dataCDataset.Active()) return;
  // On the new row left untouched, that row is what is highlighted: it goes, and
  // no record the user did not point at goes with it.
  const bool onNewRow = grid_.NewRowUntouched() && grid_.Selected().empty();
  grid_.Leave();
  if (onNewRow || md.dataCDataset.IsEmpty()) return;
  // A copy, since the selection is cleared before the delete uses it.
  const std::vector<int> sel = grid_.Selected();
  grid_.ClearSelection();
  data::RenumberAfterDelete(md, sel);
  md.App().MarkModified();
}

void MainController::Wrap(const Command& c) {
  // Does nothing when no edit control has the focus.
  if (engine::EditControl* edit = host_.FocusedEdit()) engine::WrapSelection(*edit, c.WrapOpen, host_);
}

void MainController::FocusGridOrParameters() {
  // Toggles between the two grids: from the record grid to the parameter grid, from anywhere else
  // to the record grid.
  host_.SetFocus(host_.Focused() == platform::FocusControl::RecordGrid ? platform::FocusControl::ParameterGrid
                                                                       : platform::FocusControl::RecordGrid);
}

void MainController::FocusQuotaTree() {
  if (host_.Focused() != platform::FocusControl::QuotaTree) host_.SetFocus(platform::FocusControl::QuotaTree);
}

std::filesystem::path MainController::HelpFile() const {
  return ws_.Data().ProgramFolder() / kHelpFile;
}

void MainController::ShowHelp() {
  const std::filesystem::path file = HelpFile();
  std::error_code ec;
  std::string shown;
  // The path is converted for the message and the viewer; if conversion fails the raw string is
  // used.
  try {
    shown = text::Utf8ToCp936(file.string());
  } catch (const text::ConversionError&) {
    shown = file.string();
  }
  // The error_code form of exists does not throw; a missing file or a viewer that refuses both
  // give the same warning.
  if (!std::filesystem::exists(file, ec) || !host_.OpenWithViewer(shown))
    host_.MessageBox(Gbk("帮助文件") + " \"" + shown + "\" " + Gbk("不存在或无法打开！"), MsgCaption::Warning,
                     MsgIcon::Warning, MsgButtons::Ok);
}

// --- The project tree --------------------------------------------------------

void MainController::SelectNode(tree::TreeItem* item) {
  // A null item still leaves the grid and clears the boxes; only the selection is skipped.
  Guarded([&] {
    grid_.Leave();
    ClearBoxes();
    if (item) ws_.Tree().Select(item);
  });
}

void MainController::SumSelectedNode(int format, bool details, bool expandValues, bool mathSigns) {
  // The record being typed is stored first, so the totals include it.
  data::PostPendingRecord(Data());
  // Falls back to the root when nothing is selected; an empty tree sums nothing.
  tree::TreeItem* node = Tree().Selected() ? Tree().Selected() : Tree().Root();
  if (!node) return;
  sum_.SetOutputFormat(format);
  sum_.ClearNodes();
  sum_.CollectNodes(*node);
  sum_.BuildTotals();
  if (details) sum_.BuildDetails(expandValues, mathSigns);
}

std::string MainController::PathOf(const tree::TreeItem& item) { return tree::PathOf(item); }

tree::TreeItem* MainController::FindPath(std::string_view path) const { return tree::FindPath(ws_.Tree().Root(), path); }

bool MainController::Rename(tree::TreeItem& item, const std::string& text) {
  bool done = false;
  // The new name is cut to the width of CDataSet1's Name field; done stays false if the action
  // threw.
  Guarded([&] { done = ws_.Tree().RenameItem(item, FitToField(Data().CDataSet1, "Name", text)); });
  return done;
}

void MainController::SetExpanded(std::int32_t key, bool expanded) {
  // Not an action: the flag changes without a publish, and an unknown key is ignored.
  if (tree::TreeItem* item = ws_.Tree().FindKey(key)) item->Expanded = expanded;
}

// The count box shows what the node holds, also while it is typed into.
void MainController::TypeCount(const std::string& text) {
  // forceTree_ makes the TreeChanged go out with Force even when the count text did not change.
  Guarded([&] {
    forceTree_ = true;
    ws_.Tree().TypeCount(text);
  });
}

void MainController::StepCount(int step) {
  Guarded([&] {
    forceTree_ = true;
    ws_.Tree().StepCount(step);
  });
}

void MainController::CountEnter() {
  Guarded([&] {
    forceTree_ = true;
    ws_.Tree().CountEnter();
  });
}

// --- The record grid ---------------------------------------------------------

void MainController::MoveCell(int row, int column, bool extend) {
  Guarded([&] {
    // A display row with no record (0 or less) leaves the cursor on its row; only the column
    // moves.
    const int record = grid_.RecordOfDisplayRow(row);
    if (record > 0 && record != grid_.Row()) grid_.GoToRow(record);
    grid_.SetColumn(column);
    // extend keeps the selection, as a shift-move would.
    if (!extend) grid_.ClearSelection();
  });
}

void MainController::CellClicked(int row, int column) {
  Guarded([&] {
    const int record = grid_.RecordOfDisplayRow(row);
    if (record > 0 && record != grid_.Row()) grid_.GoToRow(record);
    if (column >= 0) grid_.SetColumn(column);
    // The annotation panel opens only for the mark column on a real row; any other click closes
    // it.
    annotationPanel_ = column == kColumnMark && row >= 1;
  });
}

void MainController::SelectRows(std::vector<int> rows) {
  Guarded([&] {
    std::vector<int> records;
    for (int r : rows)
      if (const int record = grid_.RecordOfDisplayRow(r); record > 0) records.push_back(record);
    // One row is the current row: a plain selection.
    if (records.size() <= 1)
      grid_.ClearSelection();
    else
      grid_.SetSelected(std::move(records));
  });
}

std::string MainController::FitToField(const data::Table& t, std::string_view field, const std::string& text) {
  // A limit of 0 means the field has no byte width, and the text passes whole.
  const std::size_t limit = FieldByteLimit(t, field);
  // The warning key: table, current record and field. The bookmark is 0 when the table is closed.
  const CutRow key{&t, t.Active() ? t.GetBookmark() : 0, std::string(field)};
  if (limit == 0 || text.size() <= limit) {
    // A fitting text clears the key, so a later overlong text in the same cell warns again.
    if (cutWarned_ == key) cutWarned_.reset();
    return text;
  }
  // One warning per cell while it stays too long. Example: limit 10, typing 12 bytes then 13 warns
  // once, and both are cut to 10.
  if (cutWarned_ != key) {
    host_.MessageBox(TooLongMessage(limit), MsgCaption::Tip, MsgIcon::Information, MsgButtons::Ok);
    cutWarned_ = key;
  }
  forceBoxes_ = true;  // the box typed into shows what was kept
  return CutToLimit(text, limit);
}

void MainController::TypeVariable(int row, std::string_view field, const std::string& text) {
  // A variable's formula has a rule of its own for its length (refused with its
  // message); the other fields are cut to their width.
  Guarded([&] {
    variables_.SetVariableField(row, field, field == "BDS" ? text : FitToField(Data().DataSetVal, field, text));
  });
}

void MainController::TypeIntoCell(int row, int column, const std::string& text) {
  // Out-of-range and read-only columns are refused before any action starts.
  if (column < 0 || column >= static_cast<int>(RecordColumns().size())) return;
  const GridColumn& col = RecordColumns()[static_cast<std::size_t>(column)];
  if (col.ReadOnly) return;
  Guarded([&] {
    // The grid's editor changed the record: a box that took the focus meanwhile shows
    // what the record now holds.
    forceBoxes_ = true;
    data::Table& t = Data().dataCDataset;
    const int record = grid_.RecordOfDisplayRow(row);
    if (record > 0 && record != grid_.Row() && t.State() != data::TableState::Insert) {
      // An editor handing its text over after the cursor moved on: the text goes to
      // the record it was typed into, the cursor stays where the user put it.
      if (grid_.CellText(grid_.DisplayRowOfRecord(record), column) == text) return;
      // Remembers where the user put the cursor; it is restored only if that bookmark is still
      // valid after the post.
      const data::Table::Bookmark back = t.GetBookmark();
      const int backColumn = grid_.Column();
      grid_.GoToRow(record);
      grid_.SetField(col.Field, FitToField(col.Field, text));
      grid_.Post();
      if (t.BookmarkValid(back)) t.GotoBookmark(back);
      grid_.SetColumn(backColumn);
      return;
    }
    // The normal path: the typed cell's record becomes current before its field is set.
    if (record > 0 && record != grid_.Row()) grid_.GoToRow(record);
    grid_.SetColumn(column);
    if (grid_.CellText(grid_.CurrentDisplayRow(), column) == text) return;  // nothing typed
    grid_.SetField(col.Field, FitToField(col.Field, text));
  });
}

void MainController::TypeField(std::string_view field, const std::string& text) {
  Guarded([&] { grid_.SetField(field, FitToField(field, text)); });
}

void MainController::RefuseCharacter(char32_t character) {
  Guarded([&] {
    // Raised inside the action, the message is queued and shown when the action settles.
    host_.MessageBox(OutsideCodePageMessage(character), MsgCaption::Warning, MsgIcon::Warning, MsgButtons::Ok);
    forceBoxes_ = true;  // the boxes show the text they had
  });
}

void MainController::PressKey(GridKey key) {
  Guarded([&] {
    switch (key) {
      case GridKey::Enter:
        grid_.Enter();
        // Enter never lands on a read-only cell, where the next keys would be lost.
        if (RecordColumns()[static_cast<std::size_t>(grid_.Column())].ReadOnly) grid_.SetColumn(kColumnCode);
        break;
      case GridKey::Tab: grid_.Tab(); break;
      case GridKey::BackTab: grid_.BackTab(); break;
      case GridKey::Escape: grid_.Cancel(); break;
    }
    // Any key ends a multi-row selection.
    grid_.ClearSelection();
  });
}

void MainController::LeaveGrid() {
  Guarded([this] { grid_.Leave(); });
}

void MainController::TypeIntoFieldBox(const std::string& text) {
  // The current column decides the field; read-only columns take no text.
  const GridColumn& col = RecordColumns()[static_cast<std::size_t>(grid_.Column())];
  if (col.ReadOnly) return;
  TypeField(col.Field, text);
}

void MainController::LeaveFieldBox() {
  Guarded([this] {
    grid_.Leave();
    forceBoxes_ = true;  // the box left shows the record again, whatever was typed
  });
}

void MainController::TypeAnnotation(std::string_view field, const std::string& text) {
  Guarded([&] { grid_.SetAnnotation(field, FitToField(field, text)); });
}

void MainController::LeaveNoteBox(const std::string& text) {
  // The note text is handed to the grid as the box closes.
  Guarded([&] { grid_.LeaveNoteBox(text); });
}

void MainController::CellDoubleClicked(int row, int column) {
  // Only the formula and name columns open the box, and only on a real record, not on an untouched
  // new row.
  if (column != kColumnFormula && column != kColumnName) return;
  const int record = grid_.RecordOfDisplayRow(row);
  if (record < 1 || grid_.NewRowUntouched()) return;
  Guarded([&] {
    if (record != grid_.Row()) grid_.GoToRow(record);
    grid_.SetColumn(column);
    formulaBox_ = true;
    formulaBoxColumn_ = column;
  });
}

void MainController::TypeIntoFormulaBox(const std::string& text) {
  if (!formulaBox_) return;
  // Writes to the column remembered when the box opened, not to the grid's current column.
  TypeField(RecordColumns()[static_cast<std::size_t>(formulaBoxColumn_)].Field, text);
}

// Closes the box and presses Enter in its column as the grid would, with the same read-only rule
// as PressKey, then returns the focus to the grid.
void MainController::FormulaBoxEnter() {
  Guarded([&] {
    formulaBox_ = false;
    grid_.SetColumn(formulaBoxColumn_);
    grid_.Enter();
    if (RecordColumns()[static_cast<std::size_t>(grid_.Column())].ReadOnly) grid_.SetColumn(kColumnCode);
    RequestFocus(platform::FocusControl::RecordGrid);
  });
}

void MainController::FormulaBoxLeft() {
  if (!formulaBox_) return;
  // Only an open box runs an action, so leaving a closed box publishes nothing.
  Guarded([&] { formulaBox_ = false; });
}

void MainController::HideAnnotationPanel() {
  Guarded([this] { annotationPanel_ = false; });
}

void MainController::CellButtonClicked(int column) {
  if (column != kColumnCode && column != kColumnName) return;
  // Not an action: the browser opens at once, searching by name for the name column and by code
  // for the code column.
  browser_.OpenFromGrid(column == kColumnName);
}

// --- What the grid shows -----------------------------------------------------

std::vector<int> MainController::HighlightedRows() const {
  std::vector<int> rows;
  // Selected records are turned into display rows; with none selected the current row, if any,
  // stands as the highlight.
  for (int r : grid_.Selected()) rows.push_back(grid_.DisplayRowOfRecord(r));
  if (rows.empty() && grid_.CurrentDisplayRow() >= 1) rows.push_back(grid_.CurrentDisplayRow());
  return rows;
}

std::string MainController::CellText(int row, int column) {
  // Each read counts as a view fetch, so nothing asked of the user can interrupt the paint.
  ReadScope read(*this);
  try {
    return grid_.CellText(row, column);
  } catch (const std::exception&) {
    return {};  // a value its field cannot show: blank rather than a failed paint
  }
}

CellLook MainController::Look(int row, int column, bool focused) {
  ReadScope read(*this);
  try {
    return grid_.Look(row, column, focused);
  } catch (const std::exception&) {
    // A default look stands in for a cell that fails to compute.
    return {};
  }
}

std::string MainController::FieldText(std::string_view field) {
  ReadScope read(*this);
  const data::Table& t = Data().dataCDataset;
  if (!t.Active()) return {};
  const int f = t.FieldIndex(field);
  // An unknown field, or an empty table not inserting, reads as blank.
  if (f < 0 || (t.IsEmpty() && t.State() != data::TableState::Insert)) return {};
  try {
    return t.AsString(f);
  } catch (const std::exception&) {
    return {};
  }
}

std::string MainController::FieldBoxText() {
  const int row = grid_.CurrentDisplayRow();
  // CellText opens its own read scope, so none is needed here.
  return row >= 1 ? CellText(row, grid_.Column()) : std::string();
}

bool MainController::AnnotationEnabled(std::string_view field) {
  ReadScope read(*this);
  return grid_.AnnotationEnabled(field);
}

bool MainController::OpenRecentFile(std::size_t index) {
  bool opened = false;
  Guarded([&] {
    grid_.Leave();
    opened = ws_.OpenRecentFile(index);
    ClearBoxes();
  });
  return opened;
}

// --- The formula library's group tabs ----------------------------------------

data::Table& MainController::CurrentLibrary() {
  // Tabs below SystemGroupCount use DtDataSet and later ones UseDtDataSet; a negative tab counts
  // as 0. Example: 3 system groups, tab 3 gives UseDtDataSet.
  return static_cast<std::size_t>(std::max(groupTab_, 0)) < ws_.SystemGroupCount() ? Data().DtDataSet
                                                                                     : Data().UseDtDataSet;
}

void MainController::SelectGroupTab(int tab) {
  // Out-of-range tabs are refused here because ChangeGroupTab indexes the tab list unchecked.
  if (tab < 0 || static_cast<std::size_t>(tab) >= ws_.GroupTabs().size()) return;
  Guarded([&] { ChangeGroupTab(tab); });
}

void MainController::ChangeGroupTab(int tab) {
  // Stored even when the library is closed, so the shown tab still follows the user.
  groupTab_ = tab;
  data::Table& library = CurrentLibrary();
  if (!library.Active()) return;
  // The group's templates in name order, the first one current.
  library.SetFilter(formulas::GroupFilter(ws_.GroupTabs()[static_cast<std::size_t>(tab)]));
  library.SetFiltered(true);
  library.First();
  templates_.ShowTemplate();  // the template-changed reaction
}

// --- For the tool controllers ------------------------------------------------

bool MainController::CurrentRecordHasCodeAndName() const {
  const data::Table& t = ws_.Data().dataCDataset;
  // False with no table or no current record; a record being inserted counts.
  if (!t.Active() || (t.IsEmpty() && t.State() != data::TableState::Insert)) return false;
  const int dm = t.FieldIndex("DM"), name = t.FieldIndex("Name");
  return dm >= 0 && name >= 0 && !t.IsNull(dm) && !t.AsString(dm).empty() && !t.IsNull(name) &&
         !t.AsString(name).empty();
}

void MainController::AssignCurrentQuota(int mode, int nameMode, const std::string& name, bool highlight) {
  data::TDataMd& md = Data();
  const std::optional<data::QuotaItem> item = ws_.CurrentQuotaItem();
  // Needs both a current quota item and an open record table.
  if (!item || !md.dataCDataset.Active()) return;
  data::AssignQuota(md, mode, nameMode, name, *item);
  if (highlight && md.dataCDataset.RecordCount() > 0) {
    // The record given the item is left selected, as pasted and generated ones are.
    std::vector<int> rows = grid_.Selected();
    const int r = md.dataCDataset.RecNo();
    if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    grid_.SetSelected(std::move(rows));
  }
}

void MainController::AssignToBatch(int nameMode) {
  // The open batch window's targets take precedence over the grid's selection.
  data::AssignQuotaToSelection(Data(), nameMode, batch_.Open() ? batch_.Targets() : grid_.Selected());
}

void MainController::FocusGridColumn(int column) {
  grid_.SetColumn(column);
  RequestFocus(platform::FocusControl::RecordGrid);
}

void MainController::SetCurrentRecordCode(const std::string& code) {
  data::Table& t = Data().dataCDataset;
  if (!t.Active() || t.IsEmpty()) return;
  // The hooks are silenced only for this edit and get their earlier value back on both paths, the
  // failing one included.
  const bool quiet = std::exchange(Data().QuietFieldHooks, true);  // the code is the library's own
  try {
    t.Edit();
    t.SetAsString(t.FieldNo("DM"), code);
    t.Post();
  } catch (...) {
    Data().QuietFieldHooks = quiet;
    throw;
  }
  Data().QuietFieldHooks = quiet;
}

void MainController::PostAndKeepEditing() {
  data::Table& t = Data().dataCDataset;
  // Does nothing unless the record table is active and in Edit or Insert.
  if (!t.Active() || (t.State() != data::TableState::Edit && t.State() != data::TableState::Insert)) return;
  grid_.Post();
  // Back in Edit after the post, unless the table is now empty.
  if (!t.IsEmpty()) t.Edit();
}

void MainController::BrowserClosed(int dialogMode) {
  // For dialog modes 0 and 1, an open batch window goes on after the search.
  if ((dialogMode == 0 || dialogMode == 1) && batch_.Open()) batch_.AfterSearch();
}

// --- workspace::WorkspaceEvents ----------------------------------------------

void MainController::OpenVariablesWindow() { Request(ToolWindow::Variables); }
// Shown at once through its own controller, not queued through Request.
void MainController::OpenOpeningsWindow() { openings_.ShowWindow(); }
// Nothing to store: Capture reads the caption and recent files again at each publish.
void MainController::CaptionChanged(const std::string&) {}
void MainController::RecentFilesChanged(const std::vector<std::string>&) {}
// A rebuilt tree ends what the template panel was following.
void MainController::TreeRebuilt() { templates_.ForgetRecord(); }
// Writes only the second of the three status slots.
void MainController::StatusChanged(const std::string& text) { status_[1] = text; }

}  // namespace takeoff::ui
