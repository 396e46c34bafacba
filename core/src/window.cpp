/*
 * Keeps a world window matched to the screen: it orders the bounds, widens them to the aspect
 * ratio and derives pixels per world unit. CursorToWorld divides by those scales, so
 * SetOrientation comes first, then ComputeWindowScale, which reads the spans it sets. A later
 * change of window or orientation needs the scales computed again.
 */
#include "core/window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace core {

void OrderWindow(GraphicsWindow& w) {
  if (w.xmin > w.xmax) std::swap(w.xmin, w.xmax);
  if (w.ymin > w.ymax) std::swap(w.ymin, w.ymax);
}

void FitWindowToAspect(VitalInfo& v) {
  GraphicsWindow& w = v.window;
  OrderWindow(w);
  if (std::fabs(v.aspect_ratio) < R48(1e-16)) v.aspect_ratio = R48(1e-16);
  // G takes the ratio unchecked; a negative one counts by its size, since its sign would
  // turn the widening into a shrinking (and fold a window of zero width into a point).
  const double ratio = std::fabs(double(v.aspect_ratio));
  // The wanted x extent over y extent, inverted when x runs along the screen's height.
  double r = v.horizontal == Horizontal::kX ? ratio : 1 / ratio;
  double dx = w.xmax - w.xmin, dy = w.ymax - w.ymin;
  if (std::fabs(dx) > std::fabs(dy) * r) {
    double h = (dx / r - dy) / 2;
    w.ymax = w.ymax + h;
    w.ymin = w.ymin - h;
  } else {
    // Only the short side grows, equally at both ends, so the centre stays: 4 by 4 with r = 2
    // gives h = 2 and becomes 8 by 4.
    double h = (dy * r - dx) / 2;
    w.xmax = w.xmax + h;
    w.xmin = w.xmin - h;
  }
}

void ComputeWindowScale(VitalInfo& v) {
  GraphicsWindow& w = v.window;
  OrderWindow(w);
  // A nearly flat extent gets a huge finite scale instead of a division by zero.
  auto scale = [](int16_t span, double extent) {
    return std::fabs(extent) > R48(1e-20) ? span / extent : span * R48(1e20);
  };
  v.scale_x = scale(v.x_axis_span_px, w.xmax - w.xmin);
  v.scale_y = scale(v.y_axis_span_px, w.ymax - w.ymin);
}

void SetOrientation(VitalInfo& v, Horizontal horizontal, ScreenExtent screen) {
  v.horizontal = horizontal;
  v.x_axis_span_px = horizontal == Horizontal::kX ? screen.max_x : screen.max_y;
  v.y_axis_span_px = horizontal == Horizontal::kX ? screen.max_y : screen.max_x;
}

WorldPoint CursorToWorld(const VitalInfo& v, int column, int row) {
  const GraphicsWindow& w = v.window;
  if (v.horizontal == Horizontal::kX) return {w.xmin + column / v.scale_x, w.ymax - row / v.scale_y};
  // Here rows count down from xmax and columns from ymax.
  return {w.xmax - row / v.scale_x, w.ymax - column / v.scale_y};
}

Zoomed ZoomWindow(const GraphicsWindow& old, WorldPoint corner1, WorldPoint corner2, bool zoom_out) {
  double x1 = corner1.x, y1 = corner1.y, x2 = corner2.x, y2 = corner2.y;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // A box with almost no height counts as very wide, which avoids dividing by zero and picks kX.
  const double ratio = y2 - y1 <= R48(1e-10) ? R48(1e10) : (x2 - x1) / (y2 - y1);
  Zoomed z{{x1, x2, y1, y2}, ratio < 1 ? Horizontal::kY : Horizontal::kX};
  if (zoom_out) {
    const double bw = std::max(x2 - x1, R48(1e-8)), bh = std::max(y2 - y1, R48(1e-8));
    GraphicsWindow& w = z.window;
    // The old window shrinks into the box: old 0..4 with box 1..3 gives -2..6, where 0..4 fills
    // the middle half.
    w.xmin = old.xmin - (x1 - old.xmin) * (old.xmax - old.xmin) / bw;
    w.xmax = w.xmin + (old.xmax - old.xmin) * (old.xmax - old.xmin) / bw;
    w.ymin = old.ymin - (y1 - old.ymin) * (old.ymax - old.ymin) / bh;
    w.ymax = w.ymin + (old.ymax - old.ymin) * (old.ymax - old.ymin) / bh;
  }
  return z;
}

}  // namespace core
