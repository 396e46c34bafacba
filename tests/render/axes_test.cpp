// The ticks of a figure's edges: round numbers, labels distinct and apart
// on any range, however narrow, far from zero or across it.
#include "render/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// 7 pixels a character (a minus sign, three bytes, is one).
double Extent(std::string_view label) {
  double characters = 0;
  for (const char c : label) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return 7 * characters;
}
constexpr double kGap = 8;

double LabelValue(std::string label) {
  if (label.rfind("\u2212", 0) == 0) label = "-" + label.substr(3);
  return std::strtod(label.c_str(), nullptr);
}

// What every axis's ticks must be: inside the range where they say, round
// (one step of 1, 2 or 5 x 10^k apart), their labels their values, distinct
// and never overlapping.
void ExpectGoodTicks(const std::vector<render::AxisTick>& ticks, double low, double high, double length_px) {
  ASSERT_GE(ticks.size(), 2u);
  // The step as the two first ticks give it (their difference off by the
  // rounding of numbers far from zero), and the 1, 2 or 5 x 10^k nearest it.
  const double difference = ticks[1].value - ticks[0].value;
  const double power = std::pow(10.0, std::floor(std::log10(difference) + 1e-9));
  const double mantissa = std::round(difference / power);
  EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << difference;
  const double step = mantissa * power;
  const double rounding = 4e-16 * std::max(std::fabs(low), std::fabs(high));
  for (size_t i = 0; i < ticks.size(); ++i) {
    const render::AxisTick& t = ticks[i];
    SCOPED_TRACE(t.label);
    EXPECT_GE(t.value, low - step * 1e-6 - rounding);
    EXPECT_LE(t.value, high + step * 1e-6 + rounding);
    EXPECT_NEAR(t.position_px, (t.value - low) / (high - low) * length_px, 1e-6 * length_px);
    EXPECT_NEAR(std::remainder(t.value / step, 1.0), 0, 1e-6 + rounding / step) << "a multiple of the step";
    EXPECT_NEAR(LabelValue(t.label), t.value, step * 1e-3 + rounding);
    if (i == 0) continue;
    EXPECT_NEAR(t.value - ticks[i - 1].value, step, step * 1e-6 + rounding);
    EXPECT_NE(t.label, ticks[i - 1].label);
    EXPECT_GE(t.position_px - ticks[i - 1].position_px, (Extent(t.label) + Extent(ticks[i - 1].label)) / 2 + kGap);
  }
}

TEST(AxisTicks, AwkwardRangesGetRoundDistinctLabelsApart) {
  const struct {
    double low, high, length_px;
  } ranges[] = {
      {0, 1e-9, 400},           {0.5, 0.5 + 1e-9, 400}, {-3e-10, 7e-10, 300}, {-2.4, 2.4, 640},
      {-1.5, 1.5, 80},          {-1e6, -999999.5, 500}, {1e6, 1e6 + 1e-3, 400}, {1e6, 5e6, 400},
      {-7.3, -7.2999, 200},     {0.001, 1000, 1600},    {-1e-5, 3e-5, 200},    {123456789, 123456790, 300},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::to_string(r.low) + " .. " + std::to_string(r.high));
    ExpectGoodTicks(render::ChooseTicks(r.low, r.high, r.length_px, Extent, kGap), r.low, r.high, r.length_px);
  }
}

TEST(AxisTicks, TheFinestStepWhoseLabelsFit) {
  auto labels = [](const std::vector<render::AxisTick>& ticks) {
    std::vector<std::string> out;
    for (const render::AxisTick& t : ticks) out.push_back(t.label);
    return out;
  };
  using Labels = std::vector<std::string>;
  EXPECT_EQ(labels(render::ChooseTicks(0, 1, 500, Extent, kGap)),
            (Labels{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}));
  EXPECT_EQ(labels(render::ChooseTicks(-1.5, 1.5, 300, Extent, kGap)),
            (Labels{"\u22121.5", "\u22121", "\u22120.5", "0", "0.5", "1", "1.5"}));
  EXPECT_EQ(labels(render::ChooseTicks(0, 1e-9, 200, Extent, kGap)), (Labels{"0", "5e-10", "1e-9"}));
  EXPECT_EQ(labels(render::ChooseTicks(1e6, 3e6, 200, Extent, kGap)), (Labels{"1e6", "1.5e6", "2e6", "2.5e6", "3e6"}));
  // Too short for two labels: one at most.
  EXPECT_LE(render::ChooseTicks(0, 1, 10, Extent, kGap).size(), 1u);
  EXPECT_LE(render::ChooseTicks(123456789, 123456790, 5, Extent, kGap).size(), 1u);
  EXPECT_TRUE(render::ChooseTicks(1, 1, 100, Extent, kGap).empty()) << "no range";
}

TEST(AxisTicks, LogarithmicScalesTickThePowersOfTen) {
  auto labels = [](double low, double high, double length_px) {
    std::vector<std::string> out;
    for (const render::AxisTick& t : render::ChooseLogTicks(low, high, length_px, Extent, kGap)) {
      EXPECT_NEAR(t.position_px, std::log10(t.value / low) / std::log10(high / low) * length_px, 1e-6);
      out.push_back(t.label);
    }
    return out;
  };
  using Labels = std::vector<std::string>;
  EXPECT_EQ(labels(1, 1000, 300), (Labels{"1", "10", "100", "1000"}));
  EXPECT_EQ(labels(1, 5, 300), (Labels{"1", "2", "5"})) << "fewer than two powers";
  EXPECT_EQ(labels(1, 1e12, 120), (Labels{"1", "1e5", "1e10"})) << "every fifth power where every second is too close";
}

TEST(AxisTicks, LabelsHaveTheDigitsOfTheStepAndNoMore) {
  const struct {
    double value, step, largest;
    const char* label;
  } cases[] = {
      {0.1 + 0.2, 0.1, 1, "0.3"},      {-0.5, 0.5, 1.5, "\u22120.5"}, {2e-10, 1e-10, 4e-10, "2e-10"},
      {1.5e6, 5e5, 2e6, "1.5e6"},      {1e6, 1e5, 2e6, "1e6"},        {0, 0.1, 1, "0"},
      {-1e-17, 0.1, 1, "0"},           {250, 50, 1000, "250"},        {1e6 + 5e-4, 5e-4, 1e6 + 1e-3, "1.0000000005e6"},
      {-0.00002, 0.00001, 0.00003, "\u22122e-5"}, {1, 1, 1e10, "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(render::TickLabel(c.value, c.step, c.largest), c.label) << c.value;
}

}  // namespace
