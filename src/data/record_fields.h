#pragma once
// The fields of a calculation record that a copy carries: the record copy buffer and
// the subtree copy of the project tree take and paste exactly these, so a field added
// here travels with every copy.
#include <cstdint>
#include <string>

#include "data/data_module.h"

namespace takeoff::data {

// One carried field: its name in the record table, its number in the table's current
// layout, and its member of the copy-buffer entry (a text or an integer).
struct CarriedField {
  const char* Name;
  int RecordFieldNos::*No;
  std::string DataRd::*Text;      // null for an integer field
  std::int32_t DataRd::*Integer;  // null for a text field
};

constexpr CarriedField CarryText(const char* name, int RecordFieldNos::*no, std::string DataRd::*member) {
  return {name, no, member, nullptr};
}

constexpr CarriedField CarryInteger(const char* name, int RecordFieldNos::*no, std::int32_t DataRd::*member) {
  return {name, no, nullptr, member};
}

// In the order a paste writes them: Type after BDS, since a formula written while the
// field hooks listen marks the record's type anew. The quantity is computed from the
// formula, TU and TH stay behind.
inline constexpr CarriedField kCarriedFields[] = {
    CarryText("DM", &RecordFieldNos::DM, &DataRd::DM),
    CarryText("Name", &RecordFieldNos::Name, &DataRd::Name),
    CarryText("DW", &RecordFieldNos::DW, &DataRd::DW),
    CarryText("BDS", &RecordFieldNos::BDS, &DataRd::BDS),
    CarryText("Grp", &RecordFieldNos::Grp, &DataRd::Grp),
    CarryText("Gid", &RecordFieldNos::Gid, &DataRd::Gid),
    CarryText("BDSdt", &RecordFieldNos::BDSdt, &DataRd::BDSdt),
    CarryInteger("BDSNum", &RecordFieldNos::BDSNum, &DataRd::BDSNum),
    CarryText("BDSZS", &RecordFieldNos::BDSZS, &DataRd::BDSZS),
    CarryText("AX1", &RecordFieldNos::AX1, &DataRd::AX1),
    CarryText("AX2", &RecordFieldNos::AX2, &DataRd::AX2),
    CarryText("AX3", &RecordFieldNos::AX3, &DataRd::AX3),
    CarryText("AX4", &RecordFieldNos::AX4, &DataRd::AX4),
    CarryInteger("fjBDS", &RecordFieldNos::fjBDS, &DataRd::fjBDS),
    CarryText("AddVal", &RecordFieldNos::AddVal, &DataRd::AddVal),
    CarryText("XSVal", &RecordFieldNos::XSVal, &DataRd::XSVal),
    CarryInteger("Type", &RecordFieldNos::Type, &DataRd::Type),
};

// Fills the carried fields of `d` from a record, each read by the caller's own means:
// text(field) gives a text field's bytes, integer(field) an integer field's value.
template <class ReadText, class ReadInteger>
void TakeCarriedFields(DataRd& d, ReadText text, ReadInteger integer) {
  for (const CarriedField& c : kCarriedFields) {
    if (c.Text) d.*c.Text = text(c);
    else d.*c.Integer = integer(c);
  }
}

// Writes the carried fields of `d` into the row of `t` being edited or inserted, with
// `f` the field numbers of t's layout.
void PutCarriedFields(Table& t, const RecordFieldNos& f, const DataRd& d);

}  // namespace takeoff::data
