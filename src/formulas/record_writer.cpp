/*
 * Turns one generated formula into a calculation record: DecideUnit settles unit and formula, and
 * WriteGeneratedRecord fills, posts and notes the row, then steps the cursor on.
 * InsertRecordsAfter opens room for a batch first. Both act at the cursor of md.dataCDataset.
 */
#include "formulas/record_writer.h"

#include "data/records.h"
#include "engine/units.h"
#include "formulas/template_lines.h"
#include "text/gbk.h"

namespace takeoff::formulas {
namespace {

// A negative field number reads as empty text.
std::string Text(const data::Table& t, int field) { return field < 0 ? std::string() : t.AsString(field); }

}  // namespace

std::string SubItemUnit(const std::string& line) {
  // Example: "Dig/m3*hand" has its slash at 3 and its star at 6, so substr(4, 2) gives "m3".
  const std::size_t slash = line.find('/');
  if (slash == std::string::npos) return {};
  const std::size_t star = line.find('*', slash + 1);
  return line.substr(slash + 1, star == std::string::npos ? std::string::npos : star - slash - 1);
}

std::string SubItemName(const std::string& line) { return line.substr(0, line.find('/')); }

UnitDecision DecideUnit(const std::string& recordUnit, bool recordHasCode, const std::string& subItemUnit,
                        const std::string& formula, bool presetQuota) {
  const bool sameKind = engine::UnitClass(recordUnit) == engine::UnitClass(subItemUnit);
  // With preset quotas the record keeps its unit only if it has a code and the kinds match;
  // otherwise matching kinds are enough.
  const bool takeOver = presetQuota ? !(recordHasCode && sameKind) : !sameKind;
  if (takeOver) return {subItemUnit, formula};
  const std::string sOld = engine::UnitScale(recordUnit), sNew = engine::UnitScale(subItemUnit);
  // With record scale "100" and sub-item scale "1", formula F becomes "(F)/100" followed by the
  // conversion marker.
  if (sOld == sNew || sOld == "1") return {recordUnit, formula};
  std::string f = "(" + formula + ")";
  if (sNew != "1") f += "*" + sNew;
  return {recordUnit, f + "/" + sOld + text::Gbk("[!单位换算]")};
}

bool WriteGeneratedRecord(data::TDataMd& md, const GeneratedRecord& r, const GenerationSettings& settings,
                          const std::vector<data::setWindRecord>* placements) {
  data::Table& t = md.dataCDataset;
  const data::RecordFieldNos& f = md.RecordFields();
  // A row already being edited or inserted is written as it stands.
  if (t.State() == data::TableState::Browse) {
    if (t.IsEmpty()) t.Append();
    else t.Edit();
  }

  try {
    const std::string dm = Text(t, f.DM), name = Text(t, f.Name);
    const UnitDecision unit = DecideUnit(Text(t, f.DW), !dm.empty(), SubItemUnit(r.SubItem), r.Formula,
                                         settings.PresetQuota);
    // Checked on the final formula, before any field is set.
    if (unit.Formula.size() > kMaxRecordFormula) return false;
    t.SetAsString(f.DW, unit.Unit);
    t.SetAsString(f.BDS, unit.Formula);

    // A record with both code and name keeps them.
    if (dm.empty() || name.empty()) {
      if (settings.PresetQuota && dm.empty() && !r.PresetCode.empty())
        t.SetAsString(f.DM, settings.QuotaMarks ? r.PresetType + r.PresetCode : r.PresetCode);  // the quota-code check
      t.SetAsString(f.Name, SubItemName(r.SubItem));
    }

    // Only the low byte is kept: index 300 is stored as 44.
    t.SetAsInteger(f.fjBDS, r.Index & 0xFF);
    t.SetAsString(f.Grp, r.Group);
    t.SetAsString(f.Gid, r.Template);
    if (r.Values) t.SetAsString(f.BDSdt, JoinMemo(*r.Values));
    const int fields[] = {f.BDSNum, f.AX1, f.AX2, f.AX3, f.AX4, f.BDSZS, f.TU, f.TH};
    for (std::size_t i = 0; i < r.Fields.size(); ++i) {
      t.SetAsString(fields[i], r.Fields[i]);
    }
    t.SetAsInteger(f.Type, r.Type);
    t.Post();
    // Compared with the last bookmark so that posting one row twice running notes it once.
    if (md.PostedRows && (md.PostedRows->empty() || md.PostedRows->back() != t.GetBookmark()))
      md.PostedRows->push_back(t.GetBookmark());  // stored over an existing record
  } catch (...) {
    // A refused value leaves the record as it was stored.
    if (t.State() != data::TableState::Browse) t.Cancel();
    throw;
  }
  if (placements && !placements->empty()) data::RestorePlacementsOnRecord(md, *placements);

  const int at = t.RecNo();
  // At the end a new empty row is appended and left unposted.
  if (at < t.RecordCount()) t.SetRecNo(at + 1);
  else t.Append();
  return true;
}

void InsertRecordsAfter(data::TDataMd& md, int n) {
  data::Table& t = md.dataCDataset;
  if (n < 1) return;
  if (t.State() != data::TableState::Browse) t.Post();
  const int at = t.RecNo();
  // In the middle of the table the records go in at the following row. At the last row, or with no
  // current row, they are appended with fresh numbers.
  if (at >= 1 && at < t.RecordCount()) {
    t.SetRecNo(at + 1);
    const int first = data::InsertRecords(md, n, false);
    t.Locate("Id", std::to_string(first));
    return;
  }
  // After the last record: new records at the end, numbered on.
  data::SetLastRecordId(md);
  const data::RecordFieldNos& f = md.RecordFields();
  data::Table::Bookmark firstNew = 0;
  for (int i = 0; i < n; ++i) {
    t.Append();
    t.SetAsInteger(f.Id, 0);  // numbered on post
    t.Post();
    if (i == 0) firstNew = t.GetBookmark();
  }
  t.GotoBookmark(firstNew);
}

}  // namespace takeoff::formulas
