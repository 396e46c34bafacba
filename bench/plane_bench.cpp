// The parameter plane of Function E from the origin (the Mandelbrot set,
// a = -2 .. 0.5, b = -1.25 .. 1.25) at 1024 x 1024, 1000 iterations at most.
// The plane is large enough that the N-thread run (some 40 ms on 15 cores)
// measures its independent pixels and not the start of its threads (about
// 0.1 ms each on a virtual machine) or the last rows' wait.
// Each run measures, one after the other, a plain scalar loop of z^2 + c in
// doubles with the same escape test (the baseline), the plane on one thread
// and the plane on N threads, in the row's kernel:
//   vs_baseline         the one-thread plane's rate over the baseline's (goal: at least 2.5 on
//                       AVX2, 4 on AVX-512, with the 6-byte rounding of every iterate);
//   speedup             the one-thread plane's time over the N-thread one's (goal: at least 0.8 N
//                       up to the machine's cores);
//   cores_used          the process's processor time over the wall time of the N-thread plane:
//                       below N, the machine gave its other work the rest (a shared machine);
//   iterates_per_second_per_thread  of the N-thread plane, counting the baseline's iterates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/maps.h"
#include "render/parameter_render.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSide = 1024;
constexpr int32_t kIterations = 1000;
constexpr double kRadius = 1e4;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The seconds one render of the plane takes.
double PlaneSeconds(const render::PlaneJob& job) {
  const auto t = Clock::now();
  render::RenderProgress progress;
  benchmark::DoNotOptimize(render::RenderPlane(job, progress).indices.data());
  return Seconds(t);
}

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The iterates that the plane's pixels make, in plain doubles.
[[gnu::noinline]] uint64_t BaselineIterates() {
  uint64_t iterates = 0;
  for (int row = 0; row < kSide; ++row) {
    const double b = 1.25 - (row + 0.5) * 2.5 / kSide;
    for (int column = 0; column < kSide; ++column) {
      const double a = -2 + (column + 0.5) * 2.5 / kSide;
      double x = 0, y = 0;
      int32_t n = 1;
      for (; n <= kIterations; ++n) {
        const double new_x = (x * x - y * y) + a;
        y = ((2 * x) * y) + b;
        x = new_x;
        if (x * x + y * y > kRadius * kRadius) break;
      }
      iterates += uint64_t(std::min(n, kIterations));
    }
  }
  return iterates;
}

// The short name of a path, for a row's name: its instruction set.
std::string RowName(render::PlanePath path) {
  if (path == render::PlanePath::kOnePixel) return "one_pixel";
  const std::string name = render::PlanePathName(path);
  return name.substr(0, name.find(' '));
}

void BM_PlaneE(benchmark::State& state, render::PlanePath path, int threads) {
  render::PlaneJob job;
  job.vital.function_id = core::kFunctionE;
  job.vital.iteration_count = kIterations;
  job.vital.stack.point_count = 1;
  job.size = {kSide, kSide};
  job.across = {render::ParameterName::kA, -2, 0.5};
  job.up = {render::ParameterName::kB, -1.25, 1.25};
  job.escape_radius = kRadius;
  job.path = path;
  double baseline_s = 0, one_s = 0, many_s = 0, many_processor_s = 0;
  uint64_t iterates = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    iterates = BaselineIterates();
    benchmark::DoNotOptimize(iterates);
    baseline_s += Seconds(t);
    double processor_before = ProcessorSeconds();
    job.thread_count = 1;
    const double one_run = PlaneSeconds(job);
    one_s += one_run;
    double many_run = one_run;
    if (threads > 1) {
      processor_before = ProcessorSeconds();
      job.thread_count = threads;
      many_run = PlaneSeconds(job);
    }
    many_processor_s += ProcessorSeconds() - processor_before;
    many_s += many_run;
    state.SetIterationTime(many_run);
  }
  const double runs = double(state.iterations());
  state.counters["threads"] = threads;
  state.counters["vs_baseline"] = one_s > 0 ? baseline_s / one_s : 0;
  state.counters["speedup"] = many_s > 0 ? one_s / many_s : 0;
  state.counters["speedup_per_thread"] = many_s > 0 ? one_s / many_s / threads : 0;
  state.counters["cores_used"] = many_s > 0 ? many_processor_s / many_s : 0;
  state.counters["iterates_per_second_per_thread"] = many_s > 0 ? double(iterates) * runs / many_s / threads : 0;
  state.counters["baseline_iterates_per_second"] = baseline_s > 0 ? double(iterates) * runs / baseline_s : 0;
}

// A parameter plane of each map with a lanes step, 256 x 256, 500 iterations
// at most: its two parameters (C's mu and b) from 0.75 to 1.25 of their
// defaults, from the middle of its default window. Each run measures the
// one-pixel path (the map's scalar loop, the baseline) and then the kernel
// of the row on one thread:
//   vs_one_pixel        the kernel's rate over the one-pixel path's (goal: at least 2 on AVX2).
void BM_Plane(benchmark::State& state, const core::MapRow* row, render::PlanePath path) {
  auto value = [](double v) { return std::isnan(v) ? 0.0 : v; };
  const core::MapDefaults& d = row->defaults;
  render::PlaneJob job;
  job.vital.function_id = row->id;
  job.vital.a = value(d.a), job.vital.b = value(d.b), job.vital.c = value(d.c), job.vital.d = value(d.d);
  core::SetMu(job.vital, value(d.mu));
  job.vital.iteration_count = 500;
  job.vital.stack.point_count = 1;
  job.vital.stack.entries[0].start = {(d.xmin + d.xmax) / 2, (d.ymin + d.ymax) / 2};
  job.size = {256, 256};
  auto around = [](render::ParameterName name, double v) {
    const double half = 0.25 * std::fabs(v) + 0.05;
    return render::ParameterRange{name, v - half, v + half};
  };
  job.across = row->letter == 'C' ? around(render::ParameterName::kMu, value(d.mu))
                                  : around(render::ParameterName::kA, value(d.a));
  job.up = around(render::ParameterName::kB, value(d.b));
  job.thread_count = 1;
  double one_pixel_s = 0, lanes_s = 0;
  for (auto _ : state) {
    job.path = render::PlanePath::kOnePixel;
    one_pixel_s += PlaneSeconds(job);
    job.path = path;
    const double lanes_run = PlaneSeconds(job);
    lanes_s += lanes_run;
    state.SetIterationTime(lanes_run);
  }
  state.counters["vs_one_pixel"] = lanes_s > 0 ? one_pixel_s / lanes_s : 0;
}

// BM_PlaneE/<kernel>/threads:N: each kernel this processor runs and the
// one-pixel path on one thread, the fastest on every thread count;
// BM_Plane/<map>/<kernel>: each map with a lanes step in each kernel.
const bool kRegistered = [] {
  const std::vector<render::PlanePath> kernels = render::RunningPlanePaths();
  const int all = int(std::max(1u, std::thread::hardware_concurrency()));
  std::set<int> counts{all};
  for (int threads : {1, 2, 4, 8}) counts.insert(std::min(threads, all));
  std::vector<std::pair<render::PlanePath, int>> rows;
  for (int threads : counts) rows.emplace_back(kernels.front(), threads);
  for (size_t k = 1; k < kernels.size(); ++k) rows.emplace_back(kernels[k], 1);
  rows.emplace_back(render::PlanePath::kOnePixel, 1);
  for (const auto& [path, threads] : rows)
    benchmark::RegisterBenchmark(("BM_PlaneE/" + RowName(path) + "/threads:" + std::to_string(threads)).c_str(),
                                 BM_PlaneE, path, threads)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  for (const core::MapRow& row : core::kMapRows) {
    if (!render::PlaneRunsInLanes(row.id)) continue;
    for (render::PlanePath path : kernels)
      benchmark::RegisterBenchmark(("BM_Plane/" + std::string(1, row.letter) + "/" + RowName(path)).c_str(), BM_Plane,
                                   &row, path)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3);
  }
  return true;
}();

}  // namespace
