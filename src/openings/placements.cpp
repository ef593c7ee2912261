/*
 * Edits the DataSetWin placement rows of the current record, using the DataWindows catalogue.
 * PlaceType copies the catalogue's current type into a new row and posts it. The delete functions
 * remove one row or all rows. SetPlacementSide only changes Side and leaves the row in edit or
 * insert state, without posting it.
 */
#include "openings/placements.h"

#include "text/gbk.h"

namespace takeoff::openings {

void PlaceType(data::TDataMd& md, Side side) {
  data::Table& w = md.DataWindows;
  data::Table& p = md.DataSetWin;
  data::Table& r = md.dataCDataset;
  if (!w.Active() || w.IsEmpty() || !p.Active() || !r.Active() || r.IsEmpty()) return;
  // A pending catalogue edit is stored first.
  if (w.State() != data::TableState::Browse) w.Post();
  if (r.State() != data::TableState::Browse) r.Post();  // the placement takes the stored record's AbsId
  const std::string type = w.AsString(w.FieldNo("Type"));
  const std::string door = text::Gbk("门");
  p.Append();
  try {
    p.SetAsString(p.FieldNo("Name"), w.AsString(w.FieldNo("Name")));
    p.SetAsInteger(p.FieldNo("G"), w.AsInteger(w.FieldNo("G")));
    p.SetAsInteger(p.FieldNo("Side"), static_cast<int>(side));
    // This is a byte-prefix test on the code page 936 text. For example, a Type of "门联窗" sets
    // ifDoor, and "窗" does not.
    p.SetAsBoolean(p.FieldNo("ifDoor"), type.compare(0, door.size(), door) == 0);
    p.Post();
  } catch (...) {
    // The half-filled new row is cancelled, so no partial placement is left behind, and then the
    // exception goes on to the caller.
    if (p.State() == data::TableState::Insert) p.Cancel();
    throw;
  }
}

void DeletePlacement(data::TDataMd& md) {
  data::Table& p = md.DataSetWin;
  if (!p.Active()) return;
  // A row that was never posted is discarded, not deleted.
  if (p.State() == data::TableState::Insert) {
    p.Cancel();
    return;
  }
  if (!p.IsEmpty()) p.Delete();
}

void DeleteAllPlacements(data::TDataMd& md) {
  data::Table& p = md.DataSetWin;
  if (!p.Active()) return;
  // Any pending insert or edit is cancelled first, so Delete only removes stored rows. The loop
  // then deletes from the first row until the table is empty.
  if (p.State() != data::TableState::Browse) p.Cancel();
  p.First();
  while (!p.IsEmpty()) p.Delete();
}

void SetPlacementSide(data::TDataMd& md, Side side) {
  data::Table& p = md.DataSetWin;
  // A row still being inserted can take a Side even though the table shows as empty.
  if (!p.Active() || (p.IsEmpty() && p.State() != data::TableState::Insert)) return;
  if (p.State() == data::TableState::Browse) p.Edit();
  p.SetAsInteger(p.FieldNo("Side"), static_cast<int>(side));
}

}  // namespace takeoff::openings
