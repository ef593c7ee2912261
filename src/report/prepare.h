#pragma once
// Preparing a report: the layout model, its data and variables laid out into pages.
#include <map>
#include <string>

#include "report/data_source.h"
#include "report/layout.h"
#include "report/measure.h"
#include "report/page.h"
#include "report/variables.h"

namespace takeoff::report {

// The data sources of a report by the names its table pages give (TablePages::Source).
using Sources = std::map<std::string, const DataSource*, std::less<>>;

// The pages of a report: the cover, then each set of table pages (one without rows is
// left out when it asks for it, else printed with its headers and titles; a source
// missing from `sources` has no rows). [Page#] counts the pages of the whole report
// from 1, [TotalPages#] is their number, [BootStr] the running footer text of the
// page; other names come from `vars`.
Document Prepare(const Report& report, const Sources& sources, const Variables& vars, const TextMeasurer& m);

}  // namespace takeoff::report
