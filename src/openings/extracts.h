#pragma once
// Records measured from openings: the extraction records of a record's placements
// (areas, leaves, reveal lengths and areas) and the catalogue totals (one area record
// per opening type).
#include <vector>

#include "data/data_module.h"
#include "formulas/record_writer.h"

namespace takeoff::openings {

// Writes, from the current record on (as generation writes), the extraction records
// the placements' switches ask for. Returns false when a record was refused.
bool AppendOpeningExtracts(data::TDataMd& md, const std::vector<data::setWindRecord>& placements,
                           const formulas::GenerationSettings& settings);

// Writes one area record per catalogue type with a count, in catalogue order: a new
// record first when the current one has a name.
void OpeningTotals(data::TDataMd& md, const formulas::GenerationSettings& settings);

}  // namespace takeoff::openings
