#pragma once
// The render command's middle step: the drawing on a worker thread while
// this thread passes Ctrl-C on as a stop request and keeps a progress bar.
#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>

#include "render/render.h"

namespace jobs {

// What the whole drawing comes to, for the bar: its parts (the points, or
// the rows or columns of a parameter picture) and their iterates.
struct RenderWork {
  int points = 0;
  uint64_t iterates = 0;
  const char* unit = "points";
  int thread_count = 1;  // the job's; the bar shows those that have a part to draw
};

// Runs `draw` to its end, or to the stop that `interrupt` asks for (set
// before the start too); the bar goes to `bar` when it is given.
render::RenderCanvas RunWithProgress(const std::function<render::RenderCanvas(render::RenderProgress&)>& draw,
                                     RenderWork work, std::atomic<bool>& interrupt, std::ostream* bar,
                                     render::RenderProgress& progress);

// Runs a command-line job with Ctrl-C turned into a stop request (the flag it
// is given) instead of the end of the process; the default comes back after.
int WithCtrlCAsStop(const std::function<int(std::atomic<bool>&)>& job);

}  // namespace jobs
