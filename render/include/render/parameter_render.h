#pragma once
// Pictures over a map's parameters rather than its plane: the parameter plane
// (which parameter pairs keep an orbit bounded, or how chaotic it is there)
// and the orbit diagram (the attractor as one parameter grows), each drawn on
// every core, one vertical strip of the picture or all of it.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/lyapunov.h"
#include "core/map_formulas.h"
#include "render/render.h"

namespace render {

// A parameter a picture runs over and its range, LO at the left or bottom.
enum class ParameterName : uint8_t { kA, kB, kC, kD, kMu };
struct ParameterRange {
  ParameterName name = ParameterName::kA;
  double low = 0, high = 1;
};
// "P=LO:HI" with P one of a, b, c, d, mu and LO < HI, else nothing.
std::optional<ParameterRange> ParseParameterRange(std::string_view text);
std::string ParameterText(const ParameterRange& range);
// Sets one parameter as the run holds it (mu with its cosine and sine).
void SetParameter(core::VitalInfo& vital, ParameterName name, double value);

// Strip `index` of `count` of a picture `width` columns wide: its columns
// are floor(index * width / count) .. floor((index + 1) * width / count) - 1.
struct Strip {
  int index = 0, count = 1;
  int FirstColumn(int width) const { return int(int64_t(index) * width / count); }
  int EndColumn(int width) const { return int(int64_t(index + 1) * width / count); }
  bool operator==(const Strip&) const = default;
};
// "K/N" with 0 <= K < N <= the width's columns, else nothing.
std::optional<Strip> ParseStrip(std::string_view text, int width);

// What the parameter pictures share: the graph as read, the whole picture's
// size, the strip of it drawn, the threads, the plot colour and what it is on.
struct ParameterJob {
  core::VitalInfo vital;
  core::UserFunction user_function;
  RenderSize size;
  Strip strip;
  int thread_count = 1;
  pc::Rgb plot_colour{255, 255, 255};
  Background background = Background::kBlack;
};

// How the plane of a map with a lanes step is computed (its exponents
// aside): one pixel at a time as every other map's, or several at a time in
// the lanes of a vector unit: two (SSE2, which every x86-64 processor has),
// four (AVX2) or eight (AVX-512). Each gives the same bits; kFastest is the
// widest this processor runs.
enum class PlanePath : uint8_t { kFastest, kOnePixel, kSse2, kAvx2, kAvx512 };
// Whether this processor and this build have the path; one they lack is
// taken as the two-lane kernel.
bool PlanePathRuns(PlanePath path);
// The vector paths this processor runs, the fastest (kFastest's) first.
std::vector<PlanePath> RunningPlanePaths();
// The path's instruction set and lanes ("avx2 (4 lanes)"); kFastest's is
// the one it takes here.
std::string PlanePathName(PlanePath path);
// The kernels this processor runs, the one the plane takes first:
// "avx2 (4 lanes), sse2 (2 lanes)".
std::string RunningPlaneKernels();

// Whether the map's plane runs in lanes (its catalogue row names a lanes
// step); every other map's runs one pixel at a time.
bool PlaneRunsInLanes(int16_t function_id);

// What a pixel's orbit did: the iterate it escaped at (0: bounded) and the
// point it ended on.
struct PlaneOrbit {
  int32_t escaped_at = 0;
  core::WorldPoint end;
};
// The orbit of each pixel from `start` under the map with the pixel's
// parameters, up to `iterations` iterates: escaped once it lies farther than
// the radius from the origin (its square given) or reaches the map's escape
// limits. Pixel i's draws (Functions F and U) are seeded with first_seed + i.
std::vector<PlaneOrbit> PlaneOrbits(PlanePath path, int16_t function_id, core::RunState& run,
                                    const std::vector<core::maps::MapParams>& params, core::WorldPoint start,
                                    int32_t iterations, double radius_squared, uint64_t first_seed);

// Each pixel sets `across` (left to right) and `up` (bottom to top) to its
// centre's values and iterates the graph's first start point up to its
// iteration count; the pixel is bounded while the orbit stays within
// `escape_radius` of the origin (and inside the map's escape limits).
struct PlaneJob : ParameterJob {
  ParameterRange across, up;
  double escape_radius = 1e4;
  // Bounded pixels by their largest Lyapunov exponent, measured after the
  // first `transient` iterates, on a ramp from -lyapunov_scale (blue) to
  // +lyapunov_scale (red).
  bool lyapunov = false;
  int32_t transient = 0;
  double lyapunov_scale = 1;
  PlanePath path = PlanePath::kFastest;
};

// Column i sets `parameter` to its centre's value; every start point is
// iterated `transient` times unplotted, then the graph's iteration count
// times, the chosen coordinate plotted up the picture over the window's
// range of it (its maximum at the top).
struct OrbitDiagramJob : ParameterJob {
  ParameterRange parameter;
  bool vertical_y = false;  // the coordinate plotted: x, or y
  int32_t transient = 1000;
  bool density = false;  // each column's hits on the logarithmic ramp of its own most-hit pixel
};

// The range of the coordinate plotted up the diagram: the graph's window's
// range of it as the file gives it (not widened to the picture's shape).
struct PlottedRange {
  double bottom = 0, top = 1;
};
PlottedRange DiagramPlottedRange(const OrbitDiagramJob& job);
// What the diagram spans, for its picture's Window text: the parameter's
// range across and the coordinate's up ("a=0:1.4 across, y=-1.5:1.5 up").
std::string DiagramWindowText(const OrbitDiagramJob& job);

// The strip as a finished picture: the rows top first, an index into the
// palette for each pixel. progress.points_done counts the rows (plane) or the
// columns (diagram) done; a stop leaves the rest at index 0.
RenderCanvas RenderPlane(const PlaneJob& job, RenderProgress& progress);

// The numbers the plane's picture is coloured by: what each pixel's orbit
// did, and the largest exponent of a bounded one (with `lyapunov`, else 0).
struct PlaneOutcome {
  PlaneOrbit orbit;
  double largest = 0;
};
// A rectangle of the whole plane's pixels, columns and rows (row 0 the top)
// from the first up to the end, which is past the last.
struct PlaneCells {
  int first_column = 0, end_column = 0, first_row = 0, end_row = 0;
};
// The plane's rows of those cells, each handed to `sink` once done (its
// row's number in the whole plane), with one outcome per column; the
// job's strip is not looked at. The sink is called from the threads that
// compute, a row at a time each, in no order. A stop leaves the rows not
// begun unsent.
using PlaneRowSink = std::function<void(int row, std::span<const PlaneOutcome> outcomes)>;
void ComputePlane(const PlaneJob& job, const PlaneCells& cells, RenderProgress& progress, const PlaneRowSink& sink);

// The diagram's numbers in place of its picture: for each column of the
// strip, left to right, each start point's plotted coordinate at each of the
// iteration count's iterates after the transient, NaN from where its orbit
// reached the map's escape limits; into `values` (columns x points x
// iterations). False where the stop cut it short.
bool OrbitDiagramValues(const OrbitDiagramJob& job, RenderProgress& progress, double* values);
RenderCanvas RenderOrbitDiagram(const OrbitDiagramJob& job, RenderProgress& progress);

// Both Lyapunov exponents of every start point's orbit (the graph's
// iteration count measured after `transient` steps), the points shared out
// among the threads; nothing for an orbit that escapes. A stop leaves the
// points it cut short, and those not begun, without `done`; points_done
// counts the others, and iterates_done grows as the orbits run.
struct PointExponents {
  bool done = false;
  std::optional<core::LyapunovExponents> exponents;
};
std::vector<PointExponents> StartPointExponents(const ParameterJob& job, int32_t transient, RenderProgress& progress);

// The plane's palette: escaped pixels on a ramp of kEscapeLevels by the
// iterate they escaped at, none of them the plot colour, then the plot
// colour, or the Lyapunov ramp of kLyapunovLevels from blue to red. The
// escape ramp runs to light blue from near the background: those that
// escape at once are almost the background.
constexpr int kEscapeLevels = 128;
constexpr int kLyapunovLevels = 128;
std::vector<pc::Rgb> PlanePalette(pc::Rgb plot_colour, bool lyapunov, Background background = Background::kBlack);
// The escape ramp's index of an orbit that escaped at iterate n of `most` (1 .. most).
uint8_t EscapeLevel(int32_t n, int32_t most);
uint8_t LyapunovLevel(double largest_exponent, double scale);

// The text that a strip's picture carries and a stitched one does not.
constexpr std::string_view kStripText = "Strip";
std::string StripTextValue(Strip strip, RenderSize whole);

}  // namespace render
