/*
 * Turns stored table cells into JSON values and prints the documents. Code page 936 texts go
 * through the lossy UTF-8 conversion and blobs become lowercase hex. RowsJson pairs each stored
 * field definition with the cell at the same position to build one object per row.
 */
#include "cli/cli_json.h"

#include <iostream>

#include "data/decimal.h"
#include "text/gbk.h"

namespace takeoff::cli {
namespace {

// Two hex digits per byte, high nibble first, so byte 0xA3 gives "a3" and the result is twice the
// input length.
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * bytes.size());
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace

std::string Utf8(std::string_view gbk) { return text::Cp936ToUtf8Lossy(gbk); }

Json CellJson(const data::FieldDef& f, const data::Value& v) {
  // Texts are tested first; the text of a blob field is hexed instead of converted to UTF-8.
  if (const auto s = data::TextIf(v)) return f.Type == data::FieldType::Blob ? Hex(*s) : Utf8(*s);
  if (const auto* d = data::DoubleIf(v)) return *d;
  // Integers also carry Bool and Decimal fields: any nonzero value is true, and a decimal's
  // integer is written as text with the field's Size.
  if (const auto* n = data::IntIf(v)) {
    if (f.Type == data::FieldType::Bool) return *n != 0;
    if (f.Type == data::FieldType::Decimal) return data::DecimalToText(*n, f.Size);
    return *n;
  }
  // A cell that is no text, double or integer becomes null.
  return nullptr;
}

Json RowsJson(const data::Table& table) {
  const std::vector<data::FieldDef> defs = table.StoredFieldDefs();
  Json rows = Json::array();
  for (std::size_t r = 0; r < table.StoredRowCount(); ++r) {
    const std::vector<data::Value>& cells = table.StoredRow(r);
    Json row = Json::object();
    // Stops at the shorter of definitions and cells, so a short row leaves out its trailing fields
    // and surplus cells are dropped.
    for (std::size_t f = 0; f < defs.size() && f < cells.size(); ++f) row[Utf8(defs[f].Name)] = CellJson(defs[f], cells[f]);
    rows.push_back(std::move(row));
  }
  return rows;
}

// An indent of -1 puts the whole document on one line, and invalid UTF-8 is replaced instead of
// making dump throw.
void PrintJson(const Json& doc) { std::cout << doc.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'; }

}  // namespace takeoff::cli
