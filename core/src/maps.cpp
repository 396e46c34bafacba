// Function F, the one map too large to inline, and the description lines.
#include "core/maps.h"

#include <numbers>

#include "core/window.h"

namespace core {

void ApplyMap(RunState& run, const Canvas& picture, int16_t function_id) {
  WithMap(function_id, [&](auto map) { map(run, maps::MapParams(run, picture), run.vital.current); });
}

void ApplyMap(RunState& run, int16_t function_id) { ApplyMap(run, Canvas{}, function_id); }

namespace maps {
namespace {

// A point with no pixel (column -1) counts as dark.
bool Lit(const RunState& run, const Canvas& picture, const WorldPoint& p) {
  Pixel pixel = WorldToPixel(run.vital, p.x, p.y);
  return pixel.column != -1 && picture.GetPixel(pixel.column, pixel.row) != 0;
}

WorldPoint Negated(const WorldPoint& p) { return {-p.x, -p.y}; }

}  // namespace

// Takes p to a square root of (x - a) + (y - b)i by halving the angle and rooting the modulus; p1
// is one root, p2 its negative. With x - a = 3 and y - b = 4, s is 2.236 and p1 is (2, 1). An
// escaped point is left as it is.
void F(RunState& run, const MapParams& k, WorldPoint& p, double limit) {
  VitalInfo& v = run.vital;
  const double x = p.x, y = p.y;
  if (Escaped(x, y, limit)) return;
  // The steps on the way are not held values: they stay doubles.
  double u = x - k.a;
  if (std::fabs(u) < R48(1e-8)) u = RealSign(u) * R48(1e-8);
  const double w = y - k.b;
  double theta;
  // For a u still at 0, w / u cannot be used: the vector is upright, and half of its pi/2 is pi/4.
  if (std::fabs(u) < R48(1e-16)) {
    theta = R48(std::numbers::pi / 4);
    if (w < 0) theta = -theta;
  } else {
    theta = std::atan(w / u) / 2;
  }
  // The arctangent covers the right half-plane only; for u below 0 the angle lacks pi and its half
  // pi/2. So u = -4, w = 0 gives p1 near (0, 2).
  if (u < 0) theta = theta + R48(1.570796327);
  double s = std::sqrt(std::sqrt(u * u + w * w));
  const WorldPoint p1{std::cos(theta) * s, std::sin(theta) * s};
  const WorldPoint p2 = Negated(p1);

  // The draw against d is made only when this one fails: c = 0.5 and d = 0.5 give the three
  // branches 50, 25 and 25 percent.
  if (run.random.Random() < k.c) {
    // The root nearer to the current point (the one whose y is negative on a tie).
    const double x1 = p1.x, y1 = p1.y;
    // t is the height at x of the line through the origin at right angles to p1; the side of it
    // that y lies on tells the nearer root.
    bool first;
    if (y1 != 0) {
      double t = ((-x) * x1) / y1;
      first = t < y ? y1 > 0 : y1 < 0;
    } else {
      first = RealSign(x1) == RealSign(x);
    }
    p = first ? p1 : p2;
    v.last_trace = p;
    // A lit pixel sends the point to the other root; if that is lit too, about half the draws send
    // it back.
    if (Lit(run, k.picture, p)) p = Negated(p);
    if (Lit(run, k.picture, p) && run.random.Random() < 0.5) p = Negated(p);
  } else if (run.random.Random() < k.d) {
    // A root whose pixel is still dark, where there is one.
    bool first = run.random.Random() < 0.5;
    const WorldPoint& candidate = first ? p1 : p2;
    Pixel pixel = WorldToPixel(v, candidate.x, candidate.y);
    bool dark = pixel.column != -1 && k.picture.GetPixel(pixel.column, pixel.row) == 0;
    p = dark ? candidate : (first ? p2 : p1);
  } else {
    // A draw of 0 gives the factor -1 and 1 gives 1: either root, whatever the picture shows.
    s = s * (2 * run.random.RandomInt(2) - 1);
    p = {std::cos(theta) * s, std::sin(theta) * s};
  }
}

}  // namespace maps

namespace {

constexpr char kArrow = '\x1A';

// The user function's title is cut to 100 characters; for the others, a listed text replaces the
// first one only where the row has it.
std::string Described(const RunState& run, int16_t function_id, bool listed) {
  if (function_id == kUserFunction) return run.user_function.title.substr(0, 100);
  const MapRow* row = MapRowOf(function_id);
  if (row == nullptr) return "Function number " + std::to_string(function_id) + " is not known";
  const MapDescription& d = row->description;
  std::string text = std::string(d.start) + kArrow + (listed && d.listed != nullptr ? d.listed : d.first);
  if (d.second != nullptr) text += std::string(1, kArrow) + d.second;
  return text;
}

}  // namespace

std::string DescribeFunction(const RunState& run, int16_t function_id) { return Described(run, function_id, false); }

std::string ListedDescription(const RunState& run, int16_t function_id) { return Described(run, function_id, true); }

}  // namespace core
