// The periodic orbits against what is known of them: the counts of Henon's
// map by period, its fixed points and their eigenvalues in closed form, and
// orbits of each kind; and the inverse steps against the steps.
#include "core/periodic_orbits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <string>

namespace {

const int16_t kHenon = core::FunctionIdOf('D');

struct OrbitsFixture : ::testing::Test {
  void Set(double a, double b, double mu = 0) {
    run.vital.a = a, run.vital.b = b;
    core::SetMu(run.vital, mu);
  }
  std::vector<core::PeriodicOrbit> Find(const core::OrbitSearch& search) {
    std::vector<std::vector<core::PeriodicOrbit>> by_seed;
    for (int i = 0; i < search.SeedCount(); ++i) by_seed.push_back(core::OrbitsFromSeed(run, search, i));
    return core::DistinctOrbits(by_seed, search);
  }
  core::RunState run;
};

// Henon's map x' = 1 - 1.4 x^2 + y, y' = 0.3 x is Function D at a = 1.4,
// b = -0.3 in the coordinates 1.4 x: every orbit lies within 2 of the origin.
TEST_F(OrbitsFixture, HenonsOrbitsOfEachPrimePeriodAreTheKnownCounts) {
  Set(1.4, -0.3);
  const std::vector<core::PeriodicOrbit> orbits =
      Find({.function_id = kHenon, .max_period = 10, .xmin = -2, .xmax = 2, .ymin = -2, .ymax = 2});
  std::map<int, int> count;
  for (const core::PeriodicOrbit& o : orbits) {
    ++count[o.period];
    EXPECT_EQ(o.points.size(), size_t(o.period));
    EXPECT_EQ(o.kind, core::OrbitKind::kSaddle) << o.period;
    // The points go round: the map takes each to the next.
    core::PlainMap map(run, kHenon);
    for (size_t k = 0; k < o.points.size(); ++k) {
      core::PlainPoint p = o.points[k];
      ASSERT_TRUE(map.Step(p));
      const core::PlainPoint next = o.points[(k + 1) % o.points.size()];
      EXPECT_NEAR(p.x, next.x, 1e-9) << o.period;
      EXPECT_NEAR(p.y, next.y, 1e-9) << o.period;
    }
  }
  const std::map<int, int> known = {{1, 2}, {2, 1}, {4, 1}, {6, 2}, {7, 4}, {8, 7}, {9, 6}, {10, 10}};
  EXPECT_EQ(count, known);
}

// Function U, whose codes run in the 6-byte reals, finds the orbits of
// Henon's classic map written as the user writes it.
TEST_F(OrbitsFixture, FunctionUFindsTheOrbitsOfItsCodesInItsOwnNumbers) {
  core::CompileExpressionLine("X=Y+1-A*X*X", 0, run.user_function);
  core::CompileExpressionLine("Y=B*X", 1, run.user_function);
  Set(1.4, 0.3);
  const std::vector<core::PeriodicOrbit> orbits = Find({.function_id = core::kUserFunction, .max_period = 4,
                                                        .seeds_per_side = 24, .xmin = -1.5, .xmax = 1.5,
                                                        .ymin = -0.5, .ymax = 0.5});
  std::map<int, int> count;
  for (const core::PeriodicOrbit& o : orbits) ++count[o.period];
  EXPECT_EQ(count, (std::map<int, int>{{1, 2}, {2, 1}, {4, 1}}));
  // The fixed point on the attractor: x = (-0.7 + sqrt(0.49 + 5.6)) / 2.8, y = 0.3 x.
  ASSERT_FALSE(orbits.empty());
  const double x = (-0.7 + std::sqrt(0.49 + 5.6)) / 2.8;
  EXPECT_NEAR(orbits[1].points[0].x, x, 1e-9);
  EXPECT_NEAR(orbits[1].points[0].y, 0.3 * x, 1e-9);
}

// Fixed points of x' = a - b y - x^2, y' = x: x^2 + (1 + b) x - a = 0, and
// the eigenvalues of [[-2x, -b], [1, 0]]: -x +- sqrt(x^2 - b).
TEST_F(OrbitsFixture, HenonsFixedPointsAndEigenvaluesAreTheClosedForms) {
  const struct {
    double a, b;
    core::OrbitKind low, high;  // of the fixed points at the lesser and the greater x
  } cases[] = {
      {1.4, -0.3, core::OrbitKind::kSaddle, core::OrbitKind::kSaddle},
      {0.1, 0.5, core::OrbitKind::kSaddle, core::OrbitKind::kSink},     // complex pair, |lambda|^2 = b
      {0.2, -0.3, core::OrbitKind::kSaddle, core::OrbitKind::kSink},
      {1.0, -4.0, core::OrbitKind::kSource, core::OrbitKind::kSaddle},  // the area grows fourfold
  };
  for (const auto& c : cases) {
    Set(c.a, c.b);
    const double a = run.vital.a, b = run.vital.b;  // as the 6-byte reals hold them
    const std::vector<core::PeriodicOrbit> orbits =
        Find({.function_id = kHenon, .max_period = 1, .seeds_per_side = 16,
              .xmin = -4, .xmax = 4, .ymin = -4, .ymax = 4});
    ASSERT_EQ(orbits.size(), 2u) << c.a << " " << c.b;
    const double root = std::sqrt((1 + b) * (1 + b) + 4 * a);
    const double xs[] = {(-(1 + b) - root) / 2, (-(1 + b) + root) / 2};
    const core::OrbitKind kinds[] = {c.low, c.high};
    for (int i = 0; i < 2; ++i) {
      const core::PeriodicOrbit& o = orbits[size_t(i)];
      const double x = xs[i];
      EXPECT_NEAR(o.points[0].x, x, 1e-10);
      EXPECT_NEAR(o.points[0].y, x, 1e-10);
      const std::complex<double> s = std::sqrt(std::complex<double>(x * x - b));
      std::complex<double> l1 = -x + s, l2 = -x - s;
      if (std::abs(l2) > std::abs(l1) || (std::abs(l2) == std::abs(l1) && l2.imag() > l1.imag())) std::swap(l1, l2);
      EXPECT_NEAR(std::abs(o.eigenvalues[0] - l1), 0, 1e-10) << x;
      EXPECT_NEAR(std::abs(o.eigenvalues[1] - l2), 0, 1e-10) << x;
      EXPECT_EQ(o.kind, kinds[i]) << c.a << " " << c.b << " " << x;
    }
  }
}

// z -> z^2: 0 attracts, 1 repels with 2, the cycle of the cube roots of 1
// repels with 4; a turn about the origin (C at the origin) is neutral.
TEST_F(OrbitsFixture, EachKindOfOrbit) {
  Set(0, 0);
  const std::vector<core::PeriodicOrbit> squares = Find({.function_id = core::FunctionIdOf('E'), .max_period = 2,
                                                         .seeds_per_side = 12, .xmin = -1.5, .xmax = 1.5,
                                                         .ymin = -1.5, .ymax = 1.5});
  ASSERT_EQ(squares.size(), 3u);
  EXPECT_EQ(squares[0].kind, core::OrbitKind::kSink);
  EXPECT_NEAR(squares[0].points[0].x, 0, 1e-12);
  EXPECT_NEAR(std::abs(squares[0].eigenvalues[0]), 0, 1e-12);
  EXPECT_EQ(squares[1].kind, core::OrbitKind::kSource);
  EXPECT_NEAR(squares[1].points[0].x, 1, 1e-12);
  EXPECT_NEAR(std::abs(squares[1].eigenvalues[1]), 2, 1e-9);
  ASSERT_EQ(squares[2].period, 2);
  EXPECT_EQ(squares[2].kind, core::OrbitKind::kSource);
  EXPECT_NEAR(squares[2].points[0].x, -0.5, 1e-12);
  EXPECT_NEAR(std::fabs(squares[2].points[0].y), std::sqrt(0.75), 1e-12);
  EXPECT_NEAR(std::abs(squares[2].eigenvalues[1]), 4, 1e-6);

  Set(0, 0, 77);
  const std::vector<core::PeriodicOrbit> turned = Find({.function_id = core::FunctionIdOf('C'), .max_period = 1,
                                                        .seeds_per_side = 8, .xmin = -0.5, .xmax = 0.5,
                                                        .ymin = -0.5, .ymax = 0.5});
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_EQ(turned[0].kind, core::OrbitKind::kNeutral);
  EXPECT_NEAR(turned[0].eigenvalues[0].imag(), std::sin(77 * M_PI / 180), 1e-9);
}

// Every inverse step takes the image of a point back to it; Henon's map has
// one while b is not 0.
TEST_F(OrbitsFixture, EachInverseStepInvertsItsStep) {
  const core::PlainPoint points[] = {{0.3, -0.2}, {-1.1, 0.7}, {0.05, 1.9}, {2.5, -3}};
  int inverses = 0;
  for (const core::MapRow& row : core::kMapRows) {
    if (row.inverse == nullptr) continue;
    ++inverses;
    const core::MapDefaults& d = row.defaults;
    run.vital.a = std::isnan(d.a) ? 1.0 : d.a, run.vital.b = std::isnan(d.b) ? 1.0 : d.b;
    run.vital.c = std::isnan(d.c) ? 1.0 : d.c, run.vital.d = std::isnan(d.d) ? 1.0 : d.d;
    core::SetMu(run.vital, std::isnan(d.mu) ? 0.0 : d.mu);
    core::PlainMap map(run, row.id);
    ASSERT_TRUE(map.HasInverse());
    for (const core::PlainPoint& start : points) {
      core::PlainPoint p = start;
      ASSERT_TRUE(map.Step(p)) << row.letter;
      ASSERT_TRUE(map.Inverse(p)) << row.letter;
      EXPECT_NEAR(p.x, start.x, 1e-12) << row.letter << " " << start.x << " " << start.y;
      EXPECT_NEAR(p.y, start.y, 1e-12) << row.letter << " " << start.x << " " << start.y;
    }
  }
  EXPECT_GE(inverses, 1);
  EXPECT_NE(core::MapRowOf(kHenon)->inverse, nullptr);
  Set(1.4, 0);
  core::PlainPoint p{0.5, 0.5};
  EXPECT_FALSE(core::PlainMap(run, kHenon).Inverse(p));
  EXPECT_FALSE(core::PlainMap(run, core::FunctionIdOf('B')).HasInverse());
}

}  // namespace
