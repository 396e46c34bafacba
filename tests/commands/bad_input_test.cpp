// Bad input in the forms of A, T, W and J: each gets its correction, nothing divides by
// zero into the picture, nothing hangs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "commands/adding_points.h"
#include "commands/julia.h"
#include "commands/window_dialogs.h"
#include "core/maps.h"
#include "core/window.h"
#include "support/program_fixture.h"

namespace {

// Each field replaced in turn, then the form accepted.
std::string Fields(std::initializer_list<std::string> texts) {
  std::string s;
  // Ctrl+End empties the field before the typing, so nothing of its default is left in front of
  // the new text. Every text is followed by a Tab, the last one too, and Enter accepts the form
  // from wherever that leads.
  for (const std::string& t : texts) s += "key Ctrl+End\ntype " + t + "\nkey Tab\n";
  return s + "key Enter\n";
}

// Round brackets are needed: braces would make a string of two characters instead of 255 nines.
const std::string kNines(255, '9');

// A window side is corrected about its middle. With ratio -4/3 and a unit square the width becomes
// 4/3 about 0.5, so xmin is 0.5 - 2/3 = -1/6. With xmin = xmax = 2, height 3 and ratio 1 the width
// becomes 3, so xmin is 0.5.
TEST(BadInput, EachFormCorrectsWhatItIsGiven) {
  struct {
    const char* what;
    // Sets up what the form itself does not ask for, such as the ratio or the function; nullptr
    // keeps the state of start-up.
    std::function<void(core::VitalInfo&)> before;
    void (*command)(program::Program&);
    std::string script;
    // Gives one number per row, so two results are packed into one: grid sizes 1 and 16 read 1 *
    // 1000 + 16 = 1016. Very large or small results are divided by their expected size and
    // compared with 1.
    std::function<double(const core::VitalInfo&)> got;
    double want;
  } cases[] = {
      {"G's negative ratio widens W's square by its size: x", [](core::VitalInfo& v) { v.aspect_ratio = -4.0 / 3; },
       commands::SetGraphicsWindow, Fields({"0", "1", "0", "1", "X"}),
       [](const core::VitalInfo& v) { return v.window.xmin; }, -1.0 / 6},
      {"G's negative ratio does not shrink the height", [](core::VitalInfo& v) { v.aspect_ratio = -4.0 / 3; },
       commands::SetGraphicsWindow, Fields({"0", "1", "0", "1", "X"}),
       [](const core::VitalInfo& v) { return v.window.ymax - v.window.ymin; }, 1},
      {"a negative ratio and xmin = xmax: the height stays",
       [](core::VitalInfo& v) { v.aspect_ratio = -1; }, commands::SetGraphicsWindow, Fields({"1", "1", "0", "1", "X"}),
       [](const core::VitalInfo& v) { return v.window.ymax - v.window.ymin; }, 1},
      {"xmin = xmax widens about the point", [](core::VitalInfo& v) { v.aspect_ratio = 1; },
       commands::SetGraphicsWindow, Fields({"2", "2", "0", "3", "X"}),
       [](const core::VitalInfo& v) { return v.window.xmin; }, 0.5},
      {"ymin = ymax widens about the point", [](core::VitalInfo& v) { v.aspect_ratio = 1; },
       commands::SetGraphicsWindow, Fields({"0", "3", "2", "2", "X"}),
       [](const core::VitalInfo& v) { return v.window.ymax; }, 3.5},
      {"ratio 0: the window grows tall, its scale stays finite", [](core::VitalInfo& v) { v.aspect_ratio = 0; },
       commands::SetGraphicsWindow, Fields({"0", "1", "0", "1", "X"}),
       [](const core::VitalInfo& v) { return v.scale_y * 1e16 / v.y_axis_span_px; }, 1},
      {"1e999 is the largest real", nullptr, commands::SetGraphicsWindow, Fields({"1e999", "0", "0", "1", "X"}),
       [](const core::VitalInfo& v) { return v.window.xmax / 1.7014118346e38; }, 1},
      {"T: 0 runs one iteration", nullptr, commands::SetIterationCount, Fields({"0"}),
       [](const core::VitalInfo& v) { return v.iteration_count; }, 1},
      {"T: an empty field reads 0", nullptr, commands::SetIterationCount, "key Ctrl+End\nkey Enter\n",
       [](const core::VitalInfo& v) { return v.iteration_count; }, 1},
      {"T: 255 nines are the limit", nullptr, commands::SetIterationCount, Fields({kNines}),
       [](const core::VitalInfo& v) { return v.iteration_count; }, 2146483647},
      {"T: the e of 1e999 is refused", nullptr, commands::SetIterationCount, Fields({"1e999"}),
       [](const core::VitalInfo& v) { return v.iteration_count; }, 1999},
      {"A: 65536 is above 999, not 0", nullptr, commands::AddPointsGrid, Fields({"65536", "65541"}),
       [](const core::VitalInfo& v) { return v.grid_x * 1000 + v.grid_y; }, 999999},
      {"A: 0 and 1e6 (the e refused) give 1 and 16", nullptr, commands::AddPointsGrid, Fields({"0", "1e6"}),
       [](const core::VitalInfo& v) { return v.grid_x * 1000 + v.grid_y; }, 1016},
      {"J: 0 iterations run one", [](core::VitalInfo& v) { v.function_id = core::kFunctionE; }, commands::DrawJuliaSet,
       Fields({"0", "14"}), [](const core::VitalInfo& v) { return v.julia_iteration_count; }, 1},
      {"J: 99999999999 is limited, and a key ends the drawing",
       [](core::VitalInfo& v) { v.function_id = core::kFunctionE; }, commands::DrawJuliaSet,
       "key Ctrl+End\ntype 99999999999\nbusy Esc\nkey Enter\n",
       [](const core::VitalInfo& v) { return v.julia_iteration_count; }, 2146483647},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script, {"VGA2", "NOMOUSE"});
    r.StartUp();
    core::VitalInfo& v = r.p.run.vital;
    // An empty std::function throws when called, so the rows with nullptr are passed over here.
    if (c.before) c.before(v);
    // The command changes the vital info in place, so v, bound before the run, shows the corrected
    // values after it.
    r.Run([&] { c.command(r.p); });
    // The tolerance is relative to the wanted value, so a row wanting 0 would have to match
    // exactly.
    EXPECT_NEAR(c.got(v), c.want, std::fabs(c.want) * 1e-9) << c.what;
    // Checked for every row, whatever value it looks at: a window side left at zero would show
    // here as a scale that is infinite or not a number.
    for (double d : {v.window.xmin, v.window.xmax, v.window.ymin, v.window.ymax, v.scale_x, v.scale_y})
      EXPECT_TRUE(std::isfinite(d)) << c.what;
  }
}

}  // namespace
