#pragma once
// A whole batch as I runs it, shared by the benchmarks that measure against
// it: Function D (the Henon map) from a 30 x 30 grid of start points over the
// window, 200 000 iterations each, through commands::IterateStack with its
// picture bands, plotting and the poll after every iterate, on VGA mode 2.
#include "commands/stack.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "program/setup.h"
#include "program/switching.h"
#include "support/quiet_host.h"

namespace batch_run {

constexpr int kGrid = 30;
constexpr int32_t kIterations = 200000;
constexpr double kA = 1.4, kB = -0.3, kHalfSize = 1.5;

inline pc::MachineConfig Config() {
  pc::MachineConfig c;
  c.arguments = {"/opt/zorvane/zorvane", "VGA2", "NOMOUSE"};
  return c;
}

// The batch's function, window and grid x grid start points on a program
// whose graphics are set up.
inline void SetUpBatch(program::Program& p, int grid) {
  core::VitalInfo& v = p.run.vital;
  v.function_id = 4;
  v.a = kA;
  v.b = kB;
  v.iteration_count = kIterations;
  v.window = {-kHalfSize, kHalfSize, -kHalfSize, kHalfSize};
  core::SetOrientation(v, core::Horizontal::kX, program::ScreenExtentOf(p.machine().graphics));
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
  core::IterationStack& st = v.stack;
  for (int i = 0; i < grid; ++i)
    for (int j = 0; j < grid; ++j) {
      const double x = v.window.xmin + (i + 0.5) * (v.window.xmax - v.window.xmin) / grid;
      const double y = v.window.ymin + (j + 0.5) * (v.window.ymax - v.window.ymin) / grid;
      st.entry(i * grid + j + 1).start = {x, y};
    }
}

// The start-up part that a batch needs: the text user interface, the mouse
// words, the graphics mode and the picture bands.
inline void StartUp(program::Program& p) {
  p.mouse.StartUp();
  p.mouse.MouseCheckCommandLine();
  program::SetUpGraphics(p);
  program::AllocatePictureBands(p);
}

struct BatchRun {
  BatchRun() {
    StartUp(p);
    SetUpBatch(p, kGrid);
    machine.text.TextMode();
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

}  // namespace batch_run
