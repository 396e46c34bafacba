// The batch loop's poll after every iterate (a key peek and a mouse button
// read), against the same loop without it. Prints each figure and the extra
// cost of the poll per iterate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns_per_iteration[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns_per_iteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  auto bare = collector.ns_per_iteration.find("BM_BareLoop");
  auto polled = collector.ns_per_iteration.find("BM_LoopWithPoll");
  if (bare != collector.ns_per_iteration.end() && polled != collector.ns_per_iteration.end()) {
    std::printf("poll: %.2f ns per iterate over the bare loop (ratio %.2f to the bare loop's %.2f ns)\n",
                polled->second - bare->second, polled->second / bare->second, bare->second);
  }
  benchmark::Shutdown();
  return 0;
}
