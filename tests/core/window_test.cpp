// The graphics window: ordering, fitting to the display, the pixel mapping
// and its inverse.
#include <gtest/gtest.h>

#include "core/window.h"
#include "support/test_picture.h"

namespace {

using core::Horizontal;

// Checks how the graphics window is fitted to a display four units wide to three high, and how
// world points map to pixels and back. Each test sends its bounds through Fit, which leaves window
// and scale in the run state, then calls the mapping or plotting functions on that state.
// GoogleTest builds a new fixture for each test, so an altered aspect ratio or colour does not
// carry over.
struct WindowFixture : ::testing::Test {
  WindowFixture() = default;
  // The order matters: fitting depends on which axis is horizontal, and the scale has to be
  // computed from the window as fitted, not as given.
  void Fit(double xmin, double xmax, double ymin, double ymax, Horizontal h) {
    run.vital.window = {xmin, xmax, ymin, ymax};
    core::SetOrientation(run.vital, h, TestPicture::kExtent);
    core::FitWindowToAspect(run.vital);
    core::ComputeWindowScale(run.vital);
  }
  core::RunState run;
};

TEST_F(WindowFixture, TheWindowGrowsAboutItsCentreToTheDisplaysShape) {
  struct {
    double xmin, xmax, ymin, ymax;
    Horizontal h;
    double want[4];
  } cases[] = {
      {-5, 4, -5, 4, Horizontal::kX, {-6.5, 5.5, -5, 4}},
      {0, 1, 0, 1, Horizontal::kX, {-1.0 / 6, 7.0 / 6, 0, 1}},
      {0, 1, 0, 1, Horizontal::kY, {0, 1, -1.0 / 6, 7.0 / 6}},
      {3, -3, 0, 3, Horizontal::kX, {-3, 3, -0.75, 3.75}},  // ordered first
      {0, 4, 1, 1, Horizontal::kX, {0, 4, -0.5, 2.5}},      // zero height counts as too wide
      {2, 2, 2, 2, Horizontal::kX, {2, 2, 2, 2}},           // a point stays a point
  };
  for (auto& c : cases) {
    Fit(c.xmin, c.xmax, c.ymin, c.ymax, c.h);
    const core::GraphicsWindow& w = run.vital.window;
    EXPECT_NEAR(w.xmin, c.want[0], 1e-11);
    EXPECT_NEAR(w.xmax, c.want[1], 1e-11);
    EXPECT_NEAR(w.ymin, c.want[2], 1e-11);
    EXPECT_NEAR(w.ymax, c.want[3], 1e-11);
  }
}

TEST_F(WindowFixture, AnAspectRatioOfZeroIsRaisedAndTheScaleNeverDividesByZero) {
  // Set before Fit, because the zero is replaced during the fitting.
  run.vital.aspect_ratio = 0;
  Fit(0, 1, 0, 1, Horizontal::kX);
  // The field holds a 48-bit real, so the expected value is rounded through R48 for an exact
  // comparison.
  EXPECT_EQ(double(run.vital.aspect_ratio), core::R48(1e-16));
  EXPECT_GT(run.vital.window.ymax - run.vital.window.ymin, 1e15) << "very tall";
  // Assigned directly, without Fit, so the scale meets zero extents: each counts as 1e-20, hence
  // 639 * 1e20 across.
  run.vital.window = {2, 2, 2, 2};
  core::ComputeWindowScale(run.vital);
  EXPECT_NEAR(run.vital.scale_x / (639 * 1e20), 1, 1e-11);
  EXPECT_NEAR(run.vital.scale_y / (479 * 1e20), 1, 1e-11);
}

TEST_F(WindowFixture, CornersAndEdgesOnA640By480Screen) {
  // These bounds are already 12 by 9, so fitting leaves them as they are.
  Fit(-6.5, 5.5, -5, 4, Horizontal::kX);
  const core::GraphicsWindow w = run.vital.window;
  struct {
    double x, y;
    core::Pixel want;
  } cases[] = {
      {w.xmin, w.ymax, {0, 0}},
      {w.xmax, w.ymin, {639, 479}},
      {w.xmax, w.ymax, {639, 0}},
      {w.xmin, w.ymin, {0, 479}},
      {w.xmax + 1e-9, 0, core::kOffWindow},
      {0, w.ymin - 1e-9, core::kOffWindow},
  };
  for (auto& c : cases) EXPECT_EQ(core::WorldToPixel(run.vital, c.x, c.y), c.want) << c.x << "," << c.y;

  // With y horizontal, y grows leftwards and x upwards, so both minima meet at the bottom right.
  Fit(-5, 4, -6.5, 5.5, Horizontal::kY);
  const core::GraphicsWindow& v = run.vital.window;
  EXPECT_EQ(core::WorldToPixel(run.vital, v.xmin, v.ymin), (core::Pixel{639, 479})) << "bottom right";
  EXPECT_EQ(core::WorldToPixel(run.vital, v.xmax, v.ymax), (core::Pixel{0, 0})) << "top left";
  EXPECT_EQ(core::WorldToPixel(run.vital, v.xmax, v.ymin), (core::Pixel{639, 0}));
}

TEST_F(WindowFixture, TheCursorsWorldPointIsTheInverseOfThePixel) {
  for (Horizontal h : {Horizontal::kX, Horizontal::kY}) {
    Fit(-2, 3, -1, 1, h);
    for (int column : {0, 17, 320, 639}) {
      for (int row : {0, 240, 479}) {
        core::WorldPoint p = core::CursorToWorld(run.vital, column, row);
        // (Without the window test: the bottom row's point may round to just below ymin.)
        EXPECT_EQ(core::PixelOf(run.vital, p.x, p.y), (core::Pixel{int16_t(column), int16_t(row)}))
            << column << "," << row;
      }
    }
  }
}

TEST_F(WindowFixture, PlotPointUsesThePlotColourAndTheKernelClips) {
  Fit(0, 1, 0, 1, Horizontal::kX);
  run.vital.plot_colour = 9;
  TestPicture picture;
  core::PlotPoint(run.vital, picture.canvas(), 0.5, 0.5);
  EXPECT_EQ(picture.At(run.vital, 0.5, 0.5), 9);
  // At about 479 pixels a unit, 1e6 lands near column 479 million, beyond a 16-bit coordinate;
  // 1e30 exceeds even 64 bits.
  core::PlotPoint(run.vital, picture.canvas(), 1e6, -1e6);  // far off the screen: nothing drawn, nothing broken
  core::PlotPoint(run.vital, picture.canvas(), 1e30, 1e30);
  // Only the low four bits reach the picture: 0x1C is stored as 0x0C.
  run.vital.plot_colour = 0x1C;
  core::PlotPoint(run.vital, picture.canvas(), 0.5, 0.5);
  EXPECT_EQ(picture.At(run.vital, 0.5, 0.5), 0x0C) << "the colours the picture holds";
  core::PlotPoint(run.vital, core::Canvas{}, 0.5, 0.5);  // no picture (the text screen shows): nothing drawn
}

}  // namespace
