#pragma once
// The quota library in use: its file (header kept in memory), the table dekDataSet
// loaded from it, the quota tree, the look-ups that give records their quota items,
// the supplementary items the user adds and deletes, installing a library, and the
// browser's search filter.
//
// Every text is code page 936; paths are relative to nothing: callers pass them whole.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/app_requests.h"
#include "quota/quota_file.h"
#include "quota/quota_tree.h"

namespace takeoff::platform { class Host; }
namespace takeoff::data { class Table; }

namespace takeoff::quota {

// "定额库文件损坏，请重新安装该定额库！", what a damaged library is told with.
const std::string& DamagedLibraryMessage();

// The folder of the libraries below the program's folder.
inline constexpr const char* kLibraryFolder = "Sysdek";

// The names of the libraries in `programFolder`/Sysdek: every entry whose extension,
// from its last ".", is exactly ".dek", named up to its first "."; sorted.
std::vector<std::string> ListQuotaLibraries(const std::filesystem::path& programFolder);
// "Sysdek/" + name + ".dek" below the program's folder.
std::filesystem::path LibraryPath(const std::filesystem::path& programFolder, std::string_view name);

class QuotaLibrary {
public:
  // `table` is dekDataSet, bound to its working file dek.tmp.
  QuotaLibrary(data::Table& table, platform::Host& host);
  QuotaLibrary(const QuotaLibrary&) = delete;
  QuotaLibrary& operator=(const QuotaLibrary&) = delete;

  // Loads the library at `path` as `name` and builds the tree. A damaged file is
  // told with the library message; no library is loaded then and the tree is empty.
  // Returns whether the library was loaded.
  bool Load(const std::string& path, const std::string& name);
  // No library any more: table closed, tree empty.
  void Unload();
  bool Loaded() const;
  // The name the library was loaded as (the text of the library box).
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  const QuotaHeader& Header() const { return header_; }
  const QuotaTree& Tree() const { return tree_; }
  data::Table& Table() { return table_; }
  // Changes with every load, unload and change of the supplementary items.
  std::uint64_t Revision() const { return revision_; }

  // The mark written before an entry's code: none when marking is off, "自" for a
  // supplementary item, else the library's QuotaTypeMark.
  std::string MarkFor(std::int32_t id, bool marks) const;

  // Moves the table's cursor to the entry with that id or that exact code.
  bool LocateId(std::int32_t id);
  bool LocateCode(std::string_view code);
  // The entry under the cursor, as a record takes it; nothing without a library.
  std::optional<data::QuotaItem> Current(bool marks) const;
  std::optional<QuotaEntry> CurrentEntry() const;
  // The quota-code check: the entry whose code equals `code` exactly (the cursor
  // moves to it).
  std::optional<data::QuotaItem> LookUp(std::string_view code, bool marks);

  // The quick list of the loaded library (empty without one).
  std::vector<std::string> QuickLines(std::string_view pattern) const;

  // "自建定额库": adds a record's code, name and unit to the supplementary chapter and
  // writes the library. A code that is empty or begins with a single-byte character
  // other than a space takes its id from LastOwnItemId; one beginning with a space or
  // a Chinese character (a marked code) from LastItemId, with the leading spaces and
  // Chinese characters dropped. Returns the code the record is to carry when marking
  // is on and the id is a supplementary one ("自" + code); nothing else changes the
  // record. Nothing happens without a library or with fewer than three tree nodes.
  std::optional<std::string> AddSupplementary(const std::string& code, const std::string& name,
                                              const std::string& unit, bool marks);
  // "删除补充定额": deletes the entry of tree node `node` when it belongs to the
  // supplementary chapter, and writes the library.
  bool DeleteSupplementary(int node);
  // Whether "删除补充定额" is offered for `node`.
  bool CanDeleteSupplementary(int node) const;

  // --- The browser's search (dekDataSetFilterRecord).
  std::string QuotaCodeFilter, QuotaNameFilter;
  // Switches the filter on the table on or off (the table shows only what passes).
  void SetSearchFilter(bool on);
  bool SearchFilterOn() const { return filterOn_; }
  bool PassesSearch(std::string_view code, std::string_view name) const;

private:
  void Rebuild();
  void WriteBack();

  data::Table& table_;
  platform::Host& host_;
  QuotaHeader header_;
  std::string name_, path_;
  std::vector<QuotaEntry> entries_;  // the table's rows in id order
  mutable std::vector<std::string> lines_;  // each entry's quick-list line, made on first use
  QuotaTree tree_;
  std::uint64_t revision_ = 0;
  bool filterOn_ = false;
};

// Copies `source` into the program's Sysdek folder under its own name; an existing
// file of that name is never overwritten. Returns whether the copy was made.
bool InstallQuotaLibrary(const std::string& source, const std::filesystem::path& programFolder);

}  // namespace takeoff::quota
