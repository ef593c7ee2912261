#pragma once
// The main window's controller: everything the main window decides, without the
// window. It owns the workspace (the open project with its tables and tree), runs
// every command of the command table with its enabling rules, follows the project
// tree's selection and the record grid, keeps the status-bar texts and the caption,
// and carries out start-up, the five-second timer, the file hand-over of a second
// instance and shutdown.
//
// Every user action comes in through one call here (an action). The controller lets
// the rules settle the tables, then publishes what changed on its change channel;
// the views update from those events only. Messages the rules raise during an action
// are shown once it is over (see GuardedHost). The reading calls for the views
// (CellText, Look, ...) never ask the user anything and never move a cursor a view
// could see.
//
// The desktop program's Qt layer and the headless session driver sit on the same
// controller. Every text is code page 936.
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/batch_quota.h"
#include "ui/change_channel.h"
#include "ui/command_table.h"
#include "ui/guarded_host.h"
#include "ui/openings_window.h"
#include "ui/quota_browser.h"
#include "ui/quota_pane.h"
#include "ui/record_grid.h"
#include "results/sum_module.h"
#include "ui/print_window.h"
#include "ui/report_device.h"
#include "ui/report_preview.h"
#include "ui/settings_dialog.h"
#include "ui/subtotal_preview.h"
#include "ui/template_panel.h"
#include "ui/variables_window.h"
#include "workspace/workspace.h"

namespace takeoff::ui {

// The names of the insertion-target controls.
inline constexpr const char* kTargetGrid = "DBGrid1";
inline constexpr const char* kTargetFieldBox = "FieldBox";
inline constexpr const char* kTargetFormulaBox = "FormulaBox";

// The grid's keys that move the current cell.
enum class GridKey { Enter, Tab, BackTab, Escape };

class MainController : public workspace::WorkspaceEvents {
public:
  MainController(platform::Host& host, engine::Evaluator& evaluator, std::filesystem::path programFolder);
  ~MainController() override;
  MainController(const MainController&) = delete;
  MainController& operator=(const MainController&) = delete;

  // What changed, for the views.
  ChangeChannel& Changes() { return changes_; }

  workspace::Workspace& Work() { return ws_; }
  data::TDataMd& Data() { return ws_.Data(); }
  tree::ProjectTree& Tree() { return ws_.Tree(); }
  // The grid's rules, for the session driver and tests; the views use the calls below.
  RecordGrid& Grid() { return grid_; }
  // The host the core talks to.
  platform::Host& Host() { return host_; }

  // --- Start and end.
  // The core steps of creating the main window.
  void Startup();
  // The window was first shown: the file named on the command line is opened, and
  // the About window opens while fewer than four quota libraries are listed.
  void FirstShown(const std::optional<std::string>& argument);
  // A second instance handed over `path`. It is opened at once when nothing else
  // runs; otherwise it waits, and the waiting ones are opened one after another by
  // Idle, each through the open with its save question.
  void HandOver(const std::string& path);
  // The same, always waiting for Idle (the desktop program: the hand-over arrives
  // inside whatever the event loop is running).
  void QueueHandOver(const std::string& path);
  std::size_t HandOversWaiting() const { return handOvers_.size(); }
  // The event loop is idle: the work that waited (hand-overs, names to define) is
  // done. Nothing while an action runs.
  void Idle();
  bool Busy() const { return running_ > 0; }
  // Whether Idle has work: hand-overs, names to define, messages or windows waiting.
  bool IdleWorkWaiting() const;
  // Requests a view's reading made and that were refused (none ever should be).
  int RequestsRefusedWhileReading() const { return host_.RefusedWhileReading(); }
  // Messages and windows that an action brings wait for Idle instead of showing at
  // the action's end (the desktop program: its actions come from inside the views'
  // events, where no dialog may run).
  void SetDialogsAtIdle(bool on) { dialogsAtIdle_ = on; }
  // One tick of the five-second timer.
  void TimerTick();
  // Closing the main window; false when the user cancelled (the program goes on).
  bool Close();
  // The main window was closed (by the exit command or Close).
  bool Closed() const { return closed_; }

  // --- Commands.
  bool Enabled(std::string_view name) const;
  std::vector<std::string> EnabledCommands() const;
  // Runs a command as its menu entry would; false when it is unknown or disabled.
  // Errors reach the user as a message; a refusal abandons the command silently.
  bool Run(std::string_view name);
  // The node menu opens: its enabled states are refreshed.
  void NodeMenuOpened();
  // Runs an action: a refusal abandons it silently, any other failure is shown to
  // the user. When the outermost action ends, the changes are published.
  void Guarded(const std::function<void()>& action);

  // --- The project tree.
  void SelectNode(tree::TreeItem* item);
  // The item whose names from the first level down, joined by "→" (UTF-8 arrow in
  // code page 936), are `path`; the root for an empty path.
  tree::TreeItem* FindPath(std::string_view path) const;
  static std::string PathOf(const tree::TreeItem& item);
  bool Rename(tree::TreeItem& item, const std::string& text);
  // The node of `key` with its subtree shown or folded.
  void SetExpanded(std::int32_t key, bool expanded);
  // The count box: typing, the spin buttons, Enter.
  void TypeCount(const std::string& text);
  void StepCount(int step);
  void CountEnter();

  // --- The record grid and the boxes around it (rows are display rows, 1-based).
  // The user moved the current cell (arrow keys, a click): one row highlighted, or,
  // when `extend` (Shift, Ctrl), the highlight left for SelectRows.
  void MoveCell(int row, int column, bool extend = false);
  // A click on a cell: as MoveCell; the annotation panel shows for the mark column.
  void CellClicked(int row, int column);
  // The rows the user highlighted (Ctrl- and Shift-click).
  void SelectRows(std::vector<int> rows);
  // Typing into a cell of `row` (it becomes current) or into the current record's
  // `field`. Text longer than the field is cut, and the user told once.
  void TypeIntoCell(int row, int column, const std::string& text);
  void TypeField(std::string_view field, const std::string& text);
  // Typing into a cell of the variables window's grid (see VariablesWindow), the text
  // cut to its field as in the record grid.
  void TypeVariable(int row, std::string_view field, const std::string& text);
  // Text with a character outside the code page (its Unicode value) was refused.
  void RefuseCharacter(char32_t character);
  void PressKey(GridKey key);
  // The focus left the grid.
  void LeaveGrid();
  // The field box above the grid edits the current column's field.
  void TypeIntoFieldBox(const std::string& text);
  void LeaveFieldBox();
  // The annotation boxes and the note box.
  void TypeAnnotation(std::string_view field, const std::string& text);
  void LeaveNoteBox(const std::string& text);
  // A double-click on a cell: the formula edit box opens over a formula or name cell
  // of an existing record.
  void CellDoubleClicked(int row, int column);
  bool FormulaBoxOpen() const { return formulaBox_; }
  int FormulaBoxColumn() const { return formulaBoxColumn_; }
  // Typing into the formula edit box edits its column's field of the current record,
  // as the field box does. Enter closes it and the grid moves on as with Enter;
  // leaving it closes it.
  void TypeIntoFormulaBox(const std::string& text);
  void FormulaBoxEnter();
  void FormulaBoxLeft();
  bool AnnotationPanelShown() const { return annotationPanel_; }
  void HideAnnotationPanel();
  // The "…" button of the code or name column.
  void CellButtonClicked(int column);
  // The control that last received the focus or a click among the formula-editing
  // controls.
  void NoteInsertionTarget(std::string name) { target_ = std::move(name); }
  const std::string& InsertionTarget() const { return target_; }

  // A view's reading of the tables for a scope: nothing is asked of the user, no
  // cursor a view could see moves, and the evaluator's message switch, which belongs
  // to the record being edited, is not spent on the rows painted.
  class ReadScope {
  public:
    explicit ReadScope(MainController& c);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

  private:
    MainController& c_;
    bool armed_;
  };
  template <class F>
  auto Read(F&& read) {
    ReadScope scope(*this);
    return read();
  }

  // The variables window's rules.
  VariablesWindow& Variables() { return variables_; }
  // The quota side of the window, the quota browser and the batch window.
  QuotaPane& Quota() { return quota_; }
  const QuotaPane& Quota() const { return quota_; }
  QuotaBrowser& Browser() { return browser_; }
  BatchQuota& Batch() { return batch_; }
  // The door and window window.
  OpeningsWindow& Openings() { return openings_; }
  // The settings dialog "设置系统及工程概况".
  SettingsDialog& SysSettings() { return settings_; }
  // The subtotal preview (F2).
  SubtotalPreview& Subtotal() { return subtotal_; }
  // The print window.
  PrintWindow& PrintWin() { return print_; }
  ReportPreview& Preview() { return preview_; }
  // The screen and printer the reports are measured and printed with; headless (fixed
  // metrics, no printer) until the program sets its own.
  ReportDevice& Reports() { return *reports_; }
  void SetReportDevice(ReportDevice* device) { reports_ = device ? device : &headlessReports_; }
  // The quantity summary (TSumModule), made once and kept.
  results::TSumModule& Summary() { return sum_; }
  // Sums the selected node (the root when none is selected) as the print window does:
  // the output format's grouping and orderings, the node walk, the totals and, when
  // asked, the details with the two formula options. A pending record edit is posted
  // first. Inside an action.
  void SumSelectedNode(int format, bool details, bool expandValues, bool mathSigns);

  // --- The formula library's group tabs (TabControl1): the groups of sys.gsk, then
  // those of use.gsk. Choosing one shows its templates in CurrentLibrary.
  const std::vector<std::string>& GroupTabs() const { return ws_.GroupTabs(); }
  int GroupTab() const { return groupTab_; }
  void SelectGroupTab(int tab);
  // DtDataSet for a tab of sys.gsk, UseDtDataSet for one of use.gsk.
  data::Table& CurrentLibrary();
  // The current template's check list and parameter grid.
  TemplatePanel& Templates() { return templates_; }
  // Inside an action: selects a group tab (TabControl1Change).
  void ShowGroupTab(int tab) { ChangeGroupTab(tab); }
  // Status panel 2: the formula of the selected sub-item.
  void SetFormulaStatus(std::string text) { status_[2] = std::move(text); }

  // --- For the tool controllers, inside their actions.
  // Gives the quota item under the library's cursor to a record (AssignQuota with
  // `mode` and `nameMode`); with `highlight` the record is left selected in the grid.
  void AssignCurrentQuota(int mode, int nameMode, const std::string& name, bool highlight);
  // Gives it to the batch window's records (or the current record) after asking for
  // the name; nameMode 0 replaces the names, 1 puts the new text before them.
  void AssignToBatch(int nameMode);
  // The grid's `column` and the focus into the grid.
  void FocusGridColumn(int column);
  void SetQuotaStatus(std::string text) { status_[0] = std::move(text); }
  // Writes the current record's code (a supplementary item's mark) and stores it.
  void SetCurrentRecordCode(const std::string& code);
  // Stores a pending edit of the current record and puts it back into editing.
  void PostAndKeepEditing();
  void RequestWindow(ToolWindow window) { Request(window); }
  // The browser closed; it served the batch window when `dialogMode` is 0 or 1.
  void BrowserClosed(int dialogMode);

  // --- What the grid and its boxes show. These never ask the user anything.
  int DisplayRowCount() const { return grid_.DisplayRowCount(); }
  int CurrentDisplayRow() const { return grid_.CurrentDisplayRow(); }
  int Column() const { return grid_.Column(); }
  // The highlighted rows: the multi-selection, or else the current row.
  std::vector<int> HighlightedRows() const;
  std::string CellText(int row, int column);
  CellLook Look(int row, int column, bool focused);
  // A field of the current record (its edited value while editing).
  std::string FieldText(std::string_view field);
  // What the field box shows: the current column's field of the current record.
  std::string FieldBoxText();
  bool AnnotationEnabled(std::string_view field);
  const std::vector<std::string>& NoteList() const { return grid_.NoteList(); }

  // --- What the window shows.
  std::string Caption() const { return ws_.Caption(); }
  const std::array<std::string, 3>& StatusPanels() const { return status_; }
  const std::string& QuotaBoxText() const { return quota_.BoxText(); }
  const std::vector<std::string>& RecentFiles() const { return ws_.RecentFiles(); }
  bool OpenRecentFile(std::size_t index);

  // The program folder's help file.
  std::filesystem::path HelpFile() const;

  // --- workspace::WorkspaceEvents.
  void OpenVariablesWindow() override;
  void OpenOpeningsWindow() override;
  bool OpeningsWindowShown() const override { return openings_.Open(); }
  void CaptionChanged(const std::string& caption) override;
  void RecentFilesChanged(const std::vector<std::string>& entries) override;
  void TreeRebuilt() override;
  void StatusChanged(const std::string& text) override;

private:
  using Handler = std::function<void()>;
  class Watch;
  struct Shown;

  void InstallHandlers();
  // The end of the outermost action: the edit's message decided, the changes
  // published, the waiting messages shown, the requested windows opened.
  void Settle();
  // The end of an action run from inside a window the outer action shows.
  void SettleInWindow();
  void PublishChanges();
  // Tells the views once that Idle has work.
  void AnnounceIdle();
  Shown Capture() const;
  void Request(ToolWindow window);
  void RequestFocus(platform::FocusControl control);
  void ClearBoxes();
  void OpenHandedOver(const std::string& path);
  // Cuts `text` to the size of field `field` of `t`, telling the user once per row
  // and field.
  std::string FitToField(const data::Table& t, std::string_view field, const std::string& text);
  std::string FitToField(std::string_view field, const std::string& text) {
    return FitToField(Data().dataCDataset, field, text);
  }

  bool CurrentRecordHasCodeAndName() const;
  void ChangeGroupTab(int tab);  // TabControl1Change

  // Record commands.
  void InsertLine();
  void AddData();
  void CopyData();
  void PasteData();
  void DeleteData();
  void Wrap(const Command& c);
  void FocusGridOrParameters();
  void FocusQuotaTree();
  void ShowHelp();

  GuardedHost host_;
  engine::Evaluator& evaluator_;
  workspace::Workspace ws_;
  RecordGrid grid_;
  std::string target_;
  VariablesWindow variables_;
  QuotaPane quota_{*this};
  QuotaBrowser browser_{*this};
  BatchQuota batch_{*this};
  TemplatePanel templates_{*this};
  OpeningsWindow openings_{*this};
  SettingsDialog settings_{*this};
  SubtotalPreview subtotal_{*this};
  results::TSumModule sum_{ws_.Data()};
  PrintWindow print_{*this};
  ReportPreview preview_{*this};
  HeadlessReportDevice headlessReports_;
  ReportDevice* reports_ = &headlessReports_;
  ChangeChannel changes_;
  std::unique_ptr<Watch> watch_;
  std::unique_ptr<Shown> shown_;
  std::vector<std::pair<std::string, Handler>> handlers_;
  std::array<std::string, 3> status_;
  bool formulaBox_ = false;
  int formulaBoxColumn_ = kColumnFormula;
  bool annotationPanel_ = false;
  int quotaLibraries_ = 0;  // listed quota libraries
  int groupTab_ = -1;       // the selected group tab, -1 for none
  bool closed_ = false;
  int running_ = 0;  // actions under way (nested through dialogs)
  bool forceBoxes_ = false;
  bool forceTree_ = false;
  bool dialogsAtIdle_ = false;
  bool showing_ = false;         // Idle shows what waited
  bool showingDialogs_ = false;  // the settle shows its messages and windows
  bool idleAnnounced_ = false;   // IdleWorkPending published, Idle not yet run
  std::vector<ToolWindow> windows_;  // requested during the action
  std::optional<platform::FocusControl> focus_;
  std::deque<std::string> handOvers_;
  // The row and field last cut to its size (the user is told once).
  struct CutRow {
    const data::Table* Table;
    std::uint64_t Row;
    std::string Field;
    bool operator==(const CutRow&) const = default;
  };
  std::optional<CutRow> cutWarned_;
};

}  // namespace takeoff::ui
