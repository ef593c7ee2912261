/*
 * Holds one loaded quota library and keeps four views of it in step: the dekDataSet table with its
 * cursor and filter, entries_ sorted by id, the quick-list lines built on demand, and the quota
 * tree. Load reads and decodes the file, fills the table and builds the tree, and Unload clears
 * all of them. AddSupplementary and DeleteSupplementary change the table, entries_ and the tree
 * together. WriteBack then saves the table image with the in-memory header to the library file,
 * reloading from disk if that write fails. Revision rises with each such change.
 */
#include "quota/quota_library.h"

#include <algorithm>
#include <climits>
#include <system_error>

#include "data/project_tables.h"
#include "data/table.h"
#include "platform/host.h"
#include "quota/quick_list.h"
#include "text/gbk.h"
#include "text/paths.h"

namespace takeoff::quota {
namespace {

using platform::MsgButtons;
using platform::MsgCaption;
using platform::MsgIcon;
using text::Gbk;

// Whether `needle` occurs in `hay` at a character boundary, ASCII letter case ignored.
// An empty needle occurs nowhere.
bool ContainsNoCase(std::string_view hay, std::string_view needle) {
  if (needle.empty() || needle.size() > hay.size()) return false;
  const std::string h = text::UpperAscii(hay), n = text::UpperAscii(needle);
  // Stepping by CharLength stops a match from starting on the trail byte of a double-byte
  // character. For hay "AB12" and needle "b1", the upper-cased "B1" is found at position 1.
  for (std::size_t i = 0; i + n.size() <= h.size(); i += text::CharLength(h, i))
    if (h.compare(i, n.size(), n) == 0) return true;
  return false;
}

std::vector<data::Value> RowOf(const QuotaEntry& e) {
  return {data::Value(std::int64_t{e.parent}), data::Value(std::int64_t{e.id}), data::Value(e.deNumber),
          data::Value(e.fxname),               data::Value(e.danw),             data::Value(e.danj)};
}

bool IsChapter(std::string_view code) { return !code.empty() && code.front() == '*'; }

}  // namespace

const std::string& DamagedLibraryMessage() {
  static const std::string text = Gbk("定额库文件损坏，请重新安装该定额库！");
  return text;
}

std::vector<std::string> ListQuotaLibraries(const std::filesystem::path& programFolder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code forms, an absent or unreadable folder just ends the listing, giving an
  // empty or partial list instead of throwing.
  for (std::filesystem::directory_iterator it(programFolder / kLibraryFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string file = text::SystemText(it->path().filename());
    if (file == "." || file == "..") continue;
    const std::size_t last = file.rfind('.');
    // The comparison is case-sensitive, so "x.DEK" is skipped, and "a.b.dek" is listed as "a", cut
    // at its first dot.
    if (last == std::string::npos || file.compare(last, std::string::npos, ".dek") != 0) continue;
    names.push_back(file.substr(0, file.find('.')));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path LibraryPath(const std::filesystem::path& programFolder, std::string_view name) {
  return programFolder / kLibraryFolder / text::NativePath(std::string(name) + ".dek");
}

bool InstallQuotaLibrary(const std::string& source, const std::filesystem::path& programFolder) {
  const std::filesystem::path from = text::NativePath(source);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(from, ec)) return false;
  const std::filesystem::path folder = programFolder / kLibraryFolder;
  std::filesystem::create_directories(folder, ec);
  // With copy_options::none an existing target is an error, so copy_file returns false and the old
  // library stays. A failed create_directories shows up as a failed copy.
  return std::filesystem::copy_file(from, folder / from.filename(), std::filesystem::copy_options::none, ec) && !ec;
}

QuotaLibrary::QuotaLibrary(data::Table& table, platform::Host& host) : table_(table), host_(host) {
  // The hook captures this; the library cannot be copied, so the pointer names the object that
  // installed the hook. If either field is missing, every record passes.
  table_.Hooks.OnFilterRecord = [this](data::Table& t) {
    const int code = t.FieldIndex("deNumber"), name = t.FieldIndex("fxname");
    if (code < 0 || name < 0) return true;
    return PassesSearch(t.AsString(code), t.AsString(name));
  };
}

bool QuotaLibrary::Loaded() const { return table_.Active(); }

bool QuotaLibrary::Load(const std::string& path, const std::string& name) {
  platform::WaitCursor wait(host_);
  // Unloading first means a damaged file leaves no library loaded, not the previous one.
  Unload();
  QuotaFile file;
  std::vector<QuotaEntry> entries;
  try {
    file = ReadQuotaFile(path);
    entries = DecodeQuotaTable(file.Image);
  } catch (const QuotaFileError&) {
    host_.MessageBox(DamagedLibraryMessage(), MsgCaption::ErrorTip, MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  // entries_ must stay in id order, because QuickLines pairs it index by index with lines_ and
  // AddSupplementary inserts with upper_bound. The stable sort keeps file order among equal ids.
  std::stable_sort(entries.begin(), entries.end(), [](const QuotaEntry& a, const QuotaEntry& b) { return a.id < b.id; });
  std::vector<std::vector<data::Value>> rows;
  rows.reserve(entries.size());
  for (const QuotaEntry& e : entries) rows.push_back(RowOf(e));
  table_.SetFieldDefs(data::QuotaFields());
  table_.Load(data::QuotaFields(), std::move(rows), 0);
  // The working file holds the table as loaded; it is removed at shutdown.
  if (!table_.FileName().empty()) {
    try {
      table_.SaveToFile();
    } catch (const data::TableError&) {
      // The working file is a copy only; the library in memory is whole.
    }
  }
  // These members change only after the file has decoded, so a failure above leaves them as Unload
  // cleared them.
  header_ = file.Header;
  name_ = name;
  path_ = path;
  entries_ = std::move(entries);
  // Cleared so that QuickLines rebuilds the lines for the new entries.
  lines_.clear();
  tree_ = BuildQuotaTree(entries_, name);
  ++revision_;
  return true;
}

void QuotaLibrary::Unload() {
  filterOn_ = false;
  // The filter is reset here, so a newly loaded library starts unfiltered until SetSearchFilter is
  // called again.
  table_.SetFiltered(false);
  table_.Hooks.AfterOpen = nullptr;
  if (table_.Active()) {
    const std::string file = table_.FileName();
    table_.SetFileName({});  // the working file keeps what the library file holds
    table_.Close();
    // The name is restored so that the next Load saves its table to the same working file.
    table_.SetFileName(file);
  }
  entries_.clear();
  lines_.clear();
  tree_.Clear();
  name_.clear();
  path_.clear();
  ++revision_;
}

std::string QuotaLibrary::MarkFor(std::int32_t id, bool marks) const {
  if (!marks) return {};
  // The id > 0 test keeps out negative ids, which the unsigned cast would turn into values above
  // the base. For id 1600000001 the mark is 自. For id 5 it is the header's mark cut at its first
  // zero byte, so a mark of two zero bytes gives nothing.
  if (static_cast<std::uint32_t>(id) >= kOwnItemIdBase && id > 0) return Gbk("自");
  std::string mark = header_.QuotaTypeMark;
  mark.erase(std::find(mark.begin(), mark.end(), '\0'), mark.end());
  return mark;
}

bool QuotaLibrary::LocateId(std::int32_t id) {
  // The id is passed as its decimal text to the table's locate by field name.
  return Loaded() && table_.Locate("id", std::to_string(id));
}

bool QuotaLibrary::LocateCode(std::string_view code) {
  if (!Loaded()) return false;
  // Exact and case-sensitive: the table's own locate ignores letter case.
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const QuotaEntry& e) { return e.deNumber == code; });
  // Among equal codes, the one with the smallest id is taken, because entries_ is in id order.
  return it != entries_.end() && LocateId(it->id);
}

std::optional<QuotaEntry> QuotaLibrary::CurrentEntry() const {
  // An empty table, with no row under the cursor, also yields nothing.
  if (!Loaded() || table_.IsEmpty()) return std::nullopt;
  QuotaEntry e;
  e.parent = static_cast<std::int32_t>(table_.AsInteger(table_.FieldNo("parent")));
  e.id = static_cast<std::int32_t>(table_.AsInteger(table_.FieldNo("id")));
  e.deNumber = table_.AsString(table_.FieldNo("deNumber"));
  e.fxname = table_.AsString(table_.FieldNo("fxname"));
  e.danw = table_.AsString(table_.FieldNo("danw"));
  e.danj = table_.AsFloat(table_.FieldNo("danj"));
  return e;
}

std::optional<data::QuotaItem> QuotaLibrary::Current(bool marks) const {
  const std::optional<QuotaEntry> e = CurrentEntry();
  if (!e) return std::nullopt;
  // The mark is joined straight onto the code: "自" + "A1" gives "自A1".
  return data::QuotaItem{MarkFor(e->id, marks) + e->deNumber, e->fxname, e->danw};
}

std::optional<data::QuotaItem> QuotaLibrary::LookUp(std::string_view code, bool marks) {
  // A successful lookup leaves the table's cursor on the entry it found.
  if (!LocateCode(code)) return std::nullopt;
  return Current(marks);
}

std::vector<std::string> QuotaLibrary::QuickLines(std::string_view pattern) const {
  if (!Loaded()) return {};
  // The lines are written once per library: a keystroke only matches and copies.
  if (lines_.size() != entries_.size()) {
    lines_.clear();
    lines_.reserve(entries_.size());
    for (const QuotaEntry& e : entries_) lines_.push_back(QuotaLine(e.deNumber, e.fxname, e.danj, e.danw));
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const QuotaEntry& e = entries_[i];
    if (!IsChapter(e.deNumber) && QuickMatch(e.deNumber, e.fxname, pattern)) out.push_back(lines_[i]);
  }
  return out;
}

std::optional<std::string> QuotaLibrary::AddSupplementary(const std::string& recordCode, const std::string& name,
                                                          const std::string& unit, bool marks) {
  // Checked before any id is taken, so a refusal leaves the header's counters untouched and writes
  // nothing.
  if (tree_.Size() <= 2 || !Loaded()) return std::nullopt;
  std::string code = recordCode;
  std::optional<std::string> recordGets;
  std::int32_t id = 0;
  const auto first = code.empty() ? 0u : static_cast<unsigned char>(code.front());
  if (code.empty() || (first < 0x80 && first != ' ')) {
    // Tested before the increment because the id is an int32: from LastOwnItemId 1600000000 the
    // new id is 1600000001, but at INT32_MAX no further id exists.
    if (header_.LastOwnItemId >= static_cast<std::uint32_t>(INT32_MAX))
      throw QuotaFileError(Gbk("补充定额的编号已用完"));
    id = static_cast<std::int32_t>(++header_.LastOwnItemId);
    if (marks) recordGets = Gbk("自") + code;
  } else {
    if (header_.LastItemId == INT32_MAX) throw QuotaFileError(Gbk("定额的编号已用完"));
    id = ++header_.LastItemId;
    // Leading spaces and bytes of 0x80 and above are dropped, so "自A1" becomes "A1"; a code made
    // only of such bytes becomes empty.
    const std::size_t keep = static_cast<std::size_t>(
        std::find_if(code.begin(), code.end(),
                     [](char c) { return c != ' ' && static_cast<unsigned char>(c) < 0x80; }) -
        code.begin());
    code.erase(0, keep);
  }
  // An empty code adds no entry, yet the id taken above is still written back with the header.
  if (!code.empty()) {
    const int chapter = tree_.LastTopLevel();
    // As the table keeps them: the tree and the quick list show what the file will hold.
    QuotaEntry e{tree_.Node(chapter).Id, id, text::CutToBytes(code, 12), text::CutToBytes(name, 96),
                 text::CutToBytes(unit, 10), 0};
    table_.Append();
    const std::vector<data::Value> row = RowOf(e);
    // Cells are set by position, in the order RowOf builds them.
    for (int f = 0; f < static_cast<int>(row.size()); ++f) table_.SetValue(f, row[static_cast<std::size_t>(f)]);
    table_.Post();
    // upper_bound keeps entries_ in id order and places an equal id after its peers.
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), e,
                                     [](const QuotaEntry& a, const QuotaEntry& b) { return a.id < b.id; }),
                    e);
    lines_.clear();
    tree_.Add(id, e.deNumber + "/" + e.fxname + "[" + e.danw + "]", chapter);
  }
  // On a failed write, WriteBack reloads the library and throws, so the revision below is not
  // raised here; the reload has raised it.
  WriteBack();
  ++revision_;
  return recordGets;
}

bool QuotaLibrary::CanDeleteSupplementary(int node) const {
  return Loaded() && tree_.Size() >= 4 && node > 0 && node < tree_.Size() &&
         tree_.Node(node).Parent == tree_.LastTopLevel();
}

bool QuotaLibrary::DeleteSupplementary(int node) {
  if (tree_.Size() <= 3 || !Loaded()) return false;
  bool deleted = false;
  // A node that fails these tests deletes nothing, but the library is still written, the revision
  // is raised, and false is returned.
  if (node > 0 && node < tree_.Size() && tree_.Node(node).Parent == tree_.LastTopLevel()) {
    const std::int32_t id = tree_.Node(node).Id;
    if (LocateId(id)) table_.Delete();
    // Every entry with that id leaves entries_, even if the table had no row to delete.
    std::erase_if(entries_, [&](const QuotaEntry& e) { return e.id == id; });
    lines_.clear();
    tree_.Remove(node);
    deleted = true;
  }
  WriteBack();
  ++revision_;
  return deleted;
}

void QuotaLibrary::WriteBack() {
  if (!table_.FileName().empty()) {
    try {
      table_.SaveToFile();
    } catch (const data::TableError&) {
      // Only the working copy; the library file below is what counts.
    }
  }
  try {
    // The header goes out with the table's current bytes, so counters raised by AddSupplementary
    // reach the disk only here.
    WriteQuotaFile(path_, QuotaFile{header_, table_.SaveToBytes()});
  } catch (const std::exception& e) {
    // The file is as it was: so is the library in use, read again from it.
    const std::string message = e.what(), path = path_, name = name_;
    Load(path, name);
    throw QuotaFileError(message);
  }
}

void QuotaLibrary::SetSearchFilter(bool on) {
  // This is stored even without a library; Unload resets it.
  filterOn_ = on;
  if (!Loaded()) return;
  // If the table is already filtered, only the filter strings changed, so Refresh re-runs the
  // hook; otherwise switching the filter state applies it.
  if (on && table_.Filtered()) table_.Refresh();
  else table_.SetFiltered(on);
  // The cursor goes to the first record that passes.
  if (on) table_.First();
}

bool QuotaLibrary::PassesSearch(std::string_view code, std::string_view name) const {
  if (IsChapter(code)) return false;
  // ContainsNoCase matches an empty filter nowhere, so when only one filter is set, that one
  // decides: a code filter of "1-" with no name filter passes codes containing "1-".
  if (QuotaCodeFilter.empty() && QuotaNameFilter.empty()) return true;
  return ContainsNoCase(code, QuotaCodeFilter) || ContainsNoCase(name, QuotaNameFilter);
}

}  // namespace takeoff::quota
