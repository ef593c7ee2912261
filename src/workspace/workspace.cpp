/*
 * Runs the program's project life cycle: startup and shutdown, closing, opening and saving
 * projects and templates, the autosave timer, the settings lines, the recent-file list and the
 * formula and quota libraries. The workspace owns the project state, the data module `md_`, the
 * tree, the project file and the quota library, and reports every visible change through
 * `events_`, which falls back to a do-nothing sink. Closing asks about saving, closes the tables
 * and removes the working files; opening closes first, then has the project file fill the working
 * files before each table loads from its own.
 */
#include "workspace/workspace.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>
#include <system_error>
#include <utility>

#include "data/project_tables.h"
#include "data/table.h"
#include "platform/host.h"
#include "text/gbk.h"
#include "formulas/library_file.h"
#include "openings/catalogue.h"
#include "text/paths.h"
#include "text/line_file.h"

namespace takeoff::workspace {
namespace {

using data::Table;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgCaption;
using platform::MsgIcon;
using platform::WaitCursor;
using text::Gbk;

constexpr const char* kVersionText = " V2.17.1";
constexpr const char* kNewProjectName = "NewProject";  // the save dialog's proposal for a new project
// Both files live in the program folder's useinfo folder, one line per setting or entry.
constexpr const char* kSettingsFile = "DeufSet.ini";
constexpr const char* kRecentFile = "hstfn.ini";

// Working files removed whenever the workspace is reset.
constexpr const char* kResetFiles[] = {data::kNodeFile,      data::kRecordFile,      data::kOpeningFile,
                                       data::kPlacementFile, data::kVariableFile,    data::kSysFormulaFile,
                                       data::kUseFormulaFile, data::kShapeFile};

using text::NativePath;
using text::SystemText;

// Only a regular file counts: a folder, a missing path or a filesystem error gives false instead
// of throwing.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(NativePath(path), ec);
}

std::array<std::string, 6> NewProperties() { return {Gbk("新建工程"), "", "", "", "", ""}; }

ProjectState NewState() {
  ProjectState s;
  s.Properties = NewProperties();
  return s;
}

// A whole number from a settings line; an empty or unreadable line counts as 0.
std::int64_t SettingNumber(const std::vector<std::string>& settings, std::size_t line) {
  if (line >= settings.size()) return 0;
  const std::string& s = settings[line];
  const char* b = s.data();
  const char* e = s.data() + s.size();
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && end == e ? v : 0;
}

// True while a row is pending, the state in which Post must run before the table is saved or its
// layout changed.
bool Editing(const Table& t) {
  return t.State() == data::TableState::Edit || t.State() == data::TableState::Insert;
}

}  // namespace

std::string ProjectFilter() { return "*.mfz|*.mfz"; }
std::string TemplateFilter() { return Gbk("工程结构模板文件(*.mba)|*.mba"); }

std::string ProductCaption() { return Gbk("禾木工程量计算器") + kVersionText; }

// For a project named P saved at D:\a.mfz this gives the product caption, then " - P[D:\a.mfz]".
std::string ProjectCaption(const std::string& projectName, const std::string& path) {
  return ProductCaption() + " - " + projectName + "[" + path + "]";
}

// Only a dot after the last separator counts as an extension: "a.b\c" gives "a.b\c.mfz" and
// "c.txt" gives "c.mfz".
std::string ChangeExtension(const std::string& path, const std::string& ext) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? path.substr(0, dot) : path) + ext;
}

std::string RecentEntry(const std::string& path) {
  // A folder here has no short form of its own: the folder stands for it.
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return path;
  return path.substr(0, slash + 1) + path.substr(slash + 1);
}

// ---------------------------------------------------------------------------

Workspace::Workspace(platform::Host& host, engine::Evaluator& evaluator, std::filesystem::path programFolder)
    : host_(host),
      state_(NewState()),
      md_(host, evaluator, *this, std::move(programFolder)),
      tree_(md_, state_),
      file_(md_, state_),
      quota_(md_.dekDataSet, host),
      events_(&noEvents_) {
  // Renaming the project in the tree updates the main window's caption at once.
  tree_.ProjectNameChanged = [this] { NotifyCaption(); };
  openings::InstallCatalogueHooks(md_);
}

Workspace::~Workspace() = default;

formulas::GenerationSettings Workspace::Generation() const {
  // A generation flag is off only when its line exists and reads exactly "0"; a missing line, an
  // empty one or " 0" all leave it on.
  auto on = [this](std::size_t line) { return line >= settings_.size() || settings_[line] != "0"; };
  formulas::GenerationSettings g;
  g.QuotaMarks = quotaMarks_;
  g.AskOverwrite = on(kAskOverwriteLine);
  g.Annotate = on(kAnnotateLine);
  g.PresetQuota = on(kPresetQuotaLine);
  return g;
}

// Passing null restores the do-nothing sink, so `events_` is never null and no caller needs to
// check it.
void Workspace::SetEvents(WorkspaceEvents* events) { events_ = events ? events : &noEvents_; }

std::filesystem::path Workspace::UseInfo(const char* name) const { return UseInfoFolder() / name; }

// --- Start and end -----------------------------------------------------------

void Workspace::Startup() {
  NotifyCaption();
  // The property reset comes before ResetWorkspace, and LoadSettings after it, because
  // ResetWorkspace sets the properties to their defaults and would wipe the lines LoadSettings
  // copies in. LoadSettings also precedes NewProjectTables, since it sets the record table's
  // layout only while that table is closed.
  state_.Properties = NewProperties();
  ResetWorkspace();
  LoadSettings();
  LoadRecentFiles();
  tree_.ResetNodeTable();
  md_.NewProjectTables();
  md_.PasteEnabled = false;
  LoadFormulaLibraries();
  SelectRoot();
  UpdateRecentFiles();
}

bool Workspace::Shutdown() {
  tree_.ClearNodeClipboard();
  // A cancelled save dialog (data::Abort) keeps the project and the program open; the list and the
  // quota file are touched only after the project is closed.
  try {
    CloseProject();
  } catch (const data::Abort&) {
    return false;
  }
  WriteRecentFiles();
  quota_.Unload();
  std::error_code ec;
  std::filesystem::remove(NativePath(md_.WorkingFile(data::kQuotaFile)), ec);
  return true;
}

// --- The project's life ------------------------------------------------------

void Workspace::CloseProject() {
  if (state_.Modified) {
    const MsgAnswer answer = host_.MessageBox(Gbk("是否保存") + state_.Properties[0] + Gbk("文件？"), MsgCaption::Tip,
                                              MsgIcon::Question, MsgButtons::YesNo);
    // Yes without a file path asks for one, and cancelling throws data::Abort before any table is
    // closed; No discards the changes.
    if (answer == MsgAnswer::Yes) {
      if (!HasFilePath()) {
        std::string chosen;
        if (!host_.SaveFileDialog(ProjectFilter(), proposedName_, chosen)) throw data::Abort();
        // Whatever extension the user typed is replaced: "work.txt" becomes "work.mfz".
        state_.FilePath = ChangeExtension(chosen, ".mfz");
      }
      file_.Write(state_.FilePath);
    }
  }
  state_.FilePath.clear();
  CloseProjectTables();
  ResetWorkspace();
  tree_.ResetTree();
  events_->TreeRebuilt();
}

void Workspace::CloseProjectTables() {
  // Details before their masters, so that none follows a master being closed.
  for (Table* t : {&md_.DataSetWin, &md_.dataCDataset, &md_.CDataSet1, &md_.DataWindows, &md_.DataSetVal}) t->Close();
}

void Workspace::ResetWorkspace() {
  state_.Properties = NewProperties();
  state_.KeyCounter = 0;
  state_.Version = kProjectFileVersion;
  state_.FilePath.clear();
  state_.LastModified = std::time(nullptr);
  // Removal errors are ignored, so files that are already gone do no harm.
  for (const char* f : kResetFiles) {
    std::error_code ec;
    std::filesystem::remove(NativePath(md_.WorkingFile(f)), ec);
  }
  state_.Modified = false;
}

bool Workspace::NewProject() {
  // A refused close leaves the current project open and untouched.
  try {
    CloseProject();
  } catch (const data::Abort&) {
    return false;
  }
  tree_.ResetNodeTable();
  md_.NewProjectTables();
  md_.PasteEnabled = false;
  SelectRoot();
  LoadSettings();  // a new project takes the default properties
  proposedName_ = kNewProjectName;
  NotifyCaption();
  return true;
}

bool Workspace::OpenProjectCommand() {
  std::string chosen;
  if (!host_.OpenFileDialog(ProjectFilter(), chosen)) return false;
  return OpenProject(chosen);
}

bool Workspace::OpenProject(const std::string& path) {
  if (file_.Writing() || !FileExists(path)) {
    // A write still running is refused with the same message as a missing file.
    host_.MessageBox(Gbk("用户文件") + " \"" + path + "\" " + Gbk("不存在！"), MsgCaption::Warning, MsgIcon::Warning,
                     MsgButtons::Ok);
    return false;
  }
  // The loading switch stays set for the whole read and is restored explicitly at the end, before
  // the root is selected.
  data::SwitchGuard loading(loading_, true);
  host_.SetWaitCursor(true);
  bool closed = false, opened = false;
  std::exception_ptr fault;
  try {
    CloseProject();
    // Once CloseProject has returned the old project is gone, so any failure after this point must
    // leave an empty project; a refusal before it leaves the old project as it was.
    closed = true;
    state_.FilePath = path;
    proposedName_ = path;
    file_.Read(path);
    md_.CDataSet1.LoadFromFile();
    RebuildTree();
    // Version 2 files get empty openings, variables and placements built from their current
    // layouts instead of loading their working files.
    if (state_.Version == 2) {
      // The oldest files hold no openings, placements or variables of use.
      const std::pair<Table*, std::vector<data::FieldDef>> empty[] = {{&md_.DataWindows, data::OpeningFields()},
                                                                      {&md_.DataSetVal, data::VariableFields()},
                                                                      {&md_.DataSetWin, data::PlacementFields()}};
      for (const auto& [t, defs] : empty) {
        t->SetFieldDefs(defs);
        t->CreateDataSet();
      }
    } else {
      md_.DataWindows.LoadFromFile();
      md_.DataSetVal.LoadFromFile();
      md_.DataSetWin.LoadFromFile();
    }
    md_.dataCDataset.LoadFromFile();
    state_.Modified = false;
    opened = true;
    UpdateRecentFiles();
  } catch (const data::Abort&) {
    // refused: nothing more to say
  } catch (...) {
    // The fault is kept, not thrown, so that the cleanup below, the cursor and the loading switch
    // still run before it is rethrown.
    fault = std::current_exception();
  }

  try {
    if (closed && !opened) {
      // A refused or unreadable file leaves an empty project that names no file, so
      // that the next save cannot go over it.
      CloseProjectTables();
      ResetWorkspace();
      tree_.ResetTree();
      proposedName_ = kNewProjectName;
    }
    // Whether or not the file opened, the node and record tables end up open, so the tree and the
    // grids always have tables to show.
    if (!md_.CDataSet1.Active()) tree_.ResetNodeTable();
    if (!md_.dataCDataset.Active()) md_.NewProjectTables();
  } catch (...) {
    if (!fault) fault = std::current_exception();
  }
  host_.SetWaitCursor(false);
  loading.Restore();
  SelectRoot();
  NotifyCaption();
  if (fault) std::rethrow_exception(fault);
  return opened;
}

void Workspace::RebuildTree() {
  tree_.ResetTree();
  tree_.BuildTreeFromTable(*tree_.Root());
  tree_.Root()->Expanded = true;
  // The filter is cleared after the tree is built so that the node table shows all its rows again.
  md_.CDataSet1.SetFilter("");
  events_->TreeRebuilt();
}

std::string Workspace::AskSavePath(const std::string& filter, const std::string& defaultName, const std::string& ext) {
  std::string chosen;
  if (!host_.SaveFileDialog(filter, defaultName, chosen)) throw data::Abort();
  std::string path = ChangeExtension(chosen, ext);
  // The existence check uses the path with its extension while the question names the text as
  // typed: typing "a" checks "a.mfz". Cancel or No both throw data::Abort.
  if (FileExists(path) &&
      host_.MessageBox(chosen + Gbk("文件已经存在，是否覆盖？"), MsgCaption::Tip, MsgIcon::Question,
                       MsgButtons::YesNo) != MsgAnswer::Yes)
    throw data::Abort();
  return path;
}

void Workspace::Save() {
  WaitCursor wait(host_);
  // The autosave counter restarts even when the dialog below is cancelled.
  secondsSinceSave_ = 0;
  if (!HasFilePath()) state_.FilePath = AskSavePath(ProjectFilter(), proposedName_, ".mfz");
  file_.Write(state_.FilePath);
  NotifyCaption();
  if (tree::TreeItem* item = tree_.Selected()) tree_.Select(item);
  UpdateRecentFiles();
}

bool Workspace::SaveProject() {
  try {
    Save();
  } catch (const data::Abort&) {
    return false;
  }
  return true;
}

bool Workspace::SaveProjectAs() {
  // Clearing the path forces the save dialog; on cancel the old path comes back, while the
  // proposed name stays reset.
  const std::string previous = state_.FilePath;
  state_.FilePath.clear();
  secondsSinceSave_ = 0;
  proposedName_ = kNewProjectName;
  try {
    Save();
  } catch (const data::Abort&) {
    state_.FilePath = previous;
    return false;
  }
  return true;
}

bool Workspace::SaveTemplate() {
  std::string path;
  try {
    path = AskSavePath(TemplateFilter(), Gbk("新模板文件"), ".mba");
  } catch (const data::Abort&) {
    return false;
  }
  // Only the node table goes into a template; its pending row is posted first so the file holds
  // it.
  Table& nodes = md_.CDataSet1;
  if (!nodes.Active()) return false;
  if (Editing(nodes)) nodes.Post();
  nodes.SaveToFile(path);
  return true;
}

bool Workspace::OpenTemplate() {
  std::string chosen;
  if (!host_.OpenFileDialog(TemplateFilter(), chosen)) return false;
  // The template loads only into a fresh project; a refused close leaves everything as it was.
  if (!NewProject()) return false;
  // The template's keys stay as they are; the tree numbers new nodes above them.
  md_.CDataSet1.LoadFromFile(chosen);
  RebuildTree();
  SelectRoot();
  return true;
}

// --- The timer ---------------------------------------------------------------

std::string Workspace::TimerTick() {
  // The returned text is the status shown for this tick, taken before the counter advances.
  if (!state_.Modified) {
    SetStatus(Gbk("已保存,未修改"));
    return status_;
  }
  // Zero, a negative or an unreadable setting turns autosave off.
  const std::int64_t minutes = SettingNumber(settings_, kAutoSaveLine);
  SetStatus(Gbk("已修改,未保存(") + std::to_string(secondsSinceSave_) + Gbk("秒)"));
  const std::string shown = status_;
  secondsSinceSave_ += kTimerStepSeconds;
  // seconds >= minutes * 60, without the product overflowing for an absurd setting
  if (minutes > 0 && secondsSinceSave_ / 60 >= minutes && !Editing(md_.CDataSet1) && !Editing(md_.dataCDataset))
    SaveProject();
  return shown;
}

void Workspace::SetStatus(std::string text) {
  status_ = std::move(text);
  events_->StatusChanged(status_);
}

// --- Settings ----------------------------------------------------------------

void Workspace::LoadSettings() {
  const std::filesystem::path file = UseInfo(kSettingsFile);
  std::error_code ec;
  // A missing file keeps the lines already held; they are padded with empty lines so every fixed
  // line index below can be read.
  if (std::filesystem::exists(file, ec)) settings_ = text::ReadLines(file);
  if (settings_.size() < kSettingsLines) settings_.resize(kSettingsLines);
  for (std::size_t i = 1; i <= 5; ++i) state_.Properties[i] = settings_[i];
  // An empty places line defaults to 2, while an unreadable one reads as 0; the clamp turns "7"
  // into 4 and "-1" into 0.
  if (settings_[kPlacesLine].empty()) settings_[kPlacesLine] = "2";
  if (!md_.dataCDataset.Active()) {
    const auto places = std::clamp<std::int64_t>(SettingNumber(settings_, kPlacesLine), 0, 4);
    md_.dataCDataset.SetFieldDefs(data::RecordFields(static_cast<int>(places)));
  }
  // Quota marks are on unless the line is exactly "0", so an empty line turns them on.
  quotaMarks_ = settings_[kQuotaMarksLine] != "0";
}

std::filesystem::path Workspace::UseInfoFolder() const { return md_.ProgramFolder() / "useinfo"; }

bool Workspace::WriteSettings() const {
  std::error_code ec;
  // Unlike WriteRecentFiles, this does not create the folder: without it the settings are not
  // written and the result is false.
  if (!std::filesystem::is_directory(UseInfoFolder(), ec)) return false;
  return text::WriteLines(UseInfo(kSettingsFile), settings_);
}

int Workspace::QuantityPlaces() const {
  const Table& t = md_.dataCDataset;
  const int f = t.FieldIndex("Val");
  // The decimal places are the Size of the record table's Val field; without such a field 2 is
  // reported.
  return f < 0 ? 2 : t.FieldDefs()[static_cast<std::size_t>(f)].Size;
}

void Workspace::SetQuantityPlaces(int places) {
  // Out-of-range values are clamped first, so 6 sets 4; no Val field or unchanged places does
  // nothing.
  places = std::clamp(places, 0, 4);
  Table& t = md_.dataCDataset;
  const int val = t.FieldIndex("Val");
  if (val < 0 || QuantityPlaces() == places) return;
  std::vector<data::FieldDef> defs = t.FieldDefs();
  defs[static_cast<std::size_t>(val)].Size = places;
  if (!t.Active()) {
    t.SetFieldDefs(std::move(defs));
    return;
  }
  // Field definitions change only while the table is closed: the rows go to the
  // working file on closing and come back from the same image afterwards.
  if (Editing(t)) t.Post();
  // The record number is kept so that the same row becomes current again, provided it is still
  // within the reloaded rows.
  const int recNo = t.RecNo();
  const std::vector<data::FieldDef> old = t.FieldDefs();
  const std::string image = t.SaveToBytes();
  t.Close();
  try {
    t.SetFieldDefs(std::move(defs));
    t.LoadFromBytes(image);
  } catch (...) {
    // Whatever went wrong, the rows come back with the places they had.
    t.SetFieldDefs(old);
    t.LoadFromBytes(image);
    throw;
  }
  if (recNo > 0 && recNo <= t.RecordCount()) t.SetRecNo(recNo);
}

// --- Recent files ------------------------------------------------------------

void Workspace::UpdateRecentFiles() {
  const std::string entry = HasFilePath() ? RecentEntry(state_.FilePath) : std::string();
  // An entry already listed moves to the front, keeping the others' order: [A, B, C] with C opened
  // becomes [C, A, B]. A new one is put first and the oldest beyond kMaxRecentFiles is dropped.
  if (!entry.empty()) {
    auto it = std::find(recent_.begin(), recent_.end(), entry);
    if (it != recent_.end()) {
      std::rotate(recent_.begin(), it, it + 1);
    } else {
      recent_.insert(recent_.begin(), entry);
      if (recent_.size() > kMaxRecentFiles) recent_.resize(kMaxRecentFiles);
    }
  }
  // The window is told even when the project has no file path and the list is unchanged.
  events_->RecentFilesChanged(recent_);
}

std::string Workspace::RecentFilePath(const std::string& entry) const {
  // An entry starting with a slash or backslash, or with a drive like "C:\", is used as it stands;
  // any other is taken relative to the program folder.
  const bool absolute = (!entry.empty() && (entry[0] == '/' || entry[0] == '\\')) ||
                        (entry.size() >= 3 && entry[1] == ':' && entry[2] == '\\');
  if (absolute) return entry;
  return SystemText(md_.ProgramFolder() / NativePath(entry));
}

bool Workspace::OpenRecentFile(std::size_t index) {
  if (index >= recent_.size()) return false;
  const std::string path = RecentFilePath(recent_[index]);  // opening reorders the list
  return OpenProject(path);
}

void Workspace::LoadRecentFiles() {
  const std::filesystem::path file = UseInfo(kRecentFile);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  recent_ = text::ReadLines(file);
  // Blank lines are dropped before the list is capped, so they take no place in it.
  std::erase(recent_, std::string());
  if (recent_.size() > kMaxRecentFiles) recent_.resize(kMaxRecentFiles);
}

bool Workspace::WriteRecentFiles() const {
  const std::filesystem::path folder = md_.ProgramFolder() / "useinfo";
  std::error_code ec;
  // The useinfo folder is created when missing; only if it still is not a folder does writing fail
  // with false.
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return false;
  return text::WriteLines(folder / kRecentFile, recent_);
}

// --- What the main window shows ----------------------------------------------

std::string Workspace::Caption() const {
  return HasFilePath() ? ProjectCaption(state_.Properties[0], state_.FilePath) : ProductCaption();
}

void Workspace::NotifyCaption() { events_->CaptionChanged(Caption()); }

void Workspace::SelectRoot() {
  // Without an open node table there is no tree to select in.
  if (md_.CDataSet1.Active()) tree_.Select(tree_.Root());
}

// --- data::AppRequests -------------------------------------------------------

void Workspace::OpenVariablesWindow() { events_->OpenVariablesWindow(); }
void Workspace::OpenOpeningsWindow() { events_->OpenOpeningsWindow(); }
bool Workspace::OpeningsWindowShown() const { return events_->OpeningsWindowShown(); }
void Workspace::MarkModified() { state_.Modified = true; }
void Workspace::ClearModified() { state_.Modified = false; }
void Workspace::StampLastModified() { state_.LastModified = std::time(nullptr); }

std::optional<data::QuotaItem> Workspace::LookUpQuotaCode(std::string_view code) {
  return quota_.LookUp(code, quotaMarks_);
}

std::optional<data::QuotaItem> Workspace::CurrentQuotaItem() { return quota_.Current(quotaMarks_); }

// --- The formula libraries ---------------------------------------------------

void Workspace::LoadFormulaLibraries() {
  groupTabs_.clear();
  std::vector<std::string> groups;
  const auto file = [this](const char* name) { return SystemText(md_.ProgramFolder() / name); };
  // System groups come first and systemGroupCount_ marks where the user's begin; a failed system
  // library leaves the count at 0 and the user's groups still follow. The groups of winpic.mck are
  // read but not shown.
  if (formulas::LoadLibraryFile(file("sys.gsk"), md_.DtDataSet, groups)) groupTabs_ = groups;
  systemGroupCount_ = groupTabs_.size();
  groups.clear();
  if (formulas::LoadLibraryFile(file("use.gsk"), md_.UseDtDataSet, groups))
    groupTabs_.insert(groupTabs_.end(), groups.begin(), groups.end());
  groups.clear();
  formulas::LoadLibraryFile(file("winpic.mck"), md_.WinPicDataSet, groups);
}

// --- The quota library -------------------------------------------------------

std::vector<std::string> Workspace::QuotaLibraryNames() const { return quota::ListQuotaLibraries(md_.ProgramFolder()); }

bool Workspace::LoadQuotaLibrary(const std::string& name) {
  const std::filesystem::path path = quota::LibraryPath(md_.ProgramFolder(), name);
  std::error_code ec;
  // A name that does not lead to a regular file gives false without touching the loaded library.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  return quota_.Load(SystemText(path), name);
}

}  // namespace takeoff::workspace
