// The dimension command: the graph read as render reads it, its orbits'
// points gathered on the threads, their boxes and correlation sum fitted.
#include <cmath>
#include <cstdio>
#include <optional>

#include "jobs/dimension_command.h"
#include "render/cpu_share.h"
#include "render/dimension.h"
#include "render_job.h"
#include "render_progress.h"

namespace jobs {
namespace {

// The points measured when --iterations is not given: the file's count of
// each orbit, but no more than this many in all.
constexpr int64_t kDefaultPoints = 4000000;

// Six significant digits unless told otherwise. The format must take exactly one double, and text
// beyond 31 characters is cut.
std::string Number(double v, const char* format = "%.6g") {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Four decimals, with no "-0.0000" for a slope a rounding below 0.
std::string Fixed(double v) { return Number(std::round(v * 1e4) / 1e4 + 0.0, "%.4f"); }

// The fields stand in the order of the header row that RunDimension prints, so a column added or
// moved here has to change there too.
std::string FitLine(const char* name, const render::DimensionFit& f, size_t points) {
  return std::string(name) + "\t" + Fixed(f.dimension) + "\t" + Fixed(f.error) + "\t" +
         Number(f.smallest_scale) + "\t" + Number(f.largest_scale) + "\t" + std::to_string(f.scales) + "\t" +
         std::to_string(points) + "\n";
}

}  // namespace

// Bad words, an unreadable graph and unusable counts all return before a thread starts. The
// measuring then fills locals of this function, and the table is written only once it has ended
// unstopped with points to show.
int RunDimension(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
                 std::ostream& out, std::ostream& errors, bool show_progress) {
  const std::string prefix = "zorvane dimension: ";
  OrbitJobWords r;
  if (std::optional<std::string> error = ParseOrbitJobWords(words, r)) {
    errors << prefix << *error << "\n";
    return 2;
  }
  // The variant holds either the graph or an exit status, which is passed on as it is.
  std::variant<GraphRead, int> read = ReadGraphTelling(prefix, r.info_path, r.iteration_count, argv0, true, errors);
  if (const int* status = std::get_if<int>(&read)) return *status;
  GraphRead& graph = std::get<GraphRead>(read);
  const int orbits = graph.vital.stack.point_count;
  // The cap is shared out among the orbits: 3 start points get at most 4000000 / 3 = 1333333
  // iterates each, while a file's count of 10000 stays. The division needs at least one start
  // point.
  if (!r.iteration_count)
    graph.vital.iteration_count = int32_t(std::min<int64_t>(graph.vital.iteration_count, kDefaultPoints / orbits));
  // Multiplied in 64 bits, as the product of two 32-bit counts can overflow an int.
  if (int64_t(graph.vital.iteration_count) * orbits > render::kMostAttractorPoints) {
    errors << prefix << "bad iterations '" << graph.vital.iteration_count << "': " << orbits << " orbits of it are "
           << int64_t(graph.vital.iteration_count) * orbits << " points, more than "
           << render::kMostAttractorPoints << "\n";
    return 2;
  }
  // A negative count passes the test above, since its product is below the limit, and is caught
  // here together with 0.
  if (graph.vital.iteration_count < 1) {
    errors << prefix << "the information file gives no iterates to measure: give --iterations N\n";
    return 2;
  }
  const int thread_count = r.thread_count > 0 ? r.thread_count : render::DefaultThreadCount();
  // The work includes the skipped iterates: 4 orbits with transient 1000 and 5000 iterations are 4
  // * 6000 = 24000.
  const RenderWork work{orbits, uint64_t(orbits) * (uint64_t(r.transient) + uint64_t(graph.vital.iteration_count)),
                        "points", thread_count};
  render::RenderProgress progress;
  render::OrbitPoints orbit_points;
  std::optional<render::DimensionFit> capacity, correlation;
  // The runner expects a function that returns a canvas. There is no picture here, so each path
  // returns an empty one and the results leave through the captured locals, which outlive the
  // call.
  RunWithProgress(
      [&](render::RenderProgress& shared) {
        orbit_points = render::AttractorPoints(graph.vital, graph.user_function, r.transient, thread_count, shared);
        if (orbit_points.stopped) return render::RenderCanvas{};
        const size_t n = orbit_points.points.size();
        capacity = render::CapacityDimension(render::BoxCounts(orbit_points.points), n);
        const std::vector<render::ScaleCount> sums = render::CorrelationSums(orbit_points.points, thread_count, shared);
        // After a stop the sums may be incomplete, so nothing is fitted to them.
        if (!shared.stop.load()) correlation = render::CorrelationDimension(sums, n);
        return render::RenderCanvas{};
      },
      work, interrupt, show_progress ? &errors : nullptr, progress);
  // Tested before the fits are looked at: a stop leaves one or both empty, which would otherwise
  // be reported as too few points.
  if (progress.stop.load()) {
    errors << prefix << "stopped after " << progress.points_done.load() << " of " << orbits << " points\n";
    return 130;
  }
  // These go to the messages, not the table, and come before the test for no points, so that when
  // every orbit escaped each is still named.
  for (int escaped : orbit_points.escaped)
    errors << prefix << "point " << escaped << " escaped: its orbit is left out\n";
  const size_t n = orbit_points.points.size();
  if (n == 0) {
    errors << prefix << "every orbit escaped: no attractor to measure\n";
    return 1;
  }
  out << "# dimension\tvalue\terror\tfrom\tto\tscales\tpoints\n";
  if (capacity) out << FitLine("capacity", *capacity, n);
  if (correlation) out << FitLine("correlation", *correlation, n);
  out << std::flush;
  // A fit that succeeded is already printed by now, though the status is 1. When both are missing
  // the message names the capacity dimension.
  if (!capacity || !correlation) {
    errors << prefix << "too few points to fit the " << (capacity ? "correlation" : "capacity")
           << " dimension over three scales: give more --iterations\n";
    return 1;
  }
  return 0;
}

}  // namespace jobs
