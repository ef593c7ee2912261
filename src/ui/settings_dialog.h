#pragma once
// The settings dialog TfmSysSet ("设置系统及工程概况"): the project overview (the six
// project properties, each an editable box with its history of earlier values and a
// default that new projects receive) and the program's settings (default quota
// library, timer-driven save, decimal places of the quantity, the switches of
// generation and quota marks). A modal window: it opens by a request of the main
// controller and closes when Open() turns false.
//
// The histories live in useinfo (EdPrj.ini, EdiAdres.ini, ...; names matched without
// regard to case), one value per line, newest first, at most 30; the settings list in
// useinfo/DeufSet.ini (Workspace::Settings). Every text is code page 936.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "ui/change_channel.h"
#include "ui/modal_window.h"

namespace takeoff::ui {

class MainController;

// The four switches, in the order the dialog shows them.
enum class SettingsCheck { AskOverwrite, PresetQuota, Annotate, QuotaMarks };

class SettingsDialog {
public:
  static constexpr int kBoxes = 6;
  static constexpr std::size_t kHistoryMax = 30;
  static constexpr int kMaxAutoSave = 300;  // minutes
  static constexpr int kMaxPlaces = 4;
  static constexpr SettingsCheck kChecks[] = {SettingsCheck::AskOverwrite, SettingsCheck::PresetQuota,
                                              SettingsCheck::Annotate, SettingsCheck::QuotaMarks};

  explicit SettingsDialog(MainController& main);
  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

  // BoxesChanged (any box, list, switch or the date), WindowClosed.
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  static const std::string& Caption();  // "设置系统及工程概况"
  // "工程名称", "工程地点", "建设单位", "编制单位", "编 制 人", "复 核 人".
  static const std::string& BoxLabel(int box);
  // The history file of a box in useinfo ("EdPrj.ini", ...).
  static const char* HistoryFile(int box);
  static const std::string& CheckCaption(SettingsCheck check);
  static const std::string& CheckHint(SettingsCheck check);
  // The settings line a switch is stored in.
  static std::size_t CheckLine(SettingsCheck check);
  static const std::string& AutoSaveText();  // "分钟(不需存盘请设为0)"
  // "yyyy年mm月dd日 hh:mm:ss AM/PM" in local time, the hour of the twelve-hour clock.
  static std::string DateText(std::time_t time);

  // "系统及概况": the boxes filled from the project and the histories, the settings
  // from the settings list; the window requested.
  void OpenWindow();
  bool Open() const { return open_; }

  // --- "工程概况".
  const std::string& Box(int box) const { return boxes_[Index(box)]; }
  const std::vector<std::string>& List(int box) const { return lists_[Index(box)]; }
  // The entry of the box's list its text names, -1 for none.
  int SelectedEntry(int box) const;
  // Typing into a box, or choosing an entry of its list.
  void SetBox(int box, const std::string& text);
  // "设为默认值": the box's text becomes the default of new projects.
  void SetDefault(int box);
  // "从系统中清除": the selected entry leaves the list, the box and its default are emptied.
  void RemoveEntry(int box);
  // "全部清除".
  void ClearAll();
  // "编辑日期": the project's last-modified time.
  std::string Date() const;

  // --- "系统设置".
  // The quota libraries of Sysdek, sorted; "默认定额" takes only one of them.
  const std::vector<std::string>& Libraries() const { return libraries_; }
  const std::string& Library() const { return library_; }
  void ChooseLibrary(const std::string& name);
  int AutoSave() const { return autoSave_; }
  void SetAutoSave(int minutes);  // kept within 0 to 300
  int Places() const { return places_; }
  void SetPlaces(int places);     // kept within 0 to 4
  bool Checked(SettingsCheck check) const { return checks_[static_cast<std::size_t>(check)]; }
  void SetChecked(SettingsCheck check, bool on);
  // A character outside the code page was typed into a box: the user is told, the
  // boxes show what they held.
  void RefuseCharacter(char32_t character);

  // Whether saving takes the six boxes into the project: a box other than the
  // switches was changed since the window opened, or "全部清除" was used.
  bool TakesOverview() const { return changed_ || cleared_; }

  // "保存设置": the overview (when changed) and the settings stored, the decimal
  // places applied to the record table, the window closed.
  void Save();
  // "放  弃" and the close box: closed without storing.
  void Cancel();

private:
  static std::size_t Index(int box);
  void Act(const std::function<void()>& action);
  void Shut();
  void WriteHistories() const;

  MainController& main_;
  ChangeChannel changes_;
  bool open_ = false;
  std::array<std::string, kBoxes> boxes_;
  std::array<std::vector<std::string>, kBoxes> lists_;
  std::vector<std::string> libraries_;
  std::string library_;
  int autoSave_ = 0;
  int places_ = 2;
  std::array<bool, 4> checks_{};
  bool changed_ = false;
  bool cleared_ = false;
  std::uint64_t rev_ = 0, pubRev_ = ~0ull;
  ModalShown shown_;
};

}  // namespace takeoff::ui
