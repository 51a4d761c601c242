// The generator's core per student: a name and its personal identification number.
#include <benchmark/benchmark.h>

#include "schoolgen/names.h"
#include "schoolgen/personal_id.h"
#include "schoolgen/random_routines.h"

namespace {
// The name is drawn first because IsFemale is read after RandomName, so the digit passed on goes
// with that name.
void BM_Student(benchmark::State& state) {
  BoundedText<40> name;
  BoundedText<PersonalIdLength> id;
  for (auto _ : state) {
    RandomName(name);
    RandomPersonalId(IsFemale ? '2' : '1', id);
    // Without this the compiler could drop work whose result is never read.
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(id);
  }
  // One item is one student, so the report also gives students per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Student);

void BM_Name(benchmark::State& state) {
  BoundedText<40> name;
  for (auto _ : state) {
    RandomName(name);
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Name);

// The first argument is fixed, so no name is drawn and the number's cost shows alone.
void BM_PersonalId(benchmark::State& state) {
  BoundedText<PersonalIdLength> id;
  for (auto _ : state) {
    RandomPersonalId('1', id);
    benchmark::DoNotOptimize(id);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PersonalId);
}  // namespace

BENCHMARK_MAIN();
