#pragma once
// The flow of one set of table pages (internal to the report engine): the rows of a
// source through the groups onto pages with their headers, titles and footers.
#include <vector>

#include "report/band_layout.h"
#include "report/data_source.h"
#include "report/layout.h"

namespace takeoff::report::internal {

// Appends the pages of `table` to `doc`: at least one page, even without rows.
void FlowTable(const TablePages& table, const DataSource* source, const Variables& vars, const TextMeasurer& m,
               Document& doc, std::vector<PendingText>& pending);

}  // namespace takeoff::report::internal
