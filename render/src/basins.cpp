// Basins of attraction on a recurrence grid: the attractors found from a
// coarse lattice first, one orbit after another, then every pixel labelled
// against them on the threads.
#include "render/basins.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/lyapunov.h"
#include "core/maps.h"
#include "render/share_items.h"

namespace render {
namespace {

// Consecutive iterates on one known attractor's cells that make an orbit
// its; consecutive iterates on cells the orbit itself visited before that
// make it recurrent (a new attractor, or one the grid has too few cells of);
// and the iterates whose cells make up a new attractor.
constexpr int kHitsToJoin = 20;
constexpr int kRevisitsToRecur = 100;
constexpr int kCollectedIterates = 10000;
constexpr int kLatticeSide = 32;

constexpr uint64_t kNoCell = UINT64_MAX;

// What became of an orbit.
constexpr int32_t kEscaped = -1, kUnsettled = -2, kRecurrent = -3;

// The grid over the window, and beyond it as far as a cell's column and row
// fit in 31 bits; a point farther out is in no cell.
struct Grid {
  Grid(const core::GraphicsWindow& w, int cells)
      : xmin(w.xmin), ymin(w.ymin), cells_per_x(cells / (double(w.xmax) - double(w.xmin))),
        cells_per_y(cells / (double(w.ymax) - double(w.ymin))) {}
  uint64_t Cell(double x, double y) const {
    const double column = std::floor((x - xmin) * cells_per_x), row = std::floor((y - ymin) * cells_per_y);
    constexpr double kFar = double(1 << 30);
    if (!(std::fabs(column) < kFar && std::fabs(row) < kFar)) return kNoCell;
    // The column in the high half: the least key is the least column, then row.
    return uint64_t(int64_t(column) + (int64_t(1) << 31)) << 32 | uint64_t(int64_t(row) + (int64_t(1) << 31));
  }
  double xmin, ymin, cells_per_x, cells_per_y;
};

using CellLabels = std::unordered_map<uint64_t, int32_t>;

struct Followed {
  int32_t label = kUnsettled;  // an attractor's index, or kEscaped, kUnsettled, kRecurrent
  int64_t steps = 0;
  core::WorldPoint at;  // where it ended
};

// Follows the orbit of `start`: the transient, then each iterate's cell
// tracked until it joins an attractor of `known`, comes back to its own
// cells long enough, escapes or runs out of iterates.
template <class Map>
Followed Follow(core::RunState& run, const core::maps::MapParams& params, core::WorldPoint p, const BasinsJob& job,
                const Grid& grid, const CellLabels& known, std::unordered_set<uint64_t>& visited) {
  const Map map;
  // clear() costs the buckets that the longest orbit so far grew: past a
  // few thousand, a new set is cheaper for the many short orbits that follow.
  if (visited.bucket_count() > 4096) visited = std::unordered_set<uint64_t>();
  else visited.clear();
  int64_t n = 0;
  const int64_t transient = std::max(job.transient, 0), total = transient + std::max(job.vital.iteration_count, 0);
  for (; n < transient; ++n) {
    map(run, params, p);
    if (core::HasEscaped<Map>(p)) return {kEscaped, n + 1, p};
  }
  int32_t hit_label = -1;
  int hits = 0, revisits = 0;
  while (n < total) {
    map(run, params, p);
    ++n;
    if (core::HasEscaped<Map>(p)) return {kEscaped, n, p};
    const uint64_t cell = grid.Cell(p.x, p.y);
    if (cell == kNoCell) {
      hits = revisits = 0;
      continue;
    }
    if (auto found = known.find(cell); found != known.end()) {
      hits = found->second == hit_label ? hits + 1 : 1;
      hit_label = found->second;
      if (hits >= kHitsToJoin) return {hit_label, n, p};
      continue;
    }
    hits = 0;
    if (!visited.insert(cell).second) {
      if (++revisits >= kRevisitsToRecur) return {kRecurrent, n, p};
    } else {
      revisits = 0;
    }
  }
  return {kUnsettled, n, p};
}

// An attractor found, its cells and its colour aside.
struct Found {
  core::WorldPoint point;
  int32_t period = 0;
  std::unordered_set<uint64_t> cells;
  bool escaped = false;  // it came back to its cells for a while, then escaped after all
};

// The cells of a recurrent orbit's next iterates, its period and its last point.
template <class Map>
Found Collect(core::RunState& run, const core::maps::MapParams& params, core::WorldPoint p, const Grid& grid) {
  const Map map;
  Found found;
  core::WorldPoint last[2 * kLongestPeriod + 1];
  constexpr int kKept = int(std::size(last));
  for (int n = 0; n < kCollectedIterates; ++n) {
    map(run, params, p);
    if (core::HasEscaped<Map>(p)) {
      found.escaped = true;
      return found;
    }
    if (const uint64_t cell = grid.Cell(p.x, p.y); cell != kNoCell) found.cells.insert(cell);
    last[n % kKept] = p;
  }
  found.point = p;
  // The least period whose shift leaves the last iterates within a millionth
  // of a cell of where they were.
  const double tolerance_x = 1e-6 / grid.cells_per_x, tolerance_y = 1e-6 / grid.cells_per_y;
  auto back = [&](int i) { return last[((kCollectedIterates - 1 - i) % kKept + kKept) % kKept]; };
  for (int period = 1; period <= kLongestPeriod && found.period == 0; ++period) {
    bool same = true;
    for (int i = 0; i < kLongestPeriod && same; ++i)
      same = std::fabs(double(back(i).x) - double(back(i + period).x)) <= tolerance_x &&
             std::fabs(double(back(i).y) - double(back(i + period).y)) <= tolerance_y;
    if (same) found.period = period;
  }
  return found;
}

// The attractors as they are found, one orbit after another: a new one whose
// cells meet a known one's is that one, grown.
class Finder {
 public:
  template <class Map>
  int32_t FollowAndFind(core::RunState& run, const core::maps::MapParams& params, core::WorldPoint start,
                        const BasinsJob& job, const Grid& grid, std::unordered_set<uint64_t>& visited) {
    const Followed followed = Follow<Map>(run, params, start, job, grid, labels_, visited);
    if (followed.label != kRecurrent) return followed.label;
    Found found = Collect<Map>(run, params, followed.at, grid);
    if (found.escaped) return kEscaped;
    if (found.cells.empty()) return kUnsettled;
    int32_t same = -1;
    for (uint64_t cell : found.cells)
      if (auto known = labels_.find(cell); known != labels_.end()) {
        same = known->second;
        break;
      }
    if (same < 0) {
      if (int(attractors_.size()) == kMostAttractors ||
          !Attracts<Map>(run, params, found, job, grid, visited))
        return kUnsettled;
      same = int32_t(attractors_.size());
      attractors_.push_back({found.point, found.period, {}});
    }
    for (uint64_t cell : found.cells) labels_.emplace(cell, same);
    return same;
  }
  const CellLabels& labels() const { return labels_; }

 private:
  // Whether orbits from beside the found one's last point come back to its
  // cells. An orbit can land on a saddle exactly (a start on its stable
  // manifold, or on the saddle itself), and stay there in the arithmetic of
  // the run: the saddle is no attractor, and starts beside it leave it.
  template <class Map>
  bool Attracts(core::RunState& run, const core::maps::MapParams& params, const Found& found, const BasinsJob& job,
                const Grid& grid, std::unordered_set<uint64_t>& visited) const {
    CellLabels trial = labels_;
    const int32_t candidate = int32_t(attractors_.size());
    for (uint64_t cell : found.cells) trial.emplace(cell, candidate);
    const double dx = 1e-3 / grid.cells_per_x, dy = 1e-3 / grid.cells_per_y;
    for (const double sx : {-1.0, 1.0})
      for (const double sy : {-1.0, 1.0}) {
        const core::WorldPoint beside{double(found.point.x) + sx * dx, double(found.point.y) + sy * dy};
        if (Follow<Map>(run, params, beside, job, grid, trial, visited).label != candidate) return false;
      }
    return true;
  }

 public:
  std::vector<Found>& attractors() { return attractors_; }

 private:
  CellLabels labels_;
  std::vector<Found> attractors_;
};

struct ThreadRun {
  explicit ThreadRun(const BasinsJob& job) {
    run.vital = job.vital;
    run.user_function = job.user_function;
  }
  core::RunState run;
  std::unordered_set<uint64_t> visited;
};

// The start point of a pixel, its offset from the window's centre a fraction
// of the span that changes sign with the pixel's mirror image (the first and
// last pixels on the window's edges, as the render's mapping has them), so a
// window symmetric about the origin gives starts symmetric to the bit.
core::WorldPoint PixelStart(const core::GraphicsWindow& w, RenderSize size, int column, int row) {
  auto along = [](double low, double high, int i, int count) {
    if (count < 2) return (low + high) / 2;
    return (low + high) / 2 + double(2 * i - (count - 1)) / double(2 * (count - 1)) * (high - low);
  };
  return {along(w.xmin, w.xmax, column, size.width_px), along(w.ymax, w.ymin, row, size.height_px)};
}

template <class Map>
BasinsPicture Basins(const BasinsJob& job, const core::VitalInfo& fitted, RenderProgress& progress) {
  const int width = job.size.width_px, height = job.size.height_px;
  const Grid grid(fitted.window, std::clamp(job.grid_cells, 1, kMostBasinGridCells));
  const size_t pixels = size_t(width) * size_t(height);
  std::vector<int32_t> labels(pixels, kEscaped);
  auto pixel_seed = [&](size_t i) { return uint64_t(i) + 1; };

  // The lattice first, one orbit after another, in a fixed order.
  Finder finder;
  {
    ThreadRun own(job);
    const core::maps::MapParams params(own.run);
    for (int i = 0; i < kLatticeSide && !progress.stop.load(); ++i)
      for (int k = 0; k < kLatticeSide; ++k) {
        const int column = int((2 * int64_t(k) + 1) * width / (2 * kLatticeSide));
        const int row = int((2 * int64_t(i) + 1) * height / (2 * kLatticeSide));
        own.run.random.Seed(pixel_seed(size_t(row) * size_t(width) + size_t(column)));
        finder.FollowAndFind<Map>(own.run, params, PixelStart(fitted.window, job.size, column, row), job, grid,
                                  own.visited);
      }
  }

  // Then every pixel against that list, a row at a time on the threads.
  const CellLabels& known = finder.labels();
  const uint64_t most_steps = uint64_t(std::max(job.transient, 0)) + uint64_t(std::max(job.vital.iteration_count, 0));
  std::vector<uint8_t> row_done(size_t(height), 0);
  const auto make_run = [&] { return std::make_unique<ThreadRun>(job); };
  ShareItems(height, job.thread_count, progress.stop, make_run, [&](int row, std::unique_ptr<ThreadRun>& run) {
    ThreadRun& own = *run;
    const core::maps::MapParams params(own.run);
    uint64_t steps = 0, spared = 0;
    for (int column = 0; column < width; ++column) {
      const size_t i = size_t(row) * size_t(width) + size_t(column);
      own.run.random.Seed(pixel_seed(i));
      const Followed f =
          Follow<Map>(own.run, params, PixelStart(fitted.window, job.size, column, row), job, grid, known, own.visited);
      labels[i] = f.label;
      steps += uint64_t(f.steps);
      spared += most_steps - uint64_t(f.steps);
    }
    row_done[size_t(row)] = 1;
    progress.iterates_done.fetch_add(steps, std::memory_order_relaxed);
    progress.iterates_spared.fetch_add(spared, std::memory_order_relaxed);
    progress.points_done.fetch_add(1, std::memory_order_relaxed);
  });

  // The recurrent pixels again, one after another, finding what the lattice missed.
  {
    ThreadRun own(job);
    const core::maps::MapParams params(own.run);
    for (size_t i = 0; i < pixels && !progress.stop.load(); ++i) {
      if (labels[i] != kRecurrent) continue;
      own.run.random.Seed(pixel_seed(i));
      labels[i] = finder.FollowAndFind<Map>(own.run, params,
                                            PixelStart(fitted.window, job.size, int(i % size_t(width)),
                                                       int(i / size_t(width))),
                                            job, grid, own.visited);
    }
  }

  // Numbered by their lowest cell.
  std::vector<Found>& found = finder.attractors();
  std::vector<int32_t> order(found.size());
  std::vector<uint64_t> lowest(found.size(), kNoCell);
  for (const auto& [cell, label] : finder.labels()) lowest[size_t(label)] = std::min(lowest[size_t(label)], cell);
  for (size_t a = 0; a < order.size(); ++a) order[a] = int32_t(a);
  std::sort(order.begin(), order.end(), [&](int32_t l, int32_t r) { return lowest[size_t(l)] < lowest[size_t(r)]; });
  std::vector<int32_t> number_of(found.size());
  BasinsPicture picture;
  for (size_t n = 0; n < order.size(); ++n) {
    const Found& f = found[size_t(order[n])];
    number_of[size_t(order[n])] = int32_t(n);
    picture.attractors.push_back({f.point, f.period, 0, AttractorColour(int(n))});
  }
  for (const auto& [cell, label] : finder.labels()) {
    (void)cell;
    ++picture.attractors[size_t(number_of[size_t(label)])].cells;
  }

  RenderCanvas& canvas = picture.canvas;
  canvas.size = job.size;
  canvas.palette = {pc::Rgb{0, 0, 0}, pc::Rgb{96, 96, 96}};
  for (const Attractor& a : picture.attractors) canvas.palette.push_back(a.colour);
  canvas.indices.assign(pixels, kEscapedIndex);
  for (size_t i = 0; i < pixels; ++i) {
    const int32_t l = labels[i];
    canvas.indices[i] = l >= 0                ? uint8_t(kFirstAttractorIndex + number_of[size_t(l)])
                        : l == kEscaped       ? kEscapedIndex
                                              : kUnsettledIndex;
  }
  for (int row = 0; row < height; ++row)
    if (!row_done[size_t(row)])
      std::fill_n(canvas.indices.begin() + ptrdiff_t(size_t(row) * size_t(width)), width, kEscapedIndex);
  canvas.stopped = progress.stop.load();
  return picture;
}

}  // namespace

pc::Rgb AttractorColour(int number) {
  // Far apart on the screen, then hues a golden angle apart.
  static constexpr pc::Rgb kFirst[] = {{230, 60, 50},  {60, 120, 230}, {250, 200, 40}, {60, 180, 75},
                                       {145, 30, 180}, {70, 220, 230}, {240, 50, 230}, {250, 140, 30},
                                       {170, 110, 40}, {190, 240, 100}, {255, 255, 255}, {0, 128, 128},
                                       {128, 0, 0},    {170, 170, 255}, {128, 128, 0}, {255, 215, 180},
                                       {0, 0, 160},    {250, 190, 212}};
  if (number < int(std::size(kFirst))) return kFirst[number];
  const double hue = std::fmod(double(number) * 137.50776, 360.0) / 60.0;
  const double f = hue - std::floor(hue);
  const auto level = [](double v) { return uint8_t(std::lround(60 + 190 * v)); };
  switch (int(hue)) {
    case 0: return {level(1), level(f), level(0)};
    case 1: return {level(1 - f), level(1), level(0)};
    case 2: return {level(0), level(1), level(f)};
    case 3: return {level(0), level(1 - f), level(1)};
    case 4: return {level(f), level(0), level(1)};
    default: return {level(1), level(0), level(1 - f)};
  }
}

BasinsPicture RenderBasins(const BasinsJob& job, RenderProgress& progress) {
  core::VitalInfo fitted = job.vital;
  FitWindowToPicture(fitted, job.size);
  return core::WithMap(fitted.function_id, [&](auto map) { return Basins<decltype(map)>(job, fitted, progress); });
}

}  // namespace render
