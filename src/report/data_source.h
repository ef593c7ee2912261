#pragma once
// The rows a report prints: named fields, each cell a display text and, for numeric
// fields, the exact number (for subtotals and the red rows).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace takeoff::report {

// A number scaled by 10^4 as the decimal fields hold it (data/decimal.h), shown with
// `Places` decimals (0..4).
struct Number {
  std::int64_t Scaled = 0;
  int Places = 0;
  bool operator==(const Number&) const = default;
};

struct Cell {
  std::string Text;           // code page 936, as printed
  std::optional<Number> Num;  // set for numeric fields that hold a value
};

// A text cell; a number cell shown with its places; a decimal text read exactly with
// as many places as it has (at most 4; a text that is no number gives a text cell).
Cell TextCell(std::string text);
Cell NumberCell(std::int64_t scaled, int places);
Cell DecimalCell(std::string_view decimalText);

class DataSource {
public:
  virtual ~DataSource() = default;
  virtual std::size_t RowCount() const = 0;
  // The position of a field, -1 when the source has none of that name.
  virtual int FieldIndex(std::string_view name) const = 0;
  // A cell of a row below RowCount and a field from FieldIndex.
  virtual const Cell& At(std::size_t row, int field) const = 0;
};

// Rows held in memory, in the order they were added.
class RowSet final : public DataSource {
public:
  explicit RowSet(std::vector<std::string> fields = {});
  // A row of cells in the order of the fields; missing cells are empty, extra ones dropped.
  void Add(std::vector<Cell> cells);

  std::size_t RowCount() const override { return rows_.size(); }
  int FieldIndex(std::string_view name) const override;
  const Cell& At(std::size_t row, int field) const override { return rows_[row][static_cast<std::size_t>(field)]; }
  const std::vector<std::string>& Fields() const { return fields_; }

private:
  std::vector<std::string> fields_;
  std::vector<std::vector<Cell>> rows_;
};

// One row of a source as the layout's text functions read it. Reading a field the
// source lacks gives an empty text and no number.
class RowRef {
public:
  RowRef() = default;
  RowRef(const DataSource* source, std::size_t row) : source_(source), row_(row) {}
  bool Valid() const { return source_ != nullptr && row_ < source_->RowCount(); }
  std::size_t Index() const { return row_; }
  std::string_view Text(std::string_view field) const;
  std::optional<Number> Num(std::string_view field) const;

private:
  const Cell* Find(std::string_view field) const;
  const DataSource* source_ = nullptr;
  std::size_t row_ = 0;
};

}  // namespace takeoff::report
