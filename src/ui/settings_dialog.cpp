/*
 * Backs the modal settings window: the project overview boxes, each with a history list kept in
 * its own file in the workspace's user-info folder, plus the default quota library, auto-save
 * minutes, decimal places and the check options. OpenWindow copies all of these from the workspace
 * into the dialog's members. The setters change only those copies, through Act, which does nothing
 * while the window is closed. Save writes them back to the workspace's settings lines and project
 * properties, and both Save and Cancel close through Shut, which writes the history files.
 * SetDefault and RemoveEntry write the settings file at once.
 */
#include "ui/settings_dialog.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/naming.h"
#include "text/gbk.h"
#include "text/line_file.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"
#include "workspace/workspace.h"

namespace takeoff::ui {
namespace {

namespace fs = std::filesystem;
using text::Gbk;

// One history file per box, in box order, matching the order of BoxLabel and of the project
// properties.
constexpr const char* kHistoryFiles[SettingsDialog::kBoxes] = {"EdPrj.ini",  "EdiAdres.ini", "EdMcom.ini",
                                                               "EdEcom.ini", "EdEman.ini",   "EdCman.ini"};

// Only ASCII letters are compared without case; all other bytes, including those of double-byte
// characters, must match exactly.
bool SameNameNoCase(const std::string& a, const char* b) {
  const std::size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The file of `folder` named `name` without regard to case: the exact name first,
// then any other spelling; the exact name when there is none.
fs::path FileNoCase(const fs::path& folder, const char* name) {
  const fs::path exact = folder / name;
  std::error_code ec;
  // The exact name is tried first, so the usual spelling wins even when another spelling also
  // exists. Filesystem errors are held in ec, not thrown.
  if (fs::is_regular_file(exact, ec)) return exact;
  // A folder that cannot be listed ends the loop at once, and the exact path is returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (SameNameNoCase(it->path().filename().string(), name) && it->is_regular_file(ec)) return it->path();
  return exact;
}

std::vector<std::string> ReadHistory(const fs::path& file) {
  std::vector<std::string> lines = text::ReadLines(file);
  // Blank lines are dropped before the list is cut to kHistoryMax, so they take no places in it.
  std::erase(lines, std::string());
  if (lines.size() > SettingsDialog::kHistoryMax) lines.resize(SettingsDialog::kHistoryMax);
  return lines;
}

// A whole number from a settings line within [0, max]; an empty or unreadable line is 0.
int SettingNumber(const std::string& line, int max) {
  const char* b = line.data();
  const char* e = b + line.size();
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
  long long v = 0;
  const auto [end, ec] = std::from_chars(b, e, v);
  // A partial parse counts as unreadable: "12a" gives 0, while " 12 " gives 12 after trimming. A
  // number too large for long long also fails and gives 0.
  if (ec != std::errc() || end != e) return 0;
  // Values outside [0, max] are clamped: "-5" gives 0 and any value above max gives max.
  return static_cast<int>(std::clamp<long long>(v, 0, max));
}

}  // namespace

SettingsDialog::SettingsDialog(MainController& main) : main_(main) {}

const std::string& SettingsDialog::Caption() {
  static const std::string text = Gbk("设置系统及工程概况");
  return text;
}

// Any box number is pulled into range, so -1 reads box 0 and a number past the end reads the last
// box.
std::size_t SettingsDialog::Index(int box) { return static_cast<std::size_t>(std::clamp(box, 0, kBoxes - 1)); }

const std::string& SettingsDialog::BoxLabel(int box) {
  static const std::array<std::string, kBoxes> labels = {Gbk("工程名称"), Gbk("工程地点"), Gbk("建设单位"),
                                                         Gbk("编制单位"), Gbk("编 制 人"), Gbk("复 核 人")};
  return labels[Index(box)];
}

const char* SettingsDialog::HistoryFile(int box) { return kHistoryFiles[Index(box)]; }

const std::string& SettingsDialog::CheckCaption(SettingsCheck check) {
  static const std::array<std::string, 4> captions = {Gbk("数据覆盖时提示"), Gbk("公式预置定额"),
                                                       Gbk("自动注释参数"), Gbk("标注定额类别")};
  // Indexed by the enumerator's value, so the order of SettingsCheck must follow this array, and
  // likewise in CheckHint.
  return captions[static_cast<std::size_t>(check)];
}

const std::string& SettingsDialog::CheckHint(SettingsCheck check) {
  static const std::array<std::string, 4> hints = {
      Gbk("在原有数据记录上覆盖生成算式时是否提示"), Gbk("生成算式时自动载入公式库中预设的定额"),
      Gbk("生成算式时自动注释参数"), Gbk("在定额子目前是否标注显示定额类别")};
  return hints[static_cast<std::size_t>(check)];
}

std::size_t SettingsDialog::CheckLine(SettingsCheck check) {
  switch (check) {
    case SettingsCheck::AskOverwrite: return workspace::kAskOverwriteLine;
    case SettingsCheck::PresetQuota: return workspace::kPresetQuotaLine;
    case SettingsCheck::Annotate: return workspace::kAnnotateLine;
    case SettingsCheck::QuotaMarks: return workspace::kQuotaMarksLine;
  }
  // A value outside the enum falls back to the quota-marks line.
  return workspace::kQuotaMarksLine;
}

const std::string& SettingsDialog::AutoSaveText() {
  static const std::string text = Gbk("分钟(不需存盘请设为0)");
  return text;
}

std::string SettingsDialog::DateText(std::time_t time) {
  std::tm tm{};
  // A time that cannot be converted gives an empty date.
  if (!localtime_r(&time, &tm)) return {};
  // Pads with zeros on the left up to width, so 7 at width 2 gives "07"; longer numbers are kept
  // whole.
  const auto digits = [](int v, int width) {
    std::string s = std::to_string(v);
    return s.size() < static_cast<std::size_t>(width) ? std::string(static_cast<std::size_t>(width) - s.size(), '0') + s : s;
  };
  // Twelve-hour clock: hour 0 shows as 12 AM, hour 12 as 12 PM, hour 13 as 01 PM.
  const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  return digits(tm.tm_year + 1900, 4) + Gbk("年") + digits(tm.tm_mon + 1, 2) + Gbk("月") + digits(tm.tm_mday, 2) +
         Gbk("日") + " " + digits(hour, 2) + ":" + digits(tm.tm_min, 2) + ":" + digits(tm.tm_sec, 2) +
         (tm.tm_hour < 12 ? " AM" : " PM");
}

void SettingsDialog::PublishChanges() {
  bool opened = false;
  if (!shown_.Publish(changes_, open_, opened)) return;
  // Only BoxesChanged is sent: when the window has just been shown, or when any Act has run since
  // the last publish.
  if (opened || rev_ != pubRev_) {
    pubRev_ = rev_;
    changes_.Publish({ChangeKind::BoxesChanged});
  }
}

void SettingsDialog::Act(const std::function<void()>& action) {
  main_.Guarded([&] {
    // Actions on a closed window are dropped before rev_ moves, so events arriving after closing
    // publish nothing.
    if (!open_) return;
    // rev_ moves before the action runs, so even an action that changes nothing makes the next
    // publish send BoxesChanged.
    ++rev_;
    action();
  });
}

void SettingsDialog::OpenWindow() {
  main_.Guarded([this] {
    workspace::Workspace& ws = main_.Work();
    std::vector<std::string>& s = ws.Settings();
    // A short settings list is padded with empty lines so that every fixed line index read below
    // is in range.
    if (s.size() < workspace::kSettingsLines) s.resize(workspace::kSettingsLines);
    const fs::path folder = ws.UseInfoFolder();
    for (std::size_t i = 0; i < kBoxes; ++i) {
      // Each box starts from the project property with the same index, and its history from its
      // file.
      boxes_[i] = ws.State().Properties[i];
      lists_[i] = ReadHistory(FileNoCase(folder, kHistoryFiles[i]));
    }
    libraries_ = ws.QuotaLibraryNames();
    std::sort(libraries_.begin(), libraries_.end());
    library_ = s[workspace::kDefaultQuotaLine];
    autoSave_ = SettingNumber(s[workspace::kAutoSaveLine], kMaxAutoSave);
    places_ = SettingNumber(s[workspace::kPlacesLine], kMaxPlaces);
    for (SettingsCheck c : kChecks)
      checks_[static_cast<std::size_t>(c)] =
          c == SettingsCheck::QuotaMarks ? ws.QuotaCategoryMarks() : s[CheckLine(c)] != "0";
    // Both flags are reset for this opening.
    changed_ = cleared_ = false;
    open_ = true;
    ++rev_;
    main_.RequestWindow(ToolWindow::Settings);
  });
}

int SettingsDialog::SelectedEntry(int box) const {
  // Returns the index of the history entry equal to the box's text, or -1 when no entry matches.
  const std::vector<std::string>& list = lists_[Index(box)];
  const auto it = std::find(list.begin(), list.end(), boxes_[Index(box)]);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void SettingsDialog::SetBox(int box, const std::string& text) {
  Act([&] {
    // A box holds one line: a line break pasted in becomes a space, so that the
    // project's property lines and the history files keep their lines.
    std::string line;
    // A CRLF pair becomes a single space, so "a\r\nb" gives "a b".
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    std::string& b = boxes_[Index(box)];
    // Unchanged text leaves changed_ as it was.
    if (b == line) return;
    b = std::move(line);
    changed_ = true;
  });
}

void SettingsDialog::SetDefault(int box) {
  Act([&] {
    // Settings line i holds box i's default. It is written to disk at once, apart from Save.
    main_.Work().Settings()[Index(box)] = boxes_[Index(box)];
    main_.Work().WriteSettings();
  });
}

void SettingsDialog::RemoveEntry(int box) {
  Act([&] {
    const std::size_t i = Index(box);
    // The entry is removed only when the box's text is in the list; the box and its default line
    // are emptied, and the settings written, either way.
    if (const int entry = SelectedEntry(box); entry >= 0) lists_[i].erase(lists_[i].begin() + entry);
    // Emptied by the button, not typed: the box alone does not take the overview.
    boxes_[i].clear();
    main_.Work().Settings()[i].clear();
    main_.Work().WriteSettings();
  });
}

void SettingsDialog::ClearAll() {
  Act([&] {
    // Only the dialog's copies are emptied; the project properties change only when Save takes the
    // overview.
    for (std::string& b : boxes_) b.clear();
    cleared_ = true;
  });
}

std::string SettingsDialog::Date() const { return DateText(main_.Work().State().LastModified); }

void SettingsDialog::ChooseLibrary(const std::string& name) {
  Act([&] {
    // A name outside the listed libraries is ignored, and so is choosing the current one.
    if (name == library_ || std::find(libraries_.begin(), libraries_.end(), name) == libraries_.end()) return;
    library_ = name;
    changed_ = true;
  });
}

void SettingsDialog::SetAutoSave(int minutes) {
  Act([&] {
    // A value that clamps to the current one is not counted as a change.
    const int v = std::clamp(minutes, 0, kMaxAutoSave);
    if (v == autoSave_) return;
    autoSave_ = v;
    changed_ = true;
  });
}

void SettingsDialog::SetPlaces(int places) {
  Act([&] {
    const int v = std::clamp(places, 0, kMaxPlaces);
    if (v == places_) return;
    places_ = v;
    changed_ = true;
  });
}

void SettingsDialog::SetChecked(SettingsCheck check, bool on) {
  // Toggling a check does not set changed_; Save writes every check line regardless.
  Act([&] { checks_[static_cast<std::size_t>(check)] = on; });
}

void SettingsDialog::RefuseCharacter(char32_t character) {
  Act([&] { main_.RefuseCharacter(character); });
}

void SettingsDialog::Save() {
  Act([this] {
    // A record being typed is stored first (a refusal leaves the window open).
    main_.Grid().Leave();
    // The window closes whatever applying brings; a failure is told by the action.
    struct Closing {
      SettingsDialog& d;
      // Shut runs from this destructor both when the body finishes and when an exception from a
      // later step unwinds through it.
      ~Closing() { d.Shut(); }
    } closing{*this};
    workspace::Workspace& ws = main_.Work();
    // Properties and histories are taken only when TakesOverview allows. Each box's text then goes
    // through PushRecent into its history, capped at kHistoryMax.
    if (TakesOverview()) {
      for (std::size_t i = 0; i < kBoxes; ++i) {
        ws.State().Properties[i] = boxes_[i];
        engine::PushRecent(lists_[i], boxes_[i], kHistoryMax);
      }
      ws.MarkModified();
      ws.StampLastModified();
    }
    std::vector<std::string>& s = ws.Settings();
    s[workspace::kDefaultQuotaLine] = library_;
    s[workspace::kAutoSaveLine] = std::to_string(autoSave_);
    s[workspace::kPlacesLine] = std::to_string(places_);
    // Checks are stored as "-1" for on and "0" for off, matching OpenWindow's reading of anything
    // but "0" as on.
    for (SettingsCheck c : kChecks) s[CheckLine(c)] = Checked(c) ? "-1" : "0";
    // The workspace's quota-marks flag is set from the line just written, the same value
    // OpenWindow reads back from the workspace.
    ws.SetQuotaCategoryMarks(s[workspace::kQuotaMarksLine] != "0");
    ws.WriteSettings();
    ws.SetQuantityPlaces(places_);
  });
}

void SettingsDialog::Cancel() {
  Act([this] { Shut(); });
}

void SettingsDialog::Shut() {
  // open_ is cleared first, so a second call, from Save's guard or Cancel, does nothing.
  if (!open_) return;
  open_ = false;
  try {
    WriteHistories();
  } catch (const std::exception&) {
    // A history that cannot be written is lost for this run only.
  }
  // The project name in the tree is shown again after every close, whether saved or cancelled.
  main_.Tree().ShowProjectName();
}

void SettingsDialog::WriteHistories() const {
  const fs::path folder = main_.Work().UseInfoFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return;  // cannot be made: nothing is written
  // Each list goes to the file found without regard to case, so an existing file with another
  // spelling is overwritten rather than joined by a second file.
  for (std::size_t i = 0; i < kBoxes; ++i) text::WriteLines(FileNoCase(folder, kHistoryFiles[i]), lists_[i]);
}

}  // namespace takeoff::ui
