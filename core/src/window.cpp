#include "core/window.h"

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
  double r = v.horizontal == Horizontal::kX ? double(v.aspect_ratio) : 1 / v.aspect_ratio;
  double dx = w.xmax - w.xmin, dy = w.ymax - w.ymin;
  if (std::fabs(dx) > std::fabs(dy) * r) {
    double h = (dx / r - dy) / 2;
    w.ymax = w.ymax + h;
    w.ymin = w.ymin - h;
  } else {
    double h = (dy * r - dx) / 2;
    w.xmax = w.xmax + h;
    w.xmin = w.xmin - h;
  }
}

void ComputeWindowScale(VitalInfo& v) {
  GraphicsWindow& w = v.window;
  OrderWindow(w);
  auto scale = [](int16_t span, double extent) {
    return std::fabs(extent) > R48(1e-20) ? span / extent : span * R48(1e20);
  };
  v.scale_x = scale(v.x_axis_span_px, w.xmax - w.xmin);
  v.scale_y = scale(v.y_axis_span_px, w.ymax - w.ymin);
}

void SetOrientation(VitalInfo& v, Horizontal horizontal, const pc::Graphics& graphics) {
  v.horizontal = horizontal;
  int16_t max_x = graphics.GetMaxX(), max_y = graphics.GetMaxY();
  v.x_axis_span_px = horizontal == Horizontal::kX ? max_x : max_y;
  v.y_axis_span_px = horizontal == Horizontal::kX ? max_y : max_x;
}

WorldPoint CursorToWorld(const VitalInfo& v, int column, int row) {
  const GraphicsWindow& w = v.window;
  if (v.horizontal == Horizontal::kX) return {w.xmin + column / v.scale_x, w.ymax - row / v.scale_y};
  return {w.xmax - row / v.scale_x, w.ymax - column / v.scale_y};
}

}  // namespace core
