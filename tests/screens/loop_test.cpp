// The graphics screen driven by keys: iterating, interrupting, zooming, tracing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/maps.h"
#include "screens/graphics_screen.h"
#include "support/program_fixture.h"

namespace {

// VGA 640 x 480 without a mouse; Function D (the Henon map) on the window -2 .. 2
// (fitted to x -2.67 .. 2.67); the cursor at the centre.
struct Loop : ProgramRun {
  // StartUp comes first, since the values set after it must be the ones that stay. Nothing is
  // iterated here, so a test can still change the function, the stack or the cursor before it
  // calls RunLoop.
  explicit Loop(std::string_view script, std::vector<std::string> words = {"VGA2", "NOMOUSE"})
      : ProgramRun(script, std::move(words)) {
    StartUp();
    core::VitalInfo& v = p.run.vital;
    v.function_id = 4;
    v.a = 1.4;
    v.b = -0.3;  // x - b y: the attractor of the usual form
    v.window = {-2, 2, -2, 2};
    // The order matters: the scale is worked out from the window, so it has to follow the fit that
    // widens x.
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
    p.cursor.column = 320;
    p.cursor.row = 240;
  }
  // Lit pixels below the status line.
  int PictureLit() const {
    int n = 0;
    for (int y = 20; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += machine.graphics.GetPixel(x, y) != 0;
    return n;
  }
  int RunLoop() {
    return Run([&] { screens::GraphicsScreenLoop(p); });
  }
};

// After Space the screen is neither blank nor saved, which is the state in which Q asks before it
// quits.
TEST(GraphicsScreen, SpaceDrawsTheOrbitOfTheCursorPointWithoutKeepingIt) {
  Loop l("key Space\nkey Esc\n");
  EXPECT_EQ(l.RunLoop(), 0);
  EXPECT_GT(l.PictureLit(), 100);
  EXPECT_EQ(l.p.run.vital.stack.point_count, 0);
  EXPECT_FALSE(l.p.run.vital.screen_blank);
  EXPECT_FALSE(l.p.run.vital.picture_saved);
}

TEST(GraphicsScreen, WithFunctionFEveryIterateIsDrawnAtItsMirrorToo) {
  Loop l("key Space\nkey Esc\n");
  core::VitalInfo& v = l.p.run.vital;
  v.function_id = 6;
  v.a = -0.5;
  v.b = 0.5;
  v.c = 0.5;
  v.d = 0.5;
  l.RunLoop();
  const pc::Graphics& g = l.machine.graphics;
  int lit = 0, mirrored = 0;
  for (int y = 20; y < 480; ++y)  // below the status line
    for (int x = 0; x < 640; ++x)
      if (g.GetPixel(x, y) != 0) {
        ++lit;
        // The mirror goes through the centre of the screen: (100, 50) pairs with (539, 429).
        mirrored += g.GetPixel(639 - x, 479 - y) != 0;
      }
  EXPECT_GT(lit, 100);
  // Not all of them: the mirrors of rows 460 to 479 fall in rows 0 to 19, where the status line
  // is.
  EXPECT_GT(mirrored, lit * 95 / 100);
}

TEST(GraphicsScreen, AKeyInterruptsABatchWhichKeepsTheEndpointAndGoesOnWithTheNextPoint) {
  Loop l("busy q\nkey I\nkey I\nkey Esc\n");
  core::VitalInfo& v = l.p.run.vital;
  v.iteration_count = 100000;
  v.stack.point_count = 2;
  v.stack.entry(1).start = {0.1, 0.1};
  v.stack.entry(2).start = {-0.1, 0.2};
  core::IterationStack seen_after_first{};
  l.host.on_idle = [&] {
    if (v.stack.plotted_count == 1 && seen_after_first.plotted_count == 0) seen_after_first = v.stack;
  };
  l.RunLoop();
  ASSERT_EQ(seen_after_first.plotted_count, 1) << "the first I stopped on point 1";
  const core::IterationPoint& e1 = seen_after_first.entry(1);
  EXPECT_NE(double(e1.end.x), 0.1) << "its endpoint is where the orbit stood";
  EXPECT_EQ(v.stack.plotted_count, 2) << "the next I went on with point 2";
  // Iterating point 1 again would have moved its endpoint away from the copied one.
  EXPECT_EQ(double(v.stack.entry(1).end.x), double(e1.end.x)) << "point 1 was not iterated again";
}

TEST(GraphicsScreen, SpaceAndTheArrowsDoNotInterruptABatch) {
  for (const char* k : {"Space", "Up", "Left"}) {
    Loop l(std::string("busy ") + k + "\nkey I\nkey Esc\n");
    core::VitalInfo& v = l.p.run.vital;
    v.iteration_count = 5000;
    v.stack.point_count = 1;
    v.stack.entry(1).start = {0.1, 0.1};
    l.RunLoop();
    EXPECT_EQ(v.stack.plotted_count, 1) << k;
    EXPECT_FALSE(l.p.keys.KeyWaiting()) << k << " was swallowed";
  }
}

TEST(GraphicsScreen, ABandTallerThanWideTurnsThePicture) {
  // With the plain steps of 15 columns and 11 rows, three Down and one Right make a band 15 wide
  // and 33 tall, about 0.13 of x by 0.28 of y.
  Loop l("key W Down Down Down Right W\nkey Esc\n");
  l.RunLoop();
  const core::VitalInfo& v = l.p.run.vital;
  EXPECT_EQ(v.horizontal, core::Horizontal::kY);
  // x now runs along the 480 rows, which are 479 steps from first to last.
  EXPECT_EQ(v.x_axis_span_px, 479);
  EXPECT_LT(v.window.xmax - v.window.xmin, 1.0);
}

TEST(GraphicsScreen, CtrlWFromTheLowerLeftCornerToTheCentreDoublesTheRanges) {
  // From (0, 479): 21 medium steps and 5 pixels right, 21 medium steps and 8 pixels up.
  std::string script = "key W";
  // A plain arrow moves 15 columns or 11 rows and a shifted one a single pixel: 21 * 15 + 5 = 320
  // to the right and 21 * 11 + 8 = 239 up, from row 479 to row 240.
  for (int i = 0; i < 21; ++i) script += " Right Up";
  for (int i = 0; i < 5; ++i) script += " Shift+Right";
  for (int i = 0; i < 8; ++i) script += " Shift+Up";
  script += " Ctrl+W\nkey Esc\n";
  Loop l(script);
  l.p.cursor.column = 0;
  l.p.cursor.row = 479;
  const core::GraphicsWindow old = l.p.run.vital.window;
  l.RunLoop();
  const core::GraphicsWindow& w = l.p.run.vital.window;
  EXPECT_EQ(l.p.run.vital.horizontal, core::Horizontal::kX);
  EXPECT_NEAR(w.xmin, old.xmin, 0.02);
  // The old window shrinks into the band, so the new range is larger by 639 / 320 = 1.997 across
  // and 479 / 239 = 2.004 upwards, both within the 0.01 allowed. The lower left corner belongs to
  // both windows and stays where it was.
  EXPECT_NEAR((w.xmax - w.xmin) / (old.xmax - old.xmin), 2, 0.01);
  EXPECT_NEAR((w.ymax - w.ymin) / (old.ymax - old.ymin), 2, 0.01);
  EXPECT_NEAR(w.ymin, old.ymin, 0.02);
}

TEST(GraphicsScreen, WThenEscapeLeavesTheWindowAndThePicture) {
  // The first Esc gives up the band, the second ends the loop.
  Loop l("key Space\nkey W Down Right Esc\nkey Esc\n");
  const core::GraphicsWindow old = l.p.run.vital.window;
  std::vector<uint8_t> before;
  l.RunLoop();
  EXPECT_EQ(double(l.p.run.vital.window.xmin), double(old.xmin));
  EXPECT_GT(l.PictureLit(), 100) << "the orbit is still there";
}

TEST(GraphicsScreen, TheThreeStepSizes) {
  Loop l("");
  pc::Keyboard& kb = l.machine.keyboard;
  EXPECT_EQ(screens::CursorStep(l.p).columns, 15);
  EXPECT_EQ(screens::CursorStep(l.p).rows, 11);
  kb.set_flags(pc::key_flags::kCapsLock);
  EXPECT_EQ(screens::CursorStep(l.p).columns, 63);
  EXPECT_EQ(screens::CursorStep(l.p).rows, 47);
  kb.set_flags(pc::key_flags::kCapsLock | pc::key_flags::kLeftShift);
  EXPECT_EQ(screens::CursorStep(l.p).columns, 1);
  // 6 moves right and 2 moves down, so the cursor goes from (320, 240) to (322, 241); an arrow
  // with Caps Lock on would have jumped 63 columns.
  Loop digits("caps on\nkey 6 6 2\nkey P\nkey Esc\n");
  digits.RunLoop();
  EXPECT_EQ(digits.p.cursor.column, 322) << "digits move by a pixel, Caps Lock or not";
  EXPECT_EQ(digits.p.cursor.row, 241);
  EXPECT_EQ(digits.p.run.vital.stack.point_count, 1) << "P put the cursor point on the stack";
}

TEST(GraphicsScreen, TheCrosshairAndTheBandAreDrawnByInvertingAndTakenOffAgain) {
  Loop l("");
  // No loop runs in this test, so the graphics mode has to be entered by hand before a pixel is
  // set.
  program::EnterGraphicsMode(l.p);
  l.machine.graphics.PutPixel(100, 100, 4);
  std::vector<uint8_t> before = l.machine.graphics.pixels();
  screens::InvertCrosshair(l.p, 100, 100);
  EXPECT_EQ(l.machine.graphics.GetPixel(100, 100), 11) << "15 - 4";
  EXPECT_EQ(l.machine.graphics.GetPixel(106, 100), 15);
  EXPECT_EQ(l.machine.graphics.GetPixel(100, 107), 15);
  // The horizontal arm ends 6 columns from the centre, while the vertical one reaches at least 7
  // rows.
  EXPECT_EQ(l.machine.graphics.GetPixel(107, 100), 0);
  // Inverting twice gives back any colour, 15 - (15 - 4) = 4, so what lay beneath needs no saved
  // copy.
  screens::InvertCrosshair(l.p, 100, 100);
  EXPECT_EQ(l.machine.graphics.pixels(), before);
  // At (2, 2) the arms run past the top and left edges. A pixel that wrapped round, or was
  // inverted only once, would show up in the comparison.
  screens::InvertCrosshair(l.p, 2, 2);  // partly off the screen
  screens::InvertCrosshair(l.p, 2, 2);
  EXPECT_EQ(l.machine.graphics.pixels(), before);
  screens::InvertBand(l.p, 10, 10, 50, 30);
  EXPECT_EQ(l.machine.graphics.GetPixel(10, 10), 15);
  EXPECT_EQ(l.machine.graphics.GetPixel(50, 30), 15);
  EXPECT_EQ(l.machine.graphics.GetPixel(14, 10), 15) << "a dot every fourth pixel";
  EXPECT_EQ(l.machine.graphics.GetPixel(15, 10), 0);
  screens::InvertBand(l.p, 10, 10, 50, 30);
  EXPECT_EQ(l.machine.graphics.pixels(), before);
}

TEST(GraphicsScreen, MFollowsTheOrbitFromTheExactPointAndBeepsWhenNothingIsInside) {
  Loop l("key M M\nkey Esc\n");
  core::VitalInfo& v = l.p.run.vital;
  l.RunLoop();
  // Two steps of the map from the cursor's world point, the second from the exact first.
  core::WorldPoint start = core::CursorToWorld(v, 320, 240);
  core::RunState check;
  check.vital = v;
  check.vital.current = start;
  core::ApplyMap(check, 4);
  core::ApplyMap(check, 4);
  EXPECT_EQ(double(v.last_trace.x), double(check.vital.current.x));
  core::Pixel px = core::WorldToPixel(v, check.vital.current.x, check.vital.current.y);
  EXPECT_EQ(l.p.cursor.column, px.column);

  Loop out("key M\nkey Esc\n");
  out.p.run.vital.a = 100;  // everything flies off at once
  out.RunLoop();
  EXPECT_EQ(out.p.cursor.column, 320);
  EXPECT_GE(out.machine.speaker.tones_started(), 1u);
}

TEST(GraphicsScreen, HHidesTheStatusLineAndKeepsWhatWasPlottedMeanwhile) {
  Loop l("key H Space H\nkey Esc\n");
  std::string shown;
  l.RunLoop();
  EXPECT_FALSE(l.p.screen.text_hidden);
  // Leaving and entering again puts the held copy back on the screen, so the count below is of
  // that copy and not of what the loop drew directly.
  program::LeaveGraphicsMode(l.p);
  program::EnterGraphicsMode(l.p);
  EXPECT_GT(l.PictureLit(), 100) << "the orbit drawn with the text hidden reached the held copy";
}

TEST(GraphicsScreen, QuitAsksWhenThePictureIsUnsaved) {
  Loop yes("key Space Q\nkey y\n");
  yes.RunLoop();
  EXPECT_FALSE(yes.p.running);
  Loop no("key Space Q\nkey n\n");
  no.RunLoop();
  EXPECT_TRUE(no.p.running) << "the loop ends, the run goes on";
  Loop blank("key Q\n");
  blank.RunLoop();
  EXPECT_FALSE(blank.p.running) << "nothing to lose: no question";
}

}  // namespace

namespace {

TEST(GraphicsScreen, TheMouseMovesTheCursorItsLeftButtonIteratesAndTheMiddleOneLeaves) {
  // The words leave out NOMOUSE, which the default of Loop includes, so that the scripted mouse
  // takes effect.
  Loop l("mouse 400 300\nclick left\nclick middle\n", {"VGA2"});
  EXPECT_EQ(l.RunLoop(), 0);
  EXPECT_EQ(l.p.cursor.column, 400);
  EXPECT_EQ(l.p.cursor.row, 300);
  EXPECT_GT(l.PictureLit(), 100) << "the left button iterated the point under the pointer";
  EXPECT_TRUE(l.p.running);
  EXPECT_FALSE(l.machine.mouse.pointer_shown()) << "no pointer left on the picture";
}

TEST(GraphicsScreen, BothButtonsLeaveAndTheRightOneDrawsABand) {
  Loop both("click left+right\n", {"VGA2"});
  EXPECT_EQ(both.RunLoop(), 0);
  EXPECT_EQ(both.PictureLit(), 0);
  // Right: the band from the pointer; a second right click completes it.
  Loop band("mouse 300 200\nclick right\nmouse 340 300\nclick right\nclick middle\n", {"VGA2"});
  // Copied before the loop, because zooming changes the window in place.
  const core::GraphicsWindow old = band.p.run.vital.window;
  band.RunLoop();
  EXPECT_LT(band.p.run.vital.window.xmax - band.p.run.vital.window.xmin, old.xmax - old.xmin) << "zoomed in";
  EXPECT_EQ(band.p.run.vital.horizontal, core::Horizontal::kY) << "40 wide, 100 tall";
}

TEST(GraphicsScreen, JDrawsAJuliaSetOnlyWithFunctionE) {
  // The same script and parameters run with both functions, so only the function's number can
  // account for a different picture.
  for (int function : {4, 5}) {
    Loop l("key j\nkey Enter\nkey Esc\n");
    core::VitalInfo& v = l.p.run.vital;
    v.function_id = int16_t(function);
    v.a = -0.7537894;
    v.b = 0.0859598;
    v.c = 0.99;
    v.d = 0.8;
    l.RunLoop();
    if (function == 5) {
      EXPECT_GT(l.PictureLit(), 1000);
      EXPECT_EQ(v.function_id, 5);
    } else {
      EXPECT_EQ(l.PictureLit(), 0) << "with Function D, J is no command";
    }
  }
}

}  // namespace
