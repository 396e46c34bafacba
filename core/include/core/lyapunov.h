#pragma once
// Lyapunov exponents of an orbit: the map's tangent steps carried along it,
// the two tangent vectors made orthonormal again (Gram-Schmidt) at every
// iterate, the logarithms of their stretches averaged.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/maps.h"

namespace core {

struct LyapunovExponents {
  double largest = 0, smallest = 0;  // natural logarithm per iterate
};

// Two orthonormal tangent vectors and the logarithms of their stretches so far.
class TangentFrame {
 public:
  // Both vectors through the Jacobian, then Gram-Schmidt: the first keeps its
  // direction, the second is made orthogonal to it.
  // A singular Jacobian (a superattracting point, a step of Function U,
  // Henon's map with b = 0) crushes a direction: its stretch is 0, its
  // exponent -inf. The frame stays orthonormal: a crushed first vector gives
  // its place to the second, and a crushed second is the first's normal.
  void Apply(const Jacobian& j) {
    double ux = j.xx * ux_ + j.xy * uy_, uy = j.yx * ux_ + j.yy * uy_;
    double wx = j.xx * wx_ + j.xy * wy_, wy = j.yx * wx_ + j.yy * wy_;
    if (ux == 0 && uy == 0) std::swap(ux, wx), std::swap(uy, wy);
    const double r11 = std::hypot(ux, uy);
    if (r11 > 0) ux /= r11, uy /= r11;
    else ux = ux_, uy = uy_;
    const double r12 = ux * wx + uy * wy;
    wx -= r12 * ux, wy -= r12 * uy;
    const double r22 = std::hypot(wx, wy);
    if (r22 > 0) wx /= r22, wy /= r22;
    else wx = -uy, wy = ux;
    ux_ = ux, uy_ = uy, wx_ = wx, wy_ = wy;
    log_first_ += std::log(r11);
    log_second_ += std::log(r22);
    ++steps_;
  }
  LyapunovExponents Exponents() const {
    if (steps_ == 0) return {};
    return {log_first_ / double(steps_), log_second_ / double(steps_)};
  }

 private:
  double ux_ = 1, uy_ = 0, wx_ = 0, wy_ = 1;
  double log_first_ = 0, log_second_ = 0;
  int64_t steps_ = 0;
};

// Whether a point has reached the map's escape limits.
template <class Map>
bool HasEscaped(const WorldPoint& p) {
  return std::fabs(double(p.x)) >= Map::kLimit || std::fabs(double(p.y)) >= Map::kLimit;
}

// What became of an orbit's measure: stopped before its end, or ended with
// its exponents, or with none because it escaped; and the steps it took.
struct OrbitMeasure {
  bool stopped = false;
  std::optional<LyapunovExponents> exponents;
  int64_t steps = 0;
};

// The exponents of the orbit of the run's current point under the map with
// this id, with the run's parameters: `transient` steps first, not counted,
// then `iterations` steps measured; none when the orbit reaches the escape
// limits at any step, the transient's included. It adds the steps it takes
// to `iterates_done` a few thousand at a time (the last few at its end), and
// looks at `stop` at each of those adds.
OrbitMeasure OrbitExponents(RunState& run, int16_t function_id, int32_t transient, int32_t iterations,
                            const std::atomic<bool>& stop, std::atomic<uint64_t>& iterates_done);

}  // namespace core
