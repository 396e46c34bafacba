#pragma once
#include "pc/machine.h"

// A host with nothing to deliver: the budget is what a real host asks for.
struct QuietHost : pc::Host {
  uint32_t ClockMs() override { return 0; }
  uint32_t PollBudgetSpent(pc::Machine&) override { return 4096; }
  void Idle(pc::Machine&) override {}
  void Delay(pc::Machine&, uint32_t) override {}
  void Sound(uint32_t) override {}
};
