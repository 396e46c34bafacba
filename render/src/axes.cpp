/*
 * Picks the ticks of a plot axis, linear or logarithmic: their values, pixel offsets and label
 * texts. The linear chooser tries steps from fine to coarse; the logarithmic one tries powers of
 * ten, thinned as needed, before multiples within a decade. Each candidate's labels are measured
 * through the caller's `extent`, and the first candidate with two or more ticks that fit is
 * returned. Failing that, the result is a single tick that fits, or nothing.
 */
#include "render/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace render {
namespace {

// 10^k exactly as the nearest double (a power of ten is exact up to 10^22),
// so that i * m * 10^k is the multiple nearest its decimal.
double Multiple(double i, int m, int k) {
  // Dividing keeps the power exact when k is negative: 3 / 10 gives 0.3, while 3 * 0.1 gives
  // 0.30000000000000004.
  return k >= 0 ? i * m * std::pow(10.0, k) : i * m / std::pow(10.0, -k);
}

std::string TrimZeros(std::string text) {
  // Without a point the zeros count: "100" must not become "1".
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// Each label centred on its tick, `gap_px` clear of the next; and no two the same.
bool Fits(std::vector<AxisTick>& ticks, const LabelExtent& extent, double gap_px) {
  double previous_end = 0;
  for (size_t i = 0; i < ticks.size(); ++i) {
    const double half = extent(ticks[i].label) / 2;
    if (i > 0 && (ticks[i].position_px - half < previous_end + gap_px || ticks[i].label == ticks[i - 1].label))
      return false;
    previous_end = ticks[i].position_px + half;
  }
  return true;
}

}  // namespace

std::string TickLabel(double value, double step, double largest) {
  if (value == 0 || std::fabs(value) < step * 1e-6) return "0";
  // The step's decade sets the decimals: 0.02 gives k = -2, so two. The 1e-9 keeps a logarithm
  // just under a whole number from dropping a decade.
  const int k = int(std::floor(std::log10(step) + 1e-9));
  char text[64];
  std::string label;
  // Judged by the axis's largest value, so that all labels of a linear axis share one notation.
  // With step 500000, 2500000 prints as "2.5e+06" and becomes "2.5e6".
  if (largest >= 1e6 || largest < 1e-4) {
    const int e = int(std::floor(std::log10(std::fabs(value)) + 1e-9));
    std::snprintf(text, sizeof text, "%.*e", std::clamp(e - k, 0, 16), std::fabs(value));
    const std::string printed = text;
    const size_t at = printed.find('e');
    const int exponent = std::atoi(printed.c_str() + at + 1);
    label = TrimZeros(printed.substr(0, at)) + (exponent == 0 ? "" : "e" + std::to_string(exponent));
  } else {
    std::snprintf(text, sizeof text, "%.*f", std::clamp(-k, 0, 20), std::fabs(value));
    label = TrimZeros(text);
  }
  return value < 0 ? "\u2212" + label : label;
}

std::vector<AxisTick> ChooseTicks(double low, double high, double length_px, const LabelExtent& extent,
                                  double gap_px) {
  const double span = high - low;
  // Written as negations so that NaN is turned away too.
  if (!(span > 0) || !(length_px > 0) || !std::isfinite(span)) return {};
  std::vector<AxisTick> fallback;
  const int first_k = int(std::floor(std::log10(span))) - 3;
  for (int k = first_k; k <= first_k + 5; ++k)
    for (const int m : {1, 2, 5}) {
      const double step = Multiple(1, m, k);
      // The slack keeps a tick on the window's edge: 0.3 / 0.1 comes out just below 3, and a bare
      // floor would lose it.
      const double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
      // Past 200 ticks no label fits; past 2^50 steps from 0 the multiples are no longer exact.
      if (last - first > 200 || std::max(std::fabs(first), std::fabs(last)) > 0x1p50) continue;
      std::vector<AxisTick> ticks;
      double largest = 0;
      for (double i = first; i <= last; ++i) largest = std::max(largest, std::fabs(Multiple(i, m, k)));
      for (double i = first; i <= last; ++i) {
        const double value = Multiple(i, m, k);
        ticks.push_back({value, (value - low) / span * length_px, TickLabel(value, step, largest)});
      }
      if (!Fits(ticks, extent, gap_px)) continue;
      if (ticks.size() >= 2) return ticks;
      // Fewer than two ticks: kept only in case no coarser step does better.
      if (fallback.empty()) fallback = ticks;
    }
  return fallback;
}

std::vector<AxisTick> ChooseLogTicks(double low, double high, double length_px, const LabelExtent& extent,
                                     double gap_px) {
  if (!(low > 0 && high > low) || !(length_px > 0) || !std::isfinite(high)) return {};
  const double log_low = std::log10(low), log_span = std::log10(high) - log_low;
  const int first_e = int(std::ceil(log_low - 1e-9)), last_e = int(std::floor(std::log10(high) + 1e-9));
  auto ticks_of = [&](const std::vector<int>& multiples, int every) {
    std::vector<AxisTick> ticks;
    std::vector<double> values;
    // Starts a decade early for the multiples below the first power: from 15 up, 20 and 50 belong
    // to e = 1.
    for (int e = first_e - 1; e <= last_e; ++e) {
      if (e % every != 0) continue;
      for (const int m : multiples) {
        const double value = Multiple(1, m, e);
        if (value >= low * (1 - 1e-12) && value <= high * (1 + 1e-12)) values.push_back(value);
      }
    }
    for (const double value : values)
      ticks.push_back({value, (std::log10(value) - log_low) / log_span * length_px,
                       TickLabel(value, Multiple(1, 1, int(std::floor(std::log10(value) + 1e-9))), values.back())});
    return ticks;
  };
  std::vector<AxisTick> fallback;
  for (const int every : {1, 2, 5, 10, 20, 50, 100}) {
    std::vector<AxisTick> ticks = ticks_of({1}, every);
    if (!Fits(ticks, extent, gap_px)) continue;
    if (ticks.size() >= 2) return ticks;
    if (fallback.empty()) fallback = ticks;
  }
  // Reached when the powers of ten gave no two ticks that fit: 2 to 30 holds only 10, but this
  // adds 2, 5 and 20.
  for (const std::vector<int>& multiples : {std::vector<int>{1, 2, 5}, std::vector<int>{1, 5}}) {
    std::vector<AxisTick> ticks = ticks_of(multiples, 1);
    if (ticks.size() >= 2 && Fits(ticks, extent, gap_px)) return ticks;
  }
  return fallback;
}

}  // namespace render
