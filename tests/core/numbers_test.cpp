// The 6-byte reals and the small numeric helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "core/numeric.h"
#include "core/real48.h"
#include "core/run_state.h"

namespace {

using core::FromReal48Bytes;
using core::Real48Bytes;
using core::ToReal48Bytes;

TEST(Real48, TheFormatsExamplesByteForByteBothWays) {
  struct {
    double value;
    Real48Bytes bytes;
  } cases[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0}},
      {-5.0, {0x83, 0, 0, 0, 0, 0xA0}},
      {4.0, {0x83, 0, 0, 0, 0, 0}},
      {4.0 / 3.0, {0x81, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A}},
      {std::numbers::pi, {0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}},
      {180.0, {0x88, 0, 0, 0, 0, 0x34}},
      {1e8, {0x9B, 0, 0, 0x20, 0xBC, 0x3E}},
      {1e16, {0xB6, 0x04, 0xBF, 0xC9, 0x1B, 0x0E}},
      {0.0, {0, 0, 0, 0, 0, 0}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ToReal48Bytes(c.value), c.bytes) << c.value;
    // Reading back is compared with the rounded value because 4/3 and pi have no exact 6-byte
    // form.
    EXPECT_EQ(FromReal48Bytes(c.bytes), core::RoundToReal48(c.value)) << c.value;
  }
  // The other bytes are filled on purpose: once the exponent byte is 0, none of them may count.
  EXPECT_EQ(FromReal48Bytes({0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF}), 0.0) << "a zero exponent is zero";
}

TEST(Real48, HeldValuesRoundTripThroughTheirBytes) {
  std::mt19937_64 gen(48);
  std::uniform_real_distribution<double> mantissa(-2, 2);
  std::uniform_int_distribution<int> exponent(-120, 120);
  // A mantissa within 2 and an exponent up to 120 keep values within 2^121, so this loop meets
  // rounding and not the upper limit of the format.
  for (int i = 0; i < 20000; ++i) {
    double v = std::ldexp(mantissa(gen), exponent(gen));
    double held = core::RoundToReal48(v);
    EXPECT_EQ(FromReal48Bytes(ToReal48Bytes(v)), held) << v;
    // To nearest: within half a unit of the 39th fraction bit.
    EXPECT_LE(std::fabs(held - v), std::ldexp(std::fabs(v), -40)) << v;
    EXPECT_EQ(core::RoundToReal48(held), held) << "held values are fixed points";
  }
}

TEST(Real48, ValuesTheFormatCannotHoldKeepTheRunGoing) {
  constexpr double kMax = core::kReal48Max;
  struct {
    double value, held;
  } cases[] = {
      {1e-39, 0.0},                              // below the smallest value: zero
      {-1e-39, 0.0},                             // and no negative zero
      {-0.0, 0.0},
      {core::kReal48Min, core::kReal48Min},
      {1e39, kMax},                              // beyond the range: the largest of its sign
      {-1e300, -kMax},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), -kMax},
      {std::numeric_limits<double>::quiet_NaN(), kMax},
      {1 + 0x1p-40, 1 + 0x1p-39},                // a tie goes away from zero
      {-1 - 0x1p-40, -1 - 0x1p-39},
      {1 + 0x1p-41, 1.0},
  };
  for (auto& c : cases) {
    double held = core::RoundToReal48(c.value);
    EXPECT_EQ(held, c.held) << c.value;
    // -0.0 == 0.0 is true, so the comparison above cannot see a negative zero and the sign bit is
    // asked for by itself.
    EXPECT_FALSE(std::signbit(held) && held == 0) << c.value;
    Real48Bytes bytes = ToReal48Bytes(c.value);
    EXPECT_EQ(FromReal48Bytes(bytes), c.held) << "written as a valid value: " << c.value;
  }
  EXPECT_EQ(ToReal48Bytes(1e39), (Real48Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  // Checked while compiling, so R48 has to work in constant expressions. Both values are held
  // exactly: 1e16 is 2^16 * 5^16, and 5^16 needs only 38 bits.
  static_assert(core::R48(0.5) == 0.5 && core::R48(1e16) == 1e16);
}

// The limits are symmetric, so -2147483648 gives -2147483647. 0.49999999999999994 is the double
// just below 0.5: adding 0.5 and cutting off the fraction would make it 1, as the sum itself
// rounds up to 1.
TEST(Numeric, SaturatingRoundLimitsThenRoundsHalvesAwayFromZero) {
  struct {
    double x;
    int32_t rounded;
  } cases[] = {
      {2.5, 3},      {-2.5, -3},   {2.4999999, 2}, {0.49999999999999994, 0}, {-0.5, -1}, {0.0, 0},
      {1e12, 2147483647}, {-1e12, -2147483647}, {2147483646.5, 2147483647}, {-2147483648.0, -2147483647},
  };
  for (auto& c : cases) EXPECT_EQ(core::SaturatingRound(c.x), c.rounded) << c.x;
  // 70000 - 65536 = 4464.
  EXPECT_EQ(core::Low16(core::SaturatingRound(70000)), 4464) << "16-bit fields keep the low bits";
  EXPECT_EQ(core::Low16(core::SaturatingRound(-1)), -1);
  EXPECT_EQ(core::RealSign(0.0), 0.0);
  EXPECT_EQ(core::RealSign(-3e-30), -1.0);
  EXPECT_EQ(core::RealSign(7.0), 1.0);
}

// Both generators must make the same calls in the same order to stay in step, which is why b draws
// a whole number too although its result is dropped.
TEST(Numeric, RandomNumbersAreUniformAndRepeatWithTheSeed) {
  core::RandomGenerator a, b;
  a.Seed(43200000);  // the script host's noon
  b.Seed(43200000);
  int counts[3] = {};
  double sum = 0;
  for (int i = 0; i < 30000; ++i) {
    double r = a.Random();
    EXPECT_EQ(r, b.Random());
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    // A draw must not change when it is stored in a 6-byte real; otherwise rounding could lift one
    // just below 1 up to 1.
    EXPECT_EQ(core::RoundToReal48(r), r) << "held exactly";
    sum += r;
    int k = a.RandomInt(3);
    b.RandomInt(3);
    // These checks end the test at once on failure, since k is the index into counts just below.
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 3);
    ++counts[k];
  }
  // The mean of 30000 draws deviates by about 0.0017 and each count by about 82, so the tolerances
  // are some six and five deviations wide. The fixed seed makes the outcome the same on every run.
  EXPECT_NEAR(sum / 30000, 0.5, 0.01);
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST(VitalInfo, StartValues) {
  const core::RunState run;
  const core::VitalInfo& v = run.vital;
  EXPECT_EQ(v.function_id, 1);
  // Compared as bytes because 4/3 is not held exactly; these are the bytes expected for 4.0 / 3.0
  // in the format's examples.
  EXPECT_EQ(ToReal48Bytes(v.aspect_ratio), (Real48Bytes{0x81, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A}));
  EXPECT_EQ(double(v.window.xmin), -5);
  EXPECT_EQ(double(v.working_window.ymax), 4);
  EXPECT_EQ(v.iteration_count, 300);
  EXPECT_EQ(v.julia_iteration_count, 10000);
  EXPECT_EQ(v.stack.point_count, 0);
  EXPECT_EQ(v.user_function_file, "ZORVANE!.FRM");
  EXPECT_EQ(core::StartJuliaColour(2), 15);
  EXPECT_EQ(core::StartJuliaColour(16), 14);
}

// mu is in degrees. The values of size 1 come out exact, while those at a zero crossing may keep a
// tiny remainder, since pi is rounded, and so get a tolerance.
TEST(VitalInfo, MuCarriesItsCosineAndSine) {
  core::VitalInfo v;
  core::SetMu(v, 90);
  EXPECT_NEAR(v.cos_mu, 0, 1e-12);
  EXPECT_EQ(double(v.sin_mu), 1.0);
  core::SetMu(v, 180);
  EXPECT_EQ(double(v.cos_mu), -1.0);
  EXPECT_NEAR(v.sin_mu, 0, 1e-12);
}

}  // namespace
