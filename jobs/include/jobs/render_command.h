#pragma once
// `zorvane render NAME.inf --size WxH [--threads N] [--iterations N]
// [--density] [-o OUT.png]`: a saved graph drawn again at any size, on every
// core, without a display.
#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace jobs {

// The render command of a command line whose first word is "render".
// Ctrl-C stops it with the partial picture written.
int RenderMain(int argc, char** argv);

// The render command of these words (after "render") for a program started
// as `argv0` (its settings file is beside it). Messages go to `errors`, the
// progress bar too when `show_progress`; `interrupt` set stops the render
// where it is (the picture so far is written). Exit status: 0 written, 2 bad
// input (nothing written), 1 the picture could not be written, 130 stopped.
int RunRender(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
              std::ostream& errors, bool show_progress);

}  // namespace jobs
