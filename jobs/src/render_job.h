#pragma once
// The render command's first step: its words and its files read into one
// job, or the reason it is refused. Nothing is drawn or written here.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "pc/graphics.h"
#include "pc/png.h"
#include "render/figure.h"
#include "render/parameter_render.h"
#include "render/render.h"
#include "render/strips.h"
#include "render_progress.h"

namespace jobs {

// A render as the command line orders it: what is drawn (a new kind of
// picture is a new kind of job here, its own step in the middle, and the
// same writing), where the picture goes and what it says of itself.
struct RenderCommandJob {
  render::RenderJob job;
  // The drawing of the job's kind (the saved graph's orbits, the parameter
  // plane, the orbit diagram) and what it comes to, for the progress bar.
  std::function<render::RenderCanvas(render::RenderProgress&)> draw;
  RenderWork work;
  std::string out_path;
  pc::Rgb plot_colour;  // as drawn on the background
  render::Background background = render::Background::kBlack;
  std::vector<pc::PngText> texts;   // the picture as rendered: its own window and iteration count
  // With --axes: the picture in a frame, which each kind of picture
  // describes (what its edges measure, its colour bar) from the canvas drawn.
  bool axes = false;
  std::string title;
  std::function<render::FigureFrame(const render::RenderCanvas&)> frame;
  std::vector<std::string> notes;   // what the user function file said, a line each
  // What the drawing found, a line each for standard error once it is done
  // (the basins' attractors); filled by `draw`.
  std::shared_ptr<std::vector<std::string>> findings = std::make_shared<std::vector<std::string>>();
};

// Bad input: one line to show, and the exit status (2), before anything is written.
struct RenderRefusal {
  std::string message;
  int status = 2;
};

// A saved graph as the program reads it: the information file (its
// iteration count replaced when one is given), the settings for the plot
// colour and the user function file, and Function U's codes; the settings
// and that file found where a program started as `argv0` finds them. No
// machine is built. A graph without start points is refused where the job
// iterates them (`points_needed`).
struct GraphRead {
  core::VitalInfo vital;
  core::UserFunction user_function;
  std::vector<std::string> notes;  // what the user function file said, a line each
};
std::variant<GraphRead, RenderRefusal> ReadGraph(const std::string& info_path, std::optional<int32_t> iteration_count,
                                                 const std::string& argv0, bool points_needed = true);
// ReadGraph for a job that prints its numbers: the refusal, or else the
// notes, told on `errors` a line each after `prefix`; the status to end with
// when refused.
std::variant<GraphRead, int> ReadGraphTelling(const std::string& prefix, const std::string& info_path,
                                              std::optional<int32_t> iteration_count, const std::string& argv0,
                                              bool points_needed, std::ostream& errors);

// Why a map has no periodic orbits to search for (Function F, which takes
// a root at random), or nothing.
std::optional<std::string> NoPeriodicOrbits(int16_t function_id);

// The words every job reads alike: a decimal integer within its bounds, and
// a word that is no option, the information file (one only). The second gives
// the message of a bad word, or nothing.
std::optional<int64_t> IntegerIn(const std::string& text, int64_t low, int64_t high);
std::optional<std::string> TakeInformationFile(const std::string& word, std::string& info_path);

// The words of a job over the start points' orbits (lyapunov, dimension):
// the information file, --iterations, --transient and --threads.
struct OrbitJobWords {
  std::string info_path;
  std::optional<int32_t> iteration_count;
  int32_t transient = 1000;
  int thread_count = 0;  // 0: one per CPU the process may use
};
std::optional<std::string> ParseOrbitJobWords(const std::vector<std::string>& words, OrbitJobWords& r);

// The frame of a picture of the saved graph's window: x across, y up, and a
// bar of the hits where the picture is their density.
std::function<render::FigureFrame(const render::RenderCanvas&)> WindowFrame(const core::VitalInfo& vital,
                                                                           render::RenderSize size,
                                                                           const RenderCommandJob& command);
// The frames of the parameter pictures from what they span, alike for a
// render and for the picture its strips make: the plane's colour bar the
// Lyapunov ramp (with a scale) or the escape ramp, from its palette.
render::FigureFrame PlaneFrame(const render::ParameterRange& across, const render::ParameterRange& up,
                               const std::vector<pc::Rgb>& palette, std::optional<double> lyapunov_scale,
                               int32_t iterations);
render::FigureFrame DiagramFrame(const render::ParameterRange& parameter, bool vertical_y, render::PlottedRange up);
// The frame of a picture stitched from strips, from the texts they carry
// (its Plane, or its Orbit diagram's Window), or why it has none.
std::variant<render::FigureFrame, std::string> StitchedFrame(const render::StitchedPicture& picture);

// The job of these words (after "render") for a program started as `argv0`,
// whose settings file (beside it, else in the settings folder) names the
// plot colour and the user function file.
std::variant<RenderCommandJob, RenderRefusal> ReadRenderJob(const std::vector<std::string>& words,
                                                            const std::string& argv0);

// The basins' drawing and what it says (basins_job.cpp): the most iterates of
// each pixel (default 10000), its transient (default 100) and the grid's cells
// along each side.
std::vector<pc::PngText> BasinsRender(const GraphRead& graph, std::optional<int32_t> iteration_count,
                                      std::optional<int32_t> transient, int grid_cells, RenderCommandJob& command);

}  // namespace jobs
