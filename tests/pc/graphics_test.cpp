/*
 * Opens graphics modes on simulated machines and checks resolution, drawing, images, palette and
 * the opening and closing calls. One table of modes feeds both the EveryMode fixture, which opens
 * each row on a new machine, and a plain test that loops over the sixteen-colour rows. VgaTest
 * opens one fixed mode of 640 x 350, so its tests can use literal coordinates. The GraphicsSetup
 * tests build their own machines because they vary the adapter, the registered drivers or the way
 * a mode is left. Effects are read back through GetPixel, whole snapshots from pixels(), and
 * GraphResult, which resets when read.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/test_machine.h"

namespace {

using pc::Graphics;
namespace drv = pc::driver;

struct ModeCase {
  int16_t driver, mode;
  // The limits are the last valid coordinates, not sizes: 639 and 349 mean 640 x 350. Colours run
  // from 0 to palette_size - 1.
  int max_x, max_y, palette_size;
};

const ModeCase kModeCases[] = {
    {drv::kCga, 0, 319, 199, 4},      {drv::kCga, 1, 319, 199, 4},      {drv::kCga, 2, 319, 199, 4},
    {drv::kCga, 3, 319, 199, 4},      {drv::kCga, 4, 639, 199, 2},      {drv::kMcga, 0, 319, 199, 4},
    {drv::kMcga, 1, 319, 199, 4},     {drv::kMcga, 2, 319, 199, 4},     {drv::kMcga, 3, 319, 199, 4},
    {drv::kMcga, 4, 639, 199, 2},     {drv::kMcga, 5, 639, 479, 2},     {drv::kEga, 0, 639, 199, 16},
    {drv::kEga, 1, 639, 349, 16},     {drv::kEga64, 0, 639, 199, 16},   {drv::kEga64, 1, 639, 349, 4},
    {drv::kEgaMono, 3, 639, 349, 2},  {drv::kIbm8514, 0, 639, 479, 256}, {drv::kIbm8514, 1, 1023, 767, 256},
    {drv::kHercMono, 0, 719, 347, 2}, {drv::kAtt400, 0, 319, 199, 4},   {drv::kAtt400, 1, 319, 199, 4},
    {drv::kAtt400, 2, 319, 199, 4},   {drv::kAtt400, 3, 319, 199, 4},   {drv::kAtt400, 4, 639, 199, 2},
    {drv::kAtt400, 5, 639, 399, 2},   {drv::kVga, 0, 639, 199, 16},     {drv::kVga, 1, 639, 349, 16},
    {drv::kVga, 2, 639, 479, 16},     {drv::kPc3270, 0, 719, 349, 2},
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing parameter,
// so it has to stay in the same namespace as ModeCase.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "driver " << c.driver << " mode " << c.mode; }

class EveryMode : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    OpenGraphics(t.machine, GetParam().driver, GetParam().mode);
    // A fatal failure in SetUp keeps the test body from running, so a mode that does not open
    // fails here and not at every later check.
    ASSERT_EQ(g.GraphResult(), 0);
  }
  // The machine is declared before the reference because members are initialised in declaration
  // order and g is bound to a part of t.
  TestMachine t;
  Graphics& g = t.machine.graphics;
};

TEST_P(EveryMode, OpensWithItsResolutionAndColours) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(g.GetMaxX(), c.max_x);
  EXPECT_EQ(g.GetMaxY(), c.max_y);
  EXPECT_EQ(g.GetPaletteSize(), c.palette_size);
  EXPECT_EQ(g.GetColor(), c.palette_size - 1);  // text is drawn in the highest colour
  EXPECT_TRUE(g.shown());
  EXPECT_EQ(g.GetPixel(c.max_x, c.max_y), 0);
  int16_t lo = 0, hi = 0;
  // The range must contain the open mode, and its upper end must agree with what GetMaxMode says
  // without being given a driver.
  g.GetModeRange(c.driver, lo, hi);
  EXPECT_LE(lo, c.mode);
  EXPECT_GE(hi, c.mode);
  EXPECT_EQ(g.GetMaxMode(), hi);
}

TEST_P(EveryMode, PutImageWithCopyRestoresWhatGetImageTook) {
  // The seed is fixed for each driver and mode, and the generator's sequence is set by the C++
  // standard, so a failure repeats with the same picture.
  std::mt19937 random(GetParam().driver * 16 + GetParam().mode);
  int colours = g.GetPaletteSize();
  for (int y = 0; y <= g.GetMaxY(); ++y)
    for (int x = 0; x <= g.GetMaxX(); ++x) g.PutPixel(x, y, uint8_t(random() % colours));
  // The whole picture is kept, not just the rectangle, so the last comparison also catches a put
  // that spills outside it.
  std::vector<uint8_t> before = g.pixels();
  // An odd-sized rectangle, so that rows end inside a byte.
  int x1 = 3, y1 = 5, x2 = g.GetMaxX() - 2, y2 = g.GetMaxY() / 3;
  // Both corners are inclusive. With a last column of 639 a row runs from 3 to 637, which is 635
  // pixels and no multiple of 8.
  std::vector<uint8_t> block(g.ImageSize(x1, y1, x2, y2));
  g.GetImage(x1, y1, x2, y2, block);
  // Overwriting the rectangle makes sure that a put which draws nothing cannot pass.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) g.PutPixel(x, y, uint8_t(colours - 1));
  g.PutImage(x1, y1, block, pc::PutOp::kCopy);
  EXPECT_EQ(g.pixels(), before);
}

// GoogleTest needs unique names made of letters, digits and underscores, so a driver and mode pair
// may stand in the table only once.
INSTANTIATE_TEST_SUITE_P(Graphics, EveryMode, ::testing::ValuesIn(kModeCases), [](const auto& info) {
  return "driver" + std::to_string(info.param.driver) + "mode" + std::to_string(info.param.mode);
});

TEST(GraphicsImages, AQuarterOfEverySixteenColourScreenFitsBelow64K) {
  for (const ModeCase& c : kModeCases) {
    if (c.palette_size != 16) continue;
    TestMachine t;
    OpenGraphics(t.machine, c.driver, c.mode);
    const Graphics& g = t.machine.graphics;
    int max_y = g.GetMaxY();
    // The four bands meet without gap or overlap. For a last row of 349 they are 0-87, 88-174,
    // 175-261 and 262-349.
    const int firsts[] = {0, max_y / 4 + 1, max_y / 2 + 1, 3 * max_y / 4 + 1};
    const int lasts[] = {max_y / 4, max_y / 2, 3 * max_y / 4, max_y};
    for (int band = 0; band < 4; ++band)
      EXPECT_LT(g.ImageSize(0, firsts[band], g.GetMaxX(), lasts[band]), 65536u) << c.driver << "/" << c.mode;
  }
}

class VgaTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenGraphics(t.machine, drv::kVga, 1); }
  TestMachine t;
  Graphics& g = t.machine.graphics;
};

TEST_F(VgaTest, PixelsOffTheScreenAreNotDrawnAndReadAsZero) {
  // One point just past each edge, then one at the 16-bit extremes.
  const int points[][2] = {{-1, 0}, {0, -1}, {640, 10}, {10, 350}, {-32768, 32767}};
  std::vector<uint8_t> before = g.pixels();
  for (auto& p : points) {
    g.PutPixel(p[0], p[1], 15);
    // The plotter is a second way to draw, so it has to clip as well.
    g.plotter().PutPixel(p[0], p[1], 15);
    EXPECT_EQ(g.GetPixel(p[0], p[1]), 0);
  }
  // Comparing everything catches a write that wraps: in a linear layout 640 pixels wide, (640, 10)
  // would land on (0, 11).
  EXPECT_EQ(g.pixels(), before);
}

TEST_F(VgaTest, GetImageReadsOffScreenPixelsAsZeroAndPutImageClips) {
  g.PutPixel(0, 0, 9);
  // The block is 4 x 4 and starts at (-2, -2), so screen pixel (0, 0) sits at offset (2, 2) in it.
  // Put at (636, 346), that pixel lands on (638, 348), while offset (1, 1), read from off the
  // screen, gives the 0 at (637, 347).
  std::vector<uint8_t> block(g.ImageSize(-2, -2, 1, 1));
  g.GetImage(-2, -2, 1, 1, block);
  g.ClearDevice();
  g.PutImage(636, 346, block, pc::PutOp::kCopy);  // partly off the bottom right
  EXPECT_EQ(g.GetPixel(638, 348), 9);
  EXPECT_EQ(g.GetPixel(637, 347), 0);
  // Here the first two rows and columns fall off the screen, and offset (2, 2) comes back to (0,
  // 0), which ClearDevice had emptied.
  g.PutImage(-2, -2, block, pc::PutOp::kCopy);
  EXPECT_EQ(g.GetPixel(0, 0), 9);
}

TEST_F(VgaTest, PutImageOperationsCombineWithThePicture) {
  g.PutPixel(0, 0, 0b1100);
  std::vector<uint8_t> block(g.ImageSize(0, 0, 0, 0));
  g.GetImage(0, 0, 0, 0, block);
  struct Case {
    pc::PutOp op;
    uint8_t on_screen, result;
  } cases[] = {{pc::PutOp::kCopy, 0b0011, 0b1100}, {pc::PutOp::kXor, 0b1010, 0b0110}, {pc::PutOp::kOr, 0b0011, 0b1111},
               {pc::PutOp::kAnd, 0b1010, 0b1000}, {pc::PutOp::kNot, 0b0000, 0b0011}};
  for (const Case& c : cases) {
    g.PutPixel(0, 0, c.on_screen);
    g.PutImage(0, 0, block, c.op);
    EXPECT_EQ(g.GetPixel(0, 0), c.result) << int(c.op);
  }
}

TEST_F(VgaTest, BarWithTheEmptyFillClearsToColourZero) {
  // Row 9 is the bar's last row, so this also shows that the lower corner is inclusive.
  for (int x = 0; x < 640; ++x) g.PutPixel(x, 9, 12);
  g.SetFillStyle(0, 0);
  g.Bar(0, 0, 639, 9);
  EXPECT_EQ(g.GetPixel(0, 9), 0);
  EXPECT_EQ(g.GetPixel(639, 9), 0);
  g.SetFillStyle(1, 5);
  g.Bar(10, 20, 11, 21);
  EXPECT_EQ(g.GetPixel(11, 21), 5);
  EXPECT_EQ(g.GetPixel(12, 21), 0);
}

TEST_F(VgaTest, OutTextXYDrawsTheFontInTheDrawingColourOverThePicture) {
  g.PutPixel(0, 7, 3);  // the bottom row of the 8x8 'M' is blank
  EXPECT_EQ(g.TextHeight("M"), 8);
  // Only the set pixels of the glyph are drawn, in colour 15, the default; the 3 under its blank
  // row survives.
  g.OutTextXY(0, 0, "M");
  EXPECT_EQ(g.GetPixel(0, 0), 15);
  EXPECT_EQ(g.GetPixel(0, 7), 3);
}

TEST_F(VgaTest, PaletteEntriesSelectDacRegisters) {
  EXPECT_EQ(g.ColourRgb(15), (pc::Rgb{255, 255, 255}));
  EXPECT_EQ(g.ColourRgb(1), (pc::Rgb{0, 0, 170}));
  EXPECT_EQ(g.ColourRgb(6), (pc::Rgb{170, 85, 0}));  // brown is colour value 20
  g.SetPalette(15, 16);
  EXPECT_EQ(g.ColourRgb(15), (pc::Rgb{0, 85, 0}));  // colour value 16 is dark green's low bit
  // This names DAC register 16, not a palette entry. Colour 15 changes because its entry now
  // points there, and the six-bit maximum 63 comes out as 255.
  g.SetRGBPalette(16, 63, 0, 63);
  EXPECT_EQ(g.ColourRgb(15), (pc::Rgb{255, 0, 255}));
  // The result is still 0 here, so the error below can come only from entry 16, one past the last
  // of the sixteen.
  EXPECT_EQ(g.GraphResult(), 0);
  g.SetPalette(16, 1);
  EXPECT_EQ(g.GraphResult(), pc::graph_error::kError);
  g.SetGraphMode(1);  // a mode set gives the default palette back
  EXPECT_EQ(g.ColourRgb(15), (pc::Rgb{255, 255, 255}));
}

TEST_F(VgaTest, ATextModeSetHidesThePictureAndSetGraphModeClearsIt) {
  g.PutPixel(5, 5, 7);
  t.machine.text.TextMode();
  EXPECT_FALSE(g.shown());
  EXPECT_EQ(g.GetPixel(5, 5), 0);
  std::vector<uint8_t> hidden = g.pixels();
  g.PutPixel(6, 6, 7);  // drawing into a hidden mode does nothing
  g.plotter().PutPixel(6, 6, 7);
  EXPECT_EQ(g.pixels(), hidden);
  EXPECT_EQ(t.machine.video.mode_byte(), 3);
  // The mode number outlives the text mode set, so a program can go back to the mode it left.
  g.SetGraphMode(g.GetGraphMode());
  EXPECT_TRUE(g.shown());
  EXPECT_EQ(g.GetPixel(5, 5), 0);
  EXPECT_EQ(g.GetPixel(6, 6), 0);
  EXPECT_EQ(t.machine.video.mode_byte(), 0x10);
}

TEST(GraphicsSetup, DetectionReportsAVga) {
  TestMachine t;
  int16_t driver = 0, mode = 0;
  t.machine.graphics.DetectGraph(driver, mode);
  EXPECT_EQ(driver, drv::kVga);
  EXPECT_EQ(mode, 2);
  TestMachine none({.adapter = -2});
  // The driver variable still holds kVga from the first call, so the failure value must really be
  // written.
  none.machine.graphics.DetectGraph(driver, mode);
  EXPECT_EQ(driver, drv::kNotDetected);
}

TEST(GraphicsSetup, InitGraphFailuresGiveTheirResults) {
  struct Case {
    int16_t driver, mode;
    bool registered;
    int16_t result;
  } cases[] = {{drv::kVga, 1, true, 0},
               {drv::kVga, 3, true, pc::graph_error::kInvalidMode},
               {11, 0, true, pc::graph_error::kInvalidDriver},
               {-5, 0, true, pc::graph_error::kInvalidDriver},
               {drv::kVga, 1, false, pc::graph_error::kFileNotFound},
               {drv::kDetect, 0, true, 0}};
  for (const Case& c : cases) {
    // Each case gets a new machine, or drivers registered by an earlier case would still be there
    // for the one that expects none.
    TestMachine t;
    Graphics& g = t.machine.graphics;
    if (c.registered)
      for (pc::HeldDriver held : pc::kHeldDrivers) g.RegisterBGIdriver(held);
    int16_t driver = c.driver, mode = c.mode;
    g.InitGraph(driver, mode, "");
    EXPECT_EQ(g.GraphResult(), c.result) << c.driver << "/" << c.mode;
    EXPECT_EQ(g.GraphResult(), 0) << "reading the result resets it";
    EXPECT_EQ(g.shown(), c.result == 0);
    EXPECT_FALSE(Graphics::GraphErrorMsg(c.result).empty());
  }
}

TEST(GraphicsSetup, ADamagedDriverIsRefused) {
  TestMachine t({.damaged_driver = pc::HeldDriver::kHerc});
  EXPECT_GE(t.machine.graphics.RegisterBGIdriver(pc::HeldDriver::kCga), 0);
  EXPECT_LT(t.machine.graphics.RegisterBGIdriver(pc::HeldDriver::kHerc), 0);
  EXPECT_LT(t.machine.graphics.GraphResult(), 0);
}

TEST(GraphicsSetup, CloseGraphReturnsToText) {
  TestMachine t;
  OpenGraphics(t.machine, drv::kHercMono, 0);
  EXPECT_EQ(t.machine.video.mode_byte(), 7);  // the Hercules card leaves the byte at 7
  t.machine.graphics.CloseGraph();
  EXPECT_FALSE(t.machine.graphics.shown());
  EXPECT_EQ(t.machine.video.mode_byte(), 3);
  // Unlike after a plain text mode set, a mode cannot be set again once the graphics are closed;
  // InitGraph has to come first.
  t.machine.graphics.SetGraphMode(0);
  EXPECT_EQ(t.machine.graphics.GraphResult(), pc::graph_error::kNoInitGraph);
}

}  // namespace
