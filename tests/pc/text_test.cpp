/*
 * Checks how text output places characters, colours and the cursor on a simulated PC. Each test
 * gets its own machine, which SetUp puts into text mode; it sends text through the machine's text
 * output and reads the result back from video memory, the cursor, the speaker or the picture. The
 * text calls count from 1, and from the window's corner once a window is set, while video memory
 * counts from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/font.h"
#include "support/test_machine.h"

namespace {

class TextOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { text.TextMode(); }
  // The characters of one screen row (1-based), columns first..last.
  std::string Row(int row, int first = 1, int last = 80) {
    std::string s;
    for (int col = first; col <= last; ++col) s += char(t.machine.video.character(col - 1, row - 1));
    return s;
  }
  TestMachine t;
  // Refers into t, so t must stay declared above it: members are initialised in declaration order.
  pc::TextOutput& text = t.machine.text;
};

TEST_F(TextOutputTest, TextModeClearsToLightGreyAndHomesTheCursor) {
  text.Write("xyz");
  text.TextMode();
  EXPECT_EQ(Row(1, 1, 3), "   ");
  EXPECT_EQ(t.machine.video.attribute(0, 0), 0x07);
  EXPECT_EQ(text.WhereX(), 1);
  EXPECT_EQ(text.WhereY(), 1);
}

TEST_F(TextOutputTest, WritingPastTheWindowsRightEdgeWrapsInsideIt) {
  text.Window(10, 5, 14, 7);
  text.Write("abcdefg");
  EXPECT_EQ(Row(5, 9, 15), " abcde ");
  EXPECT_EQ(Row(6, 9, 15), " fg    ");
  EXPECT_EQ(text.WhereX(), 3);
  EXPECT_EQ(text.WhereY(), 2);
}

TEST_F(TextOutputTest, TheLastRowOfTheWindowScrollsOnlyTheWindow) {
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) t.machine.video.Put(col - 1, row - 1, uint8_t('A' + row % 26), 0x07);
  text.Window(10, 5, 14, 7);
  text.GotoXY(1, 3);
  text.WriteLn("12345");  // fills the last row, wraps, and the line end scrolls once more
  EXPECT_EQ(Row(4, 9, 15), "EEEEEEE");
  // The full row 7 moved up twice, once for the wrap after "5" and once for the line end, leaving
  // rows 6 and 7 blank inside the window.
  EXPECT_EQ(Row(5, 9, 15), "F12345F");
  EXPECT_EQ(Row(6, 9, 15), "G     G");
  EXPECT_EQ(Row(7, 9, 15), "H     H");
  EXPECT_EQ(Row(8, 9, 15), "IIIIIII");
  EXPECT_EQ(text.WhereX(), 1);
  EXPECT_EQ(text.WhereY(), 3);
}

TEST_F(TextOutputTest, ControlCharactersActAsOnATerminal) {
  // \b steps back onto "c" and X replaces it; \r returns to column 1 for Y; \n goes down but keeps
  // column 2, where Z lands.
  text.Write("abc\bX\rY\nZ");
  EXPECT_EQ(Row(1, 1, 3), "YbX");
  EXPECT_EQ(Row(2, 1, 3), " Z ");
  text.Write("\a");
  EXPECT_EQ(t.machine.speaker.tones_started(), 1u);
  EXPECT_EQ(t.machine.speaker.frequency_hz(), 0u);
}

TEST_F(TextOutputTest, ColoursAndBlinkMakeTheAttribute) {
  struct Case {
    int foreground, background;
    // Foreground in bits 0-3, background in bits 4-6, blink in bit 7: 15 + 128 on 3 gives 0x80 +
    // 0x30 + 0x0F = 0xBF. Background 15 loses its top bit and becomes 7.
    uint8_t attribute;
  } cases[] = {{7, 0, 0x07}, {14, 1, 0x1E}, {15 + 128, 3, 0xBF}, {4, 7, 0x74}, {0, 15, 0x70}};
  for (const Case& c : cases) {
    text.TextColor(uint8_t(c.foreground));
    text.TextBackground(uint8_t(c.background));
    EXPECT_EQ(text.text_attribute(), c.attribute) << c.foreground << " on " << c.background;
  }
}

TEST_F(TextOutputTest, ClearingFillsTheWindowInTheBackgroundColour) {
  text.Write("keep");
  text.Window(2, 2, 3, 3);
  text.TextBackground(4);
  text.ClrScr();
  EXPECT_EQ(Row(1, 1, 4), "keep");
  EXPECT_EQ(t.machine.video.attribute(1, 1), 0x47);
  EXPECT_EQ(t.machine.video.attribute(2, 2), 0x47);
  EXPECT_EQ(t.machine.video.attribute(3, 3), 0x07);
}

TEST_F(TextOutputTest, GotoOutsideTheWindowIsIgnored) {
  text.Window(10, 5, 20, 10);
  text.GotoXY(3, 4);
  // The window is 11 columns by 6 rows, so column 12 and row 7 are each one too far.
  text.GotoXY(12, 1);
  text.GotoXY(1, 7);
  EXPECT_EQ(text.WhereX(), 3);
  EXPECT_EQ(text.WhereY(), 4);
  EXPECT_EQ(t.machine.video.cursor().column, 11);
  EXPECT_EQ(t.machine.video.cursor().row, 7);
}

TEST_F(TextOutputTest, ThroughTheBiosInGraphicsModeCharactersAreDrawn) {
  OpenGraphics(t.machine, pc::driver::kVga, 1);  // 640 x 350: cells of 8 x 14
  text.set_direct_video(false);
  text.TextColor(14);
  text.GotoXY(3, 2);
  text.Write("A");
  const pc::Graphics& g = t.machine.graphics;
  int lit = 0;
  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 8; ++col) {
      bool on = pc::kFont8x16[uint8_t('A')][row + 1] & (0x80 >> col);
      EXPECT_EQ(g.GetPixel(16 + col, 14 + row), on ? 14 : 0);
      lit += on;
    }
  EXPECT_GT(lit, 10);
  EXPECT_EQ(t.machine.video.character(2, 1), ' ');  // text memory is not written
  EXPECT_EQ(text.WhereX(), 4);
}

TEST_F(TextOutputTest, DirectVideoInGraphicsModeLeavesThePictureAlone) {
  OpenGraphics(t.machine, pc::driver::kVga, 2);
  text.Write("A");
  EXPECT_EQ(t.machine.video.character(0, 0), 'A');
  for (int x = 0; x < 8; ++x) EXPECT_EQ(t.machine.graphics.GetPixel(x, 4), 0);
}

}  // namespace
