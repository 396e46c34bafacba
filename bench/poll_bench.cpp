// The batch loop's poll after every iterate (a key peek and a mouse button
// read), against the same loop without it. Reports each figure in the format
// asked for, and the extra cost of the poll per iterate on standard error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench_context.h"
#include "pc/machine.h"
#include "support/quiet_host.h"

namespace {

// A stand-in for one iterate of a map, so that both loops do the same work.
inline double Step(double x) { return 1.0 - 1.4 * x * x; }

void BM_BareLoop(benchmark::State& state) {
  double x = 0.1;
  for (auto _ : state) {
    x = Step(x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_BareLoop);

void BM_LoopWithPoll(benchmark::State& state) {
  QuietHost host;
  pc::Machine machine(host, {});
  double x = 0.1;
  for (auto _ : state) {
    x = Step(x);
    benchmark::DoNotOptimize(x);
    bool stop = machine.keyboard.KeyWaiting() || (machine.mouse.Buttons() & 7) != 0;
    benchmark::DoNotOptimize(stop);
  }
}
BENCHMARK(BM_LoopWithPoll);

// The display reporter that --benchmark_format asks for, which also keeps
// each benchmark's time per iteration (the median, with repetitions).
class Collector : public benchmark::BenchmarkReporter {
 public:
  Collector() : display_(benchmark::CreateDefaultDisplayReporter()) {}
  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.aggregate_name.empty() || r.aggregate_name == "median")
        ns_per_iteration[r.run_name.str()] = r.GetAdjustedRealTime();
    display_->ReportRuns(runs);
  }
  void Finalize() override { display_->Finalize(); }
  std::map<std::string, double> ns_per_iteration;

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> display_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::AddMachineContext();
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  auto bare = collector.ns_per_iteration.find("BM_BareLoop");
  auto polled = collector.ns_per_iteration.find("BM_LoopWithPoll");
  // On standard error: standard output is the reporter's, JSON or CSV too.
  if (bare != collector.ns_per_iteration.end() && polled != collector.ns_per_iteration.end()) {
    std::fprintf(stderr, "poll: %.2f ns per iterate over the bare loop (ratio %.2f to the bare loop's %.2f ns)\n",
                 polled->second - bare->second, polled->second / bare->second, bare->second);
  }
  benchmark::Shutdown();
  return 0;
}
