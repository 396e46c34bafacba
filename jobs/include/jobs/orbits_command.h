#pragma once
// `zorvane orbits NAME.inf --period N [--seeds N] [--threads N]`: every
// periodic orbit of prime period 1 to N inside the saved graph's window, as text.
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace jobs {

// The orbits command of these words (after "orbits") for a program started
// as `argv0`: the table to `out`, messages (and the bar when
// `show_progress`) to `errors`; `interrupt` stops it with the orbits of the
// seeds done so far printed. Exit status: 0, 2 bad input, 130 stopped.
int RunOrbits(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
              std::ostream& out, std::ostream& errors, bool show_progress);

}  // namespace jobs
