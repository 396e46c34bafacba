// The batch on the machine's screen and polls: the polls it makes must be
// counted as a full poll after every iterate would count them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/maps.h"
#include "core/orbit.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "support/test_machine.h"

namespace {

constexpr int16_t kFunctionM = core::FunctionIdOf('M');

// A host that can put a key into the buffer at one of its budget calls, as
// the script host's `busy` line does at the program's thousandth poll.
struct KeyAtBudgetCall : TestHost {
  int key_at_call = 0;
  uint32_t PollBudgetSpent(pc::Machine& m) override {
    if (++budget_calls == key_at_call) m.keyboard.Push({27, 0x01});
    return budget;
  }
};

struct MachinePollFixture : ::testing::Test {
  MachinePollFixture() : machine(host, {}) {
    host.budget = 250;
    OpenGraphics(machine, pc::driver::kVga, 2);
    core::SetOrientation(run.vital, core::Horizontal::kX, program::ScreenExtentOf(machine.graphics));
    run.vital.window = {-2, 2, -2, 2};
    core::FitWindowToAspect(run.vital);
    core::ComputeWindowScale(run.vital);
    run.vital.plot_colour = 12;
  }
  // The batch's own stop test: a key peek and a button read, stop on either.
  bool Poll() {
    ++asked;
    return machine.keyboard.KeyWaiting() || (machine.mouse.Buttons() & 7) != 0;
  }
  template <class Stop>
  int32_t Iterate(int32_t count, Stop stop) {
    program::MachinePoll poll(machine, stop);
    return core::IterateOrbit(run, program::ScreenCanvas(machine.graphics), poll, kFunctionM, count);
  }
  int32_t Iterate(int32_t count) {
    return Iterate(count, [&] { return Poll(); });
  }
  KeyAtBudgetCall host;
  pc::Machine machine;
  core::RunState run;
  int asked = 0;
};

TEST_F(MachinePollFixture, PlotsOnTheScreenAndNothingWhileTheTextScreenShows) {
  run.vital.current = {0, 0};
  EXPECT_EQ(Iterate(2), 2);
  const core::Pixel p = core::WorldToPixel(run.vital, 1, 0);
  EXPECT_EQ(machine.graphics.GetPixel(p.column, p.row), 12);
  machine.graphics.ClearDevice();
  machine.graphics.RestoreCrtMode();
  run.vital.current = {0, 0};
  EXPECT_EQ(Iterate(2), 2);
  const std::vector<uint8_t>& pixels = machine.graphics.pixels();
  EXPECT_EQ(size_t(std::count(pixels.begin(), pixels.end(), 0)), pixels.size()) << "the held picture untouched";
}

TEST_F(MachinePollFixture, WithNothingWaitingTheStopTestIsAskedOnlyWhenTheHostIsDue) {
  run.vital.current = {0, 0};
  EXPECT_EQ(Iterate(1000), 1000);
  EXPECT_EQ(asked, 4) << "polls 1, 251, 501 and 751 are budgets' last";
  EXPECT_EQ(machine.scheduler.polls_since_wait(), 1000u) << "one key peek per iterate";
  EXPECT_EQ(machine.keyboard.waiting_count(), 0);
}

TEST_F(MachinePollFixture, AKeyDeliveredAtAPollStopsTheBatchAfterThatIterate) {
  host.key_at_call = 3;  // at poll 501
  run.vital.current = {0, 0};
  EXPECT_EQ(Iterate(1000), 501);
  EXPECT_EQ(machine.scheduler.polls_since_wait(), 501u);
}

TEST_F(MachinePollFixture, WhileInputWaitsTheStopTestIsAskedAfterEveryIterate) {
  // Space and the arrows go on, as the batch's stop test lets them.
  machine.keyboard.Push({' ', 0x39});
  run.vital.current = {0, 0};
  EXPECT_EQ(Iterate(10, [&] { return ++asked == 2; }), 2);
  EXPECT_EQ(double(run.vital.current.x), 2);
  EXPECT_EQ(double(run.vital.current.y), 1);
  machine.keyboard.Flush();
  machine.mouse.HostSetButtons(pc::mouse_button::kLeft);
  asked = 0;
  EXPECT_EQ(Iterate(10, [&] { return ++asked == 3; }), 3) << "a button down";
}

}  // namespace
