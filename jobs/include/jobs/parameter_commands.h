#pragma once
// `zorvane lyapunov NAME.inf [--iterations N] [--transient N] [--threads N]`:
// the Lyapunov exponents of each start point's orbit, as text; and `zorvane
// stitch OUT.png STRIP...`: strips rendered with --tile joined into the picture.
#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace jobs {

// Runs the lyapunov, the orbits, the dimension or the stitch command when the
// first word names it, else nothing.
std::optional<int> ParameterCommandMain(int argc, char** argv);

// The lyapunov command of these words (after "lyapunov"): the table to
// `out`, messages (and the bar when `show_progress`) to `errors`; `interrupt`
// stops it with the points done so far printed. Exit status: 0, 2 bad input,
// 130 stopped.
int RunLyapunov(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
                std::ostream& out, std::ostream& errors, bool show_progress);

// The stitch command of these words (after "stitch"). Exit status: 0
// written, 2 bad input (nothing written), 1 the picture could not be written.
int RunStitch(const std::vector<std::string>& words, std::ostream& errors);

}  // namespace jobs
