// Function U as a user waits for it: the batch's own kernel
// (core::IterateOrbit: the map, the strictly-inside test, the plot into the
// framebuffer, the poll after every iterate) on a user function, beside two
// baselines measured in the same run through the kernel's plotting loop on
// the same screen: the same map written in C++ with the same guards on
// doubles (vs_native is U's rate over it) and the same expressions in
// muparser with the same guards (vs_muparser). BM_UserBatch/<case> runs the
// machine code a load makes, BM_UserBatch/<case>/interpreted the interpreter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/maps.h"
#include "core/orbit.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "support/quiet_host.h"
#include "user_cases.h"

namespace {

using namespace user_cases;

// The baselines' point: plain doubles, as plain code would keep it.
struct PlainPoint {
  double x, y;
};

// The kernel's loop (core/src/orbit.cpp) with a step on doubles in place of
// the map: the same window test, pixel and plot, out of line as the
// kernel's is.
template <class Step>
[[gnu::noinline, gnu::flatten]] void PlotLoop(const core::RunState& run, const core::Canvas& picture, int32_t count,
                                              PlainPoint& point, Step step) {
  double x = point.x, y = point.y;
  const core::InsideMapping window(run.vital);
  const core::Canvas screen = picture;
  const uint8_t colour = uint8_t(run.vital.plot_colour) & screen.colour_mask;
  for (int32_t n = 0; n < count; ++n) {
    step(x, y);
    if (!window.StrictlyInside(x, y)) continue;
    const core::Pixel p = window.PixelInside(x, y);
    screen.PutPixel(p.column, p.row, colour);
  }
  point = {x, y};
}

template <NativeMap kMap>
void NativeLoop(const core::RunState& run, const core::Canvas& picture, const Params& params, int32_t count,
                PlainPoint& point) {
  PlotLoop(run, picture, count, point, [&params](double& x, double& y) { kMap(params, x, y); });
}

struct BatchCase {
  const Case& map;
  void (*native)(const core::RunState&, const core::Canvas&, const Params&, int32_t, PlainPoint&);
  double x, y;       // start point: an orbit that stays bounded
  double half_size;  // the window, -half_size .. half_size before fitting
};
const BatchCase kBatchCases[] = {
    {kCases[1], &NativeLoop<kHenonNative>, 0.1, 0.1, 1.5},
    {kCases[3], &NativeLoop<kTrigonometricNative>, 0.1, 0.1, 2.5},
};

// A machine in VGA 640 x 480 with Function U and the case's parameters and window.
struct Bench {
  Bench(const BatchCase& b, bool machine_code) : machine(host, {}) {
    for (pc::HeldDriver held : pc::kHeldDrivers) machine.graphics.RegisterBGIdriver(held);
    int16_t driver = pc::driver::kVga, mode = 2;
    machine.graphics.InitGraph(driver, mode, "");
    core::VitalInfo& v = run.vital;
    const Params& p = b.map.params;
    v.a = p.a, v.b = p.b, v.c = p.c, v.d = p.d;
    core::SetMu(v, p.mu);
    v.window = {-b.half_size, b.half_size, -b.half_size, b.half_size};
    core::SetOrientation(v, core::Horizontal::kX, program::ScreenExtentOf(machine.graphics));
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
    v.current = {b.x, b.y};
    run.user_function = Compiled(b.map, machine_code);
  }
  QuietHost host;
  pc::Machine machine;
  core::RunState run;
};

constexpr int32_t kChunk = 1 << 14;

void BM_UserBatch(benchmark::State& state, const BatchCase& b, bool machine_code) {
  using Clock = std::chrono::steady_clock;
  Bench bench(b, machine_code);
  if (machine_code && core::MachineCodeAvailable() && bench.run.user_function.machine_code.entry == nullptr) {
    state.SkipWithError("no machine code was made");
    return;
  }
  MuParserMap mu_map(b.map, b.map.params);
  PlainPoint native_point{b.x, b.y}, mu_point{b.x, b.y};
  program::MachinePoll poll(
      bench.machine, [&bench] { return bench.machine.keyboard.KeyWaiting() || (bench.machine.mouse.Buttons() & 7) != 0; });
  const core::Canvas screen = program::ScreenCanvas(bench.machine.graphics);
  double user_s = 0, native_s = 0, mu_s = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    core::IterateOrbit(bench.run, screen, poll, core::kUserFunction, kChunk);
    const auto t1 = Clock::now();
    b.native(bench.run, screen, b.map.params, kChunk, native_point);
    const auto t2 = Clock::now();
    PlotLoop(bench.run, screen, kChunk, mu_point, [&mu_map](double& x, double& y) { mu_map.Evaluate(x, y); });
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(bench.machine.graphics.pixels().data());
    const double user = std::chrono::duration<double>(t1 - t0).count();
    user_s += user;
    native_s += std::chrono::duration<double>(t2 - t1).count();
    mu_s += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(user);
  }
  state.SetItemsProcessed(state.iterations() * kChunk);
  state.counters["vs_native"] = user_s > 0 ? native_s / user_s : 0;
  state.counters["vs_muparser"] = user_s > 0 ? mu_s / user_s : 0;
}

const bool registered = [] {
  for (const BatchCase& b : kBatchCases) {
    const std::string name = std::string("BM_UserBatch/") + b.map.name;
    benchmark::RegisterBenchmark(name.c_str(), BM_UserBatch, b, true)->UseManualTime();
    benchmark::RegisterBenchmark((name + "/interpreted").c_str(), BM_UserBatch, b, false)->UseManualTime();
  }
  return true;
}();

}  // namespace
