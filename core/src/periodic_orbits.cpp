// Newton's method on f^n(x) - x with the stabilising transformations: from
// each seed, for each C, the semi-implicit step of the flow dx/ds = C g(x),
//   (beta |g| I - C G) dx = C g,   G = Df^n - I,
// which is Newton's step as |g| goes to 0 and follows the flow far from the
// orbit, so an orbit that C makes attracting for the flow is reached however
// unstable it is under the map.
#include "core/periodic_orbits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace core {
namespace {

// Both coordinates finite (PlainValue converts to double; the C library's
// isfinite of some platforms is a template that takes arithmetic types only).
bool Finite(PlainPoint p) { return std::isfinite(p.x.value()) && std::isfinite(p.y.value()); }

Jacobian Times(const Jacobian& a, const Jacobian& b) {
  return {a.xx * b.xx + a.xy * b.yx, a.xx * b.xy + a.xy * b.yy, a.yx * b.xx + a.yy * b.yx,
          a.yx * b.xy + a.yy * b.yy};
}

// The eight signed permutation matrices of the plane.
constexpr std::array<Jacobian, 8> kStabilisers = {{
    {1, 0, 0, 1}, {-1, 0, 0, 1}, {1, 0, 0, -1}, {-1, 0, 0, -1},
    {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, -1, 0}, {0, -1, -1, 0},
}};

constexpr int kFlowSteps = 80;
constexpr int kNewtonSteps = 16;
// Residuals and distances as parts of the window's larger side (at least 1).
constexpr double kConverged = 1e-13, kAccepted = 1e-10, kAcceptedInReal48 = 1e-7, kSamePoint = 1e-6;
// A step's flow length over |g|: small enough to follow the flow, large
// enough to cross the window in a few dozen steps.
constexpr double kBeta = 4;

double Scale(const OrbitSearch& s) { return std::max({1.0, s.xmax - s.xmin, s.ymax - s.ymin}); }

double Distance(PlainPoint a, PlainPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// f^n of p with the product of the steps' Jacobians; false when it escapes.
bool Iterate(PlainMap& map, PlainPoint& p, int n, Jacobian& product) {
  product = {1, 0, 0, 1};
  for (int k = 0; k < n; ++k) {
    Jacobian j;
    if (!map.Step(p, j)) return false;
    product = Times(j, product);
  }
  return true;
}

// The step (beta |g| I - C G)^-1 C g at p, its residual |g|; false where
// the point escapes or the system is singular.
bool FlowStep(PlainMap& map, PlainPoint& p, int n, const Jacobian& c, double beta, double& residual) {
  PlainPoint image = p;
  Jacobian m;
  if (!Iterate(map, image, n, m)) return false;
  const double gx = image.x - p.x, gy = image.y - p.y;
  residual = std::hypot(gx, gy);
  const Jacobian g{m.xx - 1, m.xy, m.yx, m.yy - 1};
  const Jacobian cg = Times(c, g);
  const double s = beta * residual;
  const double a = s - cg.xx, b = -cg.xy, d = -cg.yx, e = s - cg.yy;
  const double rx = c.xx * gx + c.xy * gy, ry = c.yx * gx + c.yy * gy;
  const double det = a * e - b * d;
  if (det == 0 || !std::isfinite(det)) return false;
  const double dx = (rx * e - b * ry) / det, dy = (a * ry - d * rx) / det;
  p = {p.x + dx, p.y + dy};
  return Finite(p);
}

bool Inside(PlainPoint p, const OrbitSearch& s) {
  return p.x >= s.xmin && p.x <= s.xmax && p.y >= s.ymin && p.y <= s.ymax;
}

// The point of the orbit p converges to from this seed, or false.
bool Converge(PlainMap& map, PlainPoint& p, int n, const Jacobian& c, const OrbitSearch& search) {
  const double scale = Scale(search);
  const double far = 4 * scale + std::max({std::fabs(search.xmin), std::fabs(search.xmax), std::fabs(search.ymin),
                                           std::fabs(search.ymax)});
  double residual = 0;
  for (int k = 0; k < kFlowSteps; ++k) {
    if (!FlowStep(map, p, n, c, kBeta, residual)) return false;
    if (std::fabs(p.x) > far || std::fabs(p.y) > far) return false;
    if (residual < kConverged * scale) break;
  }
  // Newton's steps to the end: the flow may have stopped short of it.
  const Jacobian identity{1, 0, 0, 1};
  for (int k = 0; k < kNewtonSteps; ++k) {
    if (!FlowStep(map, p, n, identity, 0, residual)) return false;
    if (residual < kConverged * scale) break;
  }
  PlainPoint image = p;
  Jacobian m;
  // The 6-byte reals of a map not written over the point type hold fewer digits.
  const double accepted = map.InPlainDoubles() ? kAccepted : kAcceptedInReal48;
  return Iterate(map, image, n, m) && Distance(image, p) <= accepted * scale;
}

void Eigenvalues(const Jacobian& m, PeriodicOrbit& orbit) {
  const double trace = m.xx + m.yy, det = m.xx * m.yy - m.xy * m.yx;
  const double half = trace / 2, disc = half * half - det;
  if (disc >= 0) {
    // The larger root without cancellation, the smaller from the product.
    const double larger = half + std::copysign(std::sqrt(disc), half);
    orbit.eigenvalues[0] = larger;
    orbit.eigenvalues[1] = larger != 0 ? det / larger : 0.0;
  } else {
    orbit.eigenvalues[0] = {half, std::sqrt(-disc)};
    orbit.eigenvalues[1] = {half, -std::sqrt(-disc)};
  }
  constexpr double kUnit = 1e-8;
  const double big = std::abs(orbit.eigenvalues[0]), small = std::abs(orbit.eigenvalues[1]);
  if (std::fabs(big - 1) <= kUnit || std::fabs(small - 1) <= kUnit) orbit.kind = OrbitKind::kNeutral;
  else if (big < 1) orbit.kind = OrbitKind::kSink;
  else if (small > 1) orbit.kind = OrbitKind::kSource;
  else orbit.kind = OrbitKind::kSaddle;
}

bool Before(PlainPoint a, PlainPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

}  // namespace

PlainMap::PlainMap(RunState& run, int16_t function_id) : run_(run), row_(MapRowOf(function_id)), params_(run) {}

bool PlainMap::Step(PlainPoint& p, Jacobian& j) {
  if (row_ == nullptr) return false;
  ++steps_;
  if (row_->plain_tangent != nullptr) {
    j = row_->plain_tangent(run_, params_, p, row_->limit);
  } else {
    WorldPoint q{p.x.value(), p.y.value()};
    j = row_->tangent(run_, params_, q, row_->limit);
    p = {q.x.value(), q.y.value()};
  }
  return Finite(p) && !maps::Escaped(p.x, p.y, row_->limit);
}

bool PlainMap::Step(PlainPoint& p) {
  Jacobian unused;
  return Step(p, unused);
}

bool PlainMap::Inverse(PlainPoint& p) const {
  if (!HasInverse() || !row_->inverse(params_, p)) return false;
  return Finite(p);
}

const char* OrbitKindName(OrbitKind kind) {
  switch (kind) {
    case OrbitKind::kSink: return "sink";
    case OrbitKind::kSaddle: return "saddle";
    case OrbitKind::kSource: return "source";
    case OrbitKind::kNeutral: return "neutral";
  }
  return "";
}

bool DescribeCycle(PlainMap& map, PlainPoint start, int period, PeriodicOrbit& orbit, Jacobian& cycle) {
  orbit.period = period;
  orbit.points.assign(1, start);
  cycle = {1, 0, 0, 1};
  PlainPoint p = start;
  for (int k = 0; k < period; ++k) {
    Jacobian j;
    if (!map.Step(p, j)) return false;
    cycle = Times(j, cycle);
    if (k + 1 < period) orbit.points.push_back(p);
  }
  Eigenvalues(cycle, orbit);
  return true;
}

PlainPoint Eigenvector(const Jacobian& m, double eigenvalue) {
  // Either row of M - lambda I is orthogonal to the eigenvector: the larger one is used.
  const double ax = m.xy, ay = eigenvalue - m.xx, bx = eigenvalue - m.yy, by = m.yx;
  const double a = std::hypot(ax, ay), b = std::hypot(bx, by);
  if (a == 0 && b == 0) return {1, 0};
  return a >= b ? PlainPoint{ax / a, ay / a} : PlainPoint{bx / b, by / b};
}

uint64_t SeedStepBudget(const OrbitSearch& search) {
  // Each search's flow and Newton steps and its check, then the cycle described.
  const uint64_t per_step = kFlowSteps + kNewtonSteps + 2;
  const uint64_t n = uint64_t(std::max(search.max_period, 0));
  return kStabilisers.size() * per_step * n * (n + 1) / 2;
}

std::vector<PeriodicOrbit> OrbitsFromSeed(RunState& run, const OrbitSearch& search, int seed_index,
                                          uint64_t* steps) {
  PlainMap map(run, search.function_id);
  const int side = std::max(search.seeds_per_side, 1);
  const PlainPoint seed{search.xmin + (seed_index % side + 0.5) * (search.xmax - search.xmin) / side,
                        search.ymin + (seed_index / side + 0.5) * (search.ymax - search.ymin) / side};
  const double scale = Scale(search);
  std::vector<PeriodicOrbit> found;
  for (int n = 1; n <= search.max_period; ++n) {
    for (const Jacobian& c : kStabilisers) {
      PlainPoint p = seed;
      if (!Converge(map, p, n, c, search)) continue;
      PeriodicOrbit orbit;
      Jacobian cycle;
      if (!DescribeCycle(map, p, n, orbit, cycle)) continue;
      // Of prime period n: no earlier point is the first again.
      bool prime = true, inside = true;
      for (int k = 0; k < n; ++k) {
        inside = inside && Inside(orbit.points[size_t(k)], search);
        if (k > 0 && Distance(orbit.points[size_t(k)], p) <= kSamePoint * scale) prime = false;
      }
      if (!prime || !inside) continue;
      std::rotate(orbit.points.begin(),
                  std::min_element(orbit.points.begin(), orbit.points.end(), Before), orbit.points.end());
      found.push_back(std::move(orbit));
    }
  }
  if (steps != nullptr) *steps += map.StepsTaken();
  return found;
}

std::vector<PeriodicOrbit> DistinctOrbits(const std::vector<std::vector<PeriodicOrbit>>& by_seed,
                                          const OrbitSearch& search) {
  // The kept orbits' points by period and by cell of the plane, a cell as
  // wide as two points may be apart and be the same: a point's match lies in
  // its own cell or a neighbour, so each candidate is held against a few.
  const double same = kSamePoint * Scale(search);
  using Cell = std::tuple<int, int64_t, int64_t>;
  auto cell_of = [&](int period, PlainPoint p) {
    return Cell{period, int64_t(std::floor(p.x / same)), int64_t(std::floor(p.y / same))};
  };
  std::map<Cell, std::vector<size_t>> cells;
  std::vector<PeriodicOrbit> kept;
  for (const std::vector<PeriodicOrbit>& seed : by_seed) {
    for (const PeriodicOrbit& orbit : seed) {
      const auto [period, cx, cy] = cell_of(orbit.period, orbit.points[0]);
      bool known = false;
      for (int64_t dx = -1; dx <= 1 && !known; ++dx)
        for (int64_t dy = -1; dy <= 1 && !known; ++dy) {
          const auto near = cells.find(Cell{period, cx + dx, cy + dy});
          if (near == cells.end()) continue;
          for (const size_t k : near->second)
            for (const PlainPoint q : kept[k].points) known = known || Distance(q, orbit.points[0]) <= same;
        }
      if (known) continue;
      for (const PlainPoint q : orbit.points) cells[cell_of(orbit.period, q)].push_back(kept.size());
      kept.push_back(orbit);
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [](const PeriodicOrbit& a, const PeriodicOrbit& b) {
    if (a.period != b.period) return a.period < b.period;
    return Before(a.points[0], b.points[0]);
  });
  return kept;
}

}  // namespace core
