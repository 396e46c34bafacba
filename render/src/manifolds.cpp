// A manifold as a chain of points: each round maps every point of it, and
// between two neighbours whose images lie more than a pixel apart puts in
// their midpoint (and so on down), so the chain stays one pixel fine however
// the map stretches it. The segment about the saddle maps over itself and
// further, so the last round's chain holds all the earlier ones'.
#include "render/manifolds.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/window.h"
#include "render/share_items.h"

namespace render {
namespace {

// The first segment: this part of a pixel to each side of the saddle, in
// points this far apart.
constexpr double kFirstHalfLengthPx = 1e-3;
constexpr int kFirstPoints = 9;
// Bounds on a round's refinement and on a chain, against a map that
// stretches without bound near a point.
constexpr int kDeepestSplit = 48;
constexpr size_t kMostPoints = size_t(1) << 22;
constexpr int kMostRounds = 400;

// Not a number: the break in a chain where a point escaped or left the land
// about the window in which it is followed.
constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();
bool IsBreak(core::PlainPoint p) { return std::isnan(p.x.value()); }

struct Chain {
  core::RunState& run;
  core::PlainMap map;
  core::VitalInfo window;
  int period;
  bool stable;
  double far_x0, far_x1, far_y0, far_y1;  // the land followed: the window and a side of it each way

  Chain(core::RunState& r, const core::VitalInfo& fitted, int n, bool s)
      : run(r), map(r, fitted.function_id), window(fitted), period(n), stable(s) {
    const double w = fitted.window.xmax - fitted.window.xmin, h = fitted.window.ymax - fitted.window.ymin;
    far_x0 = fitted.window.xmin - w, far_x1 = fitted.window.xmax + w;
    far_y0 = fitted.window.ymin - h, far_y1 = fitted.window.ymax + h;
  }

  // The point's image under f^n (or f^-n), or a break.
  core::PlainPoint Image(core::PlainPoint p) {
    for (int k = 0; k < period; ++k)
      if (!(stable ? map.Inverse(p) : map.Step(p))) return {kBreak, kBreak};
    if (!(p.x >= far_x0 && p.x <= far_x1 && p.y >= far_y0 && p.y <= far_y1)) return {kBreak, kBreak};
    return p;
  }
  double Pixels(core::PlainPoint a, core::PlainPoint b) const {
    return std::hypot((a.x - b.x) * window.scale_x, (a.y - b.y) * window.scale_y);
  }
  // The images strictly between those of a and b, in order.
  void Between(core::PlainPoint a, core::PlainPoint image_a, core::PlainPoint b, core::PlainPoint image_b, int depth,
               std::vector<core::PlainPoint>& out) {
    if (depth >= kDeepestSplit || out.size() >= kMostPoints || Pixels(image_a, image_b) <= 1) return;
    const core::PlainPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const core::PlainPoint image_mid = Image(mid);
    if (IsBreak(image_mid)) {
      out.push_back(image_mid);
      return;
    }
    Between(a, image_a, mid, image_mid, depth + 1, out);
    out.push_back(image_mid);
    Between(mid, image_mid, b, image_b, depth + 1, out);
  }
};

double Length(const std::vector<core::PlainPoint>& chain, size_t from, size_t to) {
  double length = 0;
  for (size_t i = from; i + 1 <= to; ++i)
    if (!IsBreak(chain[i]) && !IsBreak(chain[i + 1]))
      length += std::hypot(chain[i + 1].x - chain[i].x, chain[i + 1].y - chain[i].y);
  return length;
}

std::vector<pc::Rgb> Distinct(std::vector<pc::Rgb> palette) {
  for (size_t i = 2; i < palette.size(); ++i)
    if (palette[i] == palette[1]) palette[i].red = uint8_t(palette[i].red ^ 1);
  return palette;
}

// One manifold to draw: an orbit's point, its direction, stable or unstable.
struct Branch {
  core::PlainPoint at, direction;
  int period;
  bool stable;
};

template <class Work>
void Share(int count, int thread_count, RenderProgress& progress, const core::VitalInfo& vital,
           const core::UserFunction& user_function, const Work& work) {
  const auto make_run = [&] {
    auto own = std::make_unique<core::RunState>();
    own->vital = vital;
    own->user_function = user_function;
    return own;
  };
  ShareItems(count, thread_count, progress.stop, make_run, [&](int i, std::unique_ptr<core::RunState>& own) {
    own->random.Seed(uint64_t(i) + 1);
    work(i, *own);
  });
}

}  // namespace

std::vector<pc::Rgb> ManifoldPalette(pc::Rgb plot_colour, pc::Rgb background) {
  return Distinct({background, plot_colour, {255, 72, 40}, {64, 160, 255}});
}

std::vector<uint32_t> ManifoldPixels(core::RunState& run, const core::VitalInfo& fitted, RenderSize size,
                                     core::PlainPoint at, core::PlainPoint direction, int period, bool stable,
                                     double length) {
  Chain chain(run, fitted, period, stable);
  if (stable && !chain.map.HasInverse()) return {};
  // The saddle stays the middle point of the chain: it is its own image.
  const double half = kFirstHalfLengthPx / std::max(double(fitted.scale_x), double(fitted.scale_y));
  std::vector<core::PlainPoint> points;
  for (int i = 0; i < kFirstPoints; ++i) {
    const double t = half * (2.0 * i / (kFirstPoints - 1) - 1);
    points.push_back({at.x + t * direction.x, at.y + t * direction.y});
  }
  size_t middle = kFirstPoints / 2;
  double grown = Length(points, 0, points.size() - 1);
  for (int round = 0; round < kMostRounds; ++round) {
    std::vector<core::PlainPoint> images(points.size());
    for (size_t i = 0; i < points.size(); ++i) images[i] = IsBreak(points[i]) ? points[i] : chain.Image(points[i]);
    images[middle] = at;
    std::vector<core::PlainPoint> next;
    size_t next_middle = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      if (i == middle) next_middle = next.size();
      next.push_back(images[i]);
      if (i + 1 < points.size() && !IsBreak(images[i]) && !IsBreak(images[i + 1]))
        chain.Between(points[i], images[i], points[i + 1], images[i + 1], 0, next);
    }
    // Each branch cut at its length: the arc out to there is the image of
    // the arc out to less.
    size_t first = next_middle, last = next_middle;
    for (double run_length = 0; first > 0 && run_length < length; --first)
      if (!IsBreak(next[first]) && !IsBreak(next[first - 1]))
        run_length += std::hypot(next[first].x - next[first - 1].x, next[first].y - next[first - 1].y);
    for (double run_length = 0; last + 1 < next.size() && run_length < length; ++last)
      if (!IsBreak(next[last]) && !IsBreak(next[last + 1]))
        run_length += std::hypot(next[last + 1].x - next[last].x, next[last + 1].y - next[last].y);
    points.assign(next.begin() + std::ptrdiff_t(first), next.begin() + std::ptrdiff_t(last) + 1);
    middle = next_middle - first;
    const double before = grown;
    grown = Length(points, 0, points.size() - 1);
    // Done when both branches are long enough, or neither grows (they left the land followed).
    if (Length(points, 0, middle) >= length && Length(points, middle, points.size() - 1) >= length) break;
    if (grown <= before * (1 + 1e-9) || points.size() >= kMostPoints) break;
  }
  const core::InsideMapping mapping(fitted);
  std::vector<uint32_t> pixels;
  for (const core::PlainPoint& p : points) {
    if (IsBreak(p) || !mapping.StrictlyInside(p.x, p.y)) continue;
    const core::Pixel px = mapping.PixelInside(p.x, p.y);
    pixels.push_back(uint32_t(px.row) * uint32_t(size.width_px) + uint32_t(px.column));
  }
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixels;
}

RenderCanvas RenderManifolds(const ManifoldJob& job, RenderProgress& progress) {
  RenderCanvas plain = RenderPicture(job.picture, progress);
  RenderCanvas canvas;
  canvas.size = job.picture.size;
  canvas.palette = ManifoldPalette(job.plot_colour, job.background);
  canvas.indices.resize(plain.lit.size());
  for (size_t i = 0; i < plain.lit.size(); ++i) canvas.indices[i] = plain.lit[i] != 0 ? 1 : 0;
  canvas.stopped = plain.stopped;
  if (canvas.stopped) return canvas;

  core::VitalInfo fitted = job.picture.vital;
  FitWindowToPicture(fitted, job.picture.size);
  const core::GraphicsWindow& w = fitted.window;
  const core::OrbitSearch search{.function_id = fitted.function_id,
                                 .max_period = job.max_period,
                                 .xmin = w.xmin,
                                 .xmax = w.xmax,
                                 .ymin = w.ymin,
                                 .ymax = w.ymax};
  std::vector<std::vector<core::PeriodicOrbit>> by_seed(static_cast<size_t>(search.SeedCount()));
  Share(search.SeedCount(), job.picture.thread_count, progress, fitted, job.picture.user_function,
        [&](int i, core::RunState& run) {
          by_seed[size_t(i)] = core::OrbitsFromSeed(run, search, i);
          progress.points_done.fetch_add(1, std::memory_order_relaxed);
        });
  if (progress.stop.load()) {
    canvas.stopped = true;
    return canvas;
  }

  // Each point of each saddle orbit: its unstable branch pair, and its stable one.
  std::vector<Branch> branches;
  {
    core::RunState run;
    run.vital = fitted;
    run.user_function = job.picture.user_function;
    core::PlainMap map(run, fitted.function_id);
    for (const core::PeriodicOrbit& orbit : core::DistinctOrbits(by_seed, search)) {
      if (orbit.kind != core::OrbitKind::kSaddle) continue;
      for (const core::PlainPoint& at : orbit.points) {
        core::PeriodicOrbit from_here;
        core::Jacobian cycle;
        if (!core::DescribeCycle(map, at, orbit.period, from_here, cycle)) continue;
        branches.push_back({at, core::Eigenvector(cycle, from_here.eigenvalues[0].real()), orbit.period, false});
        if (map.HasInverse())
          branches.push_back({at, core::Eigenvector(cycle, from_here.eigenvalues[1].real()), orbit.period, true});
      }
    }
  }
  const double length = job.length > 0 ? job.length : kDefaultLengthSides * std::max(w.xmax - w.xmin, w.ymax - w.ymin);
  std::vector<std::vector<uint32_t>> drawn(branches.size());
  Share(int(branches.size()), job.picture.thread_count, progress, fitted, job.picture.user_function,
        [&](int i, core::RunState& run) {
          const Branch& b = branches[size_t(i)];
          drawn[size_t(i)] =
              ManifoldPixels(run, fitted, job.picture.size, b.at, b.direction, b.period, b.stable, length);
        });
  canvas.stopped = progress.stop.load();
  for (const bool stable : {true, false})
    for (size_t i = 0; i < branches.size(); ++i)
      if (branches[i].stable == stable)
        for (const uint32_t pixel : drawn[i]) canvas.indices[pixel] = stable ? kStableIndex : kUnstableIndex;
  return canvas;
}

}  // namespace render
