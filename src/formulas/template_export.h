#pragma once
// The template export file (.tgs, one template): for each field of the template
// table in table order, a signed 32-bit little-endian length and that many bytes (the
// field's value as text; memo and blob fields their bytes unchanged).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace takeoff::data { class Table; }

namespace takeoff::formulas {

// A file that is no export of this table: too short, a length past its end, or more
// or fewer entries than the table has fields.
class TemplateExportError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The entries of the current template of `table`.
std::string ExportTemplate(const data::Table& table);
// The entries of an export file; exactly `fields` of them, else TemplateExportError.
std::vector<std::string> ReadTemplateExport(std::string_view bytes, int fields);
// Assigns the entries to the fields of the row being edited or inserted, by position.
void PutTemplate(data::Table& table, const std::vector<std::string>& entries);

}  // namespace takeoff::formulas
