// The subtotal preview (F2) on a node of 5,000 records.
//
// BM_SubtotalPreview   "小计预览" run as its key does (MainController::Run), from the
//                      command until the subtotal table is filled and the change
//                      published: the pending record stored, every record's quantity
//                      computed (formulas with variables and comments), the totals
//                      per code, name and unit, the table written. With 40 items
//                      (codes repeat) and with 5,000 (every record its own row).
//                      The window's paint is not included. Target < 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/data_module.h"
#include "engine/evaluator.h"
#include "platform/answer_queue_host.h"
#include "platform/temp_folder.h"
#include "text/gbk.h"
#include "ui/main_controller.h"

namespace {

using namespace takeoff;
using text::Gbk;

constexpr int kRecords = 5000;

// Formulas as users type them: dimensions, a comment, variables.
std::string FormulaOf(int i) {
  switch (i % 6) {
    case 0: return "(3.6+4.2)*2*0.24";
    case 1: return Gbk("(3.6+4.2)*2*0.24*2.9[外墙]");
    case 2: return Gbk("(4.5+0.24)*2*$[墙厚]*2.9-1.5*2.1*0.24");
    case 3: return "(6.6-0.24)*(4.2-0.24)*0.12";
    case 4: return Gbk("2*(3.6+4.8)*$[墙厚]*$[层高][内墙]");
    default: return "12.5*0.3*0.6+" + std::to_string(i % 97) + "*0.01";
  }
}

// The main window started, a component of 5,000 records selected; `items` distinct
// quota items among them.
struct Window {
  explicit Window(int items) : ev(&host) {
    c = std::make_unique<ui::MainController>(host, ev, folder.Path);
    c->Startup();
    host.AnswerAddNode(Gbk("一层"));
    c->Run("ActionApendCdNode");
    host.AnswerAddNode(Gbk("砖墙"));
    c->Run("ActionApend");
    data::TDataMd& md = c->Data();
    data::Table& v = md.DataSetVal;
    for (auto [name, bds] : {std::pair{"墙厚", "0.24"}, std::pair{"层高", "2.9"}}) {
      v.Append();
      v.SetAsString(v.FieldNo("Name"), Gbk(name));
      v.SetAsString(v.FieldNo("BDS"), bds);
      v.Post();
    }
    data::Table& t = md.dataCDataset;
    md.QuietFieldHooks = true;
    for (int i = 0; i < kRecords; ++i) {
      t.Append();
      t.SetAsString(t.FieldNo("DM"), "A3-" + std::to_string(1 + i % items));
      t.SetAsString(t.FieldNo("Name"), Gbk("砖墙 M5 混合砂浆"));
      t.SetAsString(t.FieldNo("DW"), "m3");
      t.SetAsString(t.FieldNo("BDS"), FormulaOf(i));
      t.Post();
    }
    md.QuietFieldHooks = false;
    t.First();
    c->Guarded([] {});
    if (t.RecordCount() != kRecords) throw std::runtime_error("the records were not stored");
    host.Messages.clear();
  }

  platform::TempFolder folder{"takeoff-subtotal-bench-"};
  platform::AnswerQueueHost host;
  engine::Evaluator ev;
  std::unique_ptr<ui::MainController> c;
};

void BM_SubtotalPreview(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  Window w(items);
  double worst = 0, first = -1;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ran = w.c->Run("Action_Prv");
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!ran || w.c->Subtotal().RowCount() != items || !w.host.Messages.empty()) {
      state.SkipWithError("the subtotal was not filled as expected");
      break;
    }
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
    if (first < 0) first = ms;
  }
  state.counters["max_ms"] = worst;
  state.counters["first_ms"] = first;
  state.counters["rows"] = w.c->Subtotal().RowCount();
}
BENCHMARK(BM_SubtotalPreview)->Arg(40)->Arg(kRecords)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
