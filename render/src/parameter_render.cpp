// The parameter plane and the orbit diagram: pixels (a row at a time) or
// columns shared among threads, each computed on its own, so the picture is
// the same for any thread count and any split into strips.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/lyapunov.h"
#include "core/maps.h"
#include "plane_vector.h"
#include "render/parameter_render.h"
#include "render/share_items.h"
#include "render/picture_png.h"

namespace render {
namespace {

struct NamedParameter {
  std::string_view name;
  ParameterName parameter;
};
constexpr NamedParameter kParameters[] = {
    {"a", ParameterName::kA}, {"b", ParameterName::kB}, {"c", ParameterName::kC},
    {"d", ParameterName::kD}, {"mu", ParameterName::kMu},
};

// The whole text has to be one finite number: "1.5x" is refused because parsing ends before the x,
// and the finite test is needed because from_chars also reads "inf" and "nan".
std::optional<double> Decimal(std::string_view text) {
  double v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// The value at the centre of cell `i` of `cells` over the range.
double CellCentre(const ParameterRange& r, int i, int cells) {
  // Over a range 0 to 4 in 4 cells the centres are 0.5, 1.5, 2.5 and 3.5, so the ends themselves
  // are not sampled. Callers pass the whole picture's cell count, not a strip's, so that a column
  // has the same value in either.
  return r.low + (double(i) + 0.5) * (r.high - r.low) / double(cells);
}

// A run state of each thread's own; Function F, handed no picture, sees a blank one.
struct ThreadRun {
  // The job's settings are copied because rows and columns overwrite the parameters in run.vital
  // as they go, while the job stays shared and unchanged.
  explicit ThreadRun(const ParameterJob& job) {
    run.vital = job.vital;
    run.user_function = job.user_function;
  }
  core::RunState run;
};

// Runs `work(item, run)` for items 0 .. count - 1 on `threads` threads, each
// item once, until the stop request. `work` says whether it finished its item
// (not when the stop cut it short); points_done counts those finished.
template <class Work>
void ShareOut(const ParameterJob& job, int count, RenderProgress& progress, const Work& work) {
  const auto make_run = [&] { return std::make_unique<ThreadRun>(job); };
  ShareItems(count, job.thread_count, progress.stop, make_run, [&](int i, std::unique_ptr<ThreadRun>& own) {
    // Several threads add to this count. Relaxed order loses none of the adds, but seeing the
    // count rise does not promise that the item's results can be seen yet.
    if (work(i, own->run)) progress.points_done.fetch_add(1, std::memory_order_relaxed);
  });
}

// Follows one start point for at most `iterations` steps. The outcome holds the number of the step
// that escaped and the point reached there, or 0 and the last point if none did. The test follows
// the step, so numbers begin at 1, 0 is free to mean bounded, and the start point itself is not
// tested. An escaped pixel gets 0 for its exponent.
template <class Map>
[[gnu::flatten]] PlaneOutcome PlanePixel(core::RunState& run, const core::maps::MapParams& params,
                                         core::WorldPoint p, int32_t iterations, double radius_squared,
                                         int32_t transient, bool lyapunov) {
  const Map map;
  core::TangentFrame frame;
  for (int32_t n = 1; n <= iterations; ++n) {
    // The transient is part of `iterations` here, not added to it as in the orbit diagram: with
    // 500 iterations and a transient of 100, steps 101 to 500 feed the frame. A transient as long
    // as the iterations leaves the frame without a single step.
    if (lyapunov && n > transient) frame.Apply(map.Tangent(run, params, p));
    else map(run, params, p);
    const double x = p.x, y = p.y;
    // A NaN coordinate makes the radius comparison false, so such a point is left to HasEscaped to
    // catch.
    if (x * x + y * y > radius_squared || core::HasEscaped<Map>(p)) return {{n, p}, 0};
  }
  return {{0, p}, frame.Exponents().largest};
}

// A pixel's index in the plane's palette.
uint8_t PlaneIndex(const PlaneJob& job, const PlaneOutcome& o) {
  // The order follows PlanePalette: the escape levels first, then either the one plot colour or
  // the Lyapunov levels. A change to one needs the same change in the other.
  if (o.orbit.escaped_at > 0) return EscapeLevel(o.orbit.escaped_at, job.vital.iteration_count);
  return job.lyapunov ? uint8_t(kEscapeLevels + LyapunovLevel(o.largest, job.lyapunov_scale)) : uint8_t(kEscapeLevels);
}

// One row of the strip, its pixels' parameters set as the run holds them.
void PlaneRow(const PlaneJob& job, core::RunState& run, int row, int first, int end,
              std::vector<PlaneOutcome>& outcomes) {
  const int width = end - first;
  const size_t pixels = size_t(width);
  const core::WorldPoint start = job.vital.stack.entries[0].start;
  const double radius_squared = job.escape_radius * job.escape_radius;
  // Rows count from the top while the parameter grows upwards, so the row is turned round: of 4
  // rows, row 0 takes cell 3, the highest value.
  const double up = CellCentre(job.up, job.size.height_px - 1 - row, job.size.height_px);
  std::vector<core::maps::MapParams> params;
  params.reserve(pixels);
  for (int i = first; i < end; ++i) {
    // The run holds a single set of parameters, so each pixel's MapParams is built right after
    // both values are set and before the next pixel overwrites them.
    SetParameter(run.vital, job.across.name, CellCentre(job.across, i, job.size.width_px));
    SetParameter(run.vital, job.up.name, up);
    params.emplace_back(run);
  }
  // F's and U's draws: the pixel's own sequence, whoever computes it.
  const uint64_t first_seed = uint64_t(row) * uint64_t(job.size.width_px) + uint64_t(first) + 1;
  // Without the exponents only the orbit part is filled in below, and `largest` keeps its default.
  outcomes.assign(pixels, PlaneOutcome{});
  if (!job.lyapunov) {
    const std::vector<PlaneOrbit> orbits = PlaneOrbits(job.path, job.vital.function_id, run, params, start,
                                                       job.vital.iteration_count, radius_squared, first_seed);
    for (size_t i = 0; i < pixels; ++i) outcomes[i].orbit = orbits[i];
  } else {
    core::WithMap(job.vital.function_id, [&](auto map) {
      for (int i = 0; i < width; ++i) {
        // The seed comes from the place in the whole picture: at a width of 640, row 2 and column
        // 100 give 2 * 640 + 100 + 1 = 1381, also when a strip begins at some other column.
        run.random.Seed(first_seed + uint64_t(i));
        outcomes[size_t(i)] = PlanePixel<decltype(map)>(run, params[size_t(i)], start, job.vital.iteration_count,
                                                        radius_squared, job.transient, true);
      }
    });
  }
}

RenderCanvas StripCanvas(const ParameterJob& job, std::vector<pc::Rgb> palette) {
  RenderCanvas canvas;
  // The canvas is as wide as the strip's own columns but as high as the whole picture, so code
  // that writes to it needs strip columns, not picture columns.
  canvas.size = {job.strip.EndColumn(job.size.width_px) - job.strip.FirstColumn(job.size.width_px),
                 job.size.height_px};
  canvas.palette = std::move(palette);
  canvas.indices.assign(size_t(canvas.size.width_px) * size_t(canvas.size.height_px), 0);
  return canvas;
}

// The orbit of one start point in one column of the diagram: `plot` gets
// the plotted coordinate of each iterate after the transient, in turn, until
// the orbit reaches the map's escape limits.
template <class Map, class Plot>
[[gnu::always_inline]] inline void DiagramOrbit(const OrbitDiagramJob& job, core::RunState& run,
                                                const core::maps::MapParams& params, int column, int point,
                                                Plot&& plot) {
  const Map map;
  // Each column owns a block of kMaxPoints seeds, so no two orbits share one as long as `point`
  // stays below kMaxPoints. `column` counts from the whole picture's left edge, not the strip's.
  run.random.Seed(uint64_t(column) * core::IterationStack::kMaxPoints + uint64_t(point) + 1);
  core::WorldPoint p = job.vital.stack.entries[size_t(point)].start;
  // Summed in 64 bits, since a long transient and a long iteration count together could pass the
  // 32-bit range.
  const int64_t transient = job.transient, total = transient + job.vital.iteration_count;
  // The test comes before the step, so the iterate that crosses the limits is still plotted if the
  // transient is over, and nothing after it is. A start point already outside plots nothing.
  for (int64_t n = 0; n < total && !core::HasEscaped<Map>(p); ++n) {
    map(run, params, p);
    if (n < transient) continue;
    plot(job.vertical_y ? double(p.y) : double(p.x));
  }
}

// Sets the column's parameter as the run holds it: the parameters of its orbits.
core::maps::MapParams DiagramColumnParams(const OrbitDiagramJob& job, core::RunState& run, int column) {
  SetParameter(run.vital, job.parameter.name, CellCentre(job.parameter, column, job.size.width_px));
  return core::maps::MapParams(run);
}

// One column of the diagram: its hits counted, then made palette indices.
template <class Map>
[[gnu::flatten]] void DiagramColumn(const OrbitDiagramJob& job, core::RunState& run, int column, int strip_width,
                                    uint8_t* out, std::vector<uint64_t>& hits) {
  const int height = job.size.height_px;
  const core::maps::MapParams params = DiagramColumnParams(job, run, column);
  const auto [bottom, top] = DiagramPlottedRange(job);
  const double rows_per_unit = height / (top - bottom);
  hits.assign(size_t(height), 0);
  for (int point = 0; point < job.vital.stack.point_count; ++point) {
    DiagramOrbit<Map>(job, run, params, column, point, [&](double v) {
      // Row 0 is the top of the range. For -2 to 2 over 400 rows there are 100 rows to a unit: 1.5
      // falls in row 50, while -2 gives row 400 and is dropped by the test below.
      const double row = (top - v) * rows_per_unit;
      // Tested as a double before the conversion: -0.5 would otherwise be cut to row 0, and
      // converting a huge value or NaN to an integer is undefined. NaN fails both comparisons.
      if (row >= 0 && row < height) ++hits[size_t(row)];
    });
  }
  // Density is measured against this column's own fullest row, so a column needs nothing from its
  // neighbours and looks the same in any strip.
  const uint64_t most = *std::max_element(hits.begin(), hits.end());
  for (int r = 0; r < height; ++r) {
    const uint64_t h = hits[size_t(r)];
    // `out` is the column's top pixel, and each row down is one strip width further on, so threads
    // at work on different columns write different bytes. Without density the index is 0 or 1,
    // matching the two-colour palette.
    out[size_t(r) * size_t(strip_width)] = job.density ? DensityLevel(h, most) : uint8_t(h > 0);
  }
}

// The plotted coordinates of one column's orbits, each start point's
// iteration count of them in turn, NaN from where an orbit escaped.
template <class Map>
[[gnu::flatten]] void DiagramColumnValues(const OrbitDiagramJob& job, core::RunState& run, int column, double* out) {
  const core::maps::MapParams params = DiagramColumnParams(job, run, column);
  const size_t per_point = size_t(std::max(job.vital.iteration_count, 0));
  for (int point = 0; point < job.vital.stack.point_count; ++point) {
    double* values = out + size_t(point) * per_point;
    size_t n = 0;
    // DiagramOrbit plots at most the iteration count of values, so `n` cannot run past this
    // point's share of the array.
    DiagramOrbit<Map>(job, run, params, column, point, [&](double v) { values[n++] = v; });
    std::fill(values + n, values + per_point, std::numeric_limits<double>::quiet_NaN());
  }
}

}  // namespace

std::optional<ParameterRange> ParseParameterRange(std::string_view text) {
  // For "b=-1:0.3" this finds the name b, low -1 and high 0.3. The colon is looked for from the
  // equals sign on, so it lies after it and the length taken for `low` cannot wrap round.
  const size_t equals = text.find('='), colon = text.find(':', equals == std::string_view::npos ? 0 : equals);
  if (equals == std::string_view::npos || colon == std::string_view::npos) return std::nullopt;
  const std::string_view name = text.substr(0, equals);
  const std::optional<double> low = Decimal(text.substr(equals + 1, colon - equals - 1));
  const std::optional<double> high = Decimal(text.substr(colon + 1));
  // The low end must be strictly below the high one, so an empty or reversed range is refused. A
  // second colon, as in "a=0:1:2", has already failed in Decimal, which must use up all of "1:2".
  if (!low || !high || !(*low < *high)) return std::nullopt;
  for (const NamedParameter& p : kParameters)
    if (p.name == name) return ParameterRange{p.parameter, *low, *high};
  return std::nullopt;
}

// Writes the name=low:high form that ParseParameterRange reads, from the same table of names; a
// parameter outside the table gives an empty text.
std::string ParameterText(const ParameterRange& range) {
  for (const NamedParameter& p : kParameters)
    if (p.parameter == range.name) return std::string(p.name) + "=" + Number(range.low) + ":" + Number(range.high);
  return "";
}

void SetParameter(core::VitalInfo& vital, ParameterName name, double value) {
  switch (name) {
    case ParameterName::kA: vital.a = value; break;
    case ParameterName::kB: vital.b = value; break;
    case ParameterName::kC: vital.c = value; break;
    case ParameterName::kD: vital.d = value; break;
    case ParameterName::kMu: core::SetMu(vital, value); break;
  }
}

std::optional<Strip> ParseStrip(std::string_view text, int width) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  int k = -1, n = 0;
  const std::string_view ks = text.substr(0, slash), ns = text.substr(slash + 1);
  auto [k_end, k_error] = std::from_chars(ks.data(), ks.data() + ks.size(), k);
  auto [n_end, n_error] = std::from_chars(ns.data(), ns.data() + ns.size(), n);
  // Strips count from 0, so "0/4" to "3/4" are accepted and "4/4" is not. Comparing the ends
  // refuses leftovers such as "1/4x" or "1/2/3", and there may be no more strips than pixels
  // across.
  if (ks.empty() || ns.empty() || k_error != std::errc{} || n_error != std::errc{} || k_end != ks.data() + ks.size() ||
      n_end != ns.data() + ns.size() || n < 1 || n > width || k < 0 || k >= n)
    return std::nullopt;
  return Strip{k, n};
}

std::vector<PlaneOrbit> PlaneOrbits(PlanePath path, int16_t function_id, core::RunState& run,
                                    const std::vector<core::maps::MapParams>& params, core::WorldPoint start,
                                    int32_t iterations, double radius_squared, uint64_t first_seed) {
  std::vector<PlaneOrbit> orbits(params.size());
  // The lanes are used only for functions that can run in them, and kOnePixel forces the plain
  // loop. The lane path is handed no seed, so `first_seed` matters to the plain loop alone. Either
  // way orbits[i] belongs to params[i].
  if (path != PlanePath::kOnePixel && PlaneRunsInLanes(function_id)) {
    PlaneOrbitsInLanes(path, function_id, run, params, start, iterations, radius_squared, orbits.data());
    return orbits;
  }
  core::WithMap(function_id, [&](auto map) {
    for (size_t i = 0; i < params.size(); ++i) {
      run.random.Seed(first_seed + i);
      orbits[i] = PlanePixel<decltype(map)>(run, params[i], start, iterations, radius_squared, 0, false).orbit;
    }
  });
  return orbits;
}

std::string StripTextValue(Strip strip, RenderSize whole) {
  // The size is the whole picture's, not the strip's: strip 1 of 4 of a 640 by 480 picture reads
  // "1/4 of 640x480".
  return std::to_string(strip.index) + "/" + std::to_string(strip.count) + " of " + std::to_string(whole.width_px) +
         "x" + std::to_string(whole.height_px);
}

PlottedRange DiagramPlottedRange(const OrbitDiagramJob& job) {
  const core::GraphicsWindow& w = job.vital.window;
  return job.vertical_y ? PlottedRange{w.ymin, w.ymax} : PlottedRange{w.xmin, w.xmax};
}

std::string DiagramWindowText(const OrbitDiagramJob& job) {
  const PlottedRange up = DiagramPlottedRange(job);
  return ParameterText(job.parameter) + " across, " + (job.vertical_y ? "y=" : "x=") + Number(up.bottom) + ":" +
         Number(up.top) + " up";
}

// `cells` is given in the whole picture's rows and columns. `sink` is called from the worker
// threads, for rows in no fixed order, so it must bear calls for different rows at once.
void ComputePlane(const PlaneJob& job, const PlaneCells& cells, RenderProgress& progress, const PlaneRowSink& sink) {
  const int width = cells.end_column - cells.first_column;
  ShareOut(job, cells.end_row - cells.first_row, progress, [&](int i, core::RunState& run) {
    // Local to the item, so the outcomes a sink receives last only for the length of its call; a
    // sink that needs them later has to copy them.
    std::vector<PlaneOutcome> outcomes;
    PlaneRow(job, run, cells.first_row + i, cells.first_column, cells.end_column, outcomes);
    sink(cells.first_row + i, outcomes);
    // Counts the row at its full iteration count, even where pixels escaped early, so the total
    // reached is known beforehand.
    progress.iterates_done.fetch_add(uint64_t(width) * uint64_t(std::max(job.vital.iteration_count, 0)),
                                     std::memory_order_relaxed);
    return true;
  });
}

RenderCanvas RenderPlane(const PlaneJob& job, RenderProgress& progress) {
  RenderCanvas canvas = StripCanvas(job, PlanePalette(job.plot_colour, job.lyapunov, job.background));
  const size_t width = size_t(canvas.size.width_px);
  const PlaneCells strip{job.strip.FirstColumn(job.size.width_px), job.strip.EndColumn(job.size.width_px), 0,
                         job.size.height_px};
  ComputePlane(job, strip, progress, [&](int row, std::span<const PlaneOutcome> outcomes) {
    uint8_t* out = canvas.indices.data() + size_t(row) * width;
    for (size_t i = 0; i < width; ++i) out[i] = PlaneIndex(job, outcomes[i]);
  });
  // Rows not computed before a stop still hold index 0, which is also a real escape colour, so
  // only this flag tells a partial picture from a whole one.
  canvas.stopped = progress.stop.load();
  return canvas;
}

RenderCanvas RenderOrbitDiagram(const OrbitDiagramJob& job, RenderProgress& progress) {
  RenderCanvas canvas =
      StripCanvas(job, job.density ? DensityPalette(job.plot_colour, BackgroundColour(job.background))
                                     : std::vector<pc::Rgb>{BackgroundColour(job.background), job.plot_colour});
  const int first = job.strip.FirstColumn(job.size.width_px), width = canvas.size.width_px;
  // The transient counts as work too: 2 start points with a transient of 100 and 400 iterations
  // make 1000 iterates a column.
  const uint64_t per_column = uint64_t(job.vital.stack.point_count) *
                              uint64_t(std::max<int64_t>(0, int64_t(job.transient) + job.vital.iteration_count));
  ShareOut(job, width, progress, [&](int i, core::RunState& run) {
    std::vector<uint64_t> hits;
    core::WithMap(job.vital.function_id, [&](auto map) {
      // `first + i` is the column in the whole picture, which sets parameter and seeds, while `i`
      // is the column in the strip, which sets where the pixels go.
      DiagramColumn<decltype(map)>(job, run, first + i, width, canvas.indices.data() + i, hits);
    });
    progress.iterates_done.fetch_add(per_column, std::memory_order_relaxed);
    return true;
  });
  canvas.stopped = progress.stop.load();
  return canvas;
}

// The caller provides room for columns * points * iterations doubles, laid out by column, then
// start point, then iterate. With 3 points of 100 iterations, iterate 5 of point 1 in column 2 is
// at (2 * 3 + 1) * 100 + 5 = 705. On false, columns not reached were left unwritten.
bool OrbitDiagramValues(const OrbitDiagramJob& job, RenderProgress& progress, double* values) {
  const int first = job.strip.FirstColumn(job.size.width_px);
  const int columns = job.strip.EndColumn(job.size.width_px) - first;
  const size_t per_column = size_t(std::max<int16_t>(job.vital.stack.point_count, 0)) *
                            size_t(std::max(job.vital.iteration_count, 0));
  ShareOut(job, columns, progress, [&](int i, core::RunState& run) {
    core::WithMap(job.vital.function_id, [&](auto map) {
      DiagramColumnValues<decltype(map)>(job, run, first + i, values + size_t(i) * per_column);
    });
    progress.iterates_done.fetch_add(uint64_t(per_column) + uint64_t(job.vital.stack.point_count) *
                                                                uint64_t(std::max(job.transient, 0)),
                                     std::memory_order_relaxed);
    return true;
  });
  return !progress.stop.load();
}

std::vector<PointExponents> StartPointExponents(const ParameterJob& job, int32_t transient, RenderProgress& progress) {
  std::vector<PointExponents> results(size_t(std::max<int16_t>(job.vital.stack.point_count, 0)));
  ShareOut(job, int(results.size()), progress, [&](int i, core::RunState& run) {
    run.random.Seed(uint64_t(i) + 1);
    // OrbitExponents takes no start point as an argument; it is handed over in the thread's own
    // run state.
    run.vital.current = job.vital.stack.entries[size_t(i)].start;
    const core::OrbitMeasure measure = core::OrbitExponents(run, job.vital.function_id, transient,
                                                            job.vital.iteration_count, progress.stop,
                                                            progress.iterates_done);
    results[size_t(i)] = {!measure.stopped, measure.exponents};
    // The steps asked for but not taken: a transient of 100 and 1000 iterations ended after 300
    // steps spare 800. A stopped orbit spares nothing, as its missing steps were cut off rather
    // than unneeded.
    if (!measure.stopped)
      progress.iterates_spared.fetch_add(uint64_t(transient) + uint64_t(std::max(job.vital.iteration_count, 0)) -
                                             uint64_t(measure.steps),
                                         std::memory_order_relaxed);
    return !measure.stopped;
  });
  return results;
}

std::vector<pc::Rgb> PlanePalette(pc::Rgb plot_colour, bool lyapunov, Background background) {
  std::vector<pc::Rgb> palette;
  const bool white = background == Background::kWhite;
  const double from[3] = {white ? 240.0 : 8.0, white ? 244.0 : 12.0, white ? 252.0 : 40.0}, to[3] = {48, 162, 240};
  for (int level = 0; level < kEscapeLevels; ++level) {
    // Divided by one less than the number of levels, so the first level is exactly `from` and the
    // last exactly `to`.
    const double t = double(level) / (kEscapeLevels - 1);
    auto channel = [&](int k) { return uint8_t(std::lround(from[k] + (to[k] - from[k]) * t)); };
    pc::Rgb c{channel(0), channel(1), channel(2)};
    // The plot colour stands for the bounded pixels alone.
    if (c == plot_colour) c.red = uint8_t(c.red ^ 1);
    palette.push_back(c);
  }
  if (!lyapunov) {
    palette.push_back(plot_colour);
    return palette;
  }
  for (int level = 0; level < kLyapunovLevels; ++level) {
    // From full blue through white at 0 to full red.
    const double t = (level + 0.5) / kLyapunovLevels * 2 - 1;
    // Halfway to either end, at t = 0.5 or -0.5, the fade is 128, giving {255, 128, 128} or {128,
    // 128, 255}.
    const uint8_t fade = uint8_t(std::lround(255 * (1 - std::fabs(t))));
    palette.push_back(t < 0 ? pc::Rgb{fade, fade, 255} : pc::Rgb{255, fade, fade});
  }
  return palette;
}

uint8_t EscapeLevel(int32_t n, int32_t most) {
  // Also keeps the division below from a logarithm of 0, which `most` = 1 would give.
  if (most <= 1 || n >= most) return kEscapeLevels - 1;
  // Logarithmic, so early escapes are told apart more finely: with `most` = 1000, step 10 is
  // already a third of the way up. `n` must be at least 1, which PlaneIndex makes sure of.
  return uint8_t(std::lround((kEscapeLevels - 1) * std::log(double(n)) / std::log(double(most))));
}

uint8_t LyapunovLevel(double largest_exponent, double scale) {
  const double t = (largest_exponent / scale + 1) / 2;  // 0 at -scale, 1 at +scale
  // Written as a negation so that NaN lands here too, along with exponents at or below -scale.
  if (!(t > 0)) return 0;
  // At +scale t is 1 and the product is kLyapunovLevels, one past the last level, hence the cap.
  return uint8_t(std::min<double>(kLyapunovLevels - 1, std::floor(t * kLyapunovLevels)));
}

}  // namespace render
