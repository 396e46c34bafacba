#pragma once
// `zorvane dimension NAME.inf [--iterations N] [--transient N] [--threads N]`:
// the capacity and correlation dimensions of the attractor of the start
// points' orbits, as text.
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace jobs {

// The dimension command of these words (after "dimension"): the table to
// `out`, messages (and the bar when `show_progress`) to `errors`. Exit
// status: 0, 2 bad input, 1 no dimension to fit, 130 stopped.
int RunDimension(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
                 std::ostream& out, std::ostream& errors, bool show_progress);

}  // namespace jobs
