// The batch's inner loop: what it plots, where it stops, and its polls, which
// must be counted as a full poll after every iterate would count them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/maps.h"
#include "core/orbit.h"
#include "core/window.h"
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

struct OrbitFixture : ::testing::Test {
  OrbitFixture() : machine(host, {}), run(machine) {
    host.budget = 250;
    OpenGraphics(machine, pc::driver::kVga, 2);
    core::SetOrientation(run.vital, core::Horizontal::kX, machine.graphics);
    run.vital.window = {-2, 2, -2, 2};
    core::FitWindowToAspect(run.vital);
    core::ComputeWindowScale(run.vital);
    run.vital.plot_colour = 12;
  }
  uint8_t PixelAt(double x, double y) {
    core::Pixel p = core::WorldToPixel(run.vital, x, y);
    return machine.graphics.GetPixel(p.column, p.row);
  }
  // The batch's own stop test: a key peek and a button read, stop on either.
  bool Poll() {
    ++asked;
    return machine.keyboard.KeyWaiting() || (machine.mouse.Buttons() & 7) != 0;
  }
  KeyAtBudgetCall host;
  pc::Machine machine;
  core::RunState run;
  int asked = 0;
};

TEST_F(OrbitFixture, PlotsInsideTheWindowAndFsMirrorToo) {
  run.vital.a = run.vital.b = 0;  // F from 4i, c = 0: the roots are +-sqrt(2) (1 + i)
  run.vital.c = run.vital.d = 1;
  run.vital.current = {0, 4};
  EXPECT_EQ(core::IterateOrbit(run, core::kFunctionF, 1, [&] { return Poll(); }), 1);
  const double r = std::sqrt(2.0);
  EXPECT_EQ(PixelAt(r, r), 12);
  EXPECT_EQ(PixelAt(-r, -r), 12) << "the mirror image";

  // M from (0, 0) runs along (1, 0), (2, 1), (2, 2): the last is on the edge
  // of the fitted window's height, which is not inside.
  machine.graphics.ClearDevice();
  run.vital.current = {0, 0};
  EXPECT_EQ(core::IterateOrbit(run, kFunctionM, 3, [&] { return Poll(); }), 3);
  EXPECT_EQ(PixelAt(1, 0), 12);
  EXPECT_EQ(PixelAt(2, 1), 12);
  EXPECT_EQ(double(run.vital.current.x), 2);
  EXPECT_EQ(double(run.vital.current.y), 2);
  EXPECT_FALSE(core::StrictlyInside(run.vital.window, 2, 2));
  EXPECT_EQ(PixelAt(2, 2), 0);
}

TEST_F(OrbitFixture, WithNothingWaitingTheStopTestIsAskedOnlyWhenTheHostIsDue) {
  run.vital.current = {0, 0};
  EXPECT_EQ(core::IterateOrbit(run, kFunctionM, 1000, [&] { return Poll(); }), 1000);
  EXPECT_EQ(asked, 4) << "polls 1, 251, 501 and 751 are budgets' last";
  EXPECT_EQ(machine.scheduler.polls_since_wait(), 1000u) << "one key peek per iterate";
  EXPECT_EQ(machine.keyboard.waiting_count(), 0);
  EXPECT_EQ(core::IterateOrbit(run, kFunctionM, 0, [&] { return Poll(); }), 0) << "no steps for a count below 1";
  EXPECT_EQ(core::IterateOrbit(run, kFunctionM, -5, [&] { return Poll(); }), 0);
  EXPECT_EQ(asked, 4);
}

TEST_F(OrbitFixture, AKeyDeliveredAtAPollStopsTheBatchAfterThatIterate) {
  host.key_at_call = 3;  // at poll 501
  run.vital.current = {0, 0};
  EXPECT_EQ(core::IterateOrbit(run, kFunctionM, 1000, [&] { return Poll(); }), 501);
  EXPECT_EQ(machine.scheduler.polls_since_wait(), 501u);
}

TEST_F(OrbitFixture, WhileInputWaitsTheStopTestIsAskedAfterEveryIterate) {
  // Space and the arrows go on, as the batch's stop test lets them.
  machine.keyboard.Push({' ', 0x39});
  run.vital.current = {0, 0};
  EXPECT_EQ(core::IterateOrbit(run, kFunctionM, 10, [&] { return ++asked == 2; }), 2);
  EXPECT_EQ(double(run.vital.current.x), 2);
  EXPECT_EQ(double(run.vital.current.y), 1);
  machine.keyboard.Flush();
  machine.mouse.HostSetButtons(pc::mouse_button::kLeft);
  asked = 0;
  EXPECT_EQ(core::IterateOrbit(run, kFunctionM, 10, [&] { return ++asked == 3; }), 3) << "a button down";
}

}  // namespace
