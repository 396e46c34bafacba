// The Julia set of Function E, drawn by Function F's inverse iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "commands/julia.h"
#include "core/maps.h"
#include "core/window.h"
#include "support/program_fixture.h"

namespace {

// VGA 640 x 480 with Function E's defaults and its window, fitted.
struct JuliaRun : ProgramRun {
  // The window is fitted before its scale is computed, because the scale must describe the fitted
  // edges. Width 3 and height 2.3 give a ratio of about 1.304, short of 4:3, so fitting widens x
  // to about -1.533..1.533 and leaves y at -1.1..1.2.
  explicit JuliaRun(std::string_view script) : ProgramRun(script, {"VGA2", "NOMOUSE"}) {
    StartUp();
    core::VitalInfo& v = p.run.vital;
    v.function_id = core::kFunctionE;
    v.a = -0.7537894;
    v.b = 0.0859598;
    v.c = 0.99;
    v.d = 0.8;
    v.window = {-1.5, 1.5, -1.1, 1.2};
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
  }
  void Draw() {
    Run([&] { commands::DrawJuliaSet(p); });
  }
  // Lit pixels, and how many of them are not in `colour`.
  int Lit(int colour, int* other) const {
    // Colour 0 is the background, so a pixel counts as lit when its byte is not 0. The caller must
    // pass a valid pointer, since `*other` is reset before the scan.
    int n = 0;
    *other = 0;
    for (uint8_t c : machine.graphics.pixels())
      if (c != 0) {
        ++n;
        *other += c != colour;
      }
    return n;
  }
};

TEST(DrawJuliaSet, DefaultsDrawASetSymmetricUnderNegationAndPutEverythingBack) {
  JuliaRun r("key Enter\n");
  core::VitalInfo& v = r.p.run.vital;
  // Values that differ from each other, so that a count not put back after the drawing shows up
  // below.
  v.stack.point_count = 5;
  v.stack.plotted_count = 3;
  v.iteration_count = 300;
  r.Draw();
  EXPECT_EQ(v.function_id, core::kFunctionE);
  EXPECT_EQ(v.stack.point_count, 5);
  EXPECT_EQ(v.stack.plotted_count, 3);
  EXPECT_EQ(v.iteration_count, 300);
  EXPECT_EQ(v.plot_colour, 15);
  EXPECT_EQ(v.julia_iteration_count, 10000);
  // With 5 points on the stack the first free entry is 5 + 1 = 6. Its start still holds the
  // window's lower corner after the run, while the counts are back at 5 and 3, so the entry is not
  // taken for a point.
  EXPECT_DOUBLE_EQ(double(v.stack.entry(6).start.x), double(v.window.xmin)) << "the borrowed entry";
  EXPECT_DOUBLE_EQ(double(v.stack.entry(6).start.y), double(v.window.ymin));
  EXPECT_FALSE(v.picture_saved);
  EXPECT_FALSE(v.screen_blank);

  int other = 0;
  const int lit = r.Lit(14, &other);
  EXPECT_GT(lit, 2000);
  EXPECT_EQ(other, 0) << "every point in the Julia colour";
  // The mirror of a lit pixel's world point is lit within a pixel's rounding.
  const pc::Graphics& g = r.machine.graphics;
  int checked = 0, mirrored = 0;
  for (int y = 0; y <= g.GetMaxY(); ++y)
    for (int x = 0; x <= g.GetMaxX(); ++x) {
      if (g.GetPixel(x, y) == 0) continue;
      core::WorldPoint w = core::CursorToWorld(v, x, y);
      // The y range is not centred on 0, so some mirrors fall outside it: a lit point at y = 1.15
      // has its mirror at -1.15, below ymin = -1.1, and no pixel there can be compared.
      if (!core::StrictlyInside(v.window, -w.x, -w.y)) continue;
      core::Pixel m = core::WorldToPixel(v, -w.x, -w.y);
      bool near = false;
      // The world point comes from a whole pixel and is rounded to a pixel again, so the mirror
      // may land one column or row off. Any lit pixel in the 3 x 3 block round it will do.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || g.GetPixel(m.column + dx, m.row + dy) != 0;
      ++checked;
      mirrored += near;
    }
  // Without this floor the comparison after it would also hold for an empty picture, as 0 == 0.
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(mirrored, checked);
}

TEST(DrawJuliaSet, TheFormsNumbers) {
  struct {
    const char* what;
    const char* script;
    int32_t want_count;
    int16_t want_colour;
    // The bound allows two pixels for each iteration: 2 for a count of 1, and 100 for 50. Points
    // may share a pixel, so it is a ceiling; 0 means that nothing at all may be drawn.
    int max_lit;
  } cases[] = {
      {"0 iterations run one", "key Ctrl+End\ntype 0\nkey Enter\n", 1, 14, 2},
      {"a negative count runs one", "key Ctrl+End\ntype -5\nkey Enter\n", 1, 14, 2},
      {"Escape keeps the count and the colour", "key Ctrl+End\ntype 50\nkey Tab Ctrl+End\ntype 4\nkey Esc\n", 10000, 14, 0},
      {"the colour is taken as typed", "key Ctrl+End\ntype 50\nkey Tab Ctrl+End\ntype 4\nkey Enter\n", 50, 4, 100},
  };
  for (auto& c : cases) {
    JuliaRun r(c.script);
    r.Draw();
    const core::VitalInfo& v = r.p.run.vital;
    EXPECT_EQ(v.julia_iteration_count, c.want_count) << c.what;
    EXPECT_EQ(v.julia_colour, c.want_colour) << c.what;
    EXPECT_EQ(v.plot_colour, 15) << c.what;
    int other = 0;
    const int lit = r.Lit(c.want_colour, &other);
    EXPECT_LE(lit, c.max_lit) << c.what;
    EXPECT_EQ(other, 0) << c.what;
    if (c.max_lit > 0) {
      EXPECT_GT(lit, 0) << c.what;
    }
  }
}

TEST(DrawJuliaSet, AFullStackLendsEntry1000) {
  JuliaRun r("key Ctrl+End\ntype 20\nkey Enter\n");
  core::VitalInfo& v = r.p.run.vital;
  // 999 points leave entry 1000 as the only one to borrow, again the count plus one. Entry 999
  // gets a start of its own so that writing over the last real point would be seen.
  v.stack.point_count = v.stack.plotted_count = 999;
  v.stack.entry(999).start = {7, 7};
  r.Draw();
  EXPECT_EQ(v.stack.point_count, 999);
  EXPECT_EQ(v.stack.plotted_count, 999);
  EXPECT_DOUBLE_EQ(double(v.stack.entry(999).start.x), 7);
  EXPECT_DOUBLE_EQ(double(v.stack.entry(1000).start.x), double(v.window.xmin));
  EXPECT_NE(double(v.stack.entry(1000).end.x), double(v.window.xmin)) << "the orbit ran from it";
}

TEST(DrawJuliaSet, WithAnotherFunctionNothingAtAll) {
  JuliaRun r("key Enter\n");
  r.p.run.vital.function_id = 1;
  const std::string before = ScreenText(r.machine);
  bool waited = false;
  // The idle hook runs while the program waits for input, so a form that opened would set the
  // flag. The script's Enter is there only to close such a form.
  r.host.on_idle = [&] { waited = true; };
  r.Draw();
  EXPECT_FALSE(waited) << "no form";
  EXPECT_EQ(ScreenText(r.machine), before);
  EXPECT_EQ(r.p.run.vital.julia_iteration_count, 10000);
  EXPECT_TRUE(r.p.run.vital.screen_blank);
}

}  // namespace
