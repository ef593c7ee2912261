/*
 * Builds report cells and serves rows from memory. Each Cell holds the display text and, for
 * numbers, the scaled value with its count of decimal places. RowSet pads or trims every row to
 * its list of fields. RowRef reads one row's cells by field name through the DataSource interface,
 * and a missing row or field gives an empty text and no number.
 */
#include "report/data_source.h"

#include <algorithm>

#include "data/decimal.h"

namespace takeoff::report {

Cell TextCell(std::string text) { return Cell{std::move(text), std::nullopt}; }

Cell NumberCell(std::int64_t scaled, int places) {
  // Places are clamped to 0..4 before the text is formatted, so the text and the Number agree.
  places = std::clamp(places, 0, 4);
  return Cell{data::DecimalToText(scaled, places), Number{scaled, places}};
}

Cell DecimalCell(std::string_view decimalText) {
  const std::size_t point = decimalText.find('.');
  int places = 0;
  if (point != std::string_view::npos) {
    std::size_t end = decimalText.find_last_not_of(' ');
    // Places are counted from the point to the last non-space character and capped at 4, so "12.50
    // " gives 2 places.
    places = static_cast<int>(std::min<std::size_t>(4, end - point));
  }
  const std::optional<std::int64_t> scaled = data::DecimalFromText(decimalText, places);
  // A text that does not parse stays a plain text cell, with its spaces kept.
  if (!scaled) return TextCell(std::string(decimalText));
  return NumberCell(*scaled, places);
}

RowSet::RowSet(std::vector<std::string> fields) : fields_(std::move(fields)) {}

void RowSet::Add(std::vector<Cell> cells) {
  // resize pads a short row with empty cells and drops any cells beyond the field count, so At can
  // index any field of any row.
  cells.resize(fields_.size());
  rows_.push_back(std::move(cells));
}

int RowSet::FieldIndex(std::string_view name) const {
  const auto it = std::find(fields_.begin(), fields_.end(), name);
  return it == fields_.end() ? -1 : static_cast<int>(it - fields_.begin());
}

const Cell* RowRef::Find(std::string_view field) const {
  if (!Valid()) return nullptr;
  const int f = source_->FieldIndex(field);
  // At is reached only with a row below RowCount and a field that exists.
  return f < 0 ? nullptr : &source_->At(row_, f);
}

std::string_view RowRef::Text(std::string_view field) const {
  const Cell* c = Find(field);
  return c ? std::string_view(c->Text) : std::string_view();
}

std::optional<Number> RowRef::Num(std::string_view field) const {
  const Cell* c = Find(field);
  return c ? c->Num : std::nullopt;
}

}  // namespace takeoff::report
