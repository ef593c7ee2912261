#pragma once
// The project the result and report benchmarks share: 200,000 records over 2,025
// nodes in a tree four levels deep (5 floors, 4 zones each, 10 rooms each, 9
// components each) with repeat counts on every level, 400 quota items, formulas as
// users type them (their dimensions drawn at random, so nearly every formula is a
// different text) with variables and an opening. The same data on every run.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench_lcg.h"
#include "data/data_module.h"
#include "text/gbk.h"

namespace takeoff::bench {

inline constexpr int kFloors = 5, kZones = 4, kRooms = 10, kComponents = 9;
inline constexpr int kRecords = 200000, kItems = 400;

// A component node and the product of the repeat counts on its path.
struct Component {
  int Key = 0;
  std::int64_t Multiplier = 1;
};

namespace detail {

inline std::string Dim(Lcg& rng, int lo, int hi) {
  const unsigned tenths = rng.Between(static_cast<unsigned>(lo * 10), static_cast<unsigned>(hi * 10));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

inline std::string Formula(Lcg& rng) {
  using text::Gbk;
  const std::string a = Dim(rng, 1, 12), b = Dim(rng, 1, 9), c = "0." + std::to_string(rng.Between(12, 60));
  switch (rng.Below(8)) {
    case 0: return a + "*" + b + "-1.5*2.1";
    case 1: return "(" + a + "+0.24)*" + Gbk("$[层高]*2[外墙]");
    case 2: return "2*(" + a + "+" + b + ")*" + Gbk("$[墙厚]") + "*2.9-&[M1_S]*2";
    case 3: return a + "*0.3*" + c;
    case 4: return "YMJ(" + c + ")*" + Gbk("$[柱高]*4[圆柱]");
    case 5: return "(" + a + "-0.24)*(" + b + "-0.24)";
    case 6: return Gbk("$[层高]*") + a + "+1.2*0.9";
    default: return "SQR(" + c + ")*" + b + "*12";
  }
}

}  // namespace detail

// Replaces the project tables of `md` (variables, openings, nodes keyed in
// pre-order, records node by node as a project file brings them) with the project
// above. The caller builds the tree from the node table. Returns the components.
inline std::vector<Component> FillProject(data::TDataMd& md) {
  using data::Table;
  using data::Value;
  using text::Gbk;
  md.NewProjectTables();
  Lcg rng(20261212);
  std::vector<Component> components;

  Table& v = md.DataSetVal;
  const std::pair<const char*, const char*> variables[] = {{"层高", "3.3"}, {"墙厚", "0.24"}, {"柱高", "3.9"}};
  for (auto [name, bds] : variables) {
    v.Append();
    v.SetAsString(v.FieldNo("Name"), Gbk(name));
    v.SetAsString(v.FieldNo("BDS"), bds);
    v.Post();
  }
  md.WinList.push_back({"M1", 2.1, 2.1, 1.0, 1.0, 5.2});

  Table& n = md.CDataSet1;
  const std::vector<data::FieldDef> nodeDefs = n.StoredFieldDefs();
  std::vector<std::vector<Value>> nodeRows;
  int key = 0;
  auto node = [&](int parent, int type, const std::string& name, int num) {
    std::vector<Value> row;
    for (const auto& f : nodeDefs) {
      if (f.Name == "Key" || f.Name == "Id") row.emplace_back(std::int64_t{key});
      else if (f.Name == "Parent") row.emplace_back(std::int64_t{parent});
      else if (f.Name == "NodeType") row.emplace_back(std::int64_t{type});
      else if (f.Name == "Name") row.emplace_back(name);
      else if (f.Name == "Num") row.emplace_back(std::int64_t{num});
      else row.emplace_back();
    }
    nodeRows.push_back(std::move(row));
    return key++;
  };
  node(-1, 0, "root", 1);
  for (int f = 0; f < kFloors; ++f) {
    const int fn = 1 + static_cast<int>(rng.Below(3));
    const int floor = node(0, 1, Gbk("楼层") + std::to_string(f + 1), fn);
    for (int z = 0; z < kZones; ++z) {
      const int zn = 1 + static_cast<int>(rng.Below(2));
      const int zone = node(floor, 2, Gbk("区") + std::to_string(z + 1), zn);
      for (int r = 0; r < kRooms; ++r) {
        const int room = node(zone, 3, Gbk("房间") + std::to_string(r + 1), 1);
        for (int c = 0; c < kComponents; ++c) {
          const int cn = 1 + static_cast<int>(rng.Below(4));
          components.push_back({node(room, 4, Gbk("构件") + std::to_string(c + 1), cn), std::int64_t{fn} * zn * cn});
        }
      }
    }
  }
  n.Load(nodeDefs, std::move(nodeRows), key);

  // Items: codes (some with a revision mark), names and units.
  struct Item {
    std::string DM, Name, DW;
  };
  std::vector<Item> items;
  const char* units[] = {"m3", "m2", "m", "t"};
  for (int i = 0; i < kItems; ++i)
    items.push_back({std::to_string(1 + i / 40) + "-" + std::to_string(1 + i % 40) + (i % 17 == 0 ? Gbk("换") : ""),
                     Gbk("子目") + std::to_string(i), i % 5 == 4 ? Gbk("个") : units[i % 4]});

  Table& t = md.dataCDataset;
  const std::vector<data::FieldDef> defs = t.StoredFieldDefs();
  std::vector<std::vector<Value>> rows;
  rows.reserve(kRecords);
  const int perNode = kRecords / static_cast<int>(components.size());
  for (int i = 0; i < kRecords; ++i) {
    const std::size_t slot = std::min<std::size_t>(static_cast<std::size_t>(i / perNode), components.size() - 1);
    const int parent = components[slot].Key;
    const Item& item = items[rng.Below(kItems)];
    std::vector<Value> row;
    for (const auto& f : defs) {
      if (f.Name == "DM") row.emplace_back(item.DM);
      else if (f.Name == "Parent") row.emplace_back(std::int64_t{parent});
      else if (f.Name == "Name") row.emplace_back(item.Name);
      else if (f.Name == "DW") row.emplace_back(item.DW);
      else if (f.Name == "BDS") row.emplace_back(detail::Formula(rng));
      else if (f.Name == "Id") row.emplace_back(std::int64_t{i - static_cast<int>(slot) * perNode + 1});
      else if (f.Name == "BDSNum" || f.Name == "Type") row.emplace_back(std::int64_t{1});
      else if (f.Name == "AX1") row.emplace_back(Gbk("①"));
      else if (f.Name == "AX2") row.emplace_back(Gbk("⑤"));
      else if (f.Name == "BDSZS") row.emplace_back(Gbk("外墙"));
      else if (f.Name == "AbsId") row.emplace_back(std::int64_t{i + 1});
      else row.emplace_back();
    }
    rows.push_back(std::move(row));
  }
  t.Load(defs, std::move(rows), kRecords);
  return components;
}

}  // namespace takeoff::bench
