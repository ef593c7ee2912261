#pragma once
// The rows of a table for a report.
#include "data/table.h"
#include "report/data_source.h"

namespace takeoff::report {

// A copy of the rows in view of `table` in its current ordering (the cursor does not
// move): every field by name; texts as stored, decimals with the field's places,
// integers, doubles as the system writes numbers, booleans as True/False; null cells
// and blobs empty. A closed table gives no rows.
RowSet FromTable(data::Table& table);

}  // namespace takeoff::report
