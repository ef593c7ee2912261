#pragma once
// The quota side of the main window: the library box, the quota tree (TV2) with its
// pop-up menu, the three record modes, the quick-search popup over the grid, the
// supplementary items, installing a library and the quota format brush. The Qt
// widgets show this state and forward the user's actions; each action runs as one
// action of the main controller, whose settle publishes what changed here.
#include <cstdint>
#include <string>
#include <vector>

#include "quota/quota_tree.h"
#include "ui/change_channel.h"

namespace takeoff::platform { class Host; }

namespace takeoff::ui {

class MainController;

// "未装载定额库！要查询套用定额请先装载定额库": every quota path without a library.
void TellNoQuotaLibrary(platform::Host& host);

// AssignMode: what a quota given from the tree or the popup does to a record that
// already has a code and a unit.
enum class AssignModeKind { Append = 0, Insert = 1, Edit = 2 };

class QuotaPane {
public:
  explicit QuotaPane(MainController& main);
  QuotaPane(const QuotaPane&) = delete;
  QuotaPane& operator=(const QuotaPane&) = delete;

  // LibrariesChanged (the library box's list or text), TreeReset, TreeChanged (the
  // selected node), CommandsChanged (the modes, the brush), PopupChanged.
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  // --- The library box (ComboBox2).
  const std::vector<std::string>& Libraries() const { return libraries_; }
  const std::string& BoxText() const { return boxText_; }
  // Lists the libraries of Sysdek again.
  void ListLibraries();
  // Choosing a library in the box.
  void ChooseLibrary(const std::string& name);
  // The window was first shown: the default library of the settings is loaded.
  void LoadDefaultLibrary();
  // "装新定额": a .dek file chosen in the open dialog is copied into Sysdek.
  void InstallLibrary();

  // --- The quota tree.
  const quota::QuotaTree& Tree() const;
  std::uint64_t TreeRevision() const;
  int SelectedNode() const { return selected_; }
  void SelectNode(int node);
  // A double-click gives the node's item to a record by the record mode.
  void NodeDoubleClicked(int node);
  // A key typed in the tree: a printable character opens the popup with it, Enter
  // puts the focus into the grid's formula column.
  void TreeKey(char key);
  static constexpr char kEnter = '\r', kBackspace = '\b';

  // --- The record modes.
  AssignModeKind AssignMode() const { return mode_; }
  void SetAssignMode(AssignModeKind mode);

  // --- The quick-search popup (Panel2: the list ListBox1 and the pattern box Edit2).
  bool PopupShown() const { return popup_; }
  const std::string& Pattern() const { return pattern_; }
  const std::vector<std::string>& PopupLines() const { return lines_; }
  const std::vector<bool>& Ticks() const { return ticks_; }
  int PopupRow() const { return popupRow_; }  // the selected line, -1 for none
  void TypePattern(const std::string& text);  // Edit2 changed
  void PopupKey(char key);                    // a key typed in ListBox1
  void SelectPopupRow(int row);
  void TickPopupRow(int row, bool on);
  void PopupDoubleClicked(int row);
  // The focus left the list or the pattern box: the ticked lines are given to records.
  void LeavePopup();

  // --- Supplementary items.
  // "自建定额库" is enabled (the grid pop-up opens): the current record has a code
  // and a name and a library is loaded.
  bool AddSupplementaryEnabled();
  void AddSupplementary();
  // "删除补充定额" is shown (the tree pop-up opens) for the selected node.
  bool DeleteSupplementaryShown() const;
  void DeleteSupplementary();

  // --- The quota format brush (ActionFormat).
  bool BrushArmed() const { return brushArmed_; }
  void BrushCommand();
  // A mouse button released over the grid; with Shift and the brush armed the
  // current record takes the brush.
  void GridMouseUp(bool shift);

private:
  void ShowNoLibrary();
  void ShowPopup(const std::string& pattern);
  void HidePopup();
  void ApplyPickedQuotas();

  MainController& main_;
  ChangeChannel changes_;
  std::vector<std::string> libraries_;
  std::string boxText_;
  int selected_ = -1;
  AssignModeKind mode_ = AssignModeKind::Append;
  bool popup_ = false;
  std::string pattern_;
  std::vector<std::string> lines_;
  std::vector<bool> ticks_;
  int popupRow_ = -1;
  bool brushArmed_ = false;
  bool treeHidden_ = false;  // a library file went missing: the tree shows nothing
  // What was last published.
  std::vector<std::string> pubLibraries_;
  std::string pubBox_;
  std::uint64_t pubTree_ = ~0ull;
  int pubSelected_ = -1;
  AssignModeKind pubMode_ = AssignModeKind::Append;
  bool pubBrush_ = false;
  std::uint64_t popupRev_ = 0, pubPopup_ = 0;
};

}  // namespace takeoff::ui
