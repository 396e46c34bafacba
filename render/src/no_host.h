#pragma once
// The machine that the maps are handed with their run state in a render:
// nothing of it is used but the screen that Function F looks at, which stays blank.
#include "pc/machine.h"

namespace render {

struct NoHost : pc::Host {
  uint32_t ClockMs() override { return 0; }
  uint32_t PollBudgetSpent(pc::Machine&) override { return 1u << 30; }
  void Idle(pc::Machine&) override {}
  void Delay(pc::Machine&, uint32_t) override {}
  void Sound(uint32_t) override {}
};

}  // namespace render
