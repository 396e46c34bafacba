// The plane's lane kernels against the one-pixel path, orbit by orbit (the
// iterate each escaped at and the bits of the point it ended on): every map
// with a lanes step over a range of its parameters, and the rare lanes of
// the 6-byte rounding and of the escape tests among ordinary ones.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "core/maps.h"
#include "render/parameter_render.h"

namespace {

using render::PlanePath;

std::vector<render::PlaneOrbit> Orbits(PlanePath path, int16_t function_id,
                                       const std::vector<core::maps::MapParams>& params, core::WorldPoint start,
                                       int32_t iterations, double radius) {
  core::RunState run;
  return render::PlaneOrbits(path, function_id, run, params, start, iterations, radius * radius, 1);
}

// Orbit by orbit, to the bit; `what` says which plane.
void ExpectSameOrbits(const std::vector<render::PlaneOrbit>& lanes, const std::vector<render::PlaneOrbit>& one,
                      const std::string& what) {
  ASSERT_EQ(lanes.size(), one.size());
  for (size_t i = 0; i < one.size(); ++i) {
    ASSERT_EQ(lanes[i].escaped_at, one[i].escaped_at) << what << ", pixel " << i;
    ASSERT_EQ(std::bit_cast<uint64_t>(double(lanes[i].end.x)), std::bit_cast<uint64_t>(double(one[i].end.x)))
        << what << ", pixel " << i << ": x " << double(one[i].end.x);
    ASSERT_EQ(std::bit_cast<uint64_t>(double(lanes[i].end.y)), std::bit_cast<uint64_t>(double(one[i].end.y)))
        << what << ", pixel " << i << ": y " << double(one[i].end.y);
  }
}

double OrZero(double v) { return std::isnan(v) ? 0.0 : v; }

struct LaneKernel : ::testing::TestWithParam<PlanePath> {
  void SetUp() override {
    if (!render::PlanePathRuns(GetParam()))
      GTEST_SKIP() << "this processor lacks " << render::PlanePathName(GetParam()) << "'s instruction set";
  }
};

// Each map's parameters a and b (C's mu and b) around its defaults, a grid
// of odd size so that the last group is short of pixels, from two start
// points in its window, with a large and a small radius: pixels bounded and
// escaped, early and late.
TEST_P(LaneKernel, EveryMapInLanesGivesTheOnePixelPathsOrbits) {
  int maps = 0;
  for (const core::MapRow& row : core::kMapRows) {
    if (!row.lanes_step.given) continue;
    ++maps;
    EXPECT_TRUE(render::PlaneRunsInLanes(row.id)) << row.letter;
    core::RunState run;
    run.vital.a = OrZero(row.defaults.a), run.vital.b = OrZero(row.defaults.b);
    run.vital.c = OrZero(row.defaults.c), run.vital.d = OrZero(row.defaults.d);
    core::SetMu(run.vital, OrZero(row.defaults.mu));
    const bool by_mu = row.letter == 'C';
    const double across_mid = by_mu ? OrZero(row.defaults.mu) : double(run.vital.a), up_mid = run.vital.b;
    std::vector<core::maps::MapParams> params;
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 23; ++i) {
        const double across = across_mid + (i - 11) * (0.05 * std::fabs(across_mid) + 0.02);
        if (by_mu) core::SetMu(run.vital, across);
        else run.vital.a = across;
        run.vital.b = up_mid + (j - 3) * (0.1 * std::fabs(up_mid) + 0.03);
        params.emplace_back(run);
      }
    const core::MapDefaults& w = row.defaults;
    const core::WorldPoint starts[] = {{(w.xmin + w.xmax) / 2, (w.ymin + w.ymax) / 2},
                                       {0.3 * w.xmin + 0.7 * w.xmax, 0.8 * w.ymin + 0.2 * w.ymax}};
    int escaped = 0, bounded = 0;
    for (const core::WorldPoint& start : starts)
      for (const double radius : {1e4, 3.0}) {
        const std::vector<render::PlaneOrbit> one = Orbits(PlanePath::kOnePixel, row.id, params, start, 400, radius);
        for (const render::PlaneOrbit& o : one) (o.escaped_at > 0 ? escaped : bounded) += 1;
        ExpectSameOrbits(Orbits(GetParam(), row.id, params, start, 400, radius), one,
                         std::string(1, row.letter) + " radius " + std::to_string(radius));
      }
    if (row.letter != 'M') {  // M reads no parameter: one orbit in every pixel
      EXPECT_GT(escaped, 0) << row.letter;
      EXPECT_GT(bounded, 0) << row.letter;
    }
  }
  EXPECT_GE(maps, 2);
}

// A pixel of its own among ordinary ones (the Mandelbrot set's), in every
// map with a lanes step; for E, what its orbit must do.
TEST_P(LaneKernel, RareLanesGiveTheOnePixelPathsOrbits) {
  constexpr double kLimitE = core::maps::kSmallLimit;
  // The held value next below the limit: one step of the format's 39 fraction bits.
  const double below_limit = kLimitE - std::ldexp(1.0, std::ilogb(kLimitE) - 39);
  struct Case {
    const char* what;
    double a, b;
    core::WorldPoint start;
    double radius;
    int32_t escaped_at;  // E's
  } cases[] = {
      // y' = (2 * 0) * -0.5 + -0 is -0, which the format holds as +0.
      {"negative zero", 0.25, -0.0, {0, -0.5}, 1e4, 0},
      {"a tiny value, held as zero", 0, 1e-40, {0, 0}, 1e4, 0},
      {"a tiny square", 0, 0, {1e-20, 0}, 1e4, 0},
      {"an overflow, held as the largest value", 1e38, 0, {0, 0}, 1e300, 1},
      {"a negative overflow", -1e38, 0, {0, 0}, 1e300, 1},
      {"an infinity", 0, std::numeric_limits<double>::infinity(), {0, 0}, 1e300, 1},
      {"exactly at the limit", kLimitE, 0, {0, 0}, 1e300, 1},
      {"just below the limit", below_limit, 0, {0, 0}, 1e300, 2},
      {"started at the limit", 0, 0, {kLimitE, 0}, 1e300, 1},
      {"exactly on the radius: not beyond it", 2, 0, {0, 0}, 2, 2},
  };
  for (const Case& c : cases) {
    core::RunState run;
    std::vector<core::maps::MapParams> params;
    for (int i = 0; i < 19; ++i) {
      run.vital.a = -0.5 + 0.01 * i, run.vital.b = 0.3;
      params.emplace_back(run);
    }
    params[5].a = params[5].cos_mu = c.a;
    params[5].b = params[5].sin_mu = c.b;
    for (const core::MapRow& row : core::kMapRows) {
      if (!row.lanes_step.given) continue;
      const std::vector<render::PlaneOrbit> one = Orbits(PlanePath::kOnePixel, row.id, params, c.start, 300, c.radius);
      if (row.id == core::kFunctionE) {
        EXPECT_EQ(one[5].escaped_at, c.escaped_at) << c.what;
        if (c.escaped_at == 0) {
          EXPECT_EQ(std::bit_cast<uint64_t>(double(one[5].end.y)), 0u) << c.what;
        }
      }
      ExpectSameOrbits(Orbits(GetParam(), row.id, params, c.start, 300, c.radius), one,
                       std::string(1, row.letter) + ": " + c.what);
    }
  }
}

std::string KernelName(const ::testing::TestParamInfo<PlanePath>& info) {
  constexpr const char* kNames[] = {"Fastest", "OnePixel", "Sse2", "Avx2", "Avx512"};
  return kNames[int(info.param)];
}
INSTANTIATE_TEST_SUITE_P(Plane, LaneKernel,
                         ::testing::Values(PlanePath::kSse2, PlanePath::kAvx2, PlanePath::kAvx512,
                                           PlanePath::kFastest),
                         KernelName);

TEST(Plane, TheFastestPathIsTheFirstThatRuns) {
  const std::vector<PlanePath> running = render::RunningPlanePaths();
  ASSERT_FALSE(running.empty());
  EXPECT_EQ(running.back(), PlanePath::kSse2) << "every processor runs two lanes";
  EXPECT_EQ(render::PlanePathName(PlanePath::kFastest), render::PlanePathName(running.front()));
}

}  // namespace
