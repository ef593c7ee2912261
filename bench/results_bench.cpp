// The quantity summary at project scale: 200,000 records over 2,025 nodes in a tree
// four levels deep (5 floors, 4 zones each, 10 rooms each, 9 components each) with
// repeat counts on every level, 400 quota items, formulas as users type them (their
// dimensions drawn at random, so nearly every formula is a different text) with
// variables and an opening.
//
// BM_CollectAndTotals   ClearNodes, CollectNodes of the root and BuildTotals: every
//                       record's quantity computed from its formula, multiplied and
//                       added to its item's row. Target < 150 ms.
// BM_BuildTotals        BuildTotals alone, for the comparison below.
// BM_SqliteGroupBy      the same totals by SQLite: an in-memory database holding the
//                       records (node, code, name, unit and the quantity already
//                       computed) and the nodes' multipliers, one GROUP BY query with
//                       a join, every result row read. BuildTotals must not be slower.
// BM_BuildDetails       BuildDetails with both formula options (signs and values).
//                       Target < 500 ms; the counter SumDataSet_MB (heap held by the
//                       filled table) < 150 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_lcg.h"
#include "data/data_module.h"
#include "data/project_state.h"
#include "data/records.h"
#include "engine/evaluator.h"
#include "platform/host.h"
#include "platform/temp_folder.h"
#include "results/node_records.h"
#include "results/sum_module.h"
#include "text/gbk.h"
#include "tree/project_tree.h"

namespace {

using takeoff::bench::Lcg;
using takeoff::data::Table;
using takeoff::data::Value;
using takeoff::text::Gbk;

constexpr int kFloors = 5, kZones = 4, kRooms = 10, kComponents = 9;
constexpr int kRecords = 200000, kItems = 400;

std::string Dim(Lcg& rng, int lo, int hi) {
  const unsigned tenths = rng.Between(static_cast<unsigned>(lo * 10), static_cast<unsigned>(hi * 10));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string Formula(Lcg& rng) {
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

struct Project {
  takeoff::platform::TempFolder folder{"takeoff-results-bench-"};
  takeoff::platform::SilentHost host;
  takeoff::engine::Evaluator ev{&host};
  takeoff::data::NoAppRequests app;
  std::unique_ptr<takeoff::data::TDataMd> md;
  takeoff::data::ProjectState state;
  std::unique_ptr<takeoff::tree::ProjectTree> tree;
  std::unique_ptr<takeoff::results::TSumModule> sum;
  std::vector<std::pair<int, std::int64_t>> multipliers;  // component key, product of the counts

  Project() {
    md = std::make_unique<takeoff::data::TDataMd>(host, ev, app, folder.Path);
    md->NewProjectTables();
    Lcg rng(20261212);

    Table& v = md->DataSetVal;
    const std::pair<const char*, const char*> variables[] = {{"层高", "3.3"}, {"墙厚", "0.24"}, {"柱高", "3.9"}};
    for (auto [name, bds] : variables) {
      v.Append();
      v.SetAsString(v.FieldNo("Name"), Gbk(name));
      v.SetAsString(v.FieldNo("BDS"), bds);
      v.Post();
    }
    md->WinList.push_back({"M1", 2.1, 2.1, 1.0, 1.0, 5.2});

    // Nodes, keyed in pre-order; each level with its counts.
    Table& n = md->CDataSet1;
    const std::vector<takeoff::data::FieldDef> nodeDefs = n.StoredFieldDefs();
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
            multipliers.push_back({node(room, 4, Gbk("构件") + std::to_string(c + 1), cn), std::int64_t{fn} * zn * cn});
          }
        }
      }
    }
    n.Load(nodeDefs, std::move(nodeRows), key);
    tree = std::make_unique<takeoff::tree::ProjectTree>(*md, state);
    tree->ResetTree();
    tree->BuildTreeFromTable(*tree->Root());

    // Items: codes (some with a revision mark), names and units.
    struct Item {
      std::string DM, Name, DW;
    };
    std::vector<Item> items;
    const char* units[] = {"m3", "m2", "m", "t"};
    for (int i = 0; i < kItems; ++i)
      items.push_back({std::to_string(1 + i / 40) + "-" + std::to_string(1 + i % 40) + (i % 17 == 0 ? Gbk("换") : ""),
                       Gbk("子目") + std::to_string(i), i % 5 == 4 ? Gbk("个") : units[i % 4]});

    Table& t = md->dataCDataset;
    const std::vector<takeoff::data::FieldDef> defs = t.StoredFieldDefs();
    std::vector<std::vector<Value>> rows;
    rows.reserve(kRecords);
    // Node by node, as a project file brings them.
    const int perNode = kRecords / static_cast<int>(multipliers.size());
    for (int i = 0; i < kRecords; ++i) {
      const std::size_t slot = std::min<std::size_t>(static_cast<std::size_t>(i / perNode), multipliers.size() - 1);
      const int parent = multipliers[slot].first;
      const Item& item = items[rng.Below(kItems)];
      std::vector<Value> row;
      for (const auto& f : defs) {
        if (f.Name == "DM") row.emplace_back(item.DM);
        else if (f.Name == "Parent") row.emplace_back(std::int64_t{parent});
        else if (f.Name == "Name") row.emplace_back(item.Name);
        else if (f.Name == "DW") row.emplace_back(item.DW);
        else if (f.Name == "BDS") row.emplace_back(Formula(rng));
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
    sum = std::make_unique<takeoff::results::TSumModule>(*md);
  }
};

Project& P() {
  static Project project;
  return project;
}

void BM_CollectAndTotals(benchmark::State& state) {
  Project& p = P();
  for (auto _ : state) {
    p.sum->ClearNodes();
    p.sum->CollectNodes(*p.tree->Root());
    p.sum->BuildTotals();
  }
  state.counters["nodes"] = static_cast<double>(p.sum->SumNodes.size());
  state.counters["items"] = p.sum->TotalDataSet.RecordCount();
}
BENCHMARK(BM_CollectAndTotals)->Unit(benchmark::kMillisecond);

void BM_BuildTotals(benchmark::State& state) {
  Project& p = P();
  p.sum->ClearNodes();
  p.sum->CollectNodes(*p.tree->Root());
  for (auto _ : state) p.sum->BuildTotals();
}
BENCHMARK(BM_BuildTotals)->Unit(benchmark::kMillisecond);

// The records with their computed quantities and the multipliers in SQLite.
struct Sqlite {
  sqlite3* db = nullptr;
  explicit Sqlite(Project& p) {
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
    Exec("CREATE TABLE nodes(key INTEGER PRIMARY KEY, mult INTEGER);"
         "CREATE TABLE records(node INTEGER, dm TEXT, name TEXT, dw TEXT, val INTEGER);");
    Exec("BEGIN");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO nodes VALUES(?, ?)", -1, &s, nullptr);
    for (auto [key, mult] : p.multipliers) {
      sqlite3_bind_int64(s, 1, key);
      sqlite3_bind_int64(s, 2, mult);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    takeoff::results::NodeRecords records(*p.md);
    sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?, ?, ?, ?, ?)", -1, &s, nullptr);
    for (auto [key, mult] : p.multipliers) {
      for (std::uint32_t at : records.Of(std::to_string(key))) {
        const auto& r = records.Row(at);
        sqlite3_bind_int64(s, 1, key);
        const std::string_view dm = records.Text(r, records.DM), name = records.Text(r, records.Name),
                               dw = records.Text(r, records.DW);
        sqlite3_bind_text(s, 2, dm.data(), static_cast<int>(dm.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 3, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 4, dw.data(), static_cast<int>(dw.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 5, records.Quantity(records.Text(r, records.BDS)));
        sqlite3_step(s);
        sqlite3_reset(s);
      }
    }
    sqlite3_finalize(s);
    Exec("COMMIT");
  }
  ~Sqlite() { sqlite3_close(db); }
  void Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
};

void BM_SqliteGroupBy(benchmark::State& state) {
  static Sqlite sql(P());
  const char* query =
      "SELECT r.dm, r.name, r.dw, SUM(r.val * n.mult) FROM records r JOIN nodes n ON n.key = r.node "
      "GROUP BY r.dm, r.name, r.dw";
  int rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(sql.db, query, -1, &s, nullptr);
    rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
      benchmark::DoNotOptimize(sqlite3_column_int64(s, 3));
      ++rows;
    }
    sqlite3_finalize(s);
  }
  state.counters["items"] = rows;
}
BENCHMARK(BM_SqliteGroupBy)->Unit(benchmark::kMillisecond);

void BM_BuildDetails(benchmark::State& state) {
  Project& p = P();
  p.sum->ClearNodes();
  p.sum->CollectNodes(*p.tree->Root());
  double heldMB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.sum->SumDataSet.Close();  // the table's rows go before the heap is measured
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    p.sum->BuildDetails(true, true);
    state.PauseTiming();
    heldMB = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
    state.ResumeTiming();
  }
  state.counters["rows"] = p.sum->SumDataSet.RecordCount();
  state.counters["SumDataSet_MB"] = heldMB;
}
BENCHMARK(BM_BuildDetails)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
