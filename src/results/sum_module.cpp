#include "results/sum_module.h"

#include <algorithm>
#include <unordered_map>

#include "data/decimal.h"
#include "engine/annotation.h"
#include "engine/number_text.h"
#include "platform/host.h"
#include "results/detail_formula.h"
#include "results/node_records.h"
#include "text/gbk.h"
#include "tree/project_tree.h"

namespace takeoff::results {
namespace {

using data::FieldDef;
using data::FieldType;
using data::Value;

FieldDef F(const char* name, FieldType type, int size, const char* label = "") {
  FieldDef f;
  f.Name = name;
  f.Type = type;
  f.Size = size;
  f.DisplayLabel = label[0] ? text::Gbk(label) : std::string();
  return f;
}

// Field positions of the two tables (neither has calculated fields).
enum SumField { kDM, kName, kDW, kVal, kPth, kNum, kBDS, kChildId, kChild, kMemStr, kSort, kSumFields };
enum TotalField { tDM, tName, tDW, tVal, tChild, tChildId, tSort, kTotalFields };

// A text cell cut to the field's width, never through a double-byte character.
Value Cut(std::string_view s, std::size_t width) {
  return s.size() > width ? Value(text::CutToBytes(s, width)) : Value(s);
}

[[noreturn]] void OutOfRange(double shown) {
  throw data::TableError("'" + engine::FormatNumberText(shown) +
                         "' is not a valid value for field 'Val'. The allowed range is -900000000000000 to "
                         "900000000000000");
}

// A record's quantity (scaled) times its multiplier, exactly; beyond the quantity's
// range the build stops with the field's range message.
std::int64_t Multiplied(std::int64_t scaled, std::int64_t multiplier) {
  std::int64_t product;
  if (__builtin_mul_overflow(scaled, multiplier, &product) || product <= -data::kDecimalLimit ||
      product >= data::kDecimalLimit)
    OutOfRange(data::DecimalToDouble(scaled) * static_cast<double>(multiplier));
  return product;
}

std::int64_t Added(std::int64_t a, std::int64_t b) {
  const std::int64_t sum = a + b;  // both below 9e18 in magnitude: no overflow
  if (sum <= -data::kDecimalLimit || sum >= data::kDecimalLimit) OutOfRange(data::DecimalToDouble(sum));
  return sum;
}

// The progress window for one build: the bar moves before each entry's records are
// read (repainted only when its percentage changes) and the window goes when the
// build ends, also by an error.
class Progress {
public:
  explicit Progress(platform::Host& host) : host_(host) {}
  ~Progress() { host_.CloseProgress(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Entry(std::size_t index, std::size_t count) {
    const int percent = static_cast<int>(index * 100 / count);
    if (percent == shown_) return;
    shown_ = percent;
    host_.ShowProgress(percent);
  }

private:
  platform::Host& host_;
  int shown_ = -1;
};

// The direct child of the summed node that holds the current entry: its path and its
// position in the node list; "☆" and 0 until the first child.
class ChildOf {
public:
  void Enter(std::size_t index, const ARecord& e) {
    if (e.Depth == 0) {
      Text = Star();
    } else if (e.Depth == 1) {
      Text = e.Path;
      Id = static_cast<std::int64_t>(index);
    }
  }
  static const std::string& Star() {
    static const std::string star = text::Gbk("☆");
    return star;
  }
  std::string Text = Star();
  std::int64_t Id = 0;
};

// Puts rows into the ordering of `fields` as the table's own stable sort would: rows
// with equal ordering cells form a group, the groups are sorted once, and the rows are
// placed group by group in the order they were made. A summary has hundreds of items
// and hundreds of thousands of rows, so few groups are compared.
void OrderRows(std::vector<std::vector<Value>>& rows, const std::vector<std::size_t>& fields) {
  if (fields.empty() || rows.size() < 2) return;
  std::unordered_map<std::string, std::uint32_t> groupOf;
  std::vector<std::uint32_t> group(rows.size()), first;
  std::string key;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    key.clear();
    for (std::size_t f : fields) {
      const Value& v = rows[i][f];
      key += static_cast<char>(v.index());
      if (v.IsText()) {
        const auto n = static_cast<std::uint32_t>(v.Text().size());
        key.append(reinterpret_cast<const char*>(&n), sizeof n).append(v.Text());
      } else if (v.IsInt()) {
        key.append(reinterpret_cast<const char*>(v.IntPtr()), sizeof(std::int64_t));
      } else if (v.IsDouble()) {
        key.append(reinterpret_cast<const char*>(v.DoublePtr()), sizeof(double));
      }
    }
    auto [it, added] = groupOf.try_emplace(key, static_cast<std::uint32_t>(first.size()));
    if (added) first.push_back(static_cast<std::uint32_t>(i));
    group[i] = it->second;
  }
  std::vector<std::uint32_t> order(first.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (std::size_t f : fields)
      if (const int c = data::CompareCells(rows[first[a]][f], rows[first[b]][f])) return c < 0;
    return false;
  });
  std::vector<std::size_t> start(first.size() + 1, 0), rank(first.size());
  for (std::size_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
  for (std::uint32_t g : group) ++start[rank[g] + 1];
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::vector<std::vector<Value>> sorted(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) sorted[start[rank[group[i]]]++] = std::move(rows[i]);
  rows = std::move(sorted);
}

using Row = std::vector<Value>;

// The counted records of the walk in walk order: each(entry, child, stored row, its
// quantity times the entry's multiplier). The bar moves before each entry's records.
template <class F>
void EachCounted(const std::vector<ARecord>& nodes, NodeRecords& records, Progress& progress, F&& each) {
  progress.Entry(0, 1);  // shown while the quantities are computed
  const std::vector<NodeRecords::Counted> counted = records.Count(nodes);
  ChildOf child;
  std::size_t k = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    progress.Entry(i, nodes.size());
    child.Enter(i, nodes[i]);
    for (; k < counted.size() && counted[k].Entry == i; ++k)
      each(nodes[i], child, records.Row(counted[k].Row), Multiplied(counted[k].Quantity, nodes[i].Multiplier));
  }
}

// Fills a table with the rows built so far when the build ends, also by an error.
class RowsInto {
public:
  RowsInto(data::Table& t, std::vector<FieldDef> defs) : t_(t), defs_(std::move(defs)) {}
  ~RowsInto() {
    try {
      std::vector<std::size_t> fields;
      for (const std::string& name : t_.IndexFields()) {
        auto it = std::find_if(defs_.begin(), defs_.end(), [&](const FieldDef& f) { return f.Name == name; });
        if (it == defs_.end()) break;  // the table sorts them itself
        fields.push_back(static_cast<std::size_t>(it - defs_.begin()));
      }
      if (fields.size() == t_.IndexFields().size()) OrderRows(Rows, fields);
      t_.Load(std::move(defs_), std::move(Rows), 0);
    } catch (...) {
      // Only a mismatch of row and field list could fail here; the rows are ours.
    }
  }
  RowsInto(const RowsInto&) = delete;
  RowsInto& operator=(const RowsInto&) = delete;
  std::vector<std::vector<Value>> Rows;

private:
  data::Table& t_;
  std::vector<FieldDef> defs_;
};

void Empty(data::Table& t, const std::vector<FieldDef>& defs) {
  if (t.Active()) t.Close();
  t.SetFieldDefs(defs);
  t.CreateDataSet();
}

// The key of a total row: code, name, unit and (grouping) the child, each with its length.
void TotalKey(std::string& key, std::string_view dm, std::string_view name, std::string_view dw, std::int64_t child,
              bool byChild) {
  key.clear();
  for (std::string_view part : {dm, name, dw}) {
    const auto n = static_cast<std::uint32_t>(part.size());
    key.append(reinterpret_cast<const char*>(&n), sizeof n);
    key.append(part);
  }
  if (byChild) key.append(reinterpret_cast<const char*>(&child), sizeof child);
}

}  // namespace

std::vector<FieldDef> SumFields() {
  return {F("DM", FieldType::Text, 12, "编 码"),
          F("Name", FieldType::Text, 256, "项 目 名 称"),
          F("DW", FieldType::Text, 10, "单 位"),
          F("Val", FieldType::Decimal, 4),
          F("Pth", FieldType::Text, 360),
          F("Num", FieldType::Int32, 0, "件数"),
          F("BDS", FieldType::Text, 1024, "计 算 表 达 式"),
          F("ChildId", FieldType::Int32, 0),
          F("Child", FieldType::Text, 96),
          F("MemStr", FieldType::Text, 96),
          F("Sort", FieldType::Text, 50)};
}

std::vector<FieldDef> TotalFields() {
  return {F("DM", FieldType::Text, 12, "编 码"),
          F("Name", FieldType::Text, 256, "项 目 名 称"),
          F("DW", FieldType::Text, 10, "单 位"),
          F("Val", FieldType::Decimal, 4),
          F("Child", FieldType::Text, 48, "层 次 节 点"),
          F("ChildId", FieldType::Int32, 0),
          F("Sort", FieldType::Text, 50)};
}

std::vector<std::string> ItemOrder() { return {"Sort", "Name", "DW"}; }

void TSumModule::SetOutputFormat(int format) {
  GroupByChild = format == kFormatByChild || format == kFormatByNode;
  if (!GroupByChild) {
    SumDataSet.SetIndexFields({"Sort", "Name"});
    TotalDataSet.SetIndexFields({"Sort"});
    return;
  }
  SumDataSet.SetIndexFields(format == kFormatByChild ? std::vector<std::string>{"ChildId", "Sort", "Name"}
                                                     : std::vector<std::string>{});
  TotalDataSet.SetIndexFields({"ChildId", "Sort"});
}

TSumModule::TSumModule(data::TDataMd& md) : md_(md) {
  SumDataSet.SetIndexFields(ItemOrder());
  TotalDataSet.SetIndexFields(ItemOrder());
  Empty(SumDataSet, SumFields());
  Empty(TotalDataSet, TotalFields());
}

void TSumModule::ClearNodes() {
  SumNodes.clear();
  SumNodes.shrink_to_fit();
}

void TSumModule::CollectNodes(const tree::TreeItem& node) {
  const std::size_t level = static_cast<std::size_t>(node.Level()) + 1;
  SumNodes.reserve(md_.CDataSet1.StoredRowCount() / (level * level));
  results::CollectNodes(md_.CDataSet1, node, SumNodes, Header);
}

void TSumModule::BuildDetails(bool expandValues, bool mathSigns) {
  Empty(SumDataSet, SumFields());
  Progress progress(md_.GetHost());
  NodeRecords records(md_);
  RowsInto out(SumDataSet, SumFields());
  const DetailFormula formula(md_.ValList, md_.WinList, expandValues, mathSigns);
  std::string bds;
  EachCounted(SumNodes, records, progress, [&](const ARecord& e, const ChildOf& child, const Row& r, std::int64_t val) {
    if (e.Multiplier > INT32_MAX || e.Multiplier < INT32_MIN)
      throw data::TableError("'" + std::to_string(e.Multiplier) + "' is not a valid value for field '" +
                             text::Gbk("件数") + "'. The allowed range is -2147483648 to 2147483647");
    const std::string_view dm = records.Text(r, records.DM);
    std::vector<Value> row(kSumFields);
    row[kDM] = Cut(dm, 12);
    row[kName] = Cut(records.Text(r, records.Name), 256);
    row[kDW] = Cut(records.Text(r, records.DW), 10);
    row[kVal] = val;
    row[kPth] = Cut(e.Path.empty() ? ChildOf::Star() : e.Path, 360);
    row[kNum] = Value(e.Multiplier);
    row[kBDS] = Cut(formula.Show(records.Text(r, records.BDS), bds), 1024);
    row[kChildId] = Value(child.Id);
    row[kChild] = Cut(child.Text, 96);
    row[kMemStr] = Cut(engine::AnnotationTag(records.Text(r, records.TU), records.Text(r, records.TH),
                                             records.Text(r, records.AX1), records.Text(r, records.AX2),
                                             records.Text(r, records.AX3), records.Text(r, records.AX4),
                                             records.Text(r, records.BDSZS)),
                       96);
    row[kSort] = Cut(MakeSortKey(dm), 50);
    out.Rows.push_back(std::move(row));
  });
}

void TSumModule::BuildTotals() {
  Empty(TotalDataSet, TotalFields());
  Progress progress(md_.GetHost());
  NodeRecords records(md_);
  RowsInto out(TotalDataSet, TotalFields());
  std::unordered_map<std::string, std::size_t> rowOf;
  std::string key;
  EachCounted(SumNodes, records, progress, [&](const ARecord&, const ChildOf& child, const Row& r, std::int64_t val) {
    const std::string_view dm = records.Text(r, records.DM), name = records.Text(r, records.Name),
                           dw = records.Text(r, records.DW);
    TotalKey(key, dm, name, dw, child.Id, GroupByChild);
    auto [it, added] = rowOf.try_emplace(key, out.Rows.size());
    if (!added) {
      Value& total = out.Rows[it->second][tVal];
      total = Added(total.Int(), val);
      return;
    }
    std::vector<Value> row(kTotalFields);
    row[tDM] = Cut(dm, 12);
    row[tName] = Cut(name, 256);
    row[tDW] = Cut(dw, 10);
    row[tVal] = val;
    row[tChild] = Cut(child.Text, 48);
    row[tChildId] = Value(child.Id);
    row[tSort] = Cut(MakeSortKey(dm), 50);
    out.Rows.push_back(std::move(row));
  });
}

}  // namespace takeoff::results
