// The batch's inner loop: what it plots into the picture it is handed, and
// how it asks the caller's poll (the machine's polls: tests/program).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/maps.h"
#include "core/orbit.h"
#include "core/window.h"
#include "support/test_picture.h"

namespace {

constexpr int16_t kFunctionM = core::FunctionIdOf('M');

// A poll whose quiet runs are given in turn (0 after the last), which stops
// at its nth question.
struct ScriptedPoll final : core::OrbitPoll {
  std::vector<uint32_t> quiet_runs;
  size_t next_run = 0;
  int stop_at_question = 0;
  int questions = 0;
  uint64_t counted = 0;
  uint32_t QuietPolls() override { return next_run < quiet_runs.size() ? quiet_runs[next_run++] : 0; }
  void CountQuietPolls(uint32_t polls) override { counted += polls; }
  bool Stop() override { return ++questions == stop_at_question; }
};

struct OrbitFixture : ::testing::Test {
  OrbitFixture() {
    core::SetOrientation(run.vital, core::Horizontal::kX, TestPicture::kExtent);
    run.vital.window = {-2, 2, -2, 2};
    core::FitWindowToAspect(run.vital);
    core::ComputeWindowScale(run.vital);
    run.vital.plot_colour = 12;
  }
  TestPicture picture;
  core::RunState run;
};

TEST_F(OrbitFixture, PlotsInsideTheWindowAndFsMirrorToo) {
  NeverStops poll;
  run.vital.a = run.vital.b = 0;  // F from 4i, c = 0: the roots are +-sqrt(2) (1 + i)
  run.vital.c = run.vital.d = 1;
  run.vital.current = {0, 4};
  EXPECT_EQ(core::IterateOrbit(run, picture.canvas(), poll, core::kFunctionF, 1), 1);
  const double r = std::sqrt(2.0);
  EXPECT_EQ(picture.At(run.vital, r, r), 12);
  EXPECT_EQ(picture.At(run.vital, -r, -r), 12) << "the mirror image";

  // M from (0, 0) runs along (1, 0), (2, 1), (2, 2): the last is on the edge
  // of the fitted window's height, which is not inside.
  picture.pixels.assign(picture.pixels.size(), 0);
  run.vital.current = {0, 0};
  EXPECT_EQ(core::IterateOrbit(run, picture.canvas(), poll, kFunctionM, 3), 3);
  EXPECT_EQ(picture.At(run.vital, 1, 0), 12);
  EXPECT_EQ(picture.At(run.vital, 2, 1), 12);
  EXPECT_EQ(double(run.vital.current.x), 2);
  EXPECT_EQ(double(run.vital.current.y), 2);
  EXPECT_FALSE(core::StrictlyInside(run.vital.window, 2, 2));
  EXPECT_EQ(picture.At(run.vital, 2, 2), 0);
  EXPECT_EQ(poll.counted, 4u) << "a poll after every iterate";
}

// F's dark-root choice reads the picture it draws into: with d = 1 it takes
// a root whose pixel is dark, and with one root lit, always the other.
TEST_F(OrbitFixture, FunctionFLooksAtThePictureItIsHanded) {
  NeverStops poll;
  run.vital.a = run.vital.b = 0;
  run.vital.c = 0;
  run.vital.d = 1;
  const double r = std::sqrt(2.0);
  const core::Pixel lit = core::WorldToPixel(run.vital, r, r);
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    picture.pixels.assign(picture.pixels.size(), 0);  // the batch lit both roots
    picture.canvas().PutPixel(lit.column, lit.row, 15);
    run.random.Seed(seed);
    run.vital.current = {0, 4};
    core::IterateOrbit(run, picture.canvas(), poll, core::kFunctionF, 1);
    EXPECT_NEAR(double(run.vital.current.x), -r, 1e-9) << "seed " << seed;
  }
  int took_lit = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    run.random.Seed(seed);
    run.vital.current = {0, 4};
    core::ApplyMap(run, core::kFunctionF);  // no picture: every root reads dark
    took_lit += double(run.vital.current.x) > 0;
  }
  EXPECT_GT(took_lit, 0);
}

TEST_F(OrbitFixture, QuietRunsAreCountedAndEveryOtherIterateAsksTheStopTest) {
  ScriptedPoll poll;
  poll.quiet_runs = {250, 0, 249};
  run.vital.current = {0, 0};
  EXPECT_EQ(core::IterateOrbit(run, picture.canvas(), poll, kFunctionM, 1000), 1000);
  EXPECT_EQ(poll.counted, 499u);
  EXPECT_EQ(poll.questions, 501) << "after the runs, one question per iterate";
  EXPECT_EQ(core::IterateOrbit(run, picture.canvas(), poll, kFunctionM, 0), 0) << "no steps for a count below 1";
  EXPECT_EQ(core::IterateOrbit(run, picture.canvas(), poll, kFunctionM, -5), 0);
  EXPECT_EQ(poll.questions, 501);

  ScriptedPoll stopping;
  stopping.quiet_runs = {5000};  // more than the count: only the count's steps
  stopping.stop_at_question = 2;
  run.vital.current = {0, 0};
  EXPECT_EQ(core::IterateOrbit(run, picture.canvas(), stopping, kFunctionM, 300), 300);
  EXPECT_EQ(stopping.counted, 300u);
  EXPECT_EQ(core::IterateOrbit(run, picture.canvas(), stopping, kFunctionM, 10), 2) << "stops after that iterate";
  EXPECT_EQ(double(run.vital.current.x), 2);
}

}  // namespace
