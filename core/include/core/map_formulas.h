#pragma once
// The formulas of the maps, each a step that moves the current point in place,
// and the escape guard they share. Which map has which id, letter, text and
// defaults is the catalogue's (core/maps.h).
#include <cmath>
#include <type_traits>

#include "core/canvas.h"
#include "core/lanes.h"
#include "core/run_state.h"

namespace core {

// A coordinate in plain doubles, unrounded, and a point of two: what the
// maps' steps written over the point type compute on for a search that needs
// more digits than the 6-byte real has (the periodic orbits, the manifolds).
class PlainValue {
 public:
  constexpr PlainValue(double v = 0) : value_(v) {}  // NOLINT: a double is one
  constexpr double value() const { return value_; }
  constexpr operator double() const { return value_; }  // NOLINT: as Real48's

 private:
  double value_;
};
struct PlainPoint {
  PlainValue x, y;
};

}  // namespace core

namespace core::maps {

// Escape limits: a coordinate whose magnitude reaches the limit has escaped.
constexpr double kLimit = kOverflowValue;     // the user function's guard values too
constexpr double kSmallLimit = kEscapeValue;  // Functions E, F and J

// The parameters a map reads, copied out of the run state for a loop (see
// InsideMapping for why), and Function U's as its evaluation reads them,
// with its machine code where it has one; and the picture the orbit is
// drawn into, which Function F looks at (without one, a blank picture).
struct MapParams {
  explicit MapParams(const RunState& run, const Canvas& drawn_into = {})
      : a(run.vital.a), b(run.vital.b), c(run.vital.c), d(run.vital.d), mu(run.vital.mu), cos_mu(run.vital.cos_mu),
        sin_mu(run.vital.sin_mu), user{run.vital.a, run.vital.b, run.vital.c, run.vital.d, run.vital.mu},
        user_entry(run.user_function.machine_code.entry), picture(drawn_into) {}
  double a, b, c, d, mu, cos_mu, sin_mu;
  UserParameters user;
  UserMachineEntry user_entry;
  Canvas picture;
};

// The escape guard: a point has escaped when a coordinate's magnitude reaches
// the limit, and what a map computes from an escaped point is the limit, in
// each coordinate the guard stands before. The formula gives a coordinate (a
// double) or the point (a WorldPoint), and is evaluated only when the
// coordinates it is guarded by have not escaped.
inline bool Escaped(double v, double limit) { return std::fabs(v) >= limit; }
inline bool Escaped(double x, double y, double limit) { return Escaped(x, limit) || Escaped(y, limit); }
// The same, lane by lane.
inline LaneMask Escaped(Lanes v, double limit) { return LanesAtLeast(AbsLanes(v), BothLanes(limit)); }
inline LaneMask Escaped(Lanes x, Lanes y, double limit) {
  return LanesAtLeast(LanesMax(AbsLanes(x), AbsLanes(y)), BothLanes(limit));
}

template <class Formula>
auto GuardedBy(bool escaped, double limit, const Formula& formula) -> decltype(formula()) {
  if (!escaped) return formula();
  using Image = decltype(formula());
  if constexpr (std::is_same_v<Image, WorldPoint> || std::is_same_v<Image, PlainPoint>) return Image{limit, limit};
  else return limit;
}
// Lanes of orbits: the formula of every lane (the formulas given lanes have
// no side effects), the limit in those that escaped.
template <class Formula>
auto GuardedBy(LaneMask escaped, double limit, const Formula& formula) -> decltype(formula()) {
  const auto image = formula();
  if (LaneBits(escaped) == 0) [[likely]]
    return image;
  const Lanes at_limit = BothLanes(RoundToReal48(limit));
  if constexpr (std::is_same_v<decltype(formula()), LanesPoint>) {
    return {HeldLanes::Held(SelectLanes(escaped, at_limit, image.x.value())),
            HeldLanes::Held(SelectLanes(escaped, at_limit, image.y.value()))};
  } else {
    return SelectLanes(escaped, at_limit, image);
  }
}
// The formula of a point, guarded by both its coordinates.
template <class V, class Formula>
auto Guarded(V x, V y, double limit, const Formula& formula) {
  return GuardedBy(Escaped(x, y, limit), limit, formula);
}
// The formula guarded by one coordinate alone.
template <class V, class Formula>
auto Guarded(V v, double limit, const Formula& formula) {
  return GuardedBy(Escaped(v, limit), limit, formula);
}

inline double Abs(double v) { return std::fabs(v); }
inline Lanes Abs(Lanes v) { return AbsLanes(v); }

// Each step reads the point and the parameters and writes the point back;
// `limit` is its row's escape limit (a constant where the batch inlines it).
// A step made of arithmetic alone is written once for a WorldPoint and for
// LanesPoint, the points of orbits side by side (the same operations in the
// same order, so the same bits in each lane), and over its parameters: a
// render's parameter plane hands each lane parameters of its own.
template <class Point>
inline void A(RunState&, const MapParams& v, Point& p, double limit) {
  double x = p.x.value(), y = p.y.value();
  p = Guarded(x, y, limit, [&] {
    const decltype(p.x) new_x = (v.c * x) + (std::cos(y) * v.a);
    return Point{new_x, (v.d * y) + (std::sin(new_x.value()) * v.b)};  // the new x as held
  });
}

template <class Point>
inline void B(RunState&, const MapParams& v, Point& p, double limit) {
  double x = p.x.value(), y = p.y.value();
  p = Guarded(x, y, limit, [&] { return Point{(v.c * x) + (std::cos(y) * v.a), (v.d * y) + (std::sin(x) * v.b)}; });
}

template <class Point, class Params>
inline void C(RunState&, const Params& v, Point& p, double limit) {
  const auto x = p.x.value(), y = p.y.value();
  p = Guarded(x, y, limit, [&] {
    const auto t = y - x * x;
    return Point{(v.cos_mu * x) - (t * v.sin_mu), (x * v.sin_mu) + (t * v.cos_mu)};
  });
}

template <class Point, class Params>
inline void D(RunState&, const Params& v, Point& p, double limit) {
  const auto x = p.x.value(), y = p.y.value();
  const auto held_x = p.x;  // copied as held: nothing to round
  p.x = Guarded(x, y, limit, [&] { return (v.a - (v.b * y)) - x * x; });
  p.y = held_x;
}

template <class Point, class Params>
inline void E(RunState&, const Params& v, Point& p, double limit) {
  const auto x = p.x.value(), y = p.y.value();
  p = Guarded(x, y, limit, [&] { return Point{(x * x - y * y) + v.a, ((2 * x) * y) + v.b}; });
}

// The inverse of E: one of the two square roots of z - c, chosen at random
// and guided by what the screen already shows.
void F(RunState& run, const MapParams& k, WorldPoint& p, double limit);

template <class Point, class Params>
inline void G(RunState&, const Params& v, Point& p, double limit) {
  const auto x = p.x.value(), y = p.y.value();
  p.x = p.y;
  p.y = Guarded(x, y, limit, [&] { return (v.a * y) * ((1 - (v.b * x)) - ((1 - v.b) * y)); });
}

template <class Point, class Params>
inline void H(RunState&, const Params& v, Point& p, double limit) {
  const auto x = p.x.value(), y = p.y.value();
  p.x = p.y;
  p.y = Guarded(x, y, limit, [&] { return ((((v.a * x) + (v.b * y)) + (x * x * v.c)) + ((v.d * x) * y)) + (y * y * v.mu); });
}

template <class Point, class Params>
inline void I(RunState&, const Params& v, Point& p, double limit) {
  const auto x = p.x.value(), y = p.y.value();
  p = Guarded(x, y, limit, [&] { return Point{(v.a * x) * ((1 - x) - y), (v.b * x) * y}; });
}

template <class Point>
inline void J(RunState&, const MapParams& v, Point& p, double limit) {
  double x = p.x.value(), y = p.y.value();
  if (y < -1) y = -1;
  double new_x = Guarded(x, y, limit, [&] {
    return std::fabs(v.b) <= R48(1e-8) ? limit : (v.a * x) * std::exp((1 - std::sqrt(1 + y)) / v.b);
  });
  p.x = new_x;
  p.y = (v.a * x) - p.x.value();
}

template <class Point, class Params>
inline void K(RunState&, const Params& v, Point& p, double limit) {
  const auto x = p.x.value(), y = p.y.value();
  p.x = p.y;
  p.y = Guarded(x, y, limit, [&] { return (((2 * v.a) * y) - x) + ((((1 - v.a) * 4) * (y * y)) / (y * y + 1)); });
}

template <class Point, class Params>
inline void L(RunState&, const Params& v, Point& p, double limit) {
  const auto x = p.x.value(), y = p.y.value();
  p = Point{Guarded(x, y, limit, [&] { return ((v.a * x) * (1 - (2 * y))) + y; }),
       Guarded(y, limit, [&] { return (v.b * y) * (1 - y); })};
}

// No guard at all.
template <class Point, class Params>
inline void M(RunState&, const Params&, Point& p, double) {
  const auto x = p.x.value(), y = p.y.value();
  const auto held_x = p.x;
  p.x = (1 - y) + Abs(x);
  p.y = held_x;
}

// The evaluator guards the point itself, with the limit of U's row.
inline void User(RunState& run, const MapParams& v, WorldPoint& p, double) {
  if (v.user_entry != nullptr) {
    const UserPoint image = v.user_entry(p.x, p.y, &v.user, &run.random);
    p = {Real48::Held(image.x), Real48::Held(image.y)};
  } else {
    InterpretUserFunction(run.user_function, v.user, run.random, p);
  }
}


// The Jacobian of each map, the derivatives of the new point by the old one,
// at the point `from` that the step moved to `to`: zero in every coordinate
// that its guard held at the limit, and for a piecewise formula (J's clamp,
// M's |x|, F's choice of root) that of the branch taken.
template <class Point>
inline Jacobian JacobianA(const MapParams& v, const Point& from, const Point& to, double limit) {
  if (Escaped(from.x, from.y, limit)) return {};
  const double dx_dy = -v.a * std::sin(from.y), cos_new_x = v.b * std::cos(to.x);
  return {v.c, dx_dy, cos_new_x * v.c, v.d + cos_new_x * dx_dy};
}

template <class Point>
inline Jacobian JacobianB(const MapParams& v, const Point& from, const Point&, double limit) {
  if (Escaped(from.x, from.y, limit)) return {};
  return {v.c, -v.a * std::sin(from.y), v.b * std::cos(from.x), v.d};
}

template <class Point>
inline Jacobian JacobianC(const MapParams& v, const Point& from, const Point&, double limit) {
  if (Escaped(from.x, from.y, limit)) return {};
  const double x = from.x;
  return {v.cos_mu + 2 * x * v.sin_mu, -v.sin_mu, v.sin_mu - 2 * x * v.cos_mu, v.cos_mu};
}

template <class Point>
inline Jacobian JacobianD(const MapParams& v, const Point& from, const Point&, double limit) {
  if (Escaped(from.x, from.y, limit)) return {0, 0, 1, 0};
  return {-2 * from.x, -v.b, 1, 0};
}

template <class Point>
inline Jacobian JacobianE(const MapParams&, const Point& from, const Point&, double limit) {
  if (Escaped(from.x, from.y, limit)) return {};
  return {2 * from.x, -2 * from.y, 2 * from.y, 2 * from.x};
}

// Either root w of z - c has dw/dz = 1 / (2w), a complex number, whose
// matrix is that of a turn and a scale.
template <class Point>
inline Jacobian JacobianF(const MapParams&, const Point& from, const Point& to, double limit) {
  if (Escaped(from.x, from.y, limit)) return {1, 0, 0, 1};
  const double twice_norm = 2 * (to.x * to.x + to.y * to.y);
  const double re = to.x / twice_norm, im = -to.y / twice_norm;
  return {re, -im, im, re};
}

template <class Point>
inline Jacobian JacobianG(const MapParams& v, const Point& from, const Point&, double limit) {
  if (Escaped(from.x, from.y, limit)) return {0, 1, 0, 0};
  const double x = from.x, y = from.y;
  return {0, 1, -v.a * v.b * y, v.a * ((1 - v.b * x) - 2 * (1 - v.b) * y)};
}

template <class Point>
inline Jacobian JacobianH(const MapParams& v, const Point& from, const Point&, double limit) {
  if (Escaped(from.x, from.y, limit)) return {0, 1, 0, 0};
  const double x = from.x, y = from.y;
  return {0, 1, v.a + 2 * v.c * x + v.d * y, v.b + v.d * x + 2 * v.mu * y};
}

template <class Point>
inline Jacobian JacobianI(const MapParams& v, const Point& from, const Point&, double limit) {
  if (Escaped(from.x, from.y, limit)) return {};
  const double x = from.x, y = from.y;
  return {v.a * ((1 - 2 * x) - y), -v.a * x, v.b * y, v.b * x};
}

template <class Point>
inline Jacobian JacobianJ(const MapParams& v, const Point& from, const Point&, double limit) {
  const double x = from.x, y = from.y < -1 ? -1.0 : double(from.y);
  if (Escaped(x, y, limit) || std::fabs(v.b) <= R48(1e-8)) return {0, 0, v.a, 0};
  const double root = std::sqrt(1 + y);
  const double grows = v.a * std::exp((1 - root) / v.b);
  // Below y = -1 the clamp holds y still.
  const double dx_dy = from.y > -1 ? -(grows * x) / (2 * v.b * root) : 0.0;
  return {grows, dx_dy, v.a - grows, -dx_dy};
}

template <class Point>
inline Jacobian JacobianK(const MapParams& v, const Point& from, const Point&, double limit) {
  if (Escaped(from.x, from.y, limit)) return {0, 1, 0, 0};
  const double y = from.y, s = y * y + 1;
  return {0, 1, -1, 2 * v.a + (1 - v.a) * 8 * y / (s * s)};
}

template <class Point>
inline Jacobian JacobianL(const MapParams& v, const Point& from, const Point&, double limit) {
  const double x = from.x, y = from.y;
  Jacobian j;
  if (!Escaped(x, y, limit)) j.xx = v.a * (1 - 2 * y), j.xy = 1 - 2 * v.a * x;
  if (!Escaped(y, limit)) j.yy = v.b * (1 - 2 * y);
  return j;
}

template <class Point>
inline Jacobian JacobianM(const MapParams&, const Point& from, const Point&, double) {
  return {RealSign(from.x), -1, 1, 0};
}

// A step that also gives the Jacobian at the point it moved from: the step
// of a built-in map and its formula, or U's differentiation of its codes.
template <void (*Step)(RunState&, const MapParams&, WorldPoint&, double),
          Jacobian (*Formula)(const MapParams&, const WorldPoint&, const WorldPoint&, double)>
Jacobian WithJacobian(RunState& run, const MapParams& k, WorldPoint& p, double limit) {
  const WorldPoint from = p;
  Step(run, k, p, limit);
  return Formula(k, from, p, limit);
}
// The same in plain doubles.
template <void (*Step)(RunState&, const MapParams&, PlainPoint&, double),
          Jacobian (*Formula)(const MapParams&, const PlainPoint&, const PlainPoint&, double)>
Jacobian PlainWithJacobian(RunState& run, const MapParams& k, PlainPoint& p, double limit) {
  const PlainPoint from = p;
  Step(run, k, p, limit);
  return Formula(k, from, p, limit);
}
inline Jacobian UserTangent(RunState& run, const MapParams& v, WorldPoint& p, double) {
  return EvaluateUserFunctionTangent(run.user_function, UserParameters{v.a, v.b, v.c, v.d, v.mu}, run.random, p);
}

// The inverse steps of the maps that have one in closed form: the point the
// step moved here from, in plain doubles; false (the point unchanged) where
// the parameters make the map lose a coordinate and there is none.
inline bool InverseA(const MapParams& v, PlainPoint& p) {
  if (v.c == 0 || v.d == 0) return false;
  const double y = (p.y - std::sin(p.x) * v.b) / v.d;
  p = {(p.x - std::cos(y) * v.a) / v.c, y};
  return true;
}

// A turn of (x, y - x^2): turned back, then the square added again. The
// turn's cosine and sine are 6-byte reals, so its matrix is a turn and a
// scale by a hair: the inverse undoes both.
inline bool InverseC(const MapParams& v, PlainPoint& p) {
  const double norm = v.cos_mu * v.cos_mu + v.sin_mu * v.sin_mu;
  const double x = (v.cos_mu * p.x + v.sin_mu * p.y) / norm, t = (v.cos_mu * p.y - v.sin_mu * p.x) / norm;
  p = {x, t + x * x};
  return true;
}

inline bool InverseD(const MapParams& v, PlainPoint& p) {
  if (v.b == 0) return false;
  const double x = p.y;
  p = {x, ((v.a - p.x) - x * x) / v.b};
  return true;
}

inline bool InverseK(const MapParams& v, PlainPoint& p) {
  const double y = p.x;
  p = {((2 * v.a) * y - p.y) + (((1 - v.a) * 4) * (y * y)) / (y * y + 1), y};
  return true;
}

inline bool InverseM(const MapParams&, PlainPoint& p) {
  const double x = p.y;
  p = {x, (1 - p.x) + std::fabs(x)};
  return true;
}

}  // namespace core::maps
