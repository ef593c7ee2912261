/*
 * Holds the state behind the main window's quota side and turns the user's actions into calls on
 * the workspace's quota library and the main controller. Most actions run inside main_.Guarded and
 * change plain fields: the library list, the box text, the selected node, the mode, the popup
 * lines and ticks, and the brush flag. Popup edits bump popupRev_, and PublishChanges compares
 * each group with its pub* copy so that only changed groups are sent. The tree shown is the
 * library's tree unless treeHidden_ is set, and the revision folds that flag in. The quick-search
 * popup rebuilds its lines in TypePattern, keeps one tick per line, and on leaving gives the
 * ticked codes to records by the record mode.
 */
#include "ui/quota_pane.h"

#include <filesystem>

#include "data/records.h"
#include "quota/quota_library.h"
#include "text/gbk.h"
#include "ui/main_controller.h"

namespace takeoff::ui {
namespace {

using platform::MsgButtons;
using platform::MsgCaption;
using platform::MsgIcon;
using text::Gbk;

bool Printable(char key) {
  // The cast keeps bytes of 0x80 and above from turning negative before they are compared.
  const auto c = static_cast<unsigned char>(key);
  return c >= 32 && c <= 128;
}

// One empty tree to hand out while the library's tree is hidden, so Tree() can return a reference
// in both cases.
const quota::QuotaTree& NoTree() {
  static const quota::QuotaTree empty;
  return empty;
}

quota::QuotaLibrary& Library(MainController& main) { return main.Work().Quota(); }

// The text without its last character (a Chinese character is two bytes).
std::string DropLastChar(const std::string& s) {
  std::size_t last = 0;
  // last ends on the start of the final character as CharLength steps through the text. For "ab"
  // it ends at 1 and "a" is kept; an empty text stays empty.
  for (std::size_t i = 0; i < s.size(); i += text::CharLength(s, i)) last = i;
  return s.substr(0, last);
}

}  // namespace

// The box starts with the no-library notice until ChooseLibrary replaces it.
QuotaPane::QuotaPane(MainController& main) : main_(main), boxText_(Gbk("未装载定额库，请选择定额库")) {}

const quota::QuotaTree& QuotaPane::Tree() const {
  return treeHidden_ ? NoTree() : main_.Work().Quota().Tree();
}

std::uint64_t QuotaPane::TreeRevision() const {
  // The library revision is doubled and the hidden flag added, so a reload, a hide and an unhide
  // all change the value. Revision 3 gives 6 when visible and 7 when hidden.
  return main_.Work().Quota().Revision() * 2 + (treeHidden_ ? 1 : 0);
}

void QuotaPane::PublishChanges() {
  if (libraries_ != pubLibraries_ || boxText_ != pubBox_) {
    pubLibraries_ = libraries_;
    pubBox_ = boxText_;
    changes_.Publish({ChangeKind::LibrariesChanged});
  }
  const std::uint64_t tree = TreeRevision();
  // A tree reset also takes over the selection, so a change to both sends TreeReset alone and no
  // TreeChanged after it.
  if (tree != pubTree_) {
    pubTree_ = tree;
    pubSelected_ = selected_;
    changes_.Publish({ChangeKind::TreeReset});
  } else if (selected_ != pubSelected_) {
    pubSelected_ = selected_;
    changes_.Publish({ChangeKind::TreeChanged});
  }
  if (mode_ != pubMode_ || brushArmed_ != pubBrush_) {
    pubMode_ = mode_;
    pubBrush_ = brushArmed_;
    changes_.Publish({ChangeKind::CommandsChanged});
  }
  if (popupRev_ != pubPopup_) {
    pubPopup_ = popupRev_;
    changes_.Publish({ChangeKind::PopupChanged});
  }
}

// --- The library box ---------------------------------------------------------

void QuotaPane::ListLibraries() {
  main_.Guarded([this] { libraries_ = main_.Work().QuotaLibraryNames(); });
}

void QuotaPane::ChooseLibrary(const std::string& name) {
  main_.Guarded([&] {
    boxText_ = name;
    // Choosing any library drops the selected node and the popup, both of which belong to the tree
    // and lines shown before.
    selected_ = -1;
    HidePopup();
    std::error_code ec;
    // The error_code overload does not throw; a filesystem error counts as a missing file.
    if (!std::filesystem::is_regular_file(quota::LibraryPath(main_.Data().ProgramFolder(), name), ec)) {
      // The file is missing: the tree shows nothing, the library in use stays.
      treeHidden_ = true;
      main_.SetQuotaStatus(Gbk("未装载定额库，自定义子目编码"));
      return;
    }
    treeHidden_ = false;
    // A damaged library leaves none loaded, and the panel says so.
    main_.SetQuotaStatus(main_.Work().LoadQuotaLibrary(name) ? name : Gbk("未装载定额库，请自定义子目编码"));
  });
}

void QuotaPane::LoadDefaultLibrary() {
  // The default library's name is line kDefaultQuotaLine of the settings; a shorter settings list
  // gives no name.
  const std::string name = main_.Work().Settings().size() > workspace::kDefaultQuotaLine
                               ? main_.Work().Settings()[workspace::kDefaultQuotaLine]
                               : std::string();
  // Nothing happens with an empty name, or when the tree already holds two or more nodes.
  if (name.empty() || Tree().Size() >= 2) return;
  ChooseLibrary(name);
}

void QuotaPane::InstallLibrary() {
  main_.Guarded([this] {
    std::string path;
    // A cancelled dialog or a failed install leaves the list as it was; only a successful install
    // lists the libraries again.
    if (!main_.Host().OpenFileDialog("*.dek|*.dek", path)) return;
    if (!quota::InstallQuotaLibrary(path, main_.Data().ProgramFolder())) return;
    libraries_ = main_.Work().QuotaLibraryNames();
  });
}

// --- The quota tree ----------------------------------------------------------

void QuotaPane::SelectNode(int node) {
  // An index outside the tree means no selection (-1).
  main_.Guarded([&] { selected_ = node >= 0 && node < Tree().Size() ? node : -1; });
}

void QuotaPane::NodeDoubleClicked(int node) {
  main_.Guarded([&] {
    // The grid's selection is cleared first, even when the node then turns out to give nothing.
    main_.Grid().ClearSelection();
    quota::QuotaLibrary& lib = Library(main_);
    if (Tree().Empty() || !lib.Loaded() || node < 0 || node >= Tree().Size()) return;
    selected_ = node;
    const std::int32_t id = Tree().Node(node).Id;
    // A node with an id below kFirstItemId, or one the library cannot locate, gives nothing.
    // LocateId moves the library's current entry, which CurrentEntry then reads.
    if (id < quota::kFirstItemId || !lib.LocateId(id)) return;
    const std::optional<quota::QuotaEntry> e = lib.CurrentEntry();
    // The record mode is passed as its integer value (Append 0, Insert 1, Edit 2), together with
    // 255, the value of kServesCurrentRecord.
    if (e) main_.AssignCurrentQuota(static_cast<int>(mode_), 255, e->fxname, true);
  });
}

void TellNoQuotaLibrary(platform::Host& host) {
  host.MessageBox(Gbk("未装载定额库！要查询套用定额请先装载定额库"), MsgCaption::Tip, MsgIcon::Warning, MsgButtons::Ok);
}

void QuotaPane::ShowNoLibrary() { TellNoQuotaLibrary(main_.Host()); }

void QuotaPane::TreeKey(char key) {
  main_.Guarded([&] {
    if (key == kEnter) {
      main_.FocusGridColumn(kColumnFormula);
    } else if (Printable(key)) {
      // A printable key opens the popup with that character as its pattern, or shows the
      // no-library message if no library is loaded.
      if (!Library(main_).Loaded()) ShowNoLibrary();
      else ShowPopup(std::string(1, key));
    }
  });
}

void QuotaPane::SetAssignMode(AssignModeKind mode) {
  main_.Guarded([&] { mode_ = mode; });
}

// --- The quick-search popup --------------------------------------------------

void QuotaPane::ShowPopup(const std::string& pattern) {
  popup_ = true;
  // The pattern is cleared first so TypePattern starts from the typed text alone.
  pattern_.clear();
  TypePattern(pattern);
}

void QuotaPane::HidePopup() {
  // With nothing to clear there is no popupRev_ bump, so repeated hides publish no PopupChanged.
  if (!popup_ && pattern_.empty() && lines_.empty()) return;
  popup_ = false;
  pattern_.clear();
  lines_.clear();
  ticks_.clear();
  popupRow_ = -1;
  ++popupRev_;
}

void QuotaPane::TypePattern(const std::string& text) {
  main_.Guarded([&] {
    pattern_ = text;
    // Without a library the message shows and the list empties, but the popup and its pattern
    // stay.
    if (!Library(main_).Loaded()) {
      ShowNoLibrary();
      lines_.clear();
    } else {
      lines_ = Library(main_).QuickLines(pattern_);
    }
    // Every rebuild clears all ticks and selects the first line, or no line (-1) when the list is
    // empty.
    ticks_.assign(lines_.size(), false);
    popupRow_ = lines_.empty() ? -1 : 0;
    ++popupRev_;
  });
}

void QuotaPane::PopupKey(char key) {
  main_.Guarded([&] {
    if (key == kBackspace) {
      // Backspace on an empty pattern closes the popup; otherwise the pattern loses its last
      // character, both bytes of a Chinese character.
      if (pattern_.empty()) {
        HidePopup();
      } else {
        TypePattern(DropLastChar(pattern_));
      }
    } else if (key == kEnter) {
      // Enter ticks the selected line, if there is one, and then gives every ticked line by
      // leaving the popup.
      if (popupRow_ >= 0 && popupRow_ < static_cast<int>(ticks_.size())) ticks_[static_cast<std::size_t>(popupRow_)] = true;
      ++popupRev_;
      LeavePopup();
    } else if (Printable(key)) {
      TypePattern(pattern_ + key);
    }
  });
}

void QuotaPane::SelectPopupRow(int row) {
  main_.Guarded([&] {
    // A row outside the list means no selected line (-1).
    popupRow_ = row >= 0 && row < static_cast<int>(lines_.size()) ? row : -1;
    ++popupRev_;
  });
}

void QuotaPane::TickPopupRow(int row, bool on) {
  main_.Guarded([&] {
    if (row < 0 || row >= static_cast<int>(ticks_.size())) return;
    ticks_[static_cast<std::size_t>(row)] = on;
    ++popupRev_;
  });
}

void QuotaPane::PopupDoubleClicked(int row) {
  main_.Guarded([&] {
    // An out-of-range row still leaves the popup, giving whatever was ticked before.
    if (row >= 0 && row < static_cast<int>(ticks_.size())) {
      popupRow_ = row;
      ticks_[static_cast<std::size_t>(row)] = true;
      ++popupRev_;
    }
    LeavePopup();
  });
}

void QuotaPane::LeavePopup() {
  // Leaving a popup that is not shown does nothing, so focus changes after HidePopup cannot give
  // the quotas a second time.
  if (!popup_) return;
  main_.Guarded([this] { ApplyPickedQuotas(); });
}

void QuotaPane::ApplyPickedQuotas() {
  quota::QuotaLibrary& lib = Library(main_);
  // Nothing is given unless a library is loaded and a line is selected; ticked lines are dropped
  // when popupRow_ is -1.
  if (lib.Loaded() && popupRow_ >= 0) {
    // The lines are taken first: an assignment may bring messages, never a new list.
    const std::vector<std::string> lines = lines_;
    const std::vector<bool> ticks = ticks_;
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (ticks[i]) codes.push_back(lines[i].substr(0, text::FindChar(lines[i], '/')));
    // The popup is hidden before any assignment, so the assignments run with no popup state left.
    HidePopup();
    for (const std::string& code : codes) {
      // Codes the library cannot locate are skipped; the others are given in list order.
      if (!lib.LocateCode(code)) continue;
      const std::optional<quota::QuotaEntry> e = lib.CurrentEntry();
      if (e) main_.AssignCurrentQuota(static_cast<int>(mode_), 255, e->fxname, true);
    }
  }
  // This hide covers the path where nothing was given; after the earlier hide it returns at once.
  HidePopup();
  main_.FocusGridColumn(kColumnFormula);
}

// --- Supplementary items -----------------------------------------------------

bool QuotaPane::AddSupplementaryEnabled() {
  // All three conditions are needed: a loaded library, a code and a name on the current record.
  return Library(main_).Loaded() && !main_.FieldText("DM").empty() && !main_.FieldText("Name").empty();
}

void QuotaPane::AddSupplementary() {
  main_.Guarded([this] {
    if (!AddSupplementaryEnabled()) return;
    // The record is posted first so that the code, name and unit read next are the ones the user
    // typed.
    main_.Grid().Post();
    const std::string code = main_.FieldText("DM"), name = main_.FieldText("Name"), unit = main_.FieldText("DW");
    const std::optional<std::string> recordCode =
        Library(main_).AddSupplementary(code, name, unit, main_.Work().QuotaCategoryMarks());
    // When AddSupplementary returns a code, the current record takes it; when it returns none, the
    // record is left as it is.
    if (recordCode) main_.SetCurrentRecordCode(*recordCode);
  });
}

bool QuotaPane::DeleteSupplementaryShown() const {
  // While the tree is hidden the delete command is never shown.
  return !treeHidden_ && main_.Work().Quota().CanDeleteSupplementary(selected_);
}

void QuotaPane::DeleteSupplementary() {
  main_.Guarded([this] {
    if (treeHidden_) return;
    // A successful delete clears the selection, since the selected node was the one deleted.
    if (Library(main_).DeleteSupplementary(selected_)) selected_ = -1;
  });
}

// --- The quota format brush --------------------------------------------------

void QuotaPane::BrushCommand() {
  main_.Guarded([this] {
    // The command toggles. A second use disarms the brush; arming posts the record and stays armed
    // only when BrushTake succeeds.
    if (brushArmed_) {
      brushArmed_ = false;
      return;
    }
    main_.Grid().Post();
    brushArmed_ = data::BrushTake(main_.Data());
  });
}

void QuotaPane::GridMouseUp(bool shift) {
  // Only a release with Shift while the brush is armed applies it. The brush stays armed, so
  // several records can take it in turn.
  if (!shift || !brushArmed_) return;
  main_.Guarded([this] {
    main_.Grid().Post();
    data::BrushApply(main_.Data());
  });
}

}  // namespace takeoff::ui
