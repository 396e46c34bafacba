#pragma once
// The formulas of the maps, each a step that moves the current point in place,
// and the escape guard they share. Which map has which id, letter, text and
// defaults is the catalogue's (core/maps.h).
#include <cmath>
#include <type_traits>

#include "core/run_state.h"

namespace core::maps {

// Escape limits: a coordinate whose magnitude reaches the limit has escaped.
constexpr double kLimit = kOverflowValue;     // the user function's guard values too
constexpr double kSmallLimit = kEscapeValue;  // Functions E, F and J

// The parameters a map reads, copied out of the run state for a loop (see
// InsideMapping for why), and Function U's as its evaluation reads them,
// with its machine code where it has one.
struct MapParams {
  explicit MapParams(const RunState& run)
      : a(run.vital.a), b(run.vital.b), c(run.vital.c), d(run.vital.d), mu(run.vital.mu), cos_mu(run.vital.cos_mu),
        sin_mu(run.vital.sin_mu), user{run.vital.a, run.vital.b, run.vital.c, run.vital.d, run.vital.mu},
        user_entry(run.user_function.machine_code.entry) {}
  double a, b, c, d, mu, cos_mu, sin_mu;
  UserParameters user;
  UserMachineEntry user_entry;
};

// The escape guard: a point has escaped when a coordinate's magnitude reaches
// the limit, and what a map computes from an escaped point is the limit, in
// each coordinate the guard stands before. The formula gives a coordinate (a
// double) or the point (a WorldPoint), and is evaluated only when the
// coordinates it is guarded by have not escaped.
inline bool Escaped(double v, double limit) { return std::fabs(v) >= limit; }
inline bool Escaped(double x, double y, double limit) { return Escaped(x, limit) || Escaped(y, limit); }

template <class Formula>
auto GuardedBy(bool escaped, double limit, const Formula& formula) -> decltype(formula()) {
  if (!escaped) return formula();
  if constexpr (std::is_same_v<decltype(formula()), WorldPoint>) return WorldPoint{limit, limit};
  else return limit;
}
// The formula of a point, guarded by both its coordinates.
template <class Formula>
auto Guarded(double x, double y, double limit, const Formula& formula) {
  return GuardedBy(Escaped(x, y, limit), limit, formula);
}
// The formula guarded by one coordinate alone.
template <class Formula>
auto Guarded(double v, double limit, const Formula& formula) {
  return GuardedBy(Escaped(v, limit), limit, formula);
}

// Each step reads the point and the parameters and writes the point back;
// `limit` is its row's escape limit (a constant where the batch inlines it).
inline void A(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p = Guarded(x, y, limit, [&] {
    const Real48 new_x = (v.c * x) + (std::cos(y) * v.a);
    return WorldPoint{new_x, (v.d * y) + (std::sin(new_x) * v.b)};  // the new x as held
  });
}

inline void B(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p = Guarded(x, y, limit, [&] { return WorldPoint{(v.c * x) + (std::cos(y) * v.a), (v.d * y) + (std::sin(x) * v.b)}; });
}

inline void C(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p = Guarded(x, y, limit, [&] {
    double t = y - x * x;
    return WorldPoint{(v.cos_mu * x) - (t * v.sin_mu), (x * v.sin_mu) + (t * v.cos_mu)};
  });
}

inline void D(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  const Real48 held_x = p.x;  // copied as held: nothing to round
  p.x = Guarded(x, y, limit, [&] { return (v.a - (v.b * y)) - x * x; });
  p.y = held_x;
}

inline void E(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p = Guarded(x, y, limit, [&] { return WorldPoint{(x * x - y * y) + v.a, ((2 * x) * y) + v.b}; });
}

// The inverse of E: one of the two square roots of z - c, chosen at random
// and guided by what the screen already shows.
void F(RunState& run, const MapParams& k, WorldPoint& p, double limit);

inline void G(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p.x = p.y;
  p.y = Guarded(x, y, limit, [&] { return (v.a * y) * ((1 - (v.b * x)) - ((1 - v.b) * y)); });
}

inline void H(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p.x = p.y;
  p.y = Guarded(x, y, limit, [&] { return ((((v.a * x) + (v.b * y)) + (x * x * v.c)) + ((v.d * x) * y)) + (y * y * v.mu); });
}

inline void I(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p = Guarded(x, y, limit, [&] { return WorldPoint{(v.a * x) * ((1 - x) - y), (v.b * x) * y}; });
}

inline void J(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  if (y < -1) y = -1;
  double new_x = Guarded(x, y, limit, [&] {
    return std::fabs(v.b) <= R48(1e-8) ? limit : (v.a * x) * std::exp((1 - std::sqrt(1 + y)) / v.b);
  });
  p.x = new_x;
  p.y = (v.a * x) - p.x;
}

inline void K(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p.x = p.y;
  p.y = Guarded(x, y, limit, [&] { return (((2 * v.a) * y) - x) + ((((1 - v.a) * 4) * (y * y)) / (y * y + 1)); });
}

inline void L(RunState&, const MapParams& v, WorldPoint& p, double limit) {
  double x = p.x, y = p.y;
  p = {Guarded(x, y, limit, [&] { return ((v.a * x) * (1 - (2 * y))) + y; }),
       Guarded(y, limit, [&] { return (v.b * y) * (1 - y); })};
}

// No guard at all.
inline void M(RunState&, const MapParams&, WorldPoint& p, double) {
  double x = p.x, y = p.y;
  const Real48 held_x = p.x;
  p.x = (1 - y) + std::fabs(x);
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

}  // namespace core::maps
