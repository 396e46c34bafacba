#pragma once
// The render command's first step: its words and its files read into one
// job, or the reason it is refused. Nothing is drawn or written here.
#include <string>
#include <variant>
#include <vector>

#include "pc/graphics.h"
#include "pc/png.h"
#include "render/render.h"

namespace shell {

// A render as the command line orders it: what is drawn (a new kind of
// picture is a new kind of job here, its own step in the middle, and the
// same writing), where the picture goes and what it says of itself.
struct RenderCommandJob {
  render::RenderJob job;
  std::string out_path;
  pc::Rgb plot_colour;
  std::vector<pc::PngText> texts;   // the picture as rendered: its own window and iteration count
  std::vector<std::string> notes;   // what the user function file said, a line each
};

// Bad input: one line to show, and the exit status (2), before anything is written.
struct RenderRefusal {
  std::string message;
  int status = 2;
};

// The job of these words (after "render") for a program started as `argv0`,
// whose settings file (beside it) names the plot colour and the user
// function file.
std::variant<RenderCommandJob, RenderRefusal> ReadRenderJob(const std::vector<std::string>& words,
                                                            const std::string& argv0);

}  // namespace shell
