#pragma once
// The machine as the numeric core sees it: the screen that orbits are drawn
// into (and that Function F looks at), its extent, and the batch's polls.
#include <utility>

#include "core/canvas.h"
#include "core/orbit.h"
#include "core/window.h"
#include "pc/machine.h"

namespace program {

// The screen's pixels as they stand: none while the text screen shows, as
// the machine draws nothing then.
inline core::Canvas ScreenCanvas(pc::Graphics& graphics) {
  const pc::Graphics::Plotter screen = graphics.plotter();
  return {screen.pixels, screen.width, screen.height, screen.colour_mask};
}

inline core::ScreenExtent ScreenExtentOf(const pc::Graphics& graphics) {
  return {graphics.GetMaxX(), graphics.GetMaxY()};
}

// The batch's polls on the machine: those that would find nothing counted
// in runs (`pc::Machine::QuietPolls`), each other one the caller's stop test,
// which makes the poll itself (a key peek, a read of the buttons).
template <class StopTest>
class MachinePoll final : public core::OrbitPoll {
 public:
  MachinePoll(pc::Machine& machine, StopTest stop) : machine_(machine), stop_(std::move(stop)) {}
  uint32_t QuietPolls() override { return machine_.QuietPolls(); }
  void CountQuietPolls(uint32_t polls) override { machine_.CountQuietPolls(polls); }
  bool Stop() override { return stop_(); }

 private:
  pc::Machine& machine_;
  StopTest stop_;
};

}  // namespace program
