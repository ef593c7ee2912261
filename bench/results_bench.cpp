// The quantity summary at project scale: the project of bench_project.h, 200,000
// records over 2,025 nodes.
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

#include "bench_project.h"
#include "data/data_module.h"
#include "data/project_state.h"
#include "engine/evaluator.h"
#include "platform/host.h"
#include "platform/temp_folder.h"
#include "results/node_records.h"
#include "results/sum_module.h"
#include "tree/project_tree.h"

namespace {

struct Project {
  takeoff::platform::TempFolder folder{"takeoff-results-bench-"};
  takeoff::platform::SilentHost host;
  takeoff::engine::Evaluator ev{&host};
  takeoff::data::NoAppRequests app;
  std::unique_ptr<takeoff::data::TDataMd> md;
  takeoff::data::ProjectState state;
  std::unique_ptr<takeoff::tree::ProjectTree> tree;
  std::unique_ptr<takeoff::results::TSumModule> sum;
  std::vector<takeoff::bench::Component> components;

  Project() {
    md = std::make_unique<takeoff::data::TDataMd>(host, ev, app, folder.Path);
    components = takeoff::bench::FillProject(*md);
    tree = std::make_unique<takeoff::tree::ProjectTree>(*md, state);
    tree->ResetTree();
    tree->BuildTreeFromTable(*tree->Root());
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
    for (const auto& c : p.components) {
      sqlite3_bind_int64(s, 1, c.Key);
      sqlite3_bind_int64(s, 2, c.Multiplier);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    takeoff::results::NodeRecords records(*p.md);
    sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?, ?, ?, ?, ?)", -1, &s, nullptr);
    for (const auto& c : p.components) {
      for (std::uint32_t at : records.Of(std::to_string(c.Key))) {
        const auto& r = records.Row(at);
        sqlite3_bind_int64(s, 1, c.Key);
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
