/*
 * Keeps the opening catalogue (md.DataWindows), the list md.WinList and the placements in
 * md.DataSetWin in step. The insert and edit hooks store the row's former name in
 * md.OldOpeningName. CheckOpeningName uses it to let a row keep its own name, and SyncOpeningCache
 * uses it to tell a new type from a renamed one. Renames and deletes reach placements through
 * UntilNoPlacementOf. ComputeOpeningDims evaluates the shape under md.WinPicDataSet's cursor.
 */
#include "openings/catalogue.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/convert_error.h"
#include "engine/evaluator.h"
#include "engine/naming.h"
#include "engine/template_text.h"
#include "formulas/template_lines.h"
#include "platform/host.h"
#include "text/gbk.h"

namespace takeoff::openings {
namespace {

using data::Table;
using text::Gbk;

bool InCache(const data::TDataMd& md, const std::string& name) {
  return std::any_of(md.WinList.begin(), md.WinList.end(), [&](const engine::ValWinRecords& e) { return e.Name == name; });
}

std::string NextInSeries(const std::string& name, const char* prefix, std::size_t width) {
  // The result is cut to the Name field's width in bytes, so a name can repeat; callers stop on a
  // repeat.
  return text::CutToBytes(engine::NextName(name, prefix), width);
}

std::size_t Width(const Table& t, int field) { return static_cast<std::size_t>(t.FieldDefs()[static_cast<std::size_t>(field)].Size); }

std::string Memo(const Table& t, const char* field) {
  const int f = t.FieldIndex(field);
  return f < 0 ? std::string() : t.AsString(f);
}

// Runs `step` on the first placement of type `name` on any record until none is
// left: each step must rename or delete it. The placements follow the record's
// cursor again afterwards.
template <class Step>
void UntilNoPlacementOf(data::TDataMd& md, const std::string& name, Step step) {
  Table& p = md.DataSetWin;
  if (!p.Active()) return;
  // The master link is cut so that the filter covers the placements of every record.
  const bool attached = p.MasterAttached();
  p.DetachMaster();
  struct Restore {
    Table& p;
    bool attached;
    // Runs on normal return and on an exception: a pending edit is cancelled, the filter is
    // dropped, and the master link is put back only if it was there.
    ~Restore() {
      try {
        if (p.State() != data::TableState::Browse) p.Cancel();
        p.SetFiltered(false);
        if (attached) p.AttachMaster();
      } catch (...) {
        // Unwinding already: the first failure is the one reported.
      }
    }
  } restore{p, attached};
  // The name is quoted through engine::QuoteDouble before it enters the filter text.
  p.SetFilter("Name='" + engine::QuoteDouble(name) + "'");
  p.SetFiltered(true);
  // The loop always returns to the first row and stops only when the filtered view is empty, so
  // each step has to move its row out of the filter.
  for (p.First(); !p.IsEmpty(); p.First()) step(p);
}

// Renames the placements of type `from` on every record.
void RenamePlacements(data::TDataMd& md, const std::string& from, const std::string& to) {
  UntilNoPlacementOf(md, from, [&to](Table& p) {
    p.Edit();
    p.SetAsString(p.FieldNo("Name"), to);
    p.Post();  // leaves the filter
  });
}

}  // namespace

void InstallCatalogueHooks(data::TDataMd& md) {
  Table& t = md.DataWindows;
  data::TDataMd* m = &md;
  // Clearing the old name marks the coming post as a new type for SyncOpeningCache.
  t.Hooks.BeforeInsert = [m](Table&) { m->OldOpeningName.clear(); };
  t.Hooks.AfterInsert = [m](Table& w) { ProposeOpeningName(*m, w); };
  // The name before the edit lets CheckOpeningName accept an unchanged name and lets
  // SyncOpeningCache find the entry to replace.
  t.Hooks.BeforeEdit = [m](Table& w) { m->OldOpeningName = w.AsString(w.FieldNo("Name")); };
  t.Hooks.BeforeDelete = [m](Table& w) { DeleteOpeningType(*m, w); };
  t.SetFieldHook("Name", [m](Table& w, int field) { CheckOpeningName(*m, w, field); });
}

void ProposeOpeningName(data::TDataMd& md, Table& t) {
  if (!md.NameChecks) return;
  const int f = t.FieldNo("Name");
  // With an empty cache only an appended row is given "M1"; any other row keeps its name.
  if (md.WinList.empty()) {
    if (t.Appending()) t.SetAsString(f, "M1");
    return;
  }
  // The proposal skips names already taken, so that it never meets the duplicate
  // message the user did not cause.
  std::set<std::string> seen;
  try {
    std::string name = NextInSeries(md.WinList.back().Name, "M", Width(t, f));
    while (InCache(md, name)) {
      // A name met twice means the series loops over taken names, and the row is then left as it
      // is.
      if (!seen.insert(name).second) return;
      name = NextInSeries(name, "M", Width(t, f));
    }
    t.SetAsString(f, name);
  } catch (const engine::ConvertError&) {
    // The series has no next number: the name is left to the user.
  }
}

void CheckOpeningName(data::TDataMd& md, Table& t, int field) {
  if (!md.NameChecks) return;
  const std::string name = t.AsString(field);
  // The row's own former name, and any name not in the cache, are accepted without change.
  if (name == md.OldOpeningName || !InCache(md, name)) return;
  if (md.ShowDuplicateMsg) {
    md.GetHost().MessageBox("\"" + name + "\"" + Gbk("已经存在，不能重复命名！"), platform::MsgCaption::TipInfo,
                            platform::MsgIcon::Information, platform::MsgButtons::Ok);
    md.ShowDuplicateMsg = false;
  }
  std::string next = name;
  std::set<std::string> seen;
  try {
    // Candidates come from the C series until one is free or equals the row's former name. A
    // repeated candidate ends in data::Abort without a new name.
    do {
      if (!seen.insert(next).second) throw data::Abort();
      next = NextInSeries(next, "C", Width(t, field));
    } while (next != md.OldOpeningName && InCache(md, next));
  } catch (const engine::ConvertError&) {
    throw data::Abort();  // no next number: the old name stays
  }
  // The free name is written, and the hook still ends in data::Abort, as every path past the first
  // checks does.
  t.SetAsString(field, next);
  throw data::Abort();
}

void DeleteOpeningType(data::TDataMd& md, Table& t) {
  const std::string name = t.AsString(t.FieldNo("Name"));
  auto it = std::find_if(md.WinList.begin(), md.WinList.end(), [&](const engine::ValWinRecords& e) { return e.Name == name; });
  if (it != md.WinList.end()) md.WinList.erase(it);

  UntilNoPlacementOf(md, name, [](Table& p) { p.Delete(); });
}

OpeningDims ComputeDims(engine::Evaluator& ev, const std::vector<std::string>& formulas,
                        const std::vector<std::string>& resultNames, const std::vector<std::string>& labels,
                        const std::vector<std::string>& values) {
  static const std::string kL = Gbk("侧边长度L/m*"), kS = Gbk("面积S/m2*"), kG = Gbk("过梁高h/m*"),
                           kW1 = Gbk("洞底宽W1/m*"), kW2 = Gbk("洞顶宽W2/m*"), kH = Gbk("洞高H/m*");
  OpeningDims d;
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    const std::string filled = engine::FillTemplate(formulas[i], values, labels, false);
    double v = ev.EvalExpr(filled);
    // A failed or non-finite evaluation counts as 0.
    if (!ev.ExprOk || !std::isfinite(v)) v = 0;
    const std::string result = i < resultNames.size() ? resultNames[i] : std::string();
    // Results are matched to the six names, and a line without a result name is dropped. Lintel
    // height goes to millimetres: 0.24 gives 240, clamped to the 16-bit range.
    if (result == kL) d.L = v;
    else if (result == kS) d.S = v;
    else if (result == kG) d.G = static_cast<int>(std::clamp(std::lround(v * 1000), -32768L, 32767L));
    else if (result == kW1) d.W1 = v;
    else if (result == kW2) d.W2 = v;
    else if (result == kH) d.H = v;
  }
  return d;
}

ShapeParameters ShapeDefaults(const Table& shapes) {
  ShapeParameters p;
  if (!shapes.Active() || shapes.IsEmpty()) return p;
  for (const std::string& line : formulas::MemoLines(Memo(shapes, "vals"))) {
    p.Labels.push_back(formulas::ParameterKey(line));
    p.Values.push_back(formulas::ParseParameter(line).Default);
  }
  return p;
}

ShapeParameters TypeParameters(const Table& shapes, const std::string& storedValues) {
  ShapeParameters p = ShapeDefaults(shapes);
  const std::vector<std::string> stored = formulas::MemoLines(storedValues);
  // Stored values replace defaults by position; extra stored lines are ignored and missing ones
  // keep the default.
  for (std::size_t i = 0; i < p.Values.size() && i < stored.size(); ++i) p.Values[i] = stored[i];
  return p;
}

void ComputeOpeningDims(data::TDataMd& md, const std::vector<std::string>& labels,
                        const std::vector<std::string>& values, bool withShape) {
  Table& t = md.DataWindows;
  const int name = t.FieldNo("Name");
  if (t.AsString(name).empty()) {
    // NameChecks is switched off while the automatic name is set, so the Name hook returns at once
    // for it.
    data::SwitchGuard quiet(md.NameChecks, false);
    try {
      t.SetAsString(name, NextInSeries(md.LastOpeningName, "M", Width(t, name)));
    } catch (const engine::ConvertError&) {
      t.SetAsString(name, "M1");
    }
  }
  const Table& shapes = md.WinPicDataSet;
  // `shape` is false when the library is closed or empty. With `withShape` set, the dimensions
  // then become 0 and Type is left alone.
  const bool shape = withShape && shapes.Active() && !shapes.IsEmpty();
  if (!withShape) {
    md.LastOpeningName = t.AsString(name);
    return;
  }
  const OpeningDims d = shape ? ComputeDims(md.Eval(), formulas::MemoLines(Memo(shapes, "BDSs")),
                                            formulas::MemoLines(Memo(shapes, "fjBDSName")), labels, values)
                              : OpeningDims{};
  t.SetAsFloat(t.FieldNo("L"), d.L);
  t.SetAsFloat(t.FieldNo("S"), d.S);
  t.SetAsFloat(t.FieldNo("W1"), d.W1);
  t.SetAsFloat(t.FieldNo("W2"), d.W2);
  t.SetAsFloat(t.FieldNo("H"), d.H);
  t.SetAsInteger(t.FieldNo("G"), d.G);
  const std::string picName = shape ? Memo(shapes, "picName") : std::string();
  if (shape) t.SetAsString(t.FieldNo("Type"), picName);
  t.SetAsString(t.FieldNo("BDSdt"), formulas::JoinMemo(values));
  const int mem = t.FieldNo("MemText");
  const std::string memo = t.AsString(mem);
  // Only an empty description or one of the three stock texts is replaced, by the shape name up to
  // its first "_": "Door_A" gives "Door".
  if (shape && (memo.empty() || memo == Gbk("门洞") || memo == Gbk("窗洞") || memo == Gbk("门连窗")))
    t.SetAsString(mem, picName.substr(0, picName.find('_')));
  md.LastOpeningName = t.AsString(name);
}

void SyncOpeningCache(data::TDataMd& md) {
  Table& t = md.DataWindows;
  engine::ValWinRecords row;
  row.Name = t.AsString(t.FieldNo("Name"));
  row.S = t.AsFloat(t.FieldNo("S"));
  row.H = t.AsFloat(t.FieldNo("H"));
  row.W1 = t.AsFloat(t.FieldNo("W1"));
  row.W2 = t.AsFloat(t.FieldNo("W2"));
  row.L = t.AsFloat(t.FieldNo("L"));
  // An empty former name comes from BeforeInsert, so the row is added as a new cache entry.
  if (md.OldOpeningName.empty()) {
    md.WinList.push_back(std::move(row));
    return;
  }
  auto it = std::find_if(md.WinList.begin(), md.WinList.end(),
                         [&](const engine::ValWinRecords& e) { return e.Name == md.OldOpeningName; });
  const std::string old = md.OldOpeningName;
  if (it == md.WinList.end()) md.WinList.push_back(row);
  else *it = row;
  if (old != row.Name) RenamePlacements(md, old, row.Name);
}

}  // namespace takeoff::openings
