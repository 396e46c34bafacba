// What the display shows over video memory: the cursor and the mouse pointer,
// and when that has changed.
#include "pc/display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_machine.h"

namespace {

using pc::Rgb;

const Rgb kBlack{0, 0, 0};
const Rgb kGrey{0xAA, 0xAA, 0xAA};
const Rgb kWhite{0xFF, 0xFF, 0xFF};

// Pixels are stored row by row, so the index is y times the width plus x; in a frame 640 wide,
// (80, 80) is 51280. The cast widens y before the multiplication.
Rgb At(const pc::Frame& f, int x, int y) { return f.pixels[size_t(y) * f.width_px + x]; }

// The lines of a blank cell that the cursor lights.
std::vector<int> LitLines(const pc::Frame& f, int col, int row) {
  // Samples one pixel column, the fourth of the cell's eight, on each of its 16 lines. For column
  // 5, row 3 that is x = 43, y = 48 to 63. The cell must be blank, as a grey glyph pixel would
  // count as a cursor line.
  std::vector<int> lines;
  for (int y = 0; y < 16; ++y)
    if (At(f, col * 8 + 3, row * 16 + y) == kGrey) lines.push_back(y);
  return lines;
}

TEST(Display, TheCursorShowsItsShapeStretchedToTheCellAndBlinks) {
  struct {
    uint8_t start, end;
    std::vector<int> lines;
  } cases[] = {
      {6, 7, {13, 14}},                 // the CGA's underline, as a VGA draws it
      {0, 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {14, 15, {14, 15}},               // a VGA shape as it is
      {0x20, 7, {}},                    // bit 5: hidden
      {7, 6, {}},                       // start after end: none
  };
  for (auto& c : cases) {
    TestMachine t;
    // The setter takes row then column, LitLines column then row, hence 3, 5 here and 5, 3 below.
    t.machine.video.SetCursorPosition(3, 5);
    t.machine.video.SetCursorShape(c.start, c.end);
    EXPECT_EQ(LitLines(pc::RenderScreen(t.machine, {true, true}), 5, 3), c.lines) << int(c.start) << "-" << int(c.end);
    EXPECT_EQ(LitLines(pc::RenderScreen(t.machine, {true, false}), 5, 3), std::vector<int>{}) << "blinked off";
  }
}

TEST(Display, TheTextPointerAppliesItsMasksToTheCellItIsOn) {
  TestMachine t;
  uint16_t buttons = 0;
  t.machine.mouse.Reset(buttons);
  // Mouse coordinates count 8 units per cell both ways, so 80, 40 is column 10, row 5. The picture
  // has 16 lines per row, which puts the same cell at pixel 80, 80.
  t.machine.mouse.MoveTo(80, 40);  // cell 10, 5
  pc::Frame hidden = pc::RenderScreen(t.machine, {true, false});
  EXPECT_EQ(At(hidden, 80, 80), kBlack);
  t.machine.mouse.Show();
  pc::Frame shown = pc::RenderScreen(t.machine, {true, false});
  EXPECT_EQ(At(shown, 80, 80), kGrey) << "the default masks swap the colours of the cell";
  EXPECT_EQ(At(shown, 88, 80), kBlack);
  EXPECT_EQ(t.machine.video.attribute(10, 5), 0x07) << "video memory is not touched";
}

TEST(Display, TheGraphicsPointerAndsAndXorsThePixelValues) {
  TestMachine t;
  OpenGraphics(t.machine, pc::driver::kVga, 2);
  uint16_t buttons = 0;
  t.machine.mouse.Reset(buttons);
  // A white pixel under the pointer's top row shows that the screen mask really clears: 15 AND 0
  // gives 0.
  t.machine.graphics.PutPixel(101, 200, 15);
  // The first 16 words are the screen mask, ANDed with the picture, and the next 16 the cursor
  // mask, XORed into it. The highest bit is the leftmost pixel, so 0x3FFF clears pixels 0 and 1,
  // and 0x4000 inverts pixel 1.
  std::array<uint16_t, 32> masks{};
  std::fill(masks.begin(), masks.begin() + 16, 0xFFFF);  // keep the screen ...
  masks[0] = 0x3FFF;                        // ... but the first two of the top row
  masks[16 + 1] = 0x4000;                   // and invert the second of the next row
  t.machine.mouse.SetGraphicsCursor(1, 1, masks);
  // With the hot spot at 1,1 the mask's top left corner falls on 100, 200.
  t.machine.mouse.MoveTo(101, 201);         // the hot spot at 1,1
  t.machine.mouse.Show();
  pc::Frame f = pc::RenderScreen(t.machine, {});
  EXPECT_EQ(At(f, 100, 200), kBlack);
  EXPECT_EQ(At(f, 101, 200), kBlack) << "white under a cleared screen-mask bit";
  EXPECT_EQ(At(f, 102, 200), kBlack);
  EXPECT_EQ(At(f, 101, 201), kWhite) << "black inverted in every plane";
  EXPECT_EQ(t.machine.graphics.GetPixel(101, 200), 15);
}

TEST(Display, AWatchSeesEveryChangeAndOnlyTheBlinksThatShow) {
  TestMachine t;
  pc::Machine& m = t.machine;
  // Each call compares with what the call before it saw, so the order of the steps matters: every
  // expectation covers just what was done since the last one.
  pc::DisplayWatch watch;
  pc::BlinkPhase on{true, true}, off{false, false};
  EXPECT_TRUE(watch.Changed(m, on)) << "the first look";
  EXPECT_FALSE(watch.Changed(m, on));
  EXPECT_TRUE(watch.Changed(m, off)) << "the cursor blinks";
  m.video.SetCursorShape(0x20, 0);
  EXPECT_TRUE(watch.Changed(m, off));
  EXPECT_FALSE(watch.Changed(m, on)) << "hidden cursor, nothing blinking";
  m.video.Put(0, 0, 'x', 0x87);
  EXPECT_TRUE(watch.Changed(m, on));
  EXPECT_TRUE(watch.Changed(m, off)) << "a blinking character";
  uint16_t buttons = 0;
  m.mouse.Reset(buttons);
  m.mouse.Show();
  EXPECT_TRUE(watch.Changed(m, off)) << "the pointer appears";
  m.mouse.MoveTo(100, 100);
  EXPECT_TRUE(watch.Changed(m, off));
  OpenGraphics(m, pc::driver::kVga, 2);
  EXPECT_TRUE(watch.Changed(m, off));
  // Hiding the pointer and turning the phase happen in one step; the next call then changes the
  // phase alone, which graphics must not report.
  m.mouse.Hide();
  EXPECT_TRUE(watch.Changed(m, on));
  EXPECT_FALSE(watch.Changed(m, off)) << "no blinking in graphics";
  m.graphics.PutPixel(639, 479, 3);
  EXPECT_TRUE(watch.Changed(m, off));
  m.graphics.SetRGBPalette(3, 10, 20, 30);
  EXPECT_TRUE(watch.Changed(m, off)) << "a palette change";
  watch.Invalidate();
  EXPECT_TRUE(watch.Changed(m, off));
}

}  // namespace

namespace {

TEST(Display, AHardwareTextPointerIsTheOneCursor) {
  TestMachine t;
  uint16_t buttons = 0;
  t.machine.mouse.Reset(buttons);
  t.machine.mouse.SetTextCursor(true, 1, 13);
  t.machine.mouse.MoveTo(80, 40);  // cell 10, 5
  t.machine.mouse.Show();
  t.machine.video.SetCursorPosition(20, 70);
  pc::Frame f = pc::RenderScreen(t.machine, {true, true});
  EXPECT_EQ(LitLines(f, 10, 5), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(LitLines(f, 70, 20), std::vector<int>{}) << "no BIOS cursor beside it";
}

}  // namespace
