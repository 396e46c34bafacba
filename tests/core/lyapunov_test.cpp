// The tangent steps of every map against finite differences of the map
// itself, Function U's derivatives, and the exponents of known orbits.
#include "core/lyapunov.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct Params {
  double a = 1, b = 1, c = 1, d = 1, mu = 0;
};

struct TangentFixture : ::testing::Test {
  void Set(const Params& p) {
    run.vital.a = p.a, run.vital.b = p.b, run.vital.c = p.c, run.vital.d = p.d;
    core::SetMu(run.vital, p.mu);
  }
  // The step from (x, y) with the generator seeded alike each time, so that
  // F and U's random draws take the same branch.
  core::WorldPoint Step(int16_t id, double x, double y) {
    run.random.Seed(5);
    run.vital.current = {x, y};
    core::ApplyMap(run, id);
    return run.vital.current;
  }
  core::Jacobian Tangent(int16_t id, double x, double y, core::WorldPoint& to) {
    run.random.Seed(5);
    to = {x, y};
    return core::WithMap(id, [&](auto map) { return map.Tangent(run, core::maps::MapParams(run), to); });
  }
  // Central differences of the map; the 6-byte rounding of the new point
  // (about 2e-12 of it) is what limits their agreement.
  void ExpectFiniteDifferences(int16_t id, double x, double y, const std::string& what) {
    core::WorldPoint to;
    const core::Jacobian j = Tangent(id, x, y, to);
    const core::WorldPoint plain = Step(id, x, y);
    EXPECT_EQ(to.x, plain.x) << what << ": the tangent step moves the point as the step does";
    EXPECT_EQ(to.y, plain.y) << what;
    const double h = 1e-5;
    const core::WorldPoint xp = Step(id, x + h, y), xm = Step(id, x - h, y);
    const core::WorldPoint yp = Step(id, x, y + h), ym = Step(id, x, y - h);
    const double tolerance = 1e-5 * (1 + std::fabs(j.xx) + std::fabs(j.xy) + std::fabs(j.yx) + std::fabs(j.yy));
    EXPECT_NEAR(j.xx, (xp.x - xm.x) / (2 * h), tolerance) << what << " dx'/dx";
    EXPECT_NEAR(j.xy, (yp.x - ym.x) / (2 * h), tolerance) << what << " dx'/dy";
    EXPECT_NEAR(j.yx, (xp.y - xm.y) / (2 * h), tolerance) << what << " dy'/dx";
    EXPECT_NEAR(j.yy, (yp.y - ym.y) / (2 * h), tolerance) << what << " dy'/dy";
  }
  core::OrbitMeasure Measure(int16_t id, int32_t transient, int32_t iterations) {
    return core::OrbitExponents(run, id, transient, iterations, stop, iterates_done);
  }
  core::RunState run;
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> iterates_done{0};
};

TEST_F(TangentFixture, EveryBuiltInMapsJacobianAgreesWithFiniteDifferences) {
  const struct {
    const char* what;
    int16_t id;
    Params p;
    double x, y;
  } cases[] = {
      {"A", 1, {1.5, 0.7, 1.2, 0.9}, 0.3, -0.4},
      {"B", 2, {0.3, 0.4, 1.1, 0.8}, 0.6, 1.3},
      {"C", 3, {.mu = 77}, 0.4, 0.2},
      {"D", 4, {1.4, -0.3}, 0.2, -0.5},
      {"E", 5, {-0.75, 0.1}, 0.3, 0.4},
      {"F, a random root", 6, {0.45, 0.35, 0, 0}, 0.9, -0.6},
      {"F, the other half plane", 6, {0.45, 0.35, 0, 0}, -0.9, 0.6},
      {"G", 7, {3, 0.5}, 0.3, 0.7},
      {"H", 8, {-1, 1, 0.2, 0.3, 0.4}, 0.5, -0.6},
      {"I", 9, {3.5, 3.9}, 0.3, 0.2},
      {"J", 10, {4.5, 25}, 120, 300},
      {"J, y clamped at -1", 10, {4.5, 25}, 120, -3},
      {"K", 11, {0.6, 0.5}, 1.5, -2},
      {"L", 12, {1.0 / 3, 4}, 0.3, 0.2},
      {"M, x > 0", 13, {}, 2, 1},
      {"M, x < 0", 13, {}, -2, 1},
  };
  for (const auto& c : cases) {
    Set(c.p);
    ExpectFiniteDifferences(c.id, c.x, c.y, c.what);
  }
}

TEST_F(TangentFixture, FunctionUsDerivativesThroughItsCodesAndGuards) {
  const struct {
    const char* x_line;
    const char* y_line;
    double x, y;
  } cases[] = {
      {"X=A-B*Y-X*X", "Y=X", 0.2, -0.5},
      {"X=SIN(X*Y)+COS(X)/Y-TAN(Y)", "Y=EXP(X)*LOGN(Y)+SQRT(X*X+1)", 0.4, 1.3},
      {"X=X^Y+2^X+(-X)^3", "Y=ARCTAN(X)+ARCSIN(Y/2)+ARCCOS(X/2)+ARCCOT(Y)", 0.7, 0.6},
      {"X=SINH(X)+COSH(Y)+TANH(X)+COTH(Y)+SECH(X)+CSCH(Y)", "Y=ARCSINH(X)+ARCCOSH(Y+2)+ARCTANH(X/2)", 0.3, 0.8},
      {"X=SEC(X)+CSC(Y)+COT(X)+INV(Y)+ABS(-X)+SQR(Y)", "Y=ARCSEC(X+2)+ARCCSC(Y+2)+LOG(X)+EXP10(Y)", 0.45, 0.35},
      {"X=X|0.3+FRAC(Y)+INT(X)*Y", "Y=X#0.1+ROUND(Y)*X+SGN(X)", 0.47, 1.2},
      {"X=X*RN", "Y=Y+INTRAN(5)", 0.5, 0.5},
      // The guards' constant branches: a division by 0, a power of 0.
      {"X=X/(Y-Y)+0^X", "Y=SQRT(-X)+ARCSIN(2)", 0.3, 0.4},
  };
  Set({0.9, -0.3, 0.5, 2, 30});
  for (const auto& c : cases) {
    run.user_function = {};
    core::CompileExpressionLine(c.x_line, 0, run.user_function);
    core::CompileExpressionLine(c.y_line, 1, run.user_function);
    ExpectFiniteDifferences(core::kUserFunction, c.x, c.y, std::string(c.x_line) + " " + c.y_line);
  }
}

// The Henon map at a = 1.4, b = 0.3 (Function D with b = -0.3): the largest
// exponent is 0.41922 and the two add up to ln |det| = ln 0.3 at every
// iterate.
TEST_F(TangentFixture, TheHenonAttractorsExponents) {
  Set({1.4, -0.3});
  for (const int16_t id : {int16_t(4), core::kUserFunction}) {
    core::CompileExpressionLine("X=A-B*Y-X*X", 0, run.user_function);
    core::CompileExpressionLine("Y=X", 1, run.user_function);
    run.vital.current = {0.1, 0.1};
    const std::optional<core::LyapunovExponents> e = Measure(id, 1000, 200000).exponents;
    ASSERT_TRUE(e.has_value()) << id;
    EXPECT_NEAR(e->largest, 0.41922, 0.003) << id;
    EXPECT_NEAR(e->largest + e->smallest, std::log(0.3), 1e-9) << id;
  }
}

// A Jacobian that crushes a direction stretches it by 0: an exponent of
// -inf, and the frame goes on measuring the other.
TEST_F(TangentFixture, CrushedDirectionsHaveExponentMinusInfinity) {
  constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    int16_t id;
    Params p;
    core::WorldPoint start;
    int32_t transient;
    double largest, smallest;
  } cases[] = {
      // x' = 0.5 - x^2, y' = x: rank one; the fixed point at (sqrt 3 - 1) / 2
      // stretches by 2x (to within the 1/n of where the measured vector starts).
      {"Henon with b = 0", 4, {0.5, 0}, {0.1, 0.1}, 1000, std::log(std::sqrt(3.0) - 1), kMinusInfinity},
      {"E at c = 0 from the origin", 5, {0, 0}, {0, 0}, 0, kMinusInfinity, kMinusInfinity},
  };
  for (const auto& c : cases) {
    Set(c.p);
    run.vital.current = c.start;
    const std::optional<core::LyapunovExponents> e = Measure(c.id, c.transient, 1000).exponents;
    ASSERT_TRUE(e.has_value()) << c.what;
    if (std::isinf(c.largest)) EXPECT_EQ(e->largest, c.largest) << c.what;
    else EXPECT_NEAR(e->largest, c.largest, 1e-3) << c.what;
    EXPECT_EQ(e->smallest, c.smallest) << c.what;
  }
}

// An orbit that escapes in its transient is not measured; every orbit counts
// the steps it took, a few thousand at a time and the rest at its end.
TEST_F(TangentFixture, EscapedOrbitsAndStopsGiveNothingAndTheStepsTakenAreCounted) {
  Set({1.4, -0.3});
  run.vital.current = {3, 3};  // Henon's points far out fly off
  const core::OrbitMeasure escaped = Measure(4, 1000, 1000);
  EXPECT_FALSE(escaped.stopped);
  EXPECT_FALSE(escaped.exponents.has_value());
  EXPECT_GT(escaped.steps, 0);
  EXPECT_LT(escaped.steps, 10);
  EXPECT_EQ(iterates_done, uint64_t(escaped.steps));
  Set({-0.1, 0.1});
  run.vital.current = {0, 0};  // E in the main cardioid: an attracting fixed point
  const core::OrbitMeasure bounded = Measure(5, 10000, 5000);
  ASSERT_TRUE(bounded.exponents.has_value());
  EXPECT_LT(bounded.exponents->largest, 0);
  EXPECT_NEAR(bounded.exponents->largest, bounded.exponents->smallest, 1e-9) << "a complex map stretches both ways alike";
  EXPECT_EQ(bounded.steps, 15000);
  EXPECT_EQ(iterates_done, uint64_t(escaped.steps) + 15000u);
  stop = true;
  run.vital.current = {0, 0};
  const core::OrbitMeasure stopped = Measure(5, 1000, 1000);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_FALSE(stopped.exponents.has_value());
  EXPECT_EQ(iterates_done, uint64_t(escaped.steps) + 15000u);
}

// In exact numbers the hosts of J's orbit from (4250, 625) fall to 1e-40 at
// iterate 49 and grow back by a factor a an iterate until they escape; in the
// 6-byte numbers that is below the smallest value, they die out, and the
// orbit stays on the fixed point (0, 0), where the Jacobian is [a 0; 0 0]:
// exponents ln a and -inf, measured, as the orbit never escapes.
TEST_F(TangentFixture, JsHostsDieOutAtZeroAndTheFixedPointIsMeasuredOnPurpose) {
  Set({4.5, 25});
  run.vital.current = {4250, 625};
  const core::OrbitMeasure m = Measure(10, 1000, 100000);
  ASSERT_TRUE(m.exponents.has_value());
  EXPECT_NEAR(m.exponents->largest, std::log(4.5), 1e-12);
  EXPECT_EQ(m.exponents->smallest, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(run.vital.current.x, 0.0);
  EXPECT_EQ(run.vital.current.y, 0.0);
}

}  // namespace
