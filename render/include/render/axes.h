#pragma once
// The ticks along a figure's edge: round numbers (1, 2 or 5 times a power
// of ten, or the powers of ten of a logarithmic scale) whose labels are
// distinct and never overlap. Numbers and text only: the caller measures
// a label and draws them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct AxisTick {
  double value = 0;
  double position_px = 0;  // along the axis from where `low` lies
  std::string label;
};

// How long a label is along the axis, in pixels (its width across, its
// height up a side).
using LabelExtent = std::function<double(std::string_view label)>;

// The ticks of an axis of `length_px` from `low` (at 0) to `high` (at
// length_px), low < high: the finest step of 1, 2 or 5 x 10^k whose labels,
// each centred on its tick, keep `gap_px` apart, with two ticks at least
// where any step gives two; fewer (one, or none) only where no two fit.
std::vector<AxisTick> ChooseTicks(double low, double high, double length_px, const LabelExtent& extent,
                                  double gap_px);
// The same on a logarithmic scale, 0 < low < high: the powers of ten
// (every one, or every second, fifth ... as they fit), else 1, 2 and 5
// times them where fewer than two powers lie in the range.
std::vector<AxisTick> ChooseLogTicks(double low, double high, double length_px, const LabelExtent& extent,
                                     double gap_px);

// A tick's label: `value` a multiple of `step` (= m x 10^k), with as many
// digits as the step needs and no trailing zeros, plain, or as 1.5e6 where
// the axis's largest number (`largest`, its magnitude) is large (1e6 and
// more) or small (below 1e-4); 0 as "0"; a minus sign (U+2212) before a
// negative number.
std::string TickLabel(double value, double step, double largest);

}  // namespace render
