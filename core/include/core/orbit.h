#pragma once
// The batch's inner loop: the kernel that every batch and the map benchmarks
// run, compiled once in the core.
#include <cstdint>

#include "core/canvas.h"
#include "core/run_state.h"

namespace core {

// What the batch polls between its iterates: the caller's input (the
// machine's keyboard and mouse, a job's stop flag), asked between runs of
// steps and never inside one. A poll after every iterate is what the batch
// makes as far as the caller can tell.
class OrbitPoll {
 public:
  // How many polls from here would find nothing (for the machine: no key
  // waiting, no mouse button down, the host not due: `QuietPolls`).
  virtual uint32_t QuietPolls() = 0;
  // Those polls, made in one go after their steps.
  virtual void CountQuietPolls(uint32_t polls) = 0;
  // The poll after an iterate that might find something: true stops the batch.
  virtual bool Stop() = 0;

 protected:
  ~OrbitPoll() = default;
};

// `count` steps of the map with this id from the current point (none when
// count < 1), each iterate that lies strictly inside the window plotted into
// the picture in the plot colour, and with Function F its mirror image (-x,
// -y) as well; F looks at that same picture. After every iterate comes the
// poll: the quiet ones are counted in runs, at any other the batch asks
// `poll.Stop()`, and stops there when that says true. The current point is
// the last iterate. Returns the steps made.
int32_t IterateOrbit(RunState& run, const Canvas& picture, OrbitPoll& poll, int16_t function_id, int32_t count);

}  // namespace core
