#pragma once
// The soak's shadow of the project: what every stored calculation record's formula
// must be, given what was typed into it, and the rules by which records may appear
// and disappear. Records are known by their AbsId.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace takeoff::data { class Table; }

namespace takeoff::soak {

struct StoredRecord {
  std::int32_t Parent = 0;
  std::string Formula;  // code page 936
  bool operator==(const StoredRecord&) const = default;
};
using RecordMap = std::map<std::int64_t, StoredRecord>;

// Every stored row of the record table, by AbsId.
RecordMap ReadRecords(const data::Table& records);

// What an action may have done to the stored records.
struct Allowance {
  // Records that may go: these AbsIds, and every record of these nodes.
  std::set<std::int64_t> Removable;
  std::set<std::int32_t> RemovableNodes;
  // Formulas new records may carry besides "" and the new row's typed text; each
  // taken once.
  std::multiset<std::string> NewFormulas;
  // Nodes whose records may take any formula, new ones included (formula generation
  // writes over and after the current record).
  std::set<std::int32_t> RewritableNodes;
  // The project was made anew (new, open, template, hand-over): the records must be
  // those of the file it names, or none.
  bool Replaced = false;
};

class Shadow {
public:
  // The user typed `formula` (already cut as the field keeps it) into the stored
  // record `absId`, or, with 0, into the new row not yet stored.
  void Typed(std::int64_t absId, const std::string& formula);
  // The pending edit of `absId` (0: the new row) was abandoned.
  void Dropped(std::int64_t absId);
  // The value the user sees for a record's formula: the typed one, else the stored.
  std::optional<std::string> Current(std::int64_t absId) const;

  // Checks the records after an action; "" when they are as the shadow says, else
  // what differs. Takes them as the new state.
  std::string Check(const RecordMap& now, const Allowance& allowed, const std::optional<RecordMap>& file);

  // A file written with the project as it stands, and its records.
  void Saved(const std::string& path, const RecordMap& records) { files_[path] = records; }
  std::optional<RecordMap> File(const std::string& path) const;
  const RecordMap& Expected() const { return expected_; }

private:
  RecordMap expected_;
  // What was typed into each record since it was last stored, oldest first: a store
  // takes one of them (an older one when a later typing is still pending).
  std::map<std::int64_t, std::vector<std::string>> typed_;
  std::optional<std::string> typedNew_;
  std::map<std::string, RecordMap> files_;
};

}  // namespace takeoff::soak
