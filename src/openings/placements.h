#pragma once
// Placing opening types on the current calculation record (DataSetWin follows the
// record table's cursor).
#include "data/data_module.h"

namespace takeoff::openings {

// Positions of an opening in its wall (Side).
enum class Side { Centre = 0, OneEnd = 1, BothEnds = 2 };

// Places the catalogue's current type on the current record: its name and lintel
// height, the position `side`, a door when its shape's name begins with "门".
// Nothing when the catalogue or the record table is empty.
void PlaceType(data::TDataMd& md, Side side);
// "删除选中": the current placement; "全部删除": every placement of the record.
void DeletePlacement(data::TDataMd& md);
void DeleteAllPlacements(data::TDataMd& md);
// Choosing a position sets the current placement's Side.
void SetPlacementSide(data::TDataMd& md, Side side);

}  // namespace takeoff::openings
