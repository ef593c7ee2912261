// Values of the table's fields: bringing a value to a field's type, defaults, and
// reading a field as text or number.
#include "data/table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "data/decimal.h"
#include "data/table_private.h"
#include "engine/number_text.h"
#include "text/gbk.h"

namespace takeoff::data {

using detail::CellText;
using detail::EqualNoCase;

namespace {

// Memo and Blob take values as bytes like Text, but only Text is cut to a byte limit in Coerce.
bool IsText(FieldType t) { return t == FieldType::Text || t == FieldType::Memo || t == FieldType::Blob; }

// Inclusive bounds for integer fields: Int16 and UInt16 get their own, and every other type, auto
// included, gets the 32-bit signed bounds, so 3000000000 is refused by any integer field.
void IntRange(FieldType t, std::int64_t& lo, std::int64_t& hi) {
  switch (t) {
    case FieldType::Int16: lo = -32768; hi = 32767; break;
    case FieldType::UInt16: lo = 0; hi = 65535; break;
    default:
      lo = std::numeric_limits<std::int32_t>::min();
      hi = std::numeric_limits<std::int32_t>::max();
      break;
  }
}

// "12.3400" becomes "12.34" and "5.000" becomes "5"; a text without a point, such as "100", is
// returned untouched, so its zeros stay.
std::string TrimDecimal(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

[[noreturn]] void RangeError(const FieldDef& f, const std::string& shown, const std::string& lo, const std::string& hi) {
  throw TableError("'" + shown + "' is not a valid value for field '" + f.Label() + "'. The allowed range is " + lo +
                   " to " + hi);
}

[[noreturn]] void ConversionError(const FieldDef& f, std::string_view text, const char* kind) {
  throw TableError("'" + std::string(text) + "' is not a valid " + kind + " value for field '" + f.Label() + "'");
}

// Surrounding spaces and one leading '+' are allowed; from_chars must consume everything left, so
// " +42 " gives 42, while "4.2", "12abc" or a value beyond the int64 range give false.
bool ParseInteger(std::string_view s, std::int64_t& v) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// strtod needs a terminated string, hence the copy; the whole copy must be consumed, so "1.5"
// passes, while "1.5x" and "1.5 " fail.
bool ParseDouble(std::string_view s, double& v) {
  std::string t(s);
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return !t.empty() && end == t.c_str() + t.size();
}

}  // namespace

// Null gives an empty string and text comes back as stored. An integer cell of a Decimal field is
// a scaled value, written with the field's Size and then stripped of trailing zeros.
std::string detail::CellText(const Value& v, const FieldDef& f) {
  if (IsNull(v)) return {};
  if (auto s = TextIf(v)) return std::string(*s);
  if (auto* d = DoubleIf(v)) return engine::FormatNumberText(*d);
  const std::int64_t n = v.Int();
  switch (f.Type) {
    case FieldType::Bool: return n ? "True" : "False";
    case FieldType::Decimal: return TrimDecimal(DecimalToText(n, f.Size));
    default: return std::to_string(n);
  }
}

// ---------------------------------------------------------------------------
// Defaults

void Table::FillDefaults(Row& r) const {
  // The row gets one null cell per stored field; storedIndex_ maps a field to its cell, and a
  // negative index marks a field without one, skipped here and below.
  r.Cells.assign(defs_.size() - calc_.size(), Value{});
  for (std::size_t f = 0; f < defs_.size(); ++f) {
    // A default goes through Coerce like any written value, so a default "12" on an integer field
    // lands as the integer 12.
    if (storedIndex_[f] < 0 || defs_[f].Default.empty()) continue;
    try {
      r.Cells[static_cast<std::size_t>(storedIndex_[f])] = Coerce(static_cast<int>(f), defs_[f].Default);
    } catch (const TableError&) {
      // A default the field cannot hold leaves it empty.
    }
  }
  // Each detail key field takes the master field at the same position; pairs past the shorter list
  // are ignored. A TableError here is not caught and leaves FillDefaults.
  if (MasterAttached() && MasterHasRow()) {
    const Row* m = master_->CurrentRow();
    for (std::size_t i = 0; i < detailFields_.size() && i < masterFields_.size(); ++i) {
      const int df = detailFields_[i], mf = masterFields_[i];
      if (df < 0 || mf < 0 || storedIndex_[df] < 0 || master_->storedIndex_[mf] < 0) continue;
      // Checked like any written value: a master key the detail field cannot hold is refused.
      r.Cells[static_cast<std::size_t>(storedIndex_[df])] =
          Coerce(df, m->Cells[static_cast<std::size_t>(master_->storedIndex_[mf])]);
    }
  }
}

// ---------------------------------------------------------------------------
// Reading a field

std::string Table::AsString(int field) const { return CellText(GetValue(field), defs_[static_cast<std::size_t>(field)]); }

// Unlike AsString, a Decimal integer cell keeps the trailing zeros DecimalToText gives, as
// TrimDecimal is not applied.
std::string Table::ExactText(int field) const {
  const FieldDef& f = defs_[static_cast<std::size_t>(field)];
  const Value& v = GetValue(field);
  if (f.Type == FieldType::Decimal && v.IsInt())
    return DecimalToText(v.Int(), f.Size);
  return CellText(v, f);
}

// Null reads as 0, and llround rounds halves away from zero (2.5 gives 3). Text must parse as a
// whole integer or a TableError is thrown; a Decimal cell is unscaled by DecimalToDouble before
// rounding.
std::int64_t Table::AsInteger(int field) const {
  const FieldDef& f = defs_[static_cast<std::size_t>(field)];
  const Value& v = GetValue(field);
  if (data::IsNull(v)) return 0;
  if (auto* d = DoubleIf(v)) return std::llround(*d);
  if (auto s = TextIf(v)) {
    std::int64_t n;
    if (!ParseInteger(*s, n)) ConversionError(f, *s, "integer");
    return n;
  }
  const std::int64_t n = v.Int();
  return f.Type == FieldType::Decimal ? std::llround(DecimalToDouble(n)) : n;
}

double Table::AsFloat(int field) const {
  const FieldDef& f = defs_[static_cast<std::size_t>(field)];
  const Value& v = GetValue(field);
  if (data::IsNull(v)) return 0;
  if (auto* d = DoubleIf(v)) return *d;
  if (auto s = TextIf(v)) {
    double d;
    if (!ParseDouble(*s, d)) ConversionError(f, *s, "floating point");
    return d;
  }
  const std::int64_t n = v.Int();
  return f.Type == FieldType::Decimal ? DecimalToDouble(n) : static_cast<double>(n);
}

// Text is true only for "True" in any case, "-1" or "1"; null and any other text give false
// without an error.
bool Table::AsBoolean(int field) const {
  const Value& v = GetValue(field);
  if (auto* n = IntIf(v)) return *n != 0;
  if (auto* d = DoubleIf(v)) return *d != 0;
  if (auto s = TextIf(v)) return EqualNoCase(*s, "True") || *s == "-1" || *s == "1";
  return false;
}

// ---------------------------------------------------------------------------
// Writing a field

// Brings a value to the field's type; a value the field cannot hold is refused.
Value Table::Coerce(int field, const Value& v) const {
  const FieldDef& f = defs_[static_cast<std::size_t>(field)];
  if (data::IsNull(v)) return v;
  const auto text = TextIf(v);

  // Numbers become text: doubles in the FormatNumberText form, integers as decimal digits.
  if (IsText(f.Type)) {
    std::string s = text                               ? std::string(*text)
                    : v.IsDouble() ? engine::FormatNumberText(v.Double())
                                                        : std::to_string(v.Int());
    if (f.Type == FieldType::Text) {
      // The limit is Size, or WriteLimit when that is positive and smaller: Size 10 with
      // WriteLimit 4 keeps at most 4 bytes, and a limit of 0 leaves the text uncut.
      const int limit = f.WriteLimit > 0 ? std::min(f.WriteLimit, f.Size) : f.Size;
      if (limit > 0) s = text::CutToBytes(s, static_cast<std::size_t>(limit));
    }
    // Coerce never returns an empty string for a text field; empty becomes null.
    if (s.empty()) return Value{};
    return s;
  }
  // For other types a text of only spaces means null; the trimmed view serves only this test, and
  // the cases below read the text as given.
  if (text) {
    std::string_view t = *text;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.empty()) return Value{};
  }

  switch (f.Type) {
    case FieldType::Bool:
      if (text) {
        // Any text besides these, such as "yes", is a conversion error; numbers become 1 when
        // non-zero, else 0.
        if (EqualNoCase(*text, "True") || *text == "-1" || *text == "1") return std::int64_t{1};
        if (EqualNoCase(*text, "False") || *text == "0") return std::int64_t{0};
        ConversionError(f, *text, "boolean");
      }
      if (auto* d = DoubleIf(v)) return std::int64_t{*d != 0};
      return std::int64_t{v.Int() != 0};

    case FieldType::Double: {
      double d;
      if (text) {
        if (!ParseDouble(*text, d)) ConversionError(f, *text, "floating point");
      } else if (auto* p = DoubleIf(v)) {
        d = *p;
      } else {
        d = static_cast<double>(v.Int());
      }
      // Text such as "1e999" parses to infinity and, like an infinite or NaN double, is refused
      // here.
      if (!std::isfinite(d)) RangeError(f, engine::FormatNumberText(d), "-1.79769313486232E308", "1.79769313486232E308");
      return d;
    }

    case FieldType::Decimal: {
      std::optional<std::int64_t> scaled;
      if (text) {
        scaled = DecimalFromText(*text, f.Size);
        double probe;
        // Text that DecimalFromText rejects but that still reads as a number falls through to the
        // RangeError below; text that is no number at all, such as "abc", is a conversion error.
        if (!scaled && !ParseDouble(*text, probe)) ConversionError(f, *text, "decimal");
      } else if (auto* d = DoubleIf(v)) {
        scaled = DecimalFromDouble(*d, f.Size);
      } else {
        // An integer value of a decimal field is the scaled cell itself (as GetValue gives it).
        const std::int64_t n = v.Int();
        // Integers outside the open range of ±kDecimalLimit leave scaled empty and end in the
        // RangeError below.
        if (n > -kDecimalLimit && n < kDecimalLimit) scaled = RoundScaled(n, f.Size);
      }
      if (!scaled) {
        const std::string shown = text                          ? std::string(*text)
                                  : v.IsDouble() ? engine::FormatNumberText(v.Double())
                                                                      : DecimalToText(v.Int(), 4);
        RangeError(f, shown, "-900000000000000", "900000000000000");
      }
      return *scaled;
    }

    default: {  // integers and auto
      std::int64_t n;
      if (text) {
        if (!ParseInteger(*text, n)) ConversionError(f, *text, "integer");
      } else if (auto* d = DoubleIf(v)) {
        // The check comes before the cast, since converting a double beyond the int64 range is
        // undefined. nearbyint rounds in the current mode, by default ties to even, so 2.5 becomes
        // 2.
        if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18) RangeError(f, engine::FormatNumberText(*d), "", "");
        n = static_cast<std::int64_t>(std::nearbyint(*d));
      } else {
        n = v.Int();
      }
      std::int64_t lo, hi;
      IntRange(f.Type, lo, hi);
      // "70000" on an Int16 field reports the range -32768 to 32767 and shows the text as typed.
      if (n < lo || n > hi) {
        const std::string shown = text ? std::string(*text)
                                  : v.IsDouble() ? engine::FormatNumberText(v.Double())
                                                                      : std::to_string(n);
        RangeError(f, shown, std::to_string(lo), std::to_string(hi));
      }
      return n;
    }
  }
}

void Table::SetAsString(int field, std::string_view text) { SetValue(field, std::string(text)); }
// defs_.at throws std::out_of_range on a bad index. A Decimal value is taken unscaled and
// multiplied by kDecimalScale, so the bound is checked before the multiplication.
void Table::SetAsInteger(int field, std::int64_t v) {
  const FieldDef& f = defs_.at(static_cast<std::size_t>(field));
  if (f.Type != FieldType::Decimal) return SetValue(field, v);
  if (v <= -900'000'000'000'000 || v >= 900'000'000'000'000)
    RangeError(f, std::to_string(v), "-900000000000000", "900000000000000");
  SetValue(field, v * kDecimalScale);
}
void Table::SetAsFloat(int field, double v) { SetValue(field, v); }
// Stored as 1 or 0, the form Coerce gives a Bool field.
void Table::SetAsBoolean(int field, bool v) { SetValue(field, std::int64_t{v ? 1 : 0}); }

}  // namespace takeoff::data
