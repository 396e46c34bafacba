#include "render/render.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <memory>
#include <thread>

#include "core/maps.h"
#include "core/window.h"
#include "pc/graphics.h"

namespace render {
namespace {

// Iterates between looks at the stop request and updates of the progress.
constexpr int32_t kChunk = 1 << 16;

std::optional<int> Side(std::string_view digits) {
  int v = 0;
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (error != std::errc{} || end != digits.data() + digits.size() || v < 1 || v > kMaxSide) return std::nullopt;
  return v;
}

// The canvas as the threads write it. For a plot each thread sets bits in a
// bitmap of its own (an eighth of a byte canvas, so that more of it stays in
// the core's cache), and the bitmaps are ORed when all are done; for a
// density each counts in a canvas of its own, and the counts are summed.
// Neither result depends on which thread hit a pixel, nor when.
struct PlotBits {
  uint64_t* bits;
  void operator()(uint32_t i) const { bits[i >> 6] |= uint64_t(1) << (i & 63); }
};
// A thread's own hit counts, 16 bits a pixel; a count that fills up is added
// (atomically) into the shared canvas and starts again, and what is left is
// added when the thread is done. An atomic add for every hit would have the
// threads fight over the same cache lines: an attractor's pixels are hit
// again and again by every thread.
struct CountHits {
  uint16_t* counts;
  uint64_t* hits;
  void operator()(uint32_t i) const {
    if (++counts[i] == UINT16_MAX) {
      std::atomic_ref<uint64_t>(hits[i]).fetch_add(UINT16_MAX, std::memory_order_relaxed);
      counts[i] = 0;
    }
  }
};

// The batch's inside test and pixel (core::InsideMapping) for the picture's
// window, which always has X along the width, as the index of the pixel in
// the canvas. A point strictly inside lies on a pixel of the canvas: the
// products lie in 0 .. the span, and the span is the side less one.
struct CanvasMapping {
  explicit CanvasMapping(const core::InsideMapping& m, unsigned width_px)
      : xmin(m.xmin), xmax(m.xmax), ymin(m.ymin), ymax(m.ymax), scale_x(m.scale_x), scale_y(m.scale_y),
        width(width_px) {}
  template <class Plot>
  void PlotIfInside(double x, double y, Plot put) const {
    if (!(xmin < x && x < xmax && ymin < y && y < ymax)) return;
    const auto column = uint32_t(int32_t((x - xmin) * scale_x + core::InsideMapping::kJustBelowHalf));
    const auto row = uint32_t(int32_t((ymax - y) * scale_y + core::InsideMapping::kJustBelowHalf));
    put(row * width + column);
  }
  // Two points at once, each pixel as the one point's.
  template <class Plot>
  void PlotIfInside(core::Lanes x, core::Lanes y, Plot put) const {
    using core::BothLanes, core::LanesBelow;
    const int inside = core::LaneBits(LanesBelow(BothLanes(xmin), x) & LanesBelow(x, BothLanes(xmax)) &
                                      LanesBelow(BothLanes(ymin), y) & LanesBelow(y, BothLanes(ymax)));
    if (inside == 0) return;
    const core::Lanes from_left = x - xmin, from_top = ymax - y;
    const core::Lanes columns = from_left * scale_x + core::InsideMapping::kJustBelowHalf;
    const core::Lanes rows = from_top * scale_y + core::InsideMapping::kJustBelowHalf;
#if defined(__SSE2__)
    // The column and the row of each point as 16-bit halves of one word (a
    // side is at most kMaxSide, below 2^15), and one multiply-add of the
    // halves by 1 and the width makes both pixels' indices.
    const __m128i columns_and_rows = _mm_unpacklo_epi32(_mm_cvttpd_epi32(columns), _mm_cvttpd_epi32(rows));
    const __m128i halves = _mm_packs_epi32(columns_and_rows, columns_and_rows);
    const auto indices = uint64_t(_mm_cvtsi128_si64(_mm_madd_epi16(halves, _mm_set1_epi32(int32_t(one_and_width)))));
    if (inside & 1) put(uint32_t(indices));
    if (inside & 2) put(uint32_t(indices >> 32));
#else
    if (inside & 1) put(uint32_t(int32_t(rows[0])) * width + uint32_t(int32_t(columns[0])));
    if (inside & 2) put(uint32_t(int32_t(rows[1])) * width + uint32_t(int32_t(columns[1])));
#endif
  }
  // The same mapping with NaN for its bounds: no point is inside it, so
  // the steps of a transient run through the same kernels and plot nothing.
  CanvasMapping Nowhere() const {
    CanvasMapping nowhere = *this;
    nowhere.xmin = nowhere.xmax = nowhere.ymin = nowhere.ymax = std::nan("");
    return nowhere;
  }
  double xmin, xmax, ymin, ymax, scale_x, scale_y;
  uint32_t width;
  uint32_t one_and_width = 1 | width << 16;  // the 16-bit multipliers of a column and a row
  static_assert(kMaxSide < 1 << 15);
};

// The memory that the density's threads keep their counts in, at most: past
// it, fewer threads.
constexpr size_t kDensityCountBytes = size_t(1) << 30;

// The batch kernel's steps (core/src/orbit.cpp) with the canvas in place of
// the screen: the same map, the point held as Real48 after every iterate,
// the same inside test and pixel of it.
template <class Map, class Plot>
[[gnu::noinline, gnu::flatten]] void Steps(core::RunState& run, int32_t count, const CanvasMapping& mapping, Plot put) {
  constexpr bool mirror = Map::kMirrored;
  // Held here, out of memory that a plotted pixel might share as far as the
  // compiler knows, as the batch kernel holds its own.
  const CanvasMapping window = mapping;
  const Map map;
  core::WorldPoint point = run.vital.current;
  const core::maps::MapParams params(run);
  auto plot = [&](double x, double y) { window.PlotIfInside(x, y, put); };
  for (int32_t n = 0; n < count; ++n) {
    map(run, params, point);
    plot(point.x, point.y);
    if constexpr (mirror) plot(-point.x, -point.y);
  }
  run.vital.current = point;
}

// Two orbits in one loop, each as Steps makes it (its own run state, so its
// own random numbers): the arithmetic of one waits for its last result while
// the other's goes on. The plots of the two only add to the canvas, in
// whatever order.
template <class Map, class Plot>
[[gnu::noinline, gnu::flatten]] void PairedSteps(core::RunState& run, core::RunState& other, int32_t count,
                                                 const CanvasMapping& mapping, Plot put) {
  const CanvasMapping window = mapping;
  const Map map;
  core::WorldPoint point = run.vital.current, other_point = other.vital.current;
  const core::maps::MapParams params(run);  // the two runs differ only in their points and generators
  auto plot = [&](double x, double y) { window.PlotIfInside(x, y, put); };
  for (int32_t n = 0; n < count; ++n) {
    map(run, params, point);
    map(other, params, other_point);
    plot(point.x, point.y);
    plot(other_point.x, other_point.y);
  }
  run.vital.current = point;
  other.vital.current = other_point;
}

// Two orbits of a map made of arithmetic alone in the two lanes of a vector:
// one instruction does the work of both, each lane's bits as Steps makes
// them.
template <class Map, class Plot>
[[gnu::noinline, gnu::flatten]] void LanesSteps(core::RunState& run, core::RunState& other, int32_t count,
                                                const CanvasMapping& mapping, Plot put) {
  static_assert(core::kLaneCount == 2);
  const CanvasMapping window = mapping;
  const core::WorldPoint start = run.vital.current, other_start = other.vital.current;
  core::LanesPoint point{core::HeldLanes::Held(core::Lanes{start.x, other_start.x}),
                         core::HeldLanes::Held(core::Lanes{start.y, other_start.y})};
  const core::maps::MapParams params(run);
  for (int32_t n = 0; n < count; ++n) {
    Map::kLanesStep(run, params, point, Map::kLimit);
    window.PlotIfInside(point.x.value(), point.y.value(), put);
  }
  const core::Lanes x = point.x.value(), y = point.y.value();
  run.vital.current = {core::Real48::Held(x[0]), core::Real48::Held(y[0])};
  other.vital.current = {core::Real48::Held(x[1]), core::Real48::Held(y[1])};
}

// Function U's two orbits in the lanes of its machine code, where the
// lists have such code: the code makes a run of iterates, each lane's bits
// those of the lane's orbit alone, and this loop plots them. Where the code
// stops early (an input at the overflow value: the guarded code), each
// orbit makes that step on its own.
template <class Plot>
[[gnu::noinline, gnu::flatten]] void UserLanesSteps(core::UserLanesStepsEntry lanes, core::RunState& run,
                                                    core::RunState& other, int32_t count,
                                                    const CanvasMapping& mapping, Plot put) {
  constexpr int32_t kRun = 256;
  const CanvasMapping window = mapping;
  const core::maps::MapParams params(run);
  alignas(16) double images[kRun][4];
  core::UserLanesSteps record{};
  record.x[0] = run.vital.current.x, record.x[1] = other.vital.current.x;
  record.y[0] = run.vital.current.y, record.y[1] = other.vital.current.y;
  record.parameters = &params.user;
  record.images = &images[0][0];
  while (count > 0) {
    record.count = std::min(count, kRun);
    const int32_t made = lanes(&record);
    for (int32_t i = 0; i < made; ++i)
      window.PlotIfInside(core::Lanes{images[i][0], images[i][1]}, core::Lanes{images[i][2], images[i][3]}, put);
    count -= made;
    if (made == record.count) continue;
    core::WorldPoint points[2] = {{core::Real48::Held(record.x[0]), core::Real48::Held(record.y[0])},
                                  {core::Real48::Held(record.x[1]), core::Real48::Held(record.y[1])}};
    core::maps::User(run, params, points[0], 0);
    core::maps::User(other, params, points[1], 0);
    for (int k = 0; k < 2; ++k) {
      window.PlotIfInside(double(points[k].x), double(points[k].y), put);
      record.x[k] = points[k].x;
      record.y[k] = points[k].y;
    }
    --count;
  }
  run.vital.current = {core::Real48::Held(record.x[0]), core::Real48::Held(record.y[0])};
  other.vital.current = {core::Real48::Held(record.x[1]), core::Real48::Held(record.y[1])};
}

// Function F looks at the picture, which its own iterates change: one
// orbit at a time. (It is handed none here, so it sees a blank one.)
template <class Map>
constexpr bool kPaired = !Map::kMirrored;

template <class Map, class Plot>
void RenderPoints(const RenderJob& job, const core::VitalInfo& fitted, Plot put,
                  std::atomic<int>& next_point, RenderProgress& progress) {
  std::unique_ptr<core::RunState> runs[2];
  for (std::unique_ptr<core::RunState>& run : runs) {
    run = std::make_unique<core::RunState>();
    run->vital = fitted;
    run->user_function = job.user_function;
  }
  const CanvasMapping window(core::InsideMapping(fitted), unsigned(job.size.width_px));
  const CanvasMapping nowhere = window.Nowhere();
  const int count = fitted.stack.point_count;
  const int64_t unplotted = job.transient.value_or(0);
  const int64_t total = unplotted + std::max(fitted.iteration_count, 0);
  // Points are taken two at a time (the last alone when they are odd).
  constexpr int kTaken = kPaired<Map> ? 2 : 1;
  for (int i; (i = next_point.fetch_add(kTaken)) < count && !progress.stop.load(std::memory_order_relaxed);) {
    const int points = std::min(kTaken, count - i);
    for (int k = 0; k < points; ++k) {
      const core::WorldPoint start = fitted.stack.entries[size_t(i + k)].start;
      runs[k]->random.Seed(uint64_t(i + k) + 1);
      runs[k]->vital.current = start;
      if (!job.transient) window.PlotIfInside(start.x, start.y, put);
    }
    int64_t done = 0;
    while (done < total && !progress.stop.load(std::memory_order_relaxed)) {
      const bool plotting = done >= unplotted;
      const int32_t steps = int32_t(std::min<int64_t>(kChunk, (plotting ? total : unplotted) - done));
      const CanvasMapping& into = plotting ? window : nowhere;
      if constexpr (kPaired<Map>) {
        if (points == 1) Steps<Map>(*runs[0], steps, into, put);
        else if constexpr (Map::kInLanes) LanesSteps<Map>(*runs[0], *runs[1], steps, into, put);
        else if (core::kIsUser<Map> && job.user_function.machine_code.lanes_steps != nullptr)
          UserLanesSteps(job.user_function.machine_code.lanes_steps, *runs[0], *runs[1], steps, into, put);
        else PairedSteps<Map>(*runs[0], *runs[1], steps, into, put);
      } else {
        Steps<Map>(*runs[0], steps, into, put);
      }
      done += steps;
      progress.iterates_done.fetch_add(uint64_t(steps) * uint64_t(points), std::memory_order_relaxed);
    }
    if (done >= total) progress.points_done.fetch_add(points, std::memory_order_relaxed);
  }
}

}  // namespace

std::optional<RenderSize> ParseRenderSize(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> w = Side(text.substr(0, x)), h = Side(text.substr(x + 1));
  if (!w || !h || int64_t(*w) * *h > kMaxPixels) return std::nullopt;
  return RenderSize{*w, *h};
}

void FitWindowToPicture(core::VitalInfo& v, RenderSize size) {
  v.aspect_ratio = double(size.width_px) / size.height_px;
  v.horizontal = core::Horizontal::kX;
  v.x_axis_span_px = int16_t(size.width_px - 1);
  v.y_axis_span_px = int16_t(size.height_px - 1);
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
}

RenderCanvas RenderPicture(const RenderJob& job, RenderProgress& progress) {
  RenderCanvas canvas;
  canvas.size = job.size;
  const size_t pixels = size_t(job.size.width_px) * size_t(job.size.height_px);
  if (job.density) canvas.hits.assign(pixels, 0);
  else canvas.lit.assign(pixels, 0);
  core::VitalInfo fitted = job.vital;
  FitWindowToPicture(fitted, job.size);
  fitted.stack.point_count = std::clamp<int16_t>(fitted.stack.point_count, 0, core::IterationStack::kMaxPoints);

  std::atomic<int> next_point{0};
  int threads = std::clamp(job.thread_count, 1, std::clamp<int>(fitted.stack.point_count, 1, kMaxThreads));
  if (job.density) threads = std::clamp(int(kDensityCountBytes / (pixels * sizeof(uint16_t))), 1, threads);
  const size_t words = (pixels + 63) / 64;
  std::vector<std::vector<uint64_t>> bitmaps(job.density ? 0 : size_t(threads));
  std::vector<std::vector<uint16_t>> count_maps(job.density ? size_t(threads) : 0);
  auto work = [&](int thread) {
    core::WithMap(fitted.function_id, [&](auto map) {
      using Map = decltype(map);
      if (job.density) {
        std::vector<uint16_t>& counts = count_maps[size_t(thread)];
        counts.assign(pixels, 0);
        RenderPoints<Map>(job, fitted, CountHits{counts.data(), canvas.hits.data()}, next_point, progress);
      } else {
        std::vector<uint64_t>& bits = bitmaps[size_t(thread)];
        bits.assign(words, 0);
        RenderPoints<Map>(job, fitted, PlotBits{bits.data()}, next_point, progress);
      }
    });
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work, t);
  work(0);
  for (std::thread& t : helpers) t.join();
  if (job.density) {
    for (std::vector<uint16_t>& counts : count_maps) {
      for (size_t i = 0; i < pixels; ++i) canvas.hits[i] += counts[i];
      std::vector<uint16_t>().swap(counts);
    }
  } else {
    std::vector<uint64_t>& all = bitmaps[0];
    for (size_t t = 1; t < bitmaps.size(); ++t) {
      for (size_t w = 0; w < words; ++w) all[w] |= bitmaps[t][w];
      std::vector<uint64_t>().swap(bitmaps[t]);
    }
    for (size_t w = 0; w < words; ++w)
      for (uint64_t bits = all[w]; bits != 0; bits &= bits - 1) canvas.lit[w * 64 + size_t(std::countr_zero(bits))] = 1;
  }
  canvas.stopped = progress.stop.load();
  return canvas;
}

uint8_t DensityLevel(uint64_t hits, uint64_t most_hits) {
  if (hits == 0) return 0;
  if (most_hits <= 1 || hits >= most_hits) return 255;
  return uint8_t(1 + std::lround(254 * std::log(double(hits)) / std::log(double(most_hits))));
}

pc::Rgb BackgroundColour(Background background) {
  return background == Background::kWhite ? pc::Rgb{255, 255, 255} : pc::Rgb{0, 0, 0};
}

pc::Rgb PlotColourOn(int colour_index, Background background) {
  constexpr int kBlack = 0, kLightGrey = 7, kBright = 8, kWhite = 15;
  int index = colour_index & 15;
  if (background == Background::kBlack) {
    if (index == kBlack) index = kWhite;
  } else if (index == kWhite || index == kLightGrey) {
    index = kBlack;
  } else if (index > kBright) {
    index -= kBright;
  }
  return pc::TextModeColour(uint8_t(index));
}

std::vector<pc::Rgb> DensityPalette(pc::Rgb plot_colour, pc::Rgb background) {
  std::vector<pc::Rgb> palette;
  auto step = [](uint8_t from, uint8_t to, int level) {
    const int change = (int(to) - int(from)) * level;
    return uint8_t(from + (change >= 0 ? (change + 127) / 255 : -((-change + 127) / 255)));
  };
  for (int level = 0; level < 256; ++level)
    palette.push_back({step(background.red, plot_colour.red, level), step(background.green, plot_colour.green, level),
                       step(background.blue, plot_colour.blue, level)});
  return palette;
}

pc::PngPicture CanvasPicture(const RenderCanvas& canvas, pc::Rgb plot_colour, std::vector<pc::PngText> texts,
                             pc::Rgb background, std::vector<uint8_t>& levels) {
  pc::PngPicture picture;
  picture.width_px = canvas.size.width_px;
  picture.height_px = canvas.size.height_px;
  picture.pixels_per_unit_x = picture.pixels_per_unit_y = 1;
  picture.texts = std::move(texts);
  if (!canvas.palette.empty()) {
    picture.palette = canvas.palette;
    picture.indices = canvas.indices;
  } else if (canvas.hits.empty()) {
    picture.palette = {background, plot_colour};
    picture.indices = canvas.lit;
  } else {
    const uint64_t most = *std::max_element(canvas.hits.begin(), canvas.hits.end());
    levels.resize(canvas.hits.size());
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = DensityLevel(canvas.hits[i], most);
    picture.palette = DensityPalette(plot_colour, background);
    picture.indices = levels;
  }
  return picture;
}

std::vector<uint8_t> EncodeCanvasPng(const RenderCanvas& canvas, pc::Rgb plot_colour, std::vector<pc::PngText> texts,
                                     pc::Rgb background) {
  std::vector<uint8_t> levels;
  return pc::EncodePng(CanvasPicture(canvas, plot_colour, std::move(texts), background, levels));
}

}  // namespace render
