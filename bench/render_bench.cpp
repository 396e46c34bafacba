// The render of a saved graph on every core: the batch of batch_run.h (30 x
// 30 points of Function D) at 3840 x 2160, on 1, 2, 4, 8 and all threads.
// Each run measures, one after the other, the render on one thread, the
// render on N threads and the batch itself through commands::IterateStack:
//   speedup   the one-thread render's time over the N-thread render's (goal:
//             at least 0.8 N up to the machine's cores);
//   vs_batch  the one-thread render's rate over the batch kernel's (goal:
//             at least 0.9).
// The argument after the thread count is the iteration count of each point:
// 200 000 as the batch benchmark, or less for a short run
// (--benchmark_filter=BM_Render/.*/20000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <thread>

#include "batch_run.h"
#include "render/render.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void BM_Render(benchmark::State& state) {
  const int threads = int(state.range(0));
  const int32_t iterations = int32_t(state.range(1));
  batch_run::BatchRun batch;
  batch.p.run.vital.iteration_count = iterations;
  render::RenderJob job;
  job.vital = batch.p.run.vital;
  job.vital.stack.point_count = batch_run::kGrid * batch_run::kGrid;
  job.size = {3840, 2160};
  double one_s = 0, many_s = 0, batch_s = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    job.thread_count = 1;
    render::RenderProgress one;
    benchmark::DoNotOptimize(render::RenderPicture(job, one).lit.data());
    one_s += Seconds(t);
    t = Clock::now();
    job.thread_count = threads;
    render::RenderProgress many;
    benchmark::DoNotOptimize(render::RenderPicture(job, many).lit.data());
    const double many_run = Seconds(t);
    many_s += many_run;
    t = Clock::now();
    pc::RunProgram(batch.machine, [&](pc::Machine&) { batch.Batch(); });
    batch_s += Seconds(t);
    state.SetIterationTime(many_run);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(batch_run::kGrid * batch_run::kGrid) * iterations);
  state.counters["threads"] = threads;
  state.counters["speedup"] = many_s > 0 ? one_s / many_s : 0;
  state.counters["speedup_per_thread"] = many_s > 0 ? one_s / many_s / threads : 0;
  state.counters["vs_batch"] = one_s > 0 ? batch_s / one_s : 0;
}

void RenderArguments(benchmark::internal::Benchmark* b) {
  const int all = int(std::max(1u, std::thread::hardware_concurrency()));
  std::set<int> counts{all};
  for (int threads : {1, 2, 4, 8}) counts.insert(std::min(threads, all));
  for (int32_t iterations : {200000, 20000})
    for (int threads : counts) b->Args({threads, iterations});
}
BENCHMARK(BM_Render)->Apply(RenderArguments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
