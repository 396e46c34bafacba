// One step of every built-in map, the guards and Function F's branches.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/maps.h"
#include "core/window.h"
#include "support/test_picture.h"

namespace {

using core::RunState;

struct Params {
  double a = 1, b = 1, c = 1, d = 1, mu = 0;
};

// Each test starts from a blank picture and a window of 2 about the origin. The orientation is set
// before the window, which is then fitted and scaled for it.
struct MapFixture : ::testing::Test {
  MapFixture() {
    core::SetOrientation(run.vital, core::Horizontal::kX, TestPicture::kExtent);
    SetWindow(-2, 2, -2, 2);
  }
  // The order matters: the fit may widen or shift the bounds, so the scale between world and
  // pixels is worked out last, from the window as fitted.
  void SetWindow(double xmin, double xmax, double ymin, double ymax) {
    run.vital.window = {xmin, xmax, ymin, ymax};
    core::FitWindowToAspect(run.vital);
    core::ComputeWindowScale(run.vital);
  }
  // mu goes through SetMu because its cosine and sine are held beside it; writing the angle alone
  // would leave a turning map with the old ones.
  void Set(const Params& p) {
    run.vital.a = p.a;
    run.vital.b = p.b;
    run.vital.c = p.c;
    run.vital.d = p.d;
    core::SetMu(run.vital, p.mu);
  }
  // Takes one step with the picture at hand, so that Function F can look at lit pixels. The
  // generator is not seeded here: repeated calls go on through its draws.
  core::WorldPoint Step(int16_t id, double x, double y) {
    run.vital.current = {x, y};
    core::ApplyMap(run, picture.canvas(), id);
    return run.vital.current;
  }
  TestPicture picture;
  RunState run;
};

// Parameters left out of a row keep the defaults of Params, so {} means a = b = c = d = 1 with mu
// = 0, and {1.4, 0.3} leaves c and d at 1.
struct MapCase {
  const char* what;
  int16_t id;
  Params p;
  double x, y;
  double want_x, want_y;
};

// The expected points are worked by hand from each map. For D at a = 1.4, b = 0.3 from (1, 2): x =
// 1.4 - 0.3 * 2 - 1 = -0.2, and y takes the old x, 1.
TEST_F(MapFixture, OneStepOfEveryMapWithItsGuards) {
  const double e = std::exp(1.0);
  const MapCase cases[] = {
      {"A: y uses the new x", 1, {1, 1, 2, 1, 0}, 1, 0, 3, std::sin(3.0)},
      {"A escaped", 1, {}, 1e16, 0, 1e16, 1e16},
      {"B: y uses the old x", 2, {1, 1, 2, 1, 0}, 1, 0, 3, std::sin(1.0)},
      {"C turned by mu = 90", 3, {1, 1, 1, 1, 90}, 2, 5, -1, 2},
      {"C escaped", 3, {}, 0, -1e16, 1e16, 1e16},
      {"D, the Henon map", 4, {1.4, 0.3}, 1, 2, -0.2, 1},
      {"D escaped keeps y = x", 4, {1.4, 0.3}, 2e16, 0, 1e16, 2e16},
      {"D escaped twice", 4, {1.4, 0.3}, 1e16, 2e16, 1e16, 1e16},
      {"E", 5, {0.5, 0.25}, 1, 2, -2.5, 4.25},
      {"E: the limit itself has escaped", 5, {}, 1e8, 0, 1e8, 1e8},
      {"F escaped stays", 6, {}, -1e8, 3, -1e8, 3},
      {"G", 7, {2, 0.5}, 0.2, 0.4, 0.4, 0.56},
      {"G escaped", 7, {}, 1e16, 5, 5, 1e16},
      {"H with mu as a coefficient", 8, {1, 2, 3, 4, 5}, 1, 2, 2, 36},
      {"I", 9, {2, 3}, 0.25, 0.5, 0.125, 0.375},
      {"I escaped", 9, {}, 0, 1e16, 1e16, 1e16},
      {"J with b = 0", 10, {2, 0}, 3, 0, 1e8, 6 - 1e8},
      {"J with y below -1 taken as -1", 10, {1, 1}, 2, -3, 2 * e, 2 - 2 * e},
      {"J escaped", 10, {1, 1}, 1e8, 0, 1e8, 1e8 - 1e8},
      {"K", 11, {0.5}, 2, 1, 1, 0},
      {"K escaped", 11, {0.5}, 1e16, 1, 1, 1e16},
      {"L", 12, {1, 4}, 0.5, 0.25, 0.5, 0.75},
      {"L guards its coordinates apart", 12, {1.0 / 3, 4}, 1e16, 0.5, 1e16, 1},
      {"M", 13, {}, -2, 3, 0, -2},
      {"U without codes maps every point to (0, 0)", 14, {}, 1.5, -2.5, 0, 0},
      {"an unknown id stays", 99, {}, 1.5, -2.5, 1.5, -2.5},
      {"id 0 stays", 0, {}, 1.5, -2.5, 1.5, -2.5},
  };
  for (const MapCase& c : cases) {
    Set(c.p);
    core::WorldPoint got = Step(c.id, c.x, c.y);
    // The tolerance is relative, because rounding to a 6-byte real moves a value by up to 2^-40 of
    // itself, about 1e-12. The floor of 1 keeps it at 1e-10 where the wanted value is near 0.
    double tolerance_x = 1e-10 * std::max(1.0, std::fabs(c.want_x));
    double tolerance_y = 1e-10 * std::max(1.0, std::fabs(c.want_y));
    EXPECT_NEAR(got.x, c.want_x, tolerance_x) << c.what;
    EXPECT_NEAR(got.y, c.want_y, tolerance_y) << c.what;
    EXPECT_EQ(core::RoundToReal48(got.x), double(got.x)) << "held as a 6-byte real: " << c.what;
  }
}

// The points follow x' = 1 - y + |x|, y' = x: from (2, 2) come 1 - 2 + 2 = 1 and 2. All are small
// whole numbers, held exactly, so the comparison needs no tolerance.
TEST_F(MapFixture, MRunsThroughItsSixStepCycle) {
  const double cycle[][2] = {{1, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}, {0, 0}};
  run.vital.current = {0, 0};
  for (auto& want : cycle) {
    core::ApplyMap(run, core::FunctionIdOf('M'));
    EXPECT_EQ(double(run.vital.current.x), want[0]);
    EXPECT_EQ(double(run.vital.current.y), want[1]);
  }
}

// Products of such parameters pass the range of the 6-byte reals within a few steps. Rounding
// turns an infinity or a NaN into the largest value, so each step hands a finite point to the
// next.
TEST_F(MapFixture, ExtremeParametersKeepTheRunGoing) {
  Set({1e30, 1e30, 1e30, 1e30, 1e30});
  for (const core::MapRow& row : core::kMapRows) {
    // U has no codes in this test and would send every point to (0, 0), which shows nothing about
    // large parameters.
    if (row.id == core::kUserFunction) continue;
    const int16_t id = row.id;
    run.vital.current = {3e15, -7e7};
    for (int i = 0; i < 20; ++i) core::ApplyMap(run, id);
    EXPECT_FALSE(std::isnan(run.vital.current.x) || std::isinf(run.vital.current.x)) << id;
    EXPECT_FALSE(std::isnan(run.vital.current.y) || std::isinf(run.vital.current.y)) << id;
  }
}

// Function F from z = 4i with c = 0: the roots are P1 = sqrt(2) (1 + i) and P2 = -P1.
struct FunctionF : MapFixture {
  FunctionF() { Set({0, 0, 1, 1}); }
  const double r = std::sqrt(2.0);
  bool IsP1(const core::WorldPoint& p) const { return std::fabs(p.x - r) < 1e-9 && std::fabs(p.y - r) < 1e-9; }
  bool IsP2(const core::WorldPoint& p) const { return std::fabs(p.x + r) < 1e-9 && std::fabs(p.y + r) < 1e-9; }
  // The pixel is found through the window in force at the call, so a window set later no longer
  // matches what was lit before.
  void Light(double x, double y) {
    core::Pixel p = core::WorldToPixel(run.vital, x, y);
    picture.canvas().PutPixel(p.column, p.row, 15);
  }
};

// P1 lies about 2.95 from the start (0, 4) and P2 about 5.60, so P1 is the nearer root. The
// picture is not cleared between the stages: first none, then one, then both roots are lit, and
// their order cannot be changed.
TEST_F(FunctionF, TheNearerRootOnABlankAndOnALitScreen) {
  run.vital.c = 1;  // always the nearer root
  core::WorldPoint p = Step(6, 0, 4);
  EXPECT_TRUE(IsP1(p)) << p.x << "," << p.y;
  EXPECT_TRUE(IsP1(run.vital.last_trace)) << "F writes the last trace point";
  Light(r, r);
  EXPECT_TRUE(IsP2(Step(6, 0, 4))) << "a lit nearer root is mirrored";
  EXPECT_TRUE(IsP1(run.vital.last_trace)) << "the trace point is the root chosen before";
  Light(-r, -r);
  // A fair coin gives 100 of 200 with a deviation of about 7, so the bounds of 60 and 140 lie more
  // than five deviations out.
  int firsts = 0;
  for (int i = 0; i < 200; ++i) firsts += IsP1(Step(6, 0, 4));
  EXPECT_GT(firsts, 60) << "both lit: a coin decides";
  EXPECT_LT(firsts, 140);
}

// With c = 0 the draw for the nearer root never succeeds, and with d = 1 the draw for an unlit
// root always does, so this branch alone is tested.
TEST_F(FunctionF, AnUnlitRootWhereThereIsOne) {
  Set({0, 0, 0, 1});
  Light(r, r);
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(IsP2(Step(6, 0, 4)));
  SetWindow(10, 12, 10, 12);  // both roots off the window: the other one than drawn
  int firsts = 0;
  for (int i = 0; i < 200; ++i) firsts += IsP1(Step(6, 0, 4));
  EXPECT_GT(firsts, 60);
  EXPECT_LT(firsts, 140);
}

TEST_F(FunctionF, TheRandomDrawsComeInTheirOrder) {
  Set({0, 0, 0.5, 0.5});
  // The copy must be taken before the first step, so that both generators run through the same
  // numbers. The branches use different numbers of draws, one for the nearer root and three for
  // the others, so a single draw too many or out of order would shift every later step.
  core::RandomGenerator replica = run.random;
  for (int i = 0; i < 300; ++i) {
    bool want_p1;
    if (replica.Random() < 0.5) want_p1 = true;              // nearer (blank screen)
    else if (replica.Random() < 0.5) want_p1 = replica.Random() < 0.5;  // unlit: the candidate
    else want_p1 = replica.RandomInt(2) == 1;                 // random root
    core::WorldPoint p = Step(6, 0, 4);
    EXPECT_EQ(IsP1(p), want_p1) << i;
    EXPECT_TRUE(IsP1(p) || IsP2(p));
  }
}

// Here u = x - a is 0, where a quotient v / u has no value. The roots of 4i have x = y and those
// of -4i have x = -y; the checks hold for either sign of the root.
TEST_F(FunctionF, XEqualToAGivesRootsOnTheDiagonals) {
  Set({1, 1, 1, 1});
  core::WorldPoint p = Step(6, 1, 5);  // u = 0, v = 4
  EXPECT_NEAR(p.x, p.y, 1e-9);
  core::WorldPoint q = Step(6, 1, -3);  // v = -4: theta = -pi/4
  EXPECT_NEAR(q.x, -q.y, 1e-9);
}

// A hex escape takes in every hex digit that follows, so a literal is split where the next
// character is one, such as the a after \x1A. In this code page each character is one byte, so
// size() counts characters.
TEST_F(MapFixture, DescriptionsInCodePage437) {
  EXPECT_EQ(core::DescribeFunction(run, 4),
            "x\x1A" "a-b\xF9y-x\xFD                 y\x1Ax                             (the Henon Map)");
  EXPECT_EQ(core::DescribeFunction(run, 4).size(), 74u);
  EXPECT_EQ(core::DescribeFunction(run, 1),
            "x\x1A" "c\xF9x+a\xF9" "cos(y)             y\x1A" "d\xF9y+b\xF9sin(x+a\xF9" "cos(y))");
  EXPECT_EQ(core::DescribeFunction(run, 6).substr(0, 4), "z\x1A\xF1\xFB");
  for (const core::MapRow& row : core::kMapRows) EXPECT_LE(core::DescribeFunction(run, row.id).size(), 100u) << row.letter;
  run.user_function.title = "x->y  y->x";
  EXPECT_EQ(core::DescribeFunction(run, core::kUserFunction), "x->y  y->x");
  // Ids outside the table must still give a text to show, within the same length.
  for (int16_t id : {0, 15, -1, 32767}) {
    std::string text = core::DescribeFunction(run, id);
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), 100u);
  }
}

}  // namespace

namespace lanes {

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == does.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// Values at every edge of the rounding and the guards, and between them.
std::vector<double> EdgeValues() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The factors just below 1 set a value a hair under a limit. 0x1p127 * (1 - 0x1p-50) is still
  // below 2^127 but above the largest 6-byte real, so rounding it to nearest would carry out of
  // the range.
  return {0.0, -0.0, 1e-39, -1e-39, core::kReal48Min, -core::kReal48Min, core::kReal48Min * (1 - 0x1p-52),
          0x1p126, -0x1p126, 0x1p126 * (1 - 0x1p-53), core::kReal48Max, 0x1p127 * (1 - 0x1p-50),
          -0x1p127 * (1 - 0x1p-50), 1e39, -1e300, kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
          1 + 0x1p-40, -1 - 0x1p-40, 1 + 0x1p-41, 1e16, -1e16, 1e16 * (1 - 0x1p-40), 1e8, -1e8,
          1e8 * (1 + 0x1p-39), 0.5, -2.75, 1.0 / 3};
}

TEST(Lanes, EachLaneRoundsAsTheRealNumberDoes) {
  const std::vector<double> values = EdgeValues();
  // Every value stands beside every other in both lanes, so a limit or a carry in one lane that
  // touched its neighbour would show.
  for (double a : values)
    for (double b : values) {
      const core::Lanes held = core::RoundLanesToReal48(core::Lanes{a, b});
      EXPECT_EQ(Bits(held[0]), Bits(core::RoundToReal48(a))) << a << " beside " << b;
      EXPECT_EQ(Bits(held[1]), Bits(core::RoundToReal48(b))) << b << " beside " << a;
    }
}

// Every map with a step on lanes: two points at once give each point's bits
// of the step on it alone, with the points drawn from the edges of the
// guards and the rounding (one lane escaped, the other not; zero; values a
// hair below the limits) and at random.
TEST_F(MapFixture, EachLanesStepGivesTheBitsOfTheStepOnEachPoint) {
  std::mt19937_64 random(7);
  std::vector<double> coordinates;
  // Only values a 6-byte real can hold may start a step, so the infinities, the NaN and those out
  // of range are dropped and the rest rounded.
  for (double v : EdgeValues())
    if (std::isfinite(v) && std::fabs(v) <= core::kReal48Max) coordinates.push_back(core::RoundToReal48(v));
  std::uniform_real_distribution<double> near(-3, 3);
  for (int i = 0; i < 40; ++i) coordinates.push_back(core::RoundToReal48(near(random)));
  const Params parameter_sets[] = {{1.4, -0.3, 1, 1, 0}, {-0.4, 0.6, 0.5, 0.5, 76}, {2.1, 1, 1, 1, 0},
                                   {1e30, -1e30, 1e30, 1e30, 1e30}, {0, 0, 0, 0, 0}};
  // Counts the maps compared: without it the test would pass with nothing checked if no row had a
  // step on lanes.
  int maps = 0;
  for (const core::MapRow& row : core::kMapRows) {
    if (!row.lanes_step.given) continue;
    ++maps;
    for (const Params& p : parameter_sets) {
      Set(p);
      // Built after Set, as it is made from the run's parameters; both kinds of step then share
      // it.
      const core::maps::MapParams params(run);
      // The second point's y comes from elsewhere in the list to mix edges with ordinary values: i
      // = 3 gives (c3, c4) and (c5, c26). The bound keeps i + 2 inside the list, and the remainder
      // does so for the scattered index.
      for (size_t i = 0; i + 3 < coordinates.size(); i += 3) {
        const core::WorldPoint points[2] = {{coordinates[i], coordinates[i + 1]},
                                            {coordinates[i + 2], coordinates[(i * 7 + 5) % coordinates.size()]}};
        core::LanesPoint both{core::HeldLanes::Held(core::Lanes{points[0].x, points[1].x}),
                              core::HeldLanes::Held(core::Lanes{points[0].y, points[1].y})};
        row.lanes_step.step(run, params, both, row.limit);
        for (int k = 0; k < 2; ++k) {
          // The step overwrites its point, so it works on a copy and the start stays for the
          // second lane's turn and the messages.
          core::WorldPoint alone = points[k];
          row.step(run, params, alone, row.limit);
          EXPECT_EQ(Bits(both.x.value()[k]), Bits(alone.x)) << row.letter << " x of " << points[k].x << ", " << points[k].y;
          EXPECT_EQ(Bits(both.y.value()[k]), Bits(alone.y)) << row.letter << " y of " << points[k].x << ", " << points[k].y;
        }
      }
    }
  }
  EXPECT_GT(maps, 0) << "no row names a step on lanes";
}

}  // namespace lanes
