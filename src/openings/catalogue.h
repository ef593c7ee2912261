#pragma once
// The door and window catalogue (DataWindows): naming and unique names of opening
// types, their dimensions computed from a shape of the shape library, the opening
// cache that formulas read, and the placements that follow a type's name.
#include <string>
#include <vector>

#include "data/data_module.h"

namespace takeoff::engine { class Evaluator; }

namespace takeoff::openings {

// The catalogue's hooks that are always active: the old name before an edit, the
// name proposal after an insert, the duplicate check of Name, and on delete the cache
// entry and every placement of the type removed.
void InstallCatalogueHooks(data::TDataMd& md);

// After insert: "M1" for the first type, then the next name of the last cached one.
void ProposeOpeningName(data::TDataMd& md, data::Table& catalogue);
// Name on change: a name already in use is replaced by the next free one of its
// series (prefix "C"), with the message once.
void CheckOpeningName(data::TDataMd& md, data::Table& catalogue, int field);
// Before delete: the type's cache entry and its placements on every record go.
void DeleteOpeningType(data::TDataMd& md, data::Table& catalogue);

// The dimensions of one opening type from its shape.
struct OpeningDims {
  double L = 0, S = 0, W1 = 0, W2 = 0, H = 0;
  int G = 0;  // lintel height, whole millimetres
};
// Evaluates each of the shape's formula lines with the parameter values filled in
// (labels like "洞宽[B]") and stores it by the line's result name; an error gives 0.
OpeningDims ComputeDims(engine::Evaluator& evaluator, const std::vector<std::string>& formulas,
                        const std::vector<std::string>& resultNames, const std::vector<std::string>& labels,
                        const std::vector<std::string>& values);

// Before post of a catalogue row, with the shape under the shape library's cursor and
// the parameter grid: the name (next after the last computed one when empty), the
// dimensions, Type, BDSdt and the description (ComputeOpeningDims), then the cache
// and the placements of a renamed type (SyncOpeningCache). Without `withShape` only
// the name is given: a type whose shape is not known keeps its dimensions.
void ComputeOpeningDims(data::TDataMd& md, const std::vector<std::string>& labels,
                        const std::vector<std::string>& values, bool withShape = true);
void SyncOpeningCache(data::TDataMd& md);

// The parameter labels and default values of the shape under the library's cursor.
struct ShapeParameters {
  std::vector<std::string> Labels, Values;
};
ShapeParameters ShapeDefaults(const data::Table& shapes);
// The labels of a shape with the values stored for a type (BDSdt), padded with the
// shape's defaults.
ShapeParameters TypeParameters(const data::Table& shapes, const std::string& storedValues);

}  // namespace takeoff::openings
