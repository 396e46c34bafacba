#pragma once
#include <functional>
#include <utility>

#include "pc/machine.h"

// A host for unit tests: a clock the test sets, and waits that run the test's
// own input function (or end the run when there is none).
struct TestHost : pc::Host {
  uint32_t clock_ms = 0;
  uint32_t budget = 1000;
  int budget_calls = 0;
  int idle_calls = 0;
  uint32_t delayed_ms = 0;
  std::function<void(pc::Machine&)> on_idle;
  std::vector<uint32_t> tones;

  uint32_t ClockMs() override { return clock_ms; }
  uint32_t PollBudgetSpent(pc::Machine&) override {
    ++budget_calls;
    return budget;
  }
  void Idle(pc::Machine& m) override {
    ++idle_calls;
    clock_ms += 10;
    if (!on_idle) throw pc::ProgramEnd{99};
    on_idle(m);
  }
  void Delay(pc::Machine&, uint32_t ms) override {
    delayed_ms += ms;
    clock_ms += ms;
  }
  void Sound(uint32_t hz) override { tones.push_back(hz); }
};

struct TestMachine {
  explicit TestMachine(pc::MachineConfig config = {}) : machine(host, std::move(config)) {}
  TestHost host;
  pc::Machine machine;
};

// Opens a graphics mode with every driver registered.
inline void OpenGraphics(pc::Machine& m, int16_t driver, int16_t mode) {
  for (pc::HeldDriver held : pc::kHeldDrivers) m.graphics.RegisterBGIdriver(held);
  m.graphics.InitGraph(driver, mode, "");
}
