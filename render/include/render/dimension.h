#pragma once
// The fractal dimensions of an attractor from the points of its orbits: the
// capacity (box counting) and the correlation dimension, each the slope of a
// least-squares line over a range of scales chosen by a fixed rule, with the
// slope's standard error.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/run_state.h"
#include "render/render.h"

namespace render {

struct PlanePoints {
  std::vector<double> x, y;
  size_t size() const { return x.size(); }
};

// The points of every start point's orbit after `transient` iterates, the
// next vital.iteration_count of them, in the stack's order whatever the
// threads; an orbit that reaches its map's escape limits gives none, and its
// number (from 1) is in `escaped`. points_done counts the start points done.
// The most points they may come to in all (1.6 GB of them).
constexpr int64_t kMostAttractorPoints = 100000000;
struct OrbitPoints {
  PlanePoints points;
  std::vector<int> escaped;
  bool stopped = false;
};
OrbitPoints AttractorPoints(const core::VitalInfo& vital, const core::UserFunction& user_function, int32_t transient,
                            int thread_count, RenderProgress& progress);

// A measure at a scale: the boxes of side `scale` that hold a point, or the
// fraction of pairs of points closer than `scale`.
struct ScaleCount {
  double scale = 0;
  double value = 0;
};

// The least-squares slope of y over x and its standard error.
struct LineFit {
  double slope = 0, error = 0;
};
std::optional<LineFit> FitLine(const std::vector<double>& x, const std::vector<double>& y);

struct DimensionFit {
  double dimension = 0, error = 0;
  double smallest_scale = 0, largest_scale = 0;
  int scales = 0;  // the scales fitted
};

// Boxes of side L / 2^k for k = 0 .. 20, L the longer side of the points'
// bounding box, the smallest first.
std::vector<ScaleCount> BoxCounts(const PlanePoints& points);
// The capacity over the boxes of side at most L / 16 that hold on average at
// least kPointsPerBox points each (smaller boxes are too sparsely filled to
// count them all): the slope of ln N(eps) over ln(1/eps). Nothing when fewer
// than three scales qualify.
constexpr double kPointsPerBox = 20;
std::optional<DimensionFit> CapacityDimension(const std::vector<ScaleCount>& boxes, size_t point_count);

// The correlation sum C(r), the fraction of pairs of distinct points closer
// than r among up to kCorrelationPoints points spread evenly over the list
// (each of up to kReferencePoints of them, spread evenly too, against all),
// for r = L / 16 * 2^(-m/4), m = 0 .. 80, the smallest first; the neighbours
// found on a grid of cells of side L / 16, the reference points shared among
// the threads (their counts are summed, so any thread count gives the same).
constexpr size_t kCorrelationPoints = 1000000;
constexpr size_t kReferencePoints = 20000;
std::vector<ScaleCount> CorrelationSums(const PlanePoints& points, int thread_count, RenderProgress& progress);
// The correlation dimension over the radii up to L / 16 whose sum counts at
// least kLeastPairs pairs: the slope of ln C(r) over ln r. Nothing when fewer
// than three radii qualify.
constexpr double kLeastPairs = 1000;
std::optional<DimensionFit> CorrelationDimension(const std::vector<ScaleCount>& sums, size_t point_count);

}  // namespace render
