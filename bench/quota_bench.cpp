// A quota library of 30,000 items (20 chapters of 10 sections each, generated names
// of Chinese words, codes chapter-number), written to a temporary folder once.
//
// BM_ReadAndBuildTree   ReadQuotaFile + DecodeQuotaTable + BuildQuotaTree: what opening
//                       a library costs before the table is filled. Target < 200 ms.
// BM_LibraryLoad        QuotaLibrary::Load: the same, plus sorting by id, loading
//                       dekDataSet and building the tree as the program does.
//                       Target < 200 ms.
// BM_QuickLines         QuotaQuickLines over the 30,000 entries, once per keystroke,
//                       for a typed code ("1", "4-1"), pinyin initials ("hnt",
//                       "xjhnt") and a wildcard ("?-1"): every line written anew, as
//                       takeoff-cli quota search does. Target < 5 ms.
// BM_LibraryQuickLines  QuotaLibrary::QuickLines, the popup's list per keystroke in the
//                       program (the lines written once per library). Target < 5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "bench_lcg.h"
#include "data/table.h"
#include "platform/host.h"
#include "platform/temp_folder.h"
#include "quota/price_list.h"
#include "quota/quick_list.h"
#include "quota/quota_file.h"
#include "quota/quota_library.h"
#include "quota/quota_tree.h"
#include "text/gbk.h"

namespace {

using namespace takeoff;
using text::Gbk;

constexpr int kChapters = 20, kSections = 10, kItems = 30000;

// Words a name is made of; the first two make "hnt" and "xjhnt" common.
const char* const kWords[] = {"混凝土", "现浇混凝土", "矩形柱", "基础", "垫层",   "砖墙",   "砂浆", "模板",
                              "钢筋",   "人工",       "挖土方", "回填", "抹灰",   "乳胶漆", "脚手架", "防水"};
constexpr std::uint32_t kWordCount = std::size(kWords);
const char* const kUnits[] = {"10m3", "100m2", "t", "10m", "m3", "樘"};
constexpr std::uint32_t kUnitCount = std::size(kUnits);

struct Library {
  platform::TempFolder Folder{"takeoff-quota-bench-"};
  std::string Path;
  quota::PriceList List;

  Library() {
    bench::Lcg rng(2024);
    const std::vector<std::string> words = [] {
      std::vector<std::string> w;
      for (const char* s : kWords) w.push_back(Gbk(s));
      return w;
    }();
    std::int32_t chapterId = 0, itemId = quota::kFirstItemId - 1;
    int perSection = kItems / (kChapters * kSections);
    for (int c = 1; c <= kChapters; ++c) {
      const std::int32_t chapter = ++chapterId;
      List.Entries.push_back({0, chapter, "*" + std::to_string(c), Gbk("第") + std::to_string(c) + Gbk("章"), "", 0});
      int n = 0;
      for (int s = 1; s <= kSections; ++s) {
        const std::int32_t section = ++chapterId;
        List.Entries.push_back({chapter, section, "*", Gbk("节") + std::to_string(s), "", 0});
        for (int i = 0; i < perSection; ++i) {
          std::string name;
          // Half the names start with one of the first two words.
          name += words[rng.Chance(50) ? rng.Below(2) : rng.Below(kWordCount)];
          for (int k = 0, more = static_cast<int>(rng.Between(1, 3)); k < more; ++k)
            name += " " + words[rng.Below(kWordCount)];
          name += " C" + std::to_string(10 + 5 * rng.Below(7));
          List.Entries.push_back({section, ++itemId, std::to_string(c) + "-" + std::to_string(++n), name,
                                  kUnits[rng.Below(kUnitCount)], rng.Between(100, 900000) / 100.0});
        }
      }
    }
    List.Entries.push_back({0, ++chapterId, "*", Gbk("补充定额"), "", 0});
    List.Header.LastItemId = itemId;
    Path = Gbk((Folder.Path / "bench.dek").string());
    quota::WriteQuotaFile(Path, quota::ToQuotaFile(List));
  }
};

const Library& TheLibrary() {
  static const Library lib;
  return lib;
}

void BM_ReadAndBuildTree(benchmark::State& state) {
  const Library& lib = TheLibrary();
  for (auto _ : state) {
    const quota::QuotaFile file = quota::ReadQuotaFile(lib.Path);
    const std::vector<quota::QuotaEntry> entries = quota::DecodeQuotaTable(file.Image);
    quota::QuotaTree tree = quota::BuildQuotaTree(entries, "bench");
    benchmark::DoNotOptimize(tree);
  }
  state.counters["entries"] = static_cast<double>(lib.List.Entries.size());
}
BENCHMARK(BM_ReadAndBuildTree)->Unit(benchmark::kMillisecond);

void BM_LibraryLoad(benchmark::State& state) {
  const Library& lib = TheLibrary();
  data::Table table("dekDataSet");
  platform::SilentHost host;
  quota::QuotaLibrary library(table, host);
  for (auto _ : state) {
    if (!library.Load(lib.Path, "bench")) state.SkipWithError("the library did not load");
    benchmark::DoNotOptimize(library.Tree().Size());
  }
  state.counters["tree_nodes"] = library.Tree().Size();
}
BENCHMARK(BM_LibraryLoad)->Unit(benchmark::kMillisecond);

void BM_QuickLines(benchmark::State& state, const char* pattern) {
  const Library& lib = TheLibrary();
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::vector<std::string> found = quota::QuotaQuickLines(lib.List.Entries, pattern);
    lines = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_QuickLines, code_1, "1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuickLines, code_4_1, "4-1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuickLines, pinyin_hnt, "hnt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuickLines, pinyin_xjhnt, "xjhnt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuickLines, wildcard, "?-1")->Unit(benchmark::kMillisecond);

void BM_LibraryQuickLines(benchmark::State& state, const char* pattern) {
  const Library& lib = TheLibrary();
  data::Table table("dekDataSet");
  platform::SilentHost host;
  quota::QuotaLibrary library(table, host);
  if (!library.Load(lib.Path, "bench")) state.SkipWithError("the library did not load");
  library.QuickLines("");  // the lines of a library are written on its first use
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::vector<std::string> found = library.QuickLines(pattern);
    lines = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_LibraryQuickLines, code_1, "1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryQuickLines, code_4_1, "4-1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryQuickLines, pinyin_hnt, "hnt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryQuickLines, pinyin_xjhnt, "xjhnt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryQuickLines, wildcard, "?-1")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
