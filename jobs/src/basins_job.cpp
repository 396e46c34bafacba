// The basins of attraction as a render: the job from the graph, and the
// attractors it found told a line each.
#include <cstdio>

#include "render/basins.h"
#include "render/picture_png.h"
#include "render_job.h"

namespace jobs {
namespace {

using render::Number;

// Two lower-case hex digits a channel, so red 255, green 128, blue 0 gives #ff8000. Those seven
// characters and the closing zero fill the eight bytes exactly.
std::string Hex(pc::Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

}  // namespace

std::vector<pc::PngText> BasinsRender(const GraphRead& graph, std::optional<int32_t> iteration_count,
                                      std::optional<int32_t> transient, int grid_cells, RenderCommandJob& command) {
  render::BasinsJob job;
  job.vital = graph.vital;
  job.user_function = graph.user_function;
  job.size = command.job.size;
  job.thread_count = command.job.thread_count;
  // With no count given, 10000 replaces the graph's own. A given count is not copied here: the one
  // already in graph.vital stands.
  if (!iteration_count) job.vital.iteration_count = 10000;
  if (transient) job.transient = *transient;
  job.grid_cells = grid_cells;
  // Progress is told in rows but weighed by the most iterates the render can take: 200 rows of 300
  // pixels, transient 100 and 10000 iterates make 60000 * 10100 = 606000000. Cutting negative
  // counts to 0 keeps them from wrapping to huge unsigned values.
  const int rows = job.size.height_px;
  command.work = {rows,
                  uint64_t(rows) * uint64_t(job.size.width_px) *
                      (uint64_t(std::max(job.transient, 0)) + uint64_t(std::max(job.vital.iteration_count, 0))),
                  "rows"};
  command.frame = WindowFrame(job.vital, job.size, command);
  // The job is captured by value because this function has returned by the time the picture is
  // drawn. The findings pointer is copied too, so the lines land in the list that command holds.
  command.draw = [job, findings = command.findings](render::RenderProgress& progress) {
    render::BasinsPicture picture = render::RenderBasins(job, progress);
    for (size_t n = 0; n < picture.attractors.size(); ++n) {
      const render::Attractor& a = picture.attractors[n];
      findings->push_back("attractor " + std::to_string(n + 1) + " at (" + Number(a.point.x) + ", " +
                          Number(a.point.y) + "), " +
                          (a.period > 0 ? "period " + std::to_string(a.period) : std::string("no period")) + ", " +
                          std::to_string(a.cells) + (a.cells == 1 ? " cell, " : " cells, ") + Hex(a.colour));
    }
    if (picture.attractors.empty()) findings->push_back("no attractor found");
    // The canvas is a member of a local, which a plain return would copy; the move spares copying
    // the pixels.
    return std::move(picture.canvas);
  };
  return {{"Basins", "transient " + std::to_string(job.transient) + ", at most " +
                         std::to_string(job.vital.iteration_count) + " iterates a pixel, a grid of " +
                         std::to_string(job.grid_cells) + " x " + std::to_string(job.grid_cells) + " cells; escaped black, unsettled grey"}};
}

}  // namespace jobs
