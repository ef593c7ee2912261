#include "ui/subtotal_preview.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "data/data_module.h"
#include "data/decimal.h"
#include "text/gbk.h"
#include "ui/main_controller.h"

namespace takeoff::ui {
namespace {

using data::Table;
using text::Gbk;

// One quota item of the subtotal: the record's full code, name and unit. Rows are
// matched on these full values, while the row stored in PrvNowDataSet holds them cut
// to its fields (name 96 bytes, unit 8). Two records whose names or units differ only
// beyond those widths therefore stay two rows, shown alike: the total of a row is
// always the total of exactly one item.
struct Item {
  std::string DM, Name, DW;
  std::int64_t Val = 0;  // scaled by 10^4
  bool operator==(const Item& o) const { return DM == o.DM && Name == o.Name && DW == o.DW; }
};

struct ItemHash {
  std::size_t operator()(const Item& i) const noexcept {
    const std::hash<std::string_view> h;
    std::size_t seed = h(i.DM);
    for (const std::string* s : {&i.Name, &i.DW}) seed ^= h(*s) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
  }
};

std::string TextAt(Table& t, int row, int field) {
  if (field < 0) return {};
  const data::Value v = t.ValueAt(row, field);
  return v.IsText() ? v.Str() : std::string();
}

// The total of an item would leave the decimal's range: which item, and that the
// records after it are not in the subtotal.
std::string OverflowMessage(const Item& item) {
  return Gbk("小计预览：编码“") + item.DM + Gbk("”、名称“") + item.Name + Gbk("”、单位“") + item.DW +
         Gbk("”的工程量合计超出范围（绝对值须小于900000000000000），其后的数据未计入小计！");
}

// `sum` + `add`, both scaled decimals, when the result stays inside the decimal's range.
bool AddScaled(std::int64_t& sum, std::int64_t add) {
  // Both lie inside (-kDecimalLimit, kDecimalLimit), so these bounds do not overflow.
  if (add > 0 ? sum >= data::kDecimalLimit - add : sum <= -data::kDecimalLimit - add) return false;
  sum += add;
  return true;
}

}  // namespace

// What changed in PrvNowDataSet since the window was last told.
class SubtotalPreview::Watch : public data::TableObserver {
public:
  explicit Watch(Table& t) : t_(t) { t_.AddObserver(this); }
  ~Watch() override { t_.RemoveObserver(this); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  void TableReset(Table&) override { Changed = true; }
  void RowChanged(Table&, int) override { Changed = true; }
  void StateChanged(Table&) override { Changed = true; }

  bool Changed = false;

private:
  Table& t_;
};

SubtotalPreview::SubtotalPreview(MainController& main)
    : main_(main), watch_(std::make_unique<Watch>(main.Data().PrvNowDataSet)) {}

SubtotalPreview::~SubtotalPreview() = default;

const std::string& SubtotalPreview::Caption() {
  static const std::string caption = Gbk("当前页小计预览");
  return caption;
}

const std::vector<SubtotalPreview::Column>& SubtotalPreview::Columns() {
  static const std::vector<Column> columns = {
      {"DM", Gbk("编  码"), 66},
      {"DW", Gbk("单 位"), 47},
      {"Name", Gbk("项     目     名    称"), 292},
      {"Val", Gbk("工程量"), 0},
  };
  return columns;
}

void SubtotalPreview::PublishChanges() {
  if (!std::exchange(watch_->Changed, false)) return;
  changes_.Publish({ChangeKind::RowsReset});
}

void SubtotalPreview::Show() {
  ++shown_;
  main_.RequestWindow(ToolWindow::Subtotal);
  Refresh();
}

void SubtotalPreview::Refresh() {
  data::TDataMd& md = main_.Data();
  Table& out = md.PrvNowDataSet;
  watch_->Changed = true;  // the window shows the table anew, even when it looks the same
  out.CreateDataSet();     // every row goes
  Table& records = md.dataCDataset;
  if (!records.Active()) return;
  // The record being typed is stored (or the untouched new row dropped) as any
  // command does first; its message, if any, follows the action.
  main_.Grid().Leave();
  if (records.IsEmpty()) return;

  const data::RecordFieldNos& f = md.RecordFields();
  std::vector<Item> items;
  std::unordered_map<Item, std::size_t, ItemHash> index;
  // Writes the items totalled so far, also when reading stopped on an error: the
  // table's whole content at once (a row posted one by one would rebuild its view
  // each time).
  auto write = [&] {
    std::vector<data::FieldDef> defs = out.StoredFieldDefs();
    auto at = [&](std::string_view field) {
      for (std::size_t k = 0; k < defs.size(); ++k)
        if (defs[k].Name == field) return k;
      throw data::TableError("PrvNowDataSet: no field " + std::string(field));
    };
    const std::size_t dm = at("DM"), name = at("Name"), dw = at("DW"), val = at("Val");
    // Texts cut to their fields' widths as a field takes them; an empty one is null.
    auto text = [&](std::size_t field, const std::string& s) {
      const std::string cut = text::CutToBytes(s, static_cast<std::size_t>(std::max(defs[field].Size, 0)));
      return cut.empty() ? data::Value{} : data::Value{cut};
    };
    std::vector<std::vector<data::Value>> rows;
    rows.reserve(items.size());
    for (const Item& i : items) {
      std::vector<data::Value> r(defs.size());
      r[dm] = text(dm, i.DM);
      r[name] = text(name, i.Name);
      r[dw] = text(dw, i.DW);
      r[val] = data::Value{i.Val};
      rows.push_back(std::move(r));
    }
    out.Load(std::move(defs), std::move(rows), 0);
  };
  try {
    // The rows are read in place, the way the grid paints them: the cursor a view
    // could see stays, the record views are not told anything, and what a read
    // record lacks (an undefined variable) waits for the idle loop as after a paint.
    main_.Read([&] {
      const int count = records.RecordCount();
      for (int row = 1; row <= count; ++row) {
        Item key{TextAt(records, row, f.DM), TextAt(records, row, f.Name), TextAt(records, row, f.DW), 0};
        const std::int64_t val = f.Val < 0 ? 0 : data::CellInteger(records.ValueAt(row, f.Val)).value_or(0);
        const auto [at, added] = index.try_emplace(std::move(key), items.size());
        if (added) {
          items.push_back(at->first);
          items.back().Val = val;
        } else if (!AddScaled(items[at->second].Val, val)) {
          throw std::runtime_error(OverflowMessage(items[at->second]));
        }
      }
    });
  } catch (...) {
    write();
    throw;
  }
  write();
}

int SubtotalPreview::RowCount() const {
  const Table& t = main_.Data().PrvNowDataSet;
  return t.Active() ? t.RecordCount() : 0;
}

std::string SubtotalPreview::CellText(int row, int column) const {
  Table& t = main_.Data().PrvNowDataSet;
  if (!t.Active() || row < 1 || row > t.RecordCount() || column < 0 ||
      column >= static_cast<int>(Columns().size()))
    return {};
  const int f = t.FieldIndex(Columns()[static_cast<std::size_t>(column)].Field);
  if (f < 0) return {};
  const data::Value v = t.ValueAt(row, f);
  const data::FieldDef& def = t.FieldDefs()[static_cast<std::size_t>(f)];
  if (def.Type == data::FieldType::Decimal) {
    const std::optional<std::int64_t> n = data::CellInteger(v);
    return data::DecimalToText(n.value_or(0), def.Size);
  }
  return v.IsText() ? v.Str() : std::string();
}

}  // namespace takeoff::ui
