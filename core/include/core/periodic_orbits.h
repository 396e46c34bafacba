#pragma once
// Periodic orbits of a map: Newton's method on f^n(x) - x from a grid of
// seeds, each seed also run through the stabilising transformations (the
// eight signed permutation matrices C, which turn the flow dx/ds = C g(x)
// towards an unstable orbit too), carried out in plain doubles with the
// map's own step and Jacobian. Numbers only: which thread runs which seed is
// the caller's, and what it finds does not depend on that.
#include <complex>
#include <cstdint>
#include <vector>

#include "core/maps.h"

namespace core {

// A map's step in plain doubles with its Jacobian, its inverse where it has
// one, with the run's parameters; Function U (and F) in its 6-byte reals.
class PlainMap {
 public:
  PlainMap(RunState& run, int16_t function_id);
  // Moves the point one step; false when it escaped (or is no number).
  bool Step(PlainPoint& p, Jacobian& j);
  bool Step(PlainPoint& p);
  bool InPlainDoubles() const { return row_ != nullptr && row_->plain_tangent != nullptr; }
  bool HasInverse() const { return row_ != nullptr && row_->inverse != nullptr; }
  // The point one step back; false where there is none.
  bool Inverse(PlainPoint& p) const;
  uint64_t StepsTaken() const { return steps_; }

 private:
  RunState& run_;
  const MapRow* row_;
  maps::MapParams params_;
  uint64_t steps_ = 0;
};

enum class OrbitKind { kSink, kSaddle, kSource, kNeutral };
// "sink", "saddle", "source", "neutral" (a multiplier on the unit circle).
const char* OrbitKindName(OrbitKind kind);

struct PeriodicOrbit {
  int period = 0;
  // In the map's order, from the least point (by x, then y).
  std::vector<PlainPoint> points;
  // Of the cycle's Jacobian (the product of the steps' around it), the
  // larger modulus first; a complex pair with its positive imaginary part first.
  std::complex<double> eigenvalues[2];
  OrbitKind kind = OrbitKind::kSaddle;
};

struct OrbitSearch {
  int16_t function_id = 1;
  int max_period = 1;  // prime periods 1 .. max_period
  // The seeds: the centres of a grid of seeds_per_side^2 cells over the
  // window; an orbit is kept when every point of it is inside the window.
  int seeds_per_side = 48;
  double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
  int SeedCount() const { return seeds_per_side * seeds_per_side; }
};

// The orbits that the seed with this index (row by row from the bottom
// left) converges to, each of its prime period, for every period and every
// C; the map's steps it took are added to `steps` where it is given.
std::vector<PeriodicOrbit> OrbitsFromSeed(RunState& run, const OrbitSearch& search, int seed_index,
                                          uint64_t* steps = nullptr);
// The most steps a seed takes.
uint64_t SeedStepBudget(const OrbitSearch& search);

// The seeds' orbits, in seed order, without those found before (a cyclic
// shift of one is the same orbit), sorted by period and then by first point.
std::vector<PeriodicOrbit> DistinctOrbits(const std::vector<std::vector<PeriodicOrbit>>& by_seed,
                                          const OrbitSearch& search);

// The orbit through a point found with period n: its points, the cycle's
// Jacobian at its first, its eigenvalues and kind; false when it escapes.
bool DescribeCycle(PlainMap& map, PlainPoint start, int period, PeriodicOrbit& orbit, Jacobian& cycle);

// A unit eigenvector of a 2x2 matrix for a real eigenvalue of it.
PlainPoint Eigenvector(const Jacobian& m, double eigenvalue);

}  // namespace core
