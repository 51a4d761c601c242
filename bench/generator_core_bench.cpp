// The generator's core per student: a name and its personal identification number.
#include <benchmark/benchmark.h>

#include "schoolgen/names.h"
#include "schoolgen/personal_id.h"

namespace {
void BM_Student(benchmark::State& state) {
  for (auto _ : state) {
    BoundedText<40> name = RandomName();
    BoundedText<11> id = RandomPersonalId(IsFemale ? '2' : '1');
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(id);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Student);

void BM_Name(benchmark::State& state) {
  for (auto _ : state) {
    BoundedText<40> name = RandomName();
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Name);

void BM_PersonalId(benchmark::State& state) {
  for (auto _ : state) {
    BoundedText<11> id = RandomPersonalId('1');
    benchmark::DoNotOptimize(id);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PersonalId);
}  // namespace

BENCHMARK_MAIN();
