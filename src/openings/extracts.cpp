/*
 * Turns the placements of one record, and the opening catalogue, into generated records whose
 * formulas multiply a count in 樘 by a reference to a measured quantity of the opening.
 * AppendOpeningExtracts writes up to four records per placement, as the placement's switches ask.
 * OpeningTotals writes one area record per catalogue row that has a count. Both go through Write,
 * which fills a GeneratedRecord and hands it to formulas::WriteGeneratedRecord. Both stop at the
 * first refused write and leave the records already written in place.
 */
#include "openings/extracts.h"

#include <cmath>

#include "engine/number_text.h"
#include "text/gbk.h"

namespace takeoff::openings {
namespace {

using text::Gbk;

// One record written through the generation writer with origin 0.
bool Write(data::TDataMd& md, const std::string& formula, const std::string& item, std::int32_t count,
           const std::string& note, const formulas::GenerationSettings& settings) {
  formulas::GeneratedRecord r;
  r.Formula = formula;
  r.SubItem = item;
  r.Type = 0;
  r.Fields[0] = std::to_string(count);
  r.Fields[5] = note;
  return formulas::WriteGeneratedRecord(md, r, settings, nullptr);
}

}  // namespace

bool AppendOpeningExtracts(data::TDataMd& md, const std::vector<data::setWindRecord>& placements,
                           const formulas::GenerationSettings& settings) {
  const std::string units = Gbk("[樘]");
  for (const data::setWindRecord& e : placements) {
    // A placement with no count yields no record, whatever its switches say.
    if (e.Num == 0) continue;
    const std::string label = e.Name + " " + e.MemText;
    const std::string k = std::to_string(e.Num) + units;
    // For example, Name "M1", MemText "900x2100" and Num 2 give the label "M1 900x2100", k "2[樘]"
    // and ref "&[M1_", so the area formula is "2[樘]*&[M1_S]".
    const std::string ref = "&[" + e.Name + "_";
    // The 0.001 threshold keeps near-zero areas from producing a record. On the first refusal the
    // function returns false, and the records already written stay.
    if (e.ifgetS && e.S > 0.001 && !Write(md, k + "*" + ref + "S]", label + Gbk(" 面积/m2*"), e.Num, label, settings))
      return false;
    if (e.ifgetGl && e.GL != 0 &&
        !Write(md, k + "*" + std::to_string(e.GL), label + Gbk(" 门(窗)扇/只*"), e.Num, label, settings))
      return false;
    if (e.ifgetL && e.L > 0.001 && !Write(md, k + "*" + ref + "L]", label + Gbk(" 侧边长度/m*"), e.Num, label, settings))
      return false;
    // The reveal area needs a length as well, because its formula is L times the width. A
    // SideWidth of 240 becomes the factor 240 / 1000 = 0.24, as text from FormatNumberText.
    if (e.ifgetSideS && e.SideWidth > 1 && e.L > 0.001 &&
        !Write(md, k + "*" + ref + "L]*" + engine::FormatNumberText(e.SideWidth / 1000.0), label + Gbk(" 侧边面积/m2*"),
               e.Num, label, settings))
      return false;
  }
  return true;
}

void OpeningTotals(data::TDataMd& md, const formulas::GenerationSettings& settings) {
  data::Table& t = md.dataCDataset;
  data::Table& cat = md.DataWindows;
  // Both the record table and the catalogue must be open, or nothing is written.
  if (!t.Active() || !cat.Active()) return;
  const data::RecordFieldNos& f = md.RecordFields();
  // A new row is appended only when the current row is already stored and named, so a totals run
  // never overwrites that row. An empty table, a row being inserted or an unnamed row is written
  // into directly.
  if (!t.IsEmpty() && t.State() != data::TableState::Insert && !t.AsString(f.Name).empty()) t.Append();
  const int name = cat.FieldNo("Name"), num = cat.FieldNo("Num"), mem = cat.FieldNo("MemText");
  // The catalogue rows are addressed from 1 to RecordCount inclusive.
  for (int row = 1; row <= cat.RecordCount(); ++row) {
    // An empty or non-integer count reads as 0, so that row is skipped.
    const std::int64_t count = data::CellInteger(cat.ValueAt(row, num)).value_or(0);
    if (count == 0) continue;
    const std::string n(data::CellText(cat.ValueAt(row, name))), m(data::CellText(cat.ValueAt(row, mem)));
    const std::string label = n + " " + m;
    // A refused write ends the loop; there is no return value to report it.
    if (!Write(md, std::to_string(count) + Gbk("[樘]*&[") + n + "_S]", label + Gbk(" 面积/m2*"),
               static_cast<std::int32_t>(count), label, settings))
      return;
  }
}

}  // namespace takeoff::openings
