// F (the function list, its defaults, the parameter form) and Z (the
// parameters from the cursor, with a new window).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/function_choice.h"
#include "core/function_defaults.h"
#include "core/maps.h"
#include "core/window.h"
#include "support/program_fixture.h"

namespace {

// NaN marks the table cells a function leaves alone, because no real default can be NaN. It is
// unequal even to itself, so such a cell has to be found with std::isnan and not with ==.
constexpr double kKept = std::numeric_limits<double>::quiet_NaN();
// 123.25 is a sum of powers of two, so it comes through a shorter real format unrounded and can be
// compared exactly afterwards. It also occurs nowhere in the table, so an untouched value cannot
// pass for a default.
constexpr double kSentinel = 123.25;  // what a value the function leaves alone keeps

// One row per function number. Row 3, for example, expects a to d to stay at the sentinel while mu
// becomes 77 and the window is replaced. Row 14 gets an all-zero UserFunctionDefaults, so its
// parameters become 0 and its window stays.
TEST(LoadFunctionDefaults, TheTable) {
  struct {
    int16_t id;
    double a, b, c, d, mu, xmin, xmax, ymin, ymax;
  } cases[] = {
      {1, 1.5, 1.5, 1, 1, kKept, -6, 6, -4, 4},
      {2, 0.3, 0.3, 1, 1, kKept, -10, 10, -5, 5},
      {3, kKept, kKept, kKept, kKept, 77, -1.08, 1.25, -0.95, 0.95},
      {4, 1, 1, kKept, kKept, kKept, -0.8, 1.6, -0.9, 1.5},
      {5, -0.7537894, 0.0859598, 0.99, 0.8, kKept, -1.5, 1.5, -1.1, 1.2},
      {6, 0.45, 0.35, 0.8, 0.8, kKept, -1.6, 1.5, -1.2, 1.2},
      {7, 3, 0.5, kKept, kKept, kKept, -0.106, 1.55, -0.05, 1.2},
      {8, -1, 1, 0, 0.3, 0, -3.5, 3, -2.5, 2.5},
      {9, 3.5, 3.9, kKept, kKept, kKept, 0, 0.95, 0, 0.9},
      {10, 4.5, 25, kKept, kKept, kKept, -1000, 5000, 0, 5000},
      {11, 0.6, 0.5, kKept, kKept, kKept, -7, 12, -8, 10},
      {12, 1.0 / 3, 4, kKept, kKept, kKept, 0, 1, 0, 1},
      {13, kKept, kKept, kKept, kKept, kKept, -9.33, 16, -7, 12},
      {14, 0, 0, 0, 0, 0, kKept, kKept, kKept, kKept},  // without a user function file
  };
  for (auto& c : cases) {
    // Both targets are filled afresh for each row, so a value left by the row before cannot hide
    // one that was not written.
    core::Parameters w{kSentinel, kSentinel, kSentinel, kSentinel, kSentinel};
    core::GraphicsWindow g{kSentinel, kSentinel, kSentinel, kSentinel};
    core::LoadFunctionDefaults(c.id, core::UserFunctionDefaults{}, w, g);
    const double want[] = {c.a, c.b, c.c, c.d, c.mu, c.xmin, c.xmax, c.ymin, c.ymax};
    const double got[] = {w.a, w.b, w.c, w.d, w.mu, g.xmin, g.xmax, g.ymin, g.ymax};
    for (int i = 0; i < 9; ++i) {
      // Defaults such as 0.3 and 1/3 have no exact binary form. The expected value goes through
      // R48 as well, so both sides carry the same rounding and the exact comparison holds.
      const double expected = std::isnan(want[i]) ? kSentinel : core::R48(want[i]);
      EXPECT_EQ(got[i], expected) << "function " << c.id << " value " << i;
    }
  }
}

// The four window values are taken or left together, and four zeros count as no window. With xmax
// 3 alone the result is 0, 3, 0, 0, not a mixture of the file's values and the old window.
TEST(LoadFunctionDefaults, FunctionUTakesTheWindowOfItsFileOnlyWhenTheFileGivesOne) {
  struct {
    const char* what;
    core::UserFunctionDefaults user;
    bool window_taken;
  } cases[] = {
      {"no window lines", {0.5, -1, 2, 0, 45, 0, 0, 0, 0}, false},
      {"all four window lines", {0.5, -1, 2, 0, 45, -3, 3, -2, 2}, true},
      {"XMAX= alone: all four are taken", {0.5, -1, 2, 0, 45, 0, 3, 0, 0}, true},
  };
  for (auto& c : cases) {
    core::Parameters w{kSentinel, kSentinel, kSentinel, kSentinel, kSentinel};
    core::GraphicsWindow g{kSentinel, kSentinel, kSentinel, kSentinel};
    core::LoadFunctionDefaults(core::kUserFunction, c.user, w, g);
    EXPECT_EQ(w, (core::Parameters{0.5, -1, 2, 0, 45})) << c.what << ": the parameters always, 0 where not given";
    const core::GraphicsWindow want =
        c.window_taken ? core::GraphicsWindow{c.user.xmin, c.user.xmax, c.user.ymin, c.user.ymax}
                       : core::GraphicsWindow{kSentinel, kSentinel, kSentinel, kSentinel};
    EXPECT_EQ(g.xmin, want.xmin) << c.what;
    EXPECT_EQ(g.xmax, want.xmax) << c.what;
    EXPECT_EQ(g.ymin, want.ymin) << c.what;
    EXPECT_EQ(g.ymax, want.ymax) << c.what;
  }
}

TEST(ChooseFunctionList, LinesLettersAndTheLineOfE) {
  ProgramRun r("key Esc\n");
  r.StartUp();
  // The function in use is set to 4 so that it differs from the pick expected after Escape. A list
  // that copied function_id into function_picked would give 4 instead of 1.
  r.p.run.vital.function_id = 4;
  std::string screen;
  // Each wait for input replaces the text, so after Run the string holds the last screen the list
  // was waiting on.
  r.host.on_idle = [&] { screen = ScreenText(r.machine); };
  int chosen = -1;
  r.Run([&] { chosen = commands::ChooseFunctionList(r.p); });
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(r.p.run.vital.function_picked, 1) << "Escape picks nothing";
  EXPECT_NE(screen.find("These functions are available:"), std::string::npos);
  EXPECT_EQ(commands::FunctionListLine(r.p, 5),
            "z\x1Az\xFD+c, c=a+b\xF9i                 (Julia Set Function; on the complex plane)");
  EXPECT_EQ(commands::FunctionListLine(r.p, 4), core::DescribeFunction(r.p.run, 4));

  // The script belongs to the ProgramRun, so the second way out of the list needs a run of its
  // own. The lower-case letter picks the function, and both the return value and function_picked
  // must name it.
  ProgramRun pick("key u\n");
  pick.StartUp();
  pick.Run([&] { chosen = commands::ChooseFunctionList(pick.p); });
  EXPECT_EQ(chosen, core::kUserFunction);
  EXPECT_EQ(pick.p.run.vital.function_picked, core::kUserFunction);
}

TEST(ChooseFunction, PicksDefaultsAndTheEraseQuestion) {
  // A script answers in the order the program asks: the letter in the list, the defaults question,
  // the parameter form, then the erase question if it comes. Enter at the defaults question means
  // yes for a function other than the one in use (case C), but no for the one in use.
  struct {
    const char* what;
    const char* script;
    bool blank;
    int16_t want_id;
    double a, b, mu;  // want
    bool window_changes;
    bool erase_asked;
  } cases[] = {
      {"C with defaults: only mu and the window", "key c\nkey Enter\nkey Enter\n", true, 3, 0.25, -0.75, 77, true, false},
      {"E with defaults", "key e\nkey y\nkey Enter\n", true, 5, -0.7537894, 0.0859598, 10, true, false},
      {"the function in use, N by default, unchanged: no erase", "key a\nkey Enter\nkey Enter\n", false, 1, 0.25, -0.75, 10,
       false, false},
      {"another function on a picture asks to erase", "key b\nkey n\nkey Enter\nkey n\n", false, 2, 0.25, -0.75, 10, false,
       true},
      {"Escape in the form keeps the old function", "key e\nkey y\nkey Esc\n", false, 1, 0.25, -0.75, 10, false, false},
      {"Escape in the list", "key Esc\n", false, 1, 0.25, -0.75, 10, false, false},
      {"Escape at the defaults question", "key e\nkey Esc\n", false, 1, 0.25, -0.75, 10, false, false},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    core::VitalInfo& v = r.p.run.vital;
    // None of these is a default of the functions picked here, so a kept value and a loaded one
    // can be told apart. All four are exact in binary and come back unrounded.
    v.a = 0.25, v.b = -0.75, v.c = 0.5, v.d = 2;
    // Mu is set through SetMu and not by assignment, because v.cos_mu has to agree with it. The
    // check of cos_mu below covers the rows where mu stays at 10 too.
    core::SetMu(v, 10);
    v.screen_blank = c.blank;
    const core::GraphicsWindow old = v.window;
    std::string seen;
    // The screens are joined and not replaced, since the erase question may be followed by others
    // and the test has to know whether it appeared at any time.
    r.host.on_idle = [&] { seen += ScreenText(r.machine); };
    r.Run([&] { commands::ChooseFunction(r.p); });
    EXPECT_EQ(v.function_id, c.want_id) << c.what;
    EXPECT_EQ(double(v.a), core::R48(c.a)) << c.what;
    EXPECT_EQ(double(v.b), core::R48(c.b)) << c.what;
    EXPECT_EQ(double(v.mu), core::R48(c.mu)) << c.what;
    // Only the row that ends with function 5 loads new c and d. In the other rows they must stay,
    // even for C with defaults, whose table row gives neither.
    if (c.want_id != 5) {
      EXPECT_EQ(double(v.c), 0.5) << c.what;
      EXPECT_EQ(double(v.d), 2) << c.what;
    }
    EXPECT_NEAR(v.cos_mu, std::cos(c.mu * M_PI / 180), 1e-9) << c.what;
    // xmin stands for the window as a whole: the test asks only whether it moved, as the fit to
    // the display may alter the table's numbers.
    EXPECT_EQ(v.window.xmin != old.xmin, c.window_changes) << c.what;
    EXPECT_EQ(seen.find("Erase current graphics screen?") != std::string::npos, c.erase_asked) << c.what;
  }
}

// The table gives function 5 a window 3 wide and 2.3 high. The fit keeps y and stretches x about
// its centre, 0, to 2.3 times the aspect ratio; a ratio of 4/3 would give a span of about 3.07.
TEST(ChooseFunction, EWithDefaultsFitsItsWindowToTheDisplay) {
  ProgramRun r("key e\nkey y\nkey Enter\n");
  r.StartUp();
  core::VitalInfo& v = r.p.run.vital;
  r.Run([&] { commands::ChooseFunction(r.p); });
  EXPECT_EQ(double(v.c), core::R48(0.99));
  EXPECT_EQ(double(v.d), core::R48(0.8));
  EXPECT_NEAR(v.window.ymin, -1.1, 1e-9);
  EXPECT_NEAR(v.window.ymax, 1.2, 1e-9);
  EXPECT_NEAR(v.window.xmax - v.window.xmin, 2.3 * v.aspect_ratio, 1e-6);
  EXPECT_NEAR(v.window.xmax + v.window.xmin, 0, 1e-9);
}

TEST(ChooseFunction, UWithDefaultsFromAFileWithoutAWindowKeepsTheWindow) {
  ProgramRun r("key u\nkey y\nkey Enter\n");
  r.StartUp();
  core::VitalInfo& v = r.p.run.vital;
  // The defaults are put in after start-up and before the command runs. Their four zeros stand for
  // a file without window lines, so the old window must come back exactly, not merely refitted.
  r.p.run.user_function.defaults = {0.5, -1, 2, 0, 45, 0, 0, 0, 0};
  const core::GraphicsWindow old = v.window;
  r.Run([&] { commands::ChooseFunction(r.p); });
  EXPECT_EQ(v.function_id, core::kUserFunction);
  EXPECT_EQ(core::ParametersOf(v), (core::Parameters{0.5, -1, 2, 0, 45}));
  EXPECT_EQ(v.window.xmin, old.xmin);
  EXPECT_EQ(v.window.xmax, old.xmax);
  EXPECT_EQ(v.window.ymin, old.ymin);
  EXPECT_EQ(v.window.ymax, old.ymax);
}

TEST(ZippyParameterSet, FromTheCursor) {
  struct {
    const char* what;
    const char* script;
    bool blank;
    bool window_used;
    core::Horizontal want_horizontal;
    bool erase_asked;
  } cases[] = {
      // Ctrl+End clears the field the form starts on: the last one.
      {"Y: parameters and the window", "key Enter\n", true, true, core::Horizontal::kX, false},
      {"N on a picture: only the parameters", "key Ctrl+End\ntype n\nkey Enter\nkey n\n", false, false,
       core::Horizontal::kX, true},
      {"Y with Y horizontal: the window rotated", "key Up\nkey Ctrl+End\ntype y\nkey Enter\n", true, true,
       core::Horizontal::kY, false},
      {"letters other than the field's are refused", "key Up\nkey Ctrl+End\ntype qy\nkey Enter\n", true, true,
       core::Horizontal::kY, false},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    core::VitalInfo& v = r.p.run.vital;
    v.window = {-1, 1, -1.5, 1.5};
    // The fit may move the window's edges, so the scale is computed after it and before
    // CursorToWorld turns the cursor's pixels into x and y.
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
    v.screen_blank = c.blank;
    // A quarter across and three quarters down puts the point off both centre lines. At the centre
    // x and y would be 0, and a wrong sign or a swap of a and b would go unnoticed.
    r.p.cursor.column = int16_t(v.x_axis_span_px / 4);
    r.p.cursor.row = int16_t(v.y_axis_span_px * 3 / 4);
    // The position is worked out before the command runs, because the command may replace the
    // window that gives the pixels their meaning.
    const core::WorldPoint at = core::CursorToWorld(v, r.p.cursor.column, r.p.cursor.row);
    ASSERT_LT(at.x, -0.2) << "the cursor stands left of the centre";
    ASSERT_LT(at.y, -0.2) << "and below it";
    const core::GraphicsWindow old = v.window;
    std::string seen;
    r.host.on_idle = [&] { seen += ScreenText(r.machine); };
    r.Run([&] { commands::ZippyParameterSet(r.p); });
    EXPECT_EQ(double(v.a), core::Real48(at.x)) << c.what;
    EXPECT_EQ(double(v.b), core::Real48(at.y)) << c.what;
    EXPECT_EQ(v.function_id, 1) << c.what;
    EXPECT_EQ(v.horizontal, c.want_horizontal) << c.what;
    EXPECT_EQ(seen.find("Erase current graphics screen?") != std::string::npos, c.erase_asked) << c.what;
    // The literals are split because a hex escape takes every hex digit that follows. Joined, \x1A
    // and the letter a or b would be read as one longer escape.
    EXPECT_NE(seen.find("Zippy Parameter Set From Graphics Screen (x\x1A" "a, y\x1A" "b)"), std::string::npos) << c.what;
    if (!c.window_used) {
      EXPECT_EQ(double(v.window.xmin), double(old.xmin)) << c.what;
      EXPECT_EQ(double(v.window.ymax), double(old.ymax)) << c.what;
      continue;
    }
    // 4 by 2 is wider than the display: the fit widens y, more so when y
    // runs along the screen's width.
    EXPECT_EQ(double(v.window.xmin), -2) << c.what;
    EXPECT_EQ(double(v.window.xmax), 2) << c.what;
    EXPECT_NEAR(v.window.ymax + v.window.ymin, 0, 1e-9) << c.what;
    // With a ratio of 4/3, for example, y would span 3 when X runs across the screen and about
    // 5.33 when Y does.
    const double want_y_span = c.want_horizontal == core::Horizontal::kY ? 4 * v.aspect_ratio : 4 / v.aspect_ratio;
    EXPECT_NEAR(v.window.ymax - v.window.ymin, want_y_span, 1e-6) << c.what;
  }
}

TEST(ZippyParameterSet, EscapeChangesNothing) {
  ProgramRun r("key Esc\n");
  r.StartUp();
  core::VitalInfo& v = r.p.run.vital;
  const core::GraphicsWindow old = v.window;
  // Had the form been accepted, a and b would come from column 3, row 5. After Escape they must
  // still hold their start-up value, 1.
  r.p.cursor.column = 3;
  r.p.cursor.row = 5;
  r.Run([&] { commands::ZippyParameterSet(r.p); });
  EXPECT_EQ(double(v.a), 1);
  EXPECT_EQ(double(v.b), 1);
  EXPECT_EQ(double(v.window.xmin), double(old.xmin));
}

}  // namespace
