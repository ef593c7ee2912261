#pragma once
// Writing generated calculation records: the formula of one template sub-item (or of
// an opening extraction) with its name, unit, preset quota code, the panel's
// annotation fields and the link back to its template.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_module.h"

namespace takeoff::formulas {

// The settings that steer generation (a setting is on unless its text is "0").
struct GenerationSettings {
  bool AskOverwrite = true;   // ask before generated formulas overwrite records
  bool Annotate = true;       // "[name]" before each parameter value
  bool PresetQuota = true;    // take over the sub-item's preset quota code
  bool QuotaMarks = true;     // the quota type mark before the code
};

// The annotation fields of the panel, in this order: BDSNum, AX1, AX2, AX3, AX4,
// BDSZS, TU, TH.
using PanelFields = std::array<std::string, 8>;
inline constexpr std::array<const char*, 8> kPanelFieldNames = {"BDSNum", "AX1", "AX2", "AX3",
                                                                "AX4",    "BDSZS", "TU", "TH"};

// What one generated record links to and carries.
struct GeneratedRecord {
  std::string Formula;
  std::string SubItem;      // "name/unit*note"
  int Type = 0;             // 2 system library, 3 user library, 0 openings
  int Index = 0;            // sub-item index (stored modulo 256)
  PanelFields Fields;
  const std::vector<std::string>* Values = nullptr;  // parameter values; none: BDSdt untouched
  std::string PresetCode, PresetType;
  std::string Group, Template;  // Grp and Gid
};

// The longest formula a record holds.
inline constexpr std::size_t kMaxRecordFormula = 1024;

// The unit and name of a sub-item line: the text between the first "/" and the first
// "*" after it, and the text before the first "/".
std::string SubItemUnit(const std::string& line);
std::string SubItemName(const std::string& line);

// The formula and unit of a generated record whose current unit is `recordUnit`:
// the sub-item's unit is taken over (formula unchanged), or, for a unit of the same
// kind on a record that keeps it, the formula is rescaled to the record's unit.
struct UnitDecision {
  std::string Unit, Formula;
};
UnitDecision DecideUnit(const std::string& recordUnit, bool recordHasCode, const std::string& subItemUnit,
                        const std::string& formula, bool presetQuota);

// Writes `r` into the current record (putting it into editing), stores it, writes
// `placements` as its placements when given, and moves to the next record (a new
// empty one at the end when there is none, not yet stored). A formula longer than a
// record holds is refused: false, nothing written.
bool WriteGeneratedRecord(data::TDataMd& md, const GeneratedRecord& r, const GenerationSettings& settings,
                          const std::vector<data::setWindRecord>* placements);

// Inserts n empty records directly after the current one (at the end when it is the
// last) and moves to the first of them.
void InsertRecordsAfter(data::TDataMd& md, int n);

}  // namespace takeoff::formulas
