// The batch's rate on the web page's host and natively: Function D (the Henon
// map) from a 10 x 10 grid, 200 000 iterations each, through
// commands::IterateStack as I runs it (without its closing beeps), on a
// machine whose host is the page's (in the browser) or one that delivers
// nothing (natively). Prints "iterations_per_second N"; tests/web/measure.js
// compares the two.
#include <chrono>
#include <cstdio>

#include "commands/stack.h"
#include "core/window.h"
#include "program/setup.h"
#include "program/switching.h"
#ifdef __EMSCRIPTEN__
#include "web/page.h"
#endif

namespace {

constexpr int kGrid = 10;
constexpr int32_t kIterations = 200000;

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Measure(pc::Machine& machine) {
  program::Program p(machine);
  p.tui.StartUp();
  p.tui.MouseCheckCommandLine();
  program::SetUpGraphics(p);
  program::AllocatePictureBands(p);
  core::VitalInfo& v = p.run.vital;
  v.function_id = 4;
  v.a = 1.4;
  v.b = -0.3;
  v.iteration_count = kIterations;
  v.window = {-1.5, 1.5, -1.5, 1.5};
  core::SetOrientation(v, core::Horizontal::kX, machine.graphics);
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
  core::IterationStack& st = v.stack;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j)
      st.entry(i * kGrid + j + 1).start = {v.window.xmin + (i + 0.5) * 3.0 / kGrid, v.window.ymin + (j + 0.5) * 3.0 / kGrid};
  program::EnterGraphicsMode(p);
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    st.point_count = kGrid * kGrid;
    st.plotted_count = 0;
    v.screen_blank = false;
    double start = NowSeconds();
    // Without the beeps at its end: their pauses take real time on the page only.
    commands::IterateStack(p, true);
    best = std::max(best, double(kGrid * kGrid) * kIterations / (NowSeconds() - start));
  }
  std::printf("iterations_per_second %.0f\n", best);
  std::fflush(stdout);
}

#ifndef __EMSCRIPTEN__
struct QuietHost : pc::Host {
  uint32_t ClockMs() override { return 0; }
  uint32_t PollBudgetSpent(pc::Machine&) override { return 4096; }
  void Idle(pc::Machine&) override {}
  void Delay(pc::Machine&, uint32_t) override {}
  void Sound(uint32_t) override {}
};
#endif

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
