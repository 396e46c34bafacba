// The attractor's points from the orbits on the threads, then its boxes
// counted from one sort of their finest boxes' keys, and its correlation sum
// from the neighbours on a grid.
#include "render/dimension.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "core/lyapunov.h"
#include "core/maps.h"
#include "render/share_items.h"

namespace render {
namespace {

constexpr int kFinestLevel = 20;          // boxes of side L / 2^20
constexpr int kRadiiPerOctave = 4;
constexpr int kRadii = 80 + 1;            // 20 octaves below L / 16
constexpr double kLargestRadiusOfL = 1.0 / 16;
constexpr int32_t kStepsBetweenLooks = 4096;

// Runs `work(item)` for items 0 .. count - 1 on up to `threads` threads.
template <class Work>
void OnThreads(int threads, int count, const std::atomic<bool>& stop, const Work& work) {
  ShareItems(count, threads, stop, [] { return 0; }, [&](int i, int) { work(i); });
}

struct Bounds {
  double xmin, ymin, side;
};
// Needs at least one point, as the iterators are dereferenced. The longer side serves both axes,
// so the boxes are square.
Bounds BoundsOf(const PlanePoints& p) {
  const auto [xlow, xhigh] = std::minmax_element(p.x.begin(), p.x.end());
  const auto [ylow, yhigh] = std::minmax_element(p.y.begin(), p.y.end());
  const double side = std::max(*xhigh - *xlow, *yhigh - *ylow);
  // A single point is a box of its own at every scale.
  return {*xlow, *ylow, side > 0 ? side : 1};
}

// The bits of v spread to the even places.
uint64_t Spread(uint64_t v) {
  v &= 0xFFFFFFFF;
  v = (v | v << 16) & 0x0000FFFF0000FFFF;
  v = (v | v << 8) & 0x00FF00FF00FF00FF;
  v = (v | v << 4) & 0x0F0F0F0F0F0F0F0F;
  v = (v | v << 2) & 0x3333333333333333;
  v = (v | v << 1) & 0x5555555555555555;
  return v;
}

// The smallest radius index m that a pair at distance d counts for, of t =
// (d / largest)^2 in (0, 1): radius m is largest * 2^(-m/4), so d < r_m
// while m < -2 log2 t. With t = f * 2^e (1 <= f < 2) that is -2e - 2 log2 f,
// whose ceiling less one is -2e - 1, or -2e - 2 from f = sqrt 2 on: the
// exponent and one comparison in place of a logarithm.
int RadiusBin(double t) {
  // t must be positive: the sign bit is then 0 and the top bits are the exponent alone. For t =
  // 0.25, e = -2 and f = 1 give 3; for t = 0.75, e = -1 and f = 1.5 give 0.
  const uint64_t bits = std::bit_cast<uint64_t>(t);
  const int e = int(bits >> 52) - 1023;
  constexpr uint64_t kMantissa = (uint64_t(1) << 52) - 1;
  const uint64_t root_two = std::bit_cast<uint64_t>(std::sqrt(2.0)) & kMantissa;
  return -2 * e - 1 - int((bits & kMantissa) >= root_two);
}

// Returns false only when stopped; an escape counts as finished. Map is a type, not a value, so
// the loop is compiled apart for each map.
template <class Map>
bool OrbitInto(core::RunState& run, core::WorldPoint p, int32_t transient, int32_t count, double* x, double* y,
               RenderProgress& progress) {
  const Map map;
  const core::maps::MapParams params(run);
  const int64_t total = int64_t(std::max(transient, 0)) + std::max(count, 0);
  for (int64_t n = 0; n < total; ++n) {
    if (n % kStepsBetweenLooks == 0) {
      if (n > 0) progress.iterates_done.fetch_add(kStepsBetweenLooks, std::memory_order_relaxed);
      if (progress.stop.load(std::memory_order_relaxed)) return false;
    }
    map(run, params, p);
    if (core::HasEscaped<Map>(p)) {
      // The steps not run, the current one excluded: an escape at n = 999 of 10000 spares 9000.
      progress.iterates_spared.fetch_add(uint64_t(total - n - 1), std::memory_order_relaxed);
      // NaN in the orbit's first x marks all of it as escaped, whatever was stored before;
      // AttractorPoints looks for it there.
      x[0] = std::nan("");
      return true;
    }
    if (n >= transient) {
      x[n - transient] = p.x;
      y[n - transient] = p.y;
    }
  }
  return true;
}

}  // namespace

OrbitPoints AttractorPoints(const core::VitalInfo& vital, const core::UserFunction& user_function, int32_t transient,
                            int thread_count, RenderProgress& progress) {
  const int orbits = std::max<int>(vital.stack.point_count, 0);
  const size_t each = size_t(std::max(vital.iteration_count, 0));
  PlanePoints all;
  all.x.assign(size_t(orbits) * each, 0);
  all.y.assign(size_t(orbits) * each, 0);
  // Bytes rather than vector<bool>, whose packed bits would make threads that mark neighbouring
  // orbits write the same memory.
  std::vector<uint8_t> done(size_t(orbits), 0);
  // An orbit's points go to its own slice of `each` places, from i * each on, so the threads need
  // no lock on the arrays.
  OnThreads(thread_count, orbits, progress.stop, [&](int i) {
    auto run = std::make_unique<core::RunState>();
    run->vital = vital;
    run->user_function = user_function;
    // Seeded by the orbit's number, not the thread, so the random numbers do not depend on how the
    // work is shared out.
    run->random.Seed(uint64_t(i) + 1);
    const bool finished = core::WithMap(vital.function_id, [&](auto map) {
      return OrbitInto<decltype(map)>(*run, vital.stack.entries[size_t(i)].start, transient, int32_t(each),
                                      all.x.data() + size_t(i) * each, all.y.data() + size_t(i) * each, progress);
    });
    // A stopped orbit keeps its 0 in `done`, and its half-filled slice is left out below.
    if (!finished) return;
    done[size_t(i)] = 1;
    progress.points_done.fetch_add(1, std::memory_order_relaxed);
  });
  OrbitPoints result;
  result.stopped = progress.stop.load();
  const bool all_kept = std::all_of(done.begin(), done.end(), [](uint8_t d) { return d == 1; }) &&
                        std::none_of(all.x.begin(), all.x.end(), [](double v) { return std::isnan(v); });
  if (all_kept) {
    result.points = std::move(all);
    return result;
  }
  for (int i = 0; i < orbits; ++i) {
    if (!done[size_t(i)]) continue;
    const size_t first = size_t(i) * each;
    if (each > 0 && std::isnan(all.x[first])) {
      result.escaped.push_back(i + 1);
      continue;
    }
    result.points.x.insert(result.points.x.end(), all.x.begin() + ptrdiff_t(first),
                           all.x.begin() + ptrdiff_t(first + each));
    result.points.y.insert(result.points.y.end(), all.y.begin() + ptrdiff_t(first),
                           all.y.begin() + ptrdiff_t(first + each));
  }
  return result;
}

// Least squares, with the slope's standard error from n - 2 degrees of freedom, hence at least
// three points. For x = 0, 1, 2 and y = 0, 1, 3 the slope is 3 / 2 = 1.5 and the squared residuals
// sum to 1/6, so the error is sqrt(1/6 / 1 / 2), about 0.29.
std::optional<LineFit> FitLine(const std::vector<double>& x, const std::vector<double>& y) {
  const size_t n = x.size();
  if (n < 3 || y.size() != n) return std::nullopt;
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) mx += x[i], my += y[i];
  mx /= double(n), my /= double(n);
  double sxx = 0, sxy = 0;
  for (size_t i = 0; i < n; ++i) sxx += (x[i] - mx) * (x[i] - mx), sxy += (x[i] - mx) * (y[i] - my);
  // Written this way round so that a NaN is turned away along with x values that are all equal.
  if (!(sxx > 0)) return std::nullopt;
  const double slope = sxy / sxx, intercept = my - slope * mx;
  double residuals = 0;
  for (size_t i = 0; i < n; ++i) residuals += std::pow(y[i] - intercept - slope * x[i], 2);
  return LineFit{slope, std::sqrt(residuals / double(n - 2) / sxx)};
}

std::vector<ScaleCount> BoxCounts(const PlanePoints& points) {
  if (points.size() == 0) return {};
  const Bounds b = BoundsOf(points);
  constexpr double kCells = double(1 << kFinestLevel);
  std::vector<uint64_t> keys(points.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    auto cell = [&](double v, double low) {
      // A point on the far edge comes out as exactly 2^20, one past the last cell, so the clamp
      // puts it back in.
      return uint64_t(std::clamp((v - low) / b.side * kCells, 0.0, kCells - 1));
    };
    // x takes the odd bits and y the even ones, so dropping the two lowest bits joins four boxes
    // into the one twice as wide.
    keys[i] = Spread(cell(points.x[i], b.xmin)) << 1 | Spread(cell(points.y[i], b.ymin));
  }
  // In the order of the finest keys the points of each coarser box stand
  // together too: a box's key is a prefix of its points' keys.
  std::sort(keys.begin(), keys.end());
  std::vector<ScaleCount> counts;
  for (int level = kFinestLevel; level >= 0; --level) {
    const int shift = 2 * (kFinestLevel - level);
    double boxes = 1;
    // A new box begins where the shifted key changes. Sorted keys 0, 1, 4, 5 are 4 boxes
    // unshifted, 2 after a shift of 2 (0, 0, 1, 1) and 1 after a shift of 4.
    for (size_t i = 1; i < keys.size(); ++i) boxes += (keys[i] >> shift) != (keys[i - 1] >> shift);
    counts.push_back({b.side / double(uint64_t(1) << level), boxes});
  }
  return counts;
}

namespace {

// The number of boxes grows as the scale shrinks, so it is fitted against log(1 / scale) to give a
// positive slope; the correlation sum grows with the radius and needs no such turn.
std::optional<DimensionFit> Fit(const std::vector<ScaleCount>& chosen, bool over_inverse) {
  std::vector<double> x, y;
  for (const ScaleCount& c : chosen) {
    x.push_back(over_inverse ? -std::log(c.scale) : std::log(c.scale));
    y.push_back(std::log(c.value));
  }
  const std::optional<LineFit> line = FitLine(x, y);
  if (!line) return std::nullopt;
  return DimensionFit{line->slope, line->error, chosen.front().scale, chosen.back().scale, int(chosen.size())};
}

}  // namespace

std::optional<DimensionFit> CapacityDimension(const std::vector<ScaleCount>& boxes, size_t point_count) {
  if (boxes.empty()) return std::nullopt;
  // The last entry is the one box around all points, so the largest scale used is 1/16 of its
  // side. Where boxes hold too few points the count levels off at the number of points and would
  // flatten the slope.
  const double largest = boxes.back().scale / 16;
  std::vector<ScaleCount> chosen;
  for (const ScaleCount& c : boxes)
    if (c.scale <= largest * (1 + 1e-9) && c.value * kPointsPerBox <= double(point_count)) chosen.push_back(c);
  return Fit(chosen, true);
}

std::vector<ScaleCount> CorrelationSums(const PlanePoints& all, int thread_count, RenderProgress& progress) {
  PlanePoints sample;
  const PlanePoints& points = all.size() <= kCorrelationPoints ? all : sample;
  if (all.size() > kCorrelationPoints)
    for (size_t k = 0; k < kCorrelationPoints; ++k) {
      sample.x.push_back(all.x[k * all.size() / kCorrelationPoints]);
      sample.y.push_back(all.y[k * all.size() / kCorrelationPoints]);
    }
  const size_t n = points.size();
  if (n < 2) return {};
  const Bounds b = BoundsOf(points);
  const double largest = b.side * kLargestRadiusOfL;
  // The points by their cell of side `largest`: a point's neighbours within
  // it are in its own cell and the eight around.
  const int side = int(std::floor(b.side / largest)) + 1;
  // The bounding side is 16 times `largest`, so the grid is 17 by 17, the last row and column
  // taking the points on the far edge.
  auto cell_of = [&](size_t i) {
    const int column = std::clamp(int((points.x[i] - b.xmin) / largest), 0, side - 1);
    const int row = std::clamp(int((points.y[i] - b.ymin) / largest), 0, side - 1);
    return size_t(row) * size_t(side) + size_t(column);
  };
  std::vector<size_t> starts(size_t(side) * size_t(side) + 1, 0);
  // A counting sort. Counts go one place late so that the sums turn them into first slots: cells
  // of 2, 0 and 3 points give starts 0, 2, 2, 5, and cell c spans starts[c] to starts[c + 1].
  for (size_t i = 0; i < n; ++i) ++starts[cell_of(i) + 1];
  for (size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
  std::vector<size_t> fill(starts.begin(), starts.end() - 1);
  std::vector<double> cx(n), cy(n);
  std::vector<size_t> index(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t at = fill[cell_of(i)]++;
    cx[at] = points.x[i], cy[at] = points.y[i], index[at] = i;
  }

  const size_t references = std::min(n, kReferencePoints);
  constexpr int kBlock = 64;
  const int blocks = int((references + kBlock - 1) / kBlock);
  // A block has counts of its own, so threads add without atomics; 130 references make 3 blocks.
  std::vector<std::vector<uint64_t>> block_counts(size_t(blocks), std::vector<uint64_t>(kRadii, 0));
  const double largest_squared = largest * largest;
  OnThreads(thread_count, blocks, progress.stop, [&](int block) {
    std::vector<uint64_t>& counts = block_counts[size_t(block)];
    for (size_t r = size_t(block) * kBlock; r < std::min(references, size_t(block + 1) * kBlock); ++r) {
      const size_t i = r * n / references;
      const double x = points.x[i], y = points.y[i];
      const int column = std::clamp(int((x - b.xmin) / largest), 0, side - 1);
      const int row = std::clamp(int((y - b.ymin) / largest), 0, side - 1);
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const int c = column + dc, w = row + dr;
          if (c < 0 || w < 0 || c >= side || w >= side) continue;
          const size_t cell = size_t(w) * size_t(side) + size_t(c);
          for (size_t k = starts[cell]; k < starts[cell + 1]; ++k) {
            const double d2 = (cx[k] - x) * (cx[k] - x) + (cy[k] - y) * (cy[k] - y);
            // The reference is skipped by its number, not by zero distance, so another point at
            // the same place still counts.
            if (!(d2 < largest_squared) || index[k] == i) continue;
            // Coincident points are closer than any radius and go straight to the last bin,
            // without RadiusBin, which needs a positive t. Pairs under the smallest radius are
            // capped there too.
            ++counts[size_t(d2 > 0 ? std::min(RadiusBin(d2 / largest_squared), kRadii - 1) : kRadii - 1)];
          }
        }
    }
  });
  // counts[m]: pairs closer than r_m but not than r_(m+1).
  std::vector<uint64_t> total(kRadii, 0);
  for (const std::vector<uint64_t>& counts : block_counts)
    for (int m = 0; m < kRadii; ++m) total[size_t(m)] += counts[size_t(m)];
  std::vector<ScaleCount> sums;
  uint64_t closer = 0;
  // References against all other points, so a sum of 1 would mean that all of them lie within the
  // radius.
  const double pairs = double(references) * double(n - 1);
  for (int m = kRadii - 1; m >= 0; --m) {
    closer += total[size_t(m)];
    sums.push_back({largest * std::exp2(-double(m) / kRadiiPerOctave), double(closer) / pairs});
  }
  return sums;
}

std::optional<DimensionFit> CorrelationDimension(const std::vector<ScaleCount>& sums, size_t point_count) {
  const size_t n = std::min(point_count, kCorrelationPoints);
  // Must match the divisor in CorrelationSums, so that value * pairs gives back the pair count;
  // point_count is thus the size of the set given there.
  const double pairs = double(std::min(n, kReferencePoints)) * double(n - 1);
  std::vector<ScaleCount> chosen;
  for (const ScaleCount& c : sums)
    if (c.value * pairs >= kLeastPairs) chosen.push_back(c);
  return Fit(chosen, false);
}

}  // namespace render
