/*
 * Keeps the soak's expectation of every stored calculation record and checks the real table
 * against it after each action. ReadRecords turns the table's stored rows into a map from AbsId to
 * parent node and formula. Typed and Dropped record what the user entered per record, or for the
 * unstored new row under id 0. Check then reconciles the table's current records with the last
 * expected map, the pending typing and the action's Allowance. It returns a fault text and always
 * adopts the current records as the new expectation. Saved keeps snapshots of files by path so
 * that a replaced project can be compared with the file it came from.
 */
#include "shadow.h"

#include <algorithm>

#include "data/data_module.h"
#include "data/table.h"
#include "text/gbk.h"

namespace takeoff::soak {
namespace {

// Turns code page 936 bytes into quoted UTF-8 for fault text; if conversion throws, only the byte
// count is shown.
std::string Show(const std::string& cp936) {
  try {
    return "\"" + text::Cp936ToUtf8(cp936) + "\"";
  } catch (const std::exception&) {
    return "(" + std::to_string(cp936.size()) + " bytes)";
  }
}

}  // namespace

RecordMap ReadRecords(const data::Table& t) {
  RecordMap out;
  // An inactive table, or one lacking any of the three fields, yields an empty map.
  if (!t.Active()) return out;
  const std::vector<data::FieldDef> defs = t.StoredFieldDefs();
  int abs = -1, parent = -1, bds = -1;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].Name == "AbsId") abs = static_cast<int>(i);
    if (defs[i].Name == "Parent") parent = static_cast<int>(i);
    if (defs[i].Name == "BDS") bds = static_cast<int>(i);
  }
  if (abs < 0 || parent < 0 || bds < 0) return out;
  for (std::size_t r = 0; r < t.StoredRowCount(); ++r) {
    const std::vector<data::Value>& row = t.StoredRow(r);
    // A row without an integer AbsId is filed under 0; rows sharing an id keep only the last one.
    const std::int64_t id = data::CellInteger(row[static_cast<std::size_t>(abs)]).value_or(0);
    out[id] = {static_cast<std::int32_t>(data::CellInteger(row[static_cast<std::size_t>(parent)]).value_or(0)),
               std::string(data::CellText(row[static_cast<std::size_t>(bds)]))};
  }
  return out;
}

void Shadow::Typed(std::int64_t absId, const std::string& formula) {
  // The new row keeps only its latest typing, with no history.
  if (absId == 0) {
    typedNew_ = formula;
    return;
  }
  std::vector<std::string>& typed = typed_[absId];
  // Only consecutive repeats are merged: typing "5", "5", "7", "5" keeps "5", "7", "5".
  if (typed.empty() || typed.back() != formula) typed.push_back(formula);
}

void Shadow::Dropped(std::int64_t absId) {
  if (absId == 0)
    typedNew_.reset();
  else
    typed_.erase(absId);
}

// Latest pending typing first, then the last checked stored formula; an unknown id gives nothing.
std::optional<std::string> Shadow::Current(std::int64_t absId) const {
  if (absId == 0) return typedNew_;
  if (auto t = typed_.find(absId); t != typed_.end() && !t->second.empty()) return t->second.back();
  if (auto e = expected_.find(absId); e != expected_.end()) return e->second.Formula;
  return std::nullopt;
}

std::optional<RecordMap> Shadow::File(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

std::string Shadow::Check(const RecordMap& now, const Allowance& allowed, const std::optional<RecordMap>& file) {
  std::string fault;
  // Appending stops once the text reaches 2000 characters; the line that crosses the limit is
  // still kept whole.
  auto note = [&](const std::string& s) {
    if (fault.size() < 2000) fault += s + "\n";
  };
  // For a replaced project, only the count and each of the file's formulas are compared, not
  // parents. All pending typing is discarded.
  if (allowed.Replaced) {
    const RecordMap want = file.value_or(RecordMap{});
    if (now.size() != want.size()) note("the project holds " + std::to_string(now.size()) + " records, its file " +
                                        std::to_string(want.size()));
    for (const auto& [id, r] : want) {
      auto it = now.find(id);
      if (it == now.end())
        note("record " + std::to_string(id) + " of the file is missing");
      else if (it->second.Formula != r.Formula)
        note("record " + std::to_string(id) + " reads " + Show(it->second.Formula) + ", its file " + Show(r.Formula));
    }
    typed_.clear();
    typedNew_.reset();
  } else {
    // Copied so each allowed formula is consumed at most once per check.
    std::multiset<std::string> fresh = allowed.NewFormulas;
    for (const auto& [id, r] : expected_) {
      auto it = now.find(id);
      if (it == now.end()) {
        // A vanished record is allowed if its own id or its parent node is removable; either way
        // its pending typing is gone.
        if (!allowed.Removable.count(id) && !allowed.RemovableNodes.count(r.Parent))
          note("record " + std::to_string(id) + " " + Show(r.Formula) + " went");
        typed_.erase(id);
        continue;
      }
      // A parent change is a fault even when the formula is unchanged.
      if (it->second.Parent != r.Parent) note("record " + std::to_string(id) + " moved to another node");
      if (it->second.Formula == r.Formula) continue;
      // Records of rewritable nodes may take any formula, and their pending typing is dropped.
      if (allowed.RewritableNodes.count(r.Parent)) {
        typed_.erase(id);
        continue;
      }
      auto t = typed_.find(id);
      // The stored formula must equal some pending typing. For example, with "a", "b", "c" pending
      // and "b" stored, "a" and "b" are consumed and "c" stays pending.
      auto hit = t == typed_.end() ? std::vector<std::string>::iterator{}
                                   : std::find(t->second.begin(), t->second.end(), it->second.Formula);
      if (t != typed_.end() && hit != t->second.end()) {
        t->second.erase(t->second.begin(), hit + 1);  // stored as typed; later typing still pending
        if (t->second.empty()) typed_.erase(t);
      } else {
        note("record " + std::to_string(id) + " reads " + Show(it->second.Formula) + ", typed " +
             (t == typed_.end() || t->second.empty() ? std::string("nothing") : Show(t->second.back())) + ", was " +
             Show(r.Formula));
      }
    }
    // Ids not in the last expectation are new. Each may match the new row's typing, or one allowed
    // formula, or be empty, or belong to a rewritable node.
    for (const auto& [id, r] : now) {
      if (expected_.count(id)) continue;
      if (typedNew_ && r.Formula == *typedNew_) {
        typedNew_.reset();
      } else if (auto f = fresh.find(r.Formula); f != fresh.end()) {
        fresh.erase(f);
      } else if (!r.Formula.empty() && !allowed.RewritableNodes.count(r.Parent)) {
        note("new record " + std::to_string(id) + " reads " + Show(r.Formula) +
             (typedNew_ ? ", typed " + Show(*typedNew_) : std::string()));
      }
    }
  }
  // Adopted even when faults were found, so the next check starts from what the table really
  // holds.
  expected_ = now;
  return fault;
}

}  // namespace takeoff::soak
