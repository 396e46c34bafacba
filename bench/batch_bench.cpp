// A whole batch as I runs it: Function D (the Henon map) from a 30 x 30 grid
// of start points, 200 000 iterations each, through commands::IterateStack
// with its picture bands, plotting and the poll after every iterate; beside
// the bare loop of the same work measured in the same run: the same formula
// and escape guard on plain doubles from the same points, plotting into a
// plain array. vs_bare_loop is the batch's rate over the bare loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "batch_run.h"

namespace {

using batch_run::BatchRun;
using batch_run::kGrid;
using batch_run::kIterations;

// The same batch on plain doubles: a loop per start point, out of line as
// the kernel's is.
[[gnu::noinline]] void BareBatch(const core::VitalInfo& v, uint8_t* pixels) {
  const double xmin = v.window.xmin, xmax = v.window.xmax, ymin = v.window.ymin, ymax = v.window.ymax;
  const double sx = v.scale_x, sy = v.scale_y, a = v.a, b = v.b, limit = 1e16;
  for (int k = 1; k <= kGrid * kGrid; ++k) {
    double x = v.stack.entry(k).start.x, y = v.stack.entry(k).start.y;
    for (int32_t n = 0; n < kIterations; ++n) {
      const double held = x;
      x = std::fabs(x) >= limit || std::fabs(y) >= limit ? limit : a - b * y - x * x;
      y = held;
      if (xmin < x && x < xmax && ymin < y && y < ymax)
        pixels[size_t(int((ymax - y) * sy + 0.5)) * 640 + size_t(int((x - xmin) * sx + 0.5))] = 15;
    }
  }
}

void BM_WholeBatch(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  BatchRun run;
  std::vector<uint8_t> frame(640 * 480);
  double batch_s = 0, bare_s = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    pc::RunProgram(run.machine, [&](pc::Machine&) { run.Batch(); });
    auto t1 = Clock::now();
    BareBatch(run.p.run.vital, frame.data());
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(frame.data());
    const double batch = std::chrono::duration<double>(t1 - t0).count();
    batch_s += batch;
    bare_s += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(batch);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kGrid) * kGrid * kIterations);
  state.counters["vs_bare_loop"] = batch_s > 0 ? bare_s / batch_s : 0;
}
BENCHMARK(BM_WholeBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
