// The parameter plane of Function E from the origin (the Mandelbrot set,
// a = -2 .. 0.5, b = -1.25 .. 1.25) at 1024 x 1024, 1000 iterations at most.
// The plane is large enough that the N-thread run (some 40 ms on 15 cores)
// measures its independent pixels and not the start of its threads (about
// 0.1 ms each on a virtual machine) or the last rows' wait.
// Each run measures, one after the other, a plain scalar loop of z^2 + c in
// doubles with the same escape test (the baseline), the plane on one thread
// and the plane on N threads:
//   vs_baseline         the one-thread plane's rate over the baseline's (goal: at least 2,
//                       with the 6-byte rounding of every iterate, eight pixels a lane each);
//   speedup             the one-thread plane's time over the N-thread one's (goal: at least 0.8 N
//                       up to the machine's cores);
//   cores_used          the process's processor time over the wall time of the N-thread plane:
//                       below N, the machine gave its other work the rest (a shared machine);
//   iterates_per_second_per_thread  of the N-thread plane, counting the baseline's iterates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <set>
#include <thread>

#include "render/parameter_render.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSide = 1024;
constexpr int32_t kIterations = 1000;
constexpr double kRadius = 1e4;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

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

void BM_PlaneE(benchmark::State& state) {
  const int threads = int(state.range(0));
  render::PlaneJob job;
  job.vital.function_id = core::kFunctionE;
  job.vital.iteration_count = kIterations;
  job.vital.stack.point_count = 1;
  job.size = {kSide, kSide};
  job.across = {render::ParameterName::kA, -2, 0.5};
  job.up = {render::ParameterName::kB, -1.25, 1.25};
  job.escape_radius = kRadius;
  double baseline_s = 0, one_s = 0, many_s = 0, many_processor_s = 0;
  uint64_t iterates = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    iterates = BaselineIterates();
    benchmark::DoNotOptimize(iterates);
    baseline_s += Seconds(t);
    t = Clock::now();
    job.thread_count = 1;
    render::RenderProgress one;
    benchmark::DoNotOptimize(render::RenderPlane(job, one).indices.data());
    one_s += Seconds(t);
    t = Clock::now();
    const double processor_before = ProcessorSeconds();
    job.thread_count = threads;
    render::RenderProgress many;
    benchmark::DoNotOptimize(render::RenderPlane(job, many).indices.data());
    many_processor_s += ProcessorSeconds() - processor_before;
    const double many_run = Seconds(t);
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

void PlaneArguments(benchmark::internal::Benchmark* b) {
  const int all = int(std::max(1u, std::thread::hardware_concurrency()));
  std::set<int> counts{all};
  for (int threads : {1, 2, 4, 8}) counts.insert(std::min(threads, all));
  for (int threads : counts) b->Args({threads});
}
BENCHMARK(BM_PlaneE)->Apply(PlaneArguments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
