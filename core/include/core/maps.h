#pragma once
// The thirteen built-in maps, applied to the current point of the run state
// in place (the batch's loop over them is in core/orbit.h).
#include <cmath>
#include <numbers>
#include <string>

#include "core/run_state.h"
#include "core/window.h"

namespace core {

// Applies the map with this id to the current point: 1 to 13 the built-in
// maps, 14 the user function; any other id leaves the point unchanged.
void ApplyMap(RunState& run, int16_t function_id);

// The description line of a function, in code page 437, at most 100 characters.
std::string DescribeFunction(const RunState& run, int16_t function_id);

namespace maps {

// Escape limits: a coordinate whose magnitude reaches the limit has escaped.
constexpr double kLimit = R48(1e16);
constexpr double kSmallLimit = R48(1e8);  // Functions E, F and J

// The parameters a map reads, copied out of the run state for a loop (see
// InsideMapping for why).
struct MapParams {
  explicit MapParams(const VitalInfo& v)
      : a(v.a), b(v.b), c(v.c), d(v.d), mu(v.mu), cos_mu(v.cos_mu), sin_mu(v.sin_mu) {}
  double a, b, c, d, mu, cos_mu, sin_mu;
};

inline bool Escaped(double x, double y, double limit) { return std::fabs(x) >= limit || std::fabs(y) >= limit; }

inline void A(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  if (Escaped(x, y, kLimit)) {
    p = {kLimit, kLimit};
    return;
  }
  p.x = (v.c * x) + (std::cos(y) * v.a);
  p.y = (v.d * y) + (std::sin(p.x) * v.b);  // the new x
}

inline void B(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  if (Escaped(x, y, kLimit)) {
    p = {kLimit, kLimit};
    return;
  }
  p = {(v.c * x) + (std::cos(y) * v.a), (v.d * y) + (std::sin(x) * v.b)};
}

inline void C(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  if (Escaped(x, y, kLimit)) {
    p = {kLimit, kLimit};
    return;
  }
  double t = y - x * x;
  p = {(v.cos_mu * x) - (t * v.sin_mu), (x * v.sin_mu) + (t * v.cos_mu)};
}

inline void D(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  const Real48 held_x = p.x;  // copied as held: nothing to round
  p.x = Escaped(x, y, kLimit) ? kLimit : (v.a - (v.b * y)) - x * x;
  p.y = held_x;
}

inline void E(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  if (Escaped(x, y, kSmallLimit)) {
    p = {kSmallLimit, kSmallLimit};
    return;
  }
  p = {(x * x - y * y) + v.a, ((2 * x) * y) + v.b};
}

// The inverse of E: one of the two square roots of z - c, chosen at random
// and guided by what the screen already shows.
void F(RunState& run, const MapParams& k, WorldPoint& p);

inline void G(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  p.x = p.y;
  p.y = Escaped(x, y, kLimit) ? kLimit : (v.a * y) * ((1 - (v.b * x)) - ((1 - v.b) * y));
}

inline void H(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  p.x = p.y;
  p.y = Escaped(x, y, kLimit) ? kLimit
                              : ((((v.a * x) + (v.b * y)) + (x * x * v.c)) + ((v.d * x) * y)) + (y * y * v.mu);
}

inline void I(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  if (Escaped(x, y, kLimit)) {
    p = {kLimit, kLimit};
    return;
  }
  p = {(v.a * x) * ((1 - x) - y), (v.b * x) * y};
}

inline void J(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  if (y < -1) y = -1;
  double new_x = Escaped(x, y, kSmallLimit) || std::fabs(v.b) <= R48(1e-8)
                     ? kSmallLimit
                     : (v.a * x) * std::exp((1 - std::sqrt(1 + y)) / v.b);
  p.x = new_x;
  p.y = (v.a * x) - p.x;
}

inline void K(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  p.x = p.y;
  p.y = Escaped(x, y, kLimit) ? kLimit : (((2 * v.a) * y) - x) + ((((1 - v.a) * 4) * (y * y)) / (y * y + 1));
}

inline void L(RunState&, const MapParams& v, WorldPoint& p) {
  double x = p.x, y = p.y;
  p = {Escaped(x, y, kLimit) ? kLimit : ((v.a * x) * (1 - (2 * y))) + y,
               std::fabs(y) >= kLimit ? kLimit : (v.b * y) * (1 - y)};
}

inline void M(RunState&, const MapParams&, WorldPoint& p) {
  double x = p.x, y = p.y;
  const Real48 held_x = p.x;
  p.x = (1 - y) + std::fabs(x);
  p.y = held_x;
}

// The user function works on the current point of the run state.
inline void User(RunState& run, const MapParams&, WorldPoint& p) {
  if (!run.user_map) return;
  run.vital.current = p;
  run.user_map(run);
  p = run.vital.current;
}

inline void None(RunState&, const MapParams&, WorldPoint&) {}

}  // namespace maps

// One map as a type of its own, so that a loop over it is compiled with the
// map inlined.
template <void (*Map)(RunState&, const maps::MapParams&, WorldPoint&), bool Mirrored = false>
struct MapOf {
  void operator()(RunState& run, const maps::MapParams& k, WorldPoint& p) const { Map(run, k, p); }
  static constexpr bool kMirrored = Mirrored;  // F's batch also plots (-x, -y)
};

// Calls `f` with the map of an id (maps::None for an unknown id). A map
// takes the run state, its parameters and the point it moves.
template <class F>
decltype(auto) WithMap(int16_t function_id, F&& f) {
  switch (function_id) {
    case 1: return f(MapOf<maps::A>{});
    case 2: return f(MapOf<maps::B>{});
    case 3: return f(MapOf<maps::C>{});
    case 4: return f(MapOf<maps::D>{});
    case 5: return f(MapOf<maps::E>{});
    case 6: return f(MapOf<maps::F, true>{});
    case 7: return f(MapOf<maps::G>{});
    case 8: return f(MapOf<maps::H>{});
    case 9: return f(MapOf<maps::I>{});
    case 10: return f(MapOf<maps::J>{});
    case 11: return f(MapOf<maps::K>{});
    case 12: return f(MapOf<maps::L>{});
    case 13: return f(MapOf<maps::M>{});
    case kUserFunction: return f(MapOf<maps::User>{});
    default: return f(MapOf<maps::None>{});
  }
}

}  // namespace core
