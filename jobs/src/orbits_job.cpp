// The orbits command: the graph read as render reads it, its seeds shared
// among threads, each seed's orbits kept in its own place so that the table
// is the same for any thread count.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/periodic_orbits.h"
#include "jobs/orbits_command.h"
#include "render/cpu_share.h"
#include "render/picture_png.h"
#include "render/share_items.h"
#include "render_job.h"
#include "render_progress.h"

namespace jobs {
namespace {

// Past this the seeds' steps (n of them for each of n's eight searches)
// make the job one of hours.
constexpr int kMaxPeriod = 30;
constexpr int kMaxSeedsPerSide = 1000;

// A max_period of 0 means the word was not given: the parser takes 1 and up, so a typed value
// cannot be mistaken for it.
struct OrbitsWords {
  std::string info_path;
  int max_period = 0;
  // The default comes from core's own search settings, so the command and the search agree on it
  // without a second number to keep in step.
  int seeds_per_side = core::OrbitSearch{}.seeds_per_side;
  int thread_count = 0;  // 0: one per CPU the process may use
};

// Returns the message of the first bad word, or nothing. An option given twice keeps its last
// value, while a second information file is refused by TakeInformationFile.
std::optional<std::string> ParseOrbitsWords(const std::vector<std::string>& words, OrbitsWords& r) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--period" || w == "--seeds" || w == "--threads") {
      if (i + 1 >= words.size()) return w + " needs a value";
      const std::string& value = words[++i];
      const int64_t high = w == "--threads" ? render::kMaxThreads : w == "--seeds" ? kMaxSeedsPerSide : kMaxPeriod;
      const std::optional<int64_t> n = IntegerIn(value, 1, high);
      // The word without its two dashes names the value: --period 31 gives "bad period '31' (1 to
      // 30)".
      if (!n) return "bad " + w.substr(2) + " '" + value + "' (1 to " + std::to_string(high) + ")";
      if (w == "--period") r.max_period = int(*n);
      else if (w == "--seeds") r.seeds_per_side = int(*n);
      else r.thread_count = int(*n);
    } else if (std::optional<std::string> error = TakeInformationFile(w, r.info_path)) {
      return error;
    }
  }
  // What must be given is checked only after the loop, so the words may come in any order.
  if (r.info_path.empty()) return "no information file (NAME.inf) given";
  if (r.max_period == 0) return "no --period N given";
  return std::nullopt;
}

using render::Number;

// The + flag writes the imaginary part's sign even when positive, so that sign also separates the
// two parts: 0.5 and -0.25 give "0.5-0.25i", 0.5 and 0.25 give "0.5+0.25i".
std::string Eigenvalue(std::complex<double> v) {
  if (v.imag() == 0) return Number(v.real());
  char text[80];
  std::snprintf(text, sizeof text, "%.12g%+.12gi", v.real(), v.imag());
  return text;
}

}  // namespace

// Returns the reason the function is refused, or nothing. ReadRenderJob asks the same before it
// draws manifolds, so both commands refuse with one text.
std::optional<std::string> NoPeriodicOrbits(int16_t function_id) {
  if (function_id != core::kFunctionF) return std::nullopt;
  return "Function F takes one of two square roots at random: it has no periodic orbits of its own (those of "
         "Function E are its inverse's)";
}

// Returns 2 for bad words or a function without orbits, the reader's own status for a graph it
// refuses, 130 for a stopped run and 0 for a whole one. The table goes to `out`, everything else
// to `errors`.
int RunOrbits(const std::vector<std::string>& words, const std::string& argv0, std::atomic<bool>& interrupt,
              std::ostream& out, std::ostream& errors, bool show_progress) {
  const std::string prefix = "zorvane orbits: ";
  OrbitsWords r;
  if (std::optional<std::string> error = ParseOrbitsWords(words, r)) {
    errors << prefix << *error << "\n";
    return 2;
  }
  // No saved points are asked for: the search is laid out from the window and the seeds per side.
  std::variant<GraphRead, int> read = ReadGraphTelling(prefix, r.info_path, std::nullopt, argv0, false, errors);
  if (const int* status = std::get_if<int>(&read)) return *status;
  const GraphRead& graph = std::get<GraphRead>(read);
  if (std::optional<std::string> none = NoPeriodicOrbits(graph.vital.function_id)) {
    errors << prefix << *none << "\n";
    return 2;
  }
  const core::GraphicsWindow& window = graph.vital.window;
  core::OrbitSearch search{.function_id = graph.vital.function_id,
                           .max_period = r.max_period,
                           .seeds_per_side = r.seeds_per_side,
                           .xmin = window.xmin,
                           .xmax = window.xmax,
                           .ymin = window.ymin,
                           .ymax = window.ymax};
  const int seeds = search.SeedCount();
  // More threads than seeds would have nothing to do, so 8 threads asked for 4 seeds become 4.
  const int thread_count = std::clamp(r.thread_count > 0 ? r.thread_count : render::DefaultThreadCount(), 1, seeds);
  const uint64_t budget = core::SeedStepBudget(search);
  // All the places exist before the threads start, and each seed writes only its own, so no lock
  // is needed and the vector does not move under a running thread.
  std::vector<std::vector<core::PeriodicOrbit>> by_seed(static_cast<size_t>(seeds));
  render::RenderProgress progress;
  RunWithProgress(
      [&](render::RenderProgress& shared) {
        // Each call fills a new run state from the graph. The random generator reseeded below
        // belongs to that run state, so one seed's draws do not disturb those of another thread.
        const auto make_run = [&] {
          auto run = std::make_unique<core::RunState>();
          run->vital = graph.vital;
          run->user_function = graph.user_function;
          return run;
        };
        render::ShareItems(seeds, thread_count, shared.stop, make_run, [&](int i, std::unique_ptr<core::RunState>& run) {
          // Function U's random draws the same for a seed whichever thread runs it.
          run->random.Seed(uint64_t(i) + 1);
          uint64_t steps = 0;
          by_seed[size_t(i)] = core::OrbitsFromSeed(*run, search, i, &steps);
          shared.iterates_done.fetch_add(steps, std::memory_order_relaxed);
          // Done and spared together make up the seed's budget: with a budget of 1000 and 300
          // steps taken, 700 are spared. The min keeps the unsigned subtraction from wrapping if
          // the steps exceed the budget.
          shared.iterates_spared.fetch_add(budget - std::min(budget, steps), std::memory_order_relaxed);
          shared.points_done.fetch_add(1, std::memory_order_relaxed);
        });
        // There is no picture: the results went into by_seed, and the empty canvas only satisfies
        // what RunWithProgress expects back.
        return render::RenderCanvas{};
      },
      RenderWork{seeds, budget * uint64_t(seeds), "seeds", thread_count}, interrupt,
      show_progress ? &errors : nullptr, progress);

  // Merged once the run is over, and also after a stop, when the places of seeds not reached are
  // still empty.
  const std::vector<core::PeriodicOrbit> orbits = core::DistinctOrbits(by_seed, search);
  out << "# orbit\tperiod\tpoint\tx\ty\tlambda1\tlambda2\tkind\n";
  // One line for each point of an orbit: an orbit of three points gives three lines with the same
  // orbit number and the same tail. Orbits and points count from 1.
  for (size_t i = 0; i < orbits.size(); ++i) {
    const core::PeriodicOrbit& orbit = orbits[i];
    const std::string tail = Eigenvalue(orbit.eigenvalues[0]) + "\t" + Eigenvalue(orbit.eigenvalues[1]) + "\t" +
                             core::OrbitKindName(orbit.kind) + "\n";
    for (size_t k = 0; k < orbit.points.size(); ++k)
      out << i + 1 << "\t" << orbit.period << "\t" << k + 1 << "\t" << Number(orbit.points[k].x) << "\t"
          << Number(orbit.points[k].y) << "\t" << tail;
  }
  // Flushed before anything more goes to `errors`, so that on a shared terminal the table stands
  // above the message about the stop.
  out << std::flush;
  const int finished = progress.points_done.load();
  if (finished < seeds) {
    errors << prefix << "stopped after " << finished << " of " << seeds << " seeds\n";
    // 130 is the shell's usual status for a program ended by Ctrl-C (128 plus signal 2). The table
    // of the finished seeds has been printed all the same.
    return 130;
  }
  return 0;
}

}  // namespace jobs
