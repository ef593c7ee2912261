/*
 * Writes each carried field of a copy-buffer entry into a table row, in kCarriedFields order.
 */
#include "data/record_fields.h"

namespace takeoff::data {

void PutCarriedFields(Table& t, const RecordFieldNos& f, const DataRd& d) {
  for (const CarriedField& c : kCarriedFields) {
    if (c.Text) t.SetAsString(f.*c.No, d.*c.Text);
    else t.SetAsInteger(f.*c.No, d.*c.Integer);
  }
}

}  // namespace takeoff::data
