#include "core/maps.h"

namespace core {

void ApplyMap(RunState& run, int16_t function_id) {
  WithMap(function_id, [&](auto map) { map(run, maps::MapParams(run), run.vital.current); });
}

namespace maps {
namespace {

bool Lit(RunState& run, const WorldPoint& p) {
  Pixel pixel = WorldToPixel(run.vital, p.x, p.y);
  return pixel.column != -1 && run.machine.graphics.GetPixel(pixel.column, pixel.row) != 0;
}

WorldPoint Negated(const WorldPoint& p) { return {-p.x, -p.y}; }

}  // namespace

void F(RunState& run, const MapParams& k, WorldPoint& p) {
  VitalInfo& v = run.vital;
  const double x = p.x, y = p.y;
  if (Escaped(x, y, kSmallLimit)) return;
  // The steps on the way are not held values: they stay doubles.
  double u = x - k.a;
  if (std::fabs(u) < R48(1e-8)) u = RealSign(u) * R48(1e-8);
  const double w = y - k.b;
  double theta;
  if (std::fabs(u) < R48(1e-16)) {
    theta = R48(std::numbers::pi / 4);
    if (w < 0) theta = -theta;
  } else {
    theta = std::atan(w / u) / 2;
  }
  if (u < 0) theta = theta + R48(1.570796327);
  double s = std::sqrt(std::sqrt(u * u + w * w));
  const WorldPoint p1{std::cos(theta) * s, std::sin(theta) * s};
  const WorldPoint p2 = Negated(p1);

  if (run.random.Random() < k.c) {
    // The root nearer to the current point (the one whose y is negative on a tie).
    const double x1 = p1.x, y1 = p1.y;
    bool first;
    if (y1 != 0) {
      double t = ((-x) * x1) / y1;
      first = t < y ? y1 > 0 : y1 < 0;
    } else {
      first = RealSign(x1) == RealSign(x);
    }
    p = first ? p1 : p2;
    v.last_trace = p;
    if (Lit(run, p)) p = Negated(p);
    if (Lit(run, p) && run.random.Random() < 0.5) p = Negated(p);
  } else if (run.random.Random() < k.d) {
    // A root whose pixel is still dark, where there is one.
    bool first = run.random.Random() < 0.5;
    const WorldPoint& candidate = first ? p1 : p2;
    Pixel pixel = WorldToPixel(v, candidate.x, candidate.y);
    bool dark = pixel.column != -1 && run.machine.graphics.GetPixel(pixel.column, pixel.row) == 0;
    p = dark ? candidate : (first ? p2 : p1);
  } else {
    s = s * (2 * run.random.RandomInt(2) - 1);
    p = {std::cos(theta) * s, std::sin(theta) * s};
  }
}

}  // namespace maps

namespace {

// Each built-in function's start letter, first piece and second piece.
struct Description {
  const char* start;
  const char* first;
  const char* second;  // nullptr: E and F have a single piece
};
constexpr Description kDescriptions[] = {
    {"x", "c\xF9""x+a\xF9""cos(y)             y", "d\xF9""y+b\xF9""sin(x+a\xF9""cos(y))"},
    {"x", "c\xF9""x+a\xF9""cos(y)             y", "d\xF9""y+b\xF9""sin(x)"},
    {"x", "cos(mu)\xF9""x-sin(mu)\xF9""(y-x\xFD"") y", "sin(mu)\xF9""x+cos(mu)\xF9""(y-x\xFD"")    (area preserving)"},
    {"x", "a-b\xF9""y-x\xFD""                 y", "x                             (the Henon Map)"},
    {"z", "z\xFD""+c, c=a+b\xF9""i                  Julia Set Function; on the complex plane)", nullptr},
    {"z", "\xF1\xFB""(z-(a+b\xF9""i))                                    (inverse of Function E)", nullptr},
    {"x", "y                        y", "a\xF9""y\xF9""(1-b\xF9""x-(1-b)\xF9""y) (logistic delay equation)"},
    {"x", "y                        y", "a\xF9""x+b\xF9""y+c\xF9""x\xFD""+d\xF9""x\xF9""y+mu\xF9""y\xFD"},
    {"x", "a\xF9""x(1-x-y)               y", "b\xF9""x\xF9""y                   (predator-prey model)"},
    {"x", "a\xF9""x\xF9""exp((1-\xFB""(1+y))/b)    y", "a\xF9""x-a\xF9""x\xF9""exp((1-\xFB""(1+y))/b)   (parasitoid-host)"},
    {"x", "y                        y", "-x+2\xF9""a\xF9""y+4\xF9""(1-a)\xF9""y\xFD""/(1+y\xFD"")  (area preserving)"},
    {"x", "a\xF9""x\xF9""(1-2\xF9""y)+y            y", "b\xF9""y\xF9""(1-y)     (horseshoe map; try a=1/3, b=4)"},
    {"x", "1-y+|x|                  y", "x"},
};
constexpr char kArrow = '\x1A';

}  // namespace

std::string DescribeFunction(const RunState& run, int16_t function_id) {
  if (function_id == kUserFunction) return run.user_function.title.substr(0, 100);
  if (function_id < 1 || function_id > 13) return "Function number " + std::to_string(function_id) + " is not known";
  const Description& d = kDescriptions[function_id - 1];
  std::string text = std::string(d.start) + kArrow + d.first;
  if (d.second != nullptr) text += std::string(1, kArrow) + d.second;
  return text;
}

}  // namespace core
