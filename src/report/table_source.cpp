/*
 * Copies the records of a data::Table into a RowSet. Each cell gets its display text and, for
 * numeric fields, an exact Number. FromTable walks records 1 to RecordCount and converts every
 * field with CellOf.
 */
#include "report/table_source.h"

#include "data/decimal.h"
#include "engine/number_text.h"

namespace takeoff::report {
namespace {

Cell CellOf(const data::FieldDef& def, const data::Value& v) {
  using data::FieldType;
  // Null values and blobs give an empty cell whatever the field's type.
  if (v.IsNull() || def.Type == FieldType::Blob) return Cell{};
  switch (def.Type) {
    case FieldType::Decimal:
      return v.IsInt() ? NumberCell(v.Int(), def.Size) : Cell{};
    case FieldType::Int32:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Auto:
      if (!v.IsInt()) return Cell{};
      // The Number stores the value times kDecimalScale, so an integer that would reach
      // kDecimalLimit once scaled is kept as text only and is never summed.
      if (v.Int() <= -data::kDecimalLimit / data::kDecimalScale || v.Int() >= data::kDecimalLimit / data::kDecimalScale)
        return TextCell(std::to_string(v.Int()));
      return Cell{std::to_string(v.Int()), Number{v.Int() * data::kDecimalScale, 0}};
    case FieldType::Bool:
      return TextCell(v.IsInt() && v.Int() != 0 ? "True" : "False");
    case FieldType::Double: {
      if (!v.IsDouble()) return Cell{};
      Cell c = TextCell(engine::FormatNumberText(v.Double()));
      // A double gets a Number with 4 places only when DecimalFromDouble can convert it; otherwise
      // the cell has text alone.
      if (const auto scaled = data::DecimalFromDouble(v.Double(), 4)) c.Num = Number{*scaled, 4};
      return c;
    }
    default:
      return TextCell(v.IsText() ? v.Str() : std::string());
  }
}

}  // namespace

RowSet FromTable(data::Table& table) {
  const std::vector<data::FieldDef>& defs = table.FieldDefs();
  std::vector<std::string> names;
  for (const data::FieldDef& d : defs) names.push_back(d.Name);
  RowSet rows(std::move(names));
  // A closed table still gives the field names, with no rows.
  if (!table.Active()) return rows;
  const int count = table.RecordCount();
  for (int r = 1; r <= count; ++r) {
    std::vector<Cell> cells;
    cells.reserve(defs.size());
    for (int f = 0; f < static_cast<int>(defs.size()); ++f) cells.push_back(CellOf(defs[f], table.ValueAt(r, f)));
    rows.Add(std::move(cells));
  }
  return rows;
}

}  // namespace takeoff::report
