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

#include "commands/stack.h"
#include "core/window.h"
#include "program/setup.h"
#include "program/switching.h"
#include "support/quiet_host.h"

namespace {

constexpr int kGrid = 30;
constexpr int32_t kIterations = 200000;
constexpr double kA = 1.4, kB = -0.3, kHalfSize = 1.5;

pc::MachineConfig Config() {
  pc::MachineConfig c;
  c.arguments = {"/opt/zorvane/zorvane", "VGA2", "NOMOUSE"};
  return c;
}

struct BatchRun {
  BatchRun() {
    p.tui.StartUp();
    p.tui.MouseCheckCommandLine();
    program::SetUpGraphics(p);
    program::AllocatePictureBands(p);
    core::VitalInfo& v = p.run.vital;
    v.function_id = 4;
    v.a = kA;
    v.b = kB;
    v.iteration_count = kIterations;
    v.window = {-kHalfSize, kHalfSize, -kHalfSize, kHalfSize};
    core::SetOrientation(v, core::Horizontal::kX, machine.graphics);
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
    machine.text.TextMode();
    core::IterationStack& st = v.stack;
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        const double x = v.window.xmin + (i + 0.5) * (v.window.xmax - v.window.xmin) / kGrid;
        const double y = v.window.ymin + (j + 0.5) * (v.window.ymax - v.window.ymin) / kGrid;
        st.entry(i * kGrid + j + 1).start = {x, y};
      }
  }
  void Batch() {
    core::IterationStack& st = p.run.vital.stack;
    st.point_count = kGrid * kGrid;
    st.plotted_count = 0;
    p.run.vital.screen_blank = false;
    commands::IterateStack(p, false);
  }
  QuietHost host;
  pc::Machine machine{host, Config()};
  program::Program p{machine};
};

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
