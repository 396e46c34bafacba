#pragma once
// The graphics window: the world rectangle on the screen, its fit to the
// display's shape, and the mapping of world points to pixels.
#include <cstdint>

#include "core/canvas.h"
#include "core/run_state.h"

namespace core {

struct Pixel {
  int16_t column, row;
  bool operator==(const Pixel&) const = default;
};
constexpr Pixel kOffWindow{-1, -1};

void OrderWindow(GraphicsWindow& window);
// Widens the graphics window about its centre until its shape is the display's.
void FitWindowToAspect(VitalInfo& vital);
void ComputeWindowScale(VitalInfo& vital);
// The last column and row of the screen in its graphics mode.
struct ScreenExtent {
  int16_t max_x = 0, max_y = 0;
};
// Stores the orientation and the pixel spans that go with it.
void SetOrientation(VitalInfo& vital, Horizontal horizontal, ScreenExtent screen);

// The pixel of a world point, whether or not it is in the window. The
// coordinates are the low 16 bits of the rounded values, as the screen takes them.
[[gnu::always_inline]] inline Pixel PixelOf(const VitalInfo& v, double x, double y) {
  const GraphicsWindow& w = v.window;
  double r = (w.ymax - y) * v.scale_y;
  if (v.horizontal == Horizontal::kX) return {Low16(SaturatingRound((x - w.xmin) * v.scale_x)), Low16(SaturatingRound(r))};
  return {Low16(SaturatingRound(r)), Low16(SaturatingRound((w.xmax - x) * v.scale_x))};
}

// The pixel of a world point in the window (its edges included), else (-1, -1).
inline Pixel WorldToPixel(const VitalInfo& v, double x, double y) {
  const GraphicsWindow& w = v.window;
  if (x > w.xmax || x < w.xmin || y > w.ymax || y < w.ymin) return kOffWindow;
  return PixelOf(v, x, y);
}

// Whether a point lies strictly inside the window (the batch's plotting test).
inline bool StrictlyInside(const GraphicsWindow& w, double x, double y) {
  return w.xmin < x && x < w.xmax && w.ymin < y && y < w.ymax;
}

// Sets the pixel of a world point to the plot colour; the caller tests the window.
[[gnu::always_inline]] inline void PlotPoint(const VitalInfo& v, const Canvas& picture, double x, double y) {
  Pixel p = PixelOf(v, x, y);
  picture.PutPixel(p.column, p.row, uint8_t(v.plot_colour));
}

// The window and its scales copied out of the run state, for a loop that
// tests and plots many points: the copy stays in registers where the run
// state, which a plotted pixel might share memory with as far as the
// compiler knows, would be read again after every pixel.
struct InsideMapping {
  explicit InsideMapping(const VitalInfo& v)
      : xmin(v.window.xmin), xmax(v.window.xmax), ymin(v.window.ymin), ymax(v.window.ymax),
        scale_x(v.scale_x), scale_y(v.scale_y), x_horizontal(v.horizontal == Horizontal::kX) {}

  bool StrictlyInside(double x, double y) const { return xmin < x && x < xmax && ymin < y && y < ymax; }
  // PixelOf for a point inside the window: both products lie in 0 .. the
  // span, where SaturatingRound is this one addition.
  static constexpr double kJustBelowHalf = 0.5 - 0x1p-54;
  Pixel PixelInside(double x, double y) const {
    double r = (ymax - y) * scale_y;
    if (x_horizontal) return {int16_t((x - xmin) * scale_x + kJustBelowHalf), int16_t(r + kJustBelowHalf)};
    return {int16_t(r + kJustBelowHalf), int16_t((xmax - x) * scale_x + kJustBelowHalf)};
  }

  double xmin, xmax, ymin, ymax, scale_x, scale_y;
  bool x_horizontal;
};

// A rubber band's new window: the band itself, or to zoom out the window in
// which the old one stands as the band stands in the old one. A band taller
// than wide turns the picture (Y along the screen's width).
struct Zoomed {
  GraphicsWindow window;
  Horizontal horizontal;
};
Zoomed ZoomWindow(const GraphicsWindow& old, WorldPoint corner1, WorldPoint corner2, bool zoom_out);

// The world point under a screen pixel: the inverse of the mapping.
WorldPoint CursorToWorld(const VitalInfo& vital, int column, int row);

}  // namespace core
