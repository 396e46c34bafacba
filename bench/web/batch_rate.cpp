// The batch's rate on the web page's host and natively: Function D (the Henon
// map) from a 10 x 10 grid, 200 000 iterations each, through
// commands::IterateStack as I runs it (without its closing beeps), on a
// machine whose host is the page's (in the browser) or one that delivers
// nothing (natively). Prints "iterations_per_second N"; tests/web/measure.js
// compares the two.
#include <chrono>
#include <cstdio>

#include "batch_run.h"
#ifdef __EMSCRIPTEN__
#include "web/page.h"
#endif

namespace {

constexpr int kGrid = 10;

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Measure(pc::Machine& machine) {
  program::Program p(machine);
  batch_run::StartUp(p);
  batch_run::SetUpBatch(p, kGrid);
  core::VitalInfo& v = p.run.vital;
  core::IterationStack& st = v.stack;
  program::EnterGraphicsMode(p);
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    st.point_count = kGrid * kGrid;
    st.plotted_count = 0;
    v.screen_blank = false;
    double start = NowSeconds();
    // Without the beeps at its end: their pauses take real time on the page only.
    commands::IterateStack(p, true);
    best = std::max(best, double(kGrid * kGrid) * batch_run::kIterations / (NowSeconds() - start));
  }
  std::printf("iterations_per_second %.0f\n", best);
  std::fflush(stdout);
}

}  // namespace

int main() {
  pc::MachineConfig config;
  config.arguments = {"/zorvane/zorvane", "VGA2", "NOMOUSE"};
#ifdef __EMSCRIPTEN__
  config.child_programs = false;
  return web::RunPage(config, {"/zorvane", ""}, [](pc::Machine& m) { Measure(m); });
#else
  QuietHost host;
  pc::Machine machine(host, config);
  return pc::RunProgram(machine, [](pc::Machine& m) { Measure(m); });
#endif
}
