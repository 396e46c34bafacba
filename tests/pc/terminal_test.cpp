#include "pc/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/keys.h"

namespace {

struct Screen {
  pc::Terminal terminal;
  pc::TextVideo video;
  void Feed(const std::string& bytes) {
    terminal.Feed(bytes);
    terminal.Show(video);
  }
  std::string Row(int row0) const {
    std::string s;
    for (int c = 0; c < pc::TextVideo::kColumns; ++c) s += char(video.character(c, row0));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

TEST(Terminal, ColoursBecomeTextAttributes) {
  struct Case {
    const char* sequence;
    uint8_t attribute;
  } cases[] = {
      {"", 0x07},                       // light grey on black
      {"\033[31m", 0x04},               // red is the PC's colour 4
      {"\033[1;31m", 0x0C},             // bold is the bright colour
      {"\033[1m", 0x0F},
      {"\033[44;33m", 0x16},            // yellow is brown, on blue
      {"\033[92;40m", 0x0A},            // bright green
      {"\033[7m", 0x70},                // reverse
      {"\033[5;36m", 0x83},             // blinking cyan
      {"\033[101m", 0x47},              // a bright background keeps its dark half
      {"\033[38;5;203m", 0x0C},         // 256 colours: the nearest of the 16
      {"\033[38;2;0;0;170m", 0x01},     // true colour
      {"\033[48;2;250;250;80m", 0x67},  // near yellow, dark background only
  };
  for (const Case& c : cases) {
    // The sequence after its Escape, as the trace names it ("" for none).
    SCOPED_TRACE(std::string(c.sequence).substr(c.sequence[0] == '\033' ? 1 : 0));
    Screen s;
    s.Feed(std::string(c.sequence) + "X");
    EXPECT_EQ(s.video.character(0, 0), 'X');
    EXPECT_EQ(s.video.attribute(0, 0), c.attribute);
  }
}

TEST(Terminal, TheCursorMovesAndHides) {
  Screen s;
  s.Feed("\033[10;20HX\033[3;5H");
  EXPECT_EQ(s.video.character(19, 9), 'X');
  EXPECT_EQ(s.video.cursor().row, 2);
  EXPECT_EQ(s.video.cursor().column, 4);
  EXPECT_FALSE(s.video.cursor_hidden());
  s.Feed("\033[?25l");
  EXPECT_TRUE(s.video.cursor_hidden());
  s.Feed("\033[?25h\033[2J\033[H");
  EXPECT_FALSE(s.video.cursor_hidden());
  EXPECT_EQ(s.Row(9), "");
}

TEST(Terminal, AChildStartsOnTheScreenAsItIsWithItsColoursAndCursor) {
  // Every character and every attribute, blinking ones too, come out as they went in.
  pc::TextVideo before;
  for (int row = 0; row < pc::TextVideo::kRows; ++row)
    for (int column = 0; column < pc::TextVideo::kColumns; ++column) {
      int i = row * pc::TextVideo::kColumns + column;
      before.Put(column, row, uint8_t(i % 255 + 1), uint8_t(i * 7 % 256));
    }
  before.SetCursorPosition(13, 0);
  Screen s;
  s.terminal.StartFrom(before);
  s.Feed("");
  EXPECT_EQ(s.video.cells(), before.cells());
  EXPECT_EQ(s.video.cursor().row, 13);
  EXPECT_EQ(s.video.cursor().column, 0);
  // What the child writes goes where the cursor is, in the terminal's own colours.
  s.Feed("C>");
  EXPECT_EQ(s.video.character(0, 13), 'C');
  EXPECT_EQ(s.video.attribute(1, 13), 0x07);
  EXPECT_EQ(s.video.character(2, 13), before.character(2, 13));
  EXPECT_EQ(s.video.cursor().column, 2);
}

TEST(Terminal, AnEmptyCellStartsBlank) {
  pc::TextVideo before;
  before.Put(5, 2, 0, 0x1E);
  Screen s;
  s.terminal.StartFrom(before);
  s.Feed("");
  EXPECT_EQ(s.video.character(5, 2), ' ');
  EXPECT_EQ(s.video.attribute(5, 2), 0x1E);
}

TEST(Terminal, AHundredLinesScroll) {
  Screen s;
  for (int i = 1; i <= 100; ++i) s.Feed("line " + std::to_string(i) + (i < 100 ? "\r\n" : ""));
  EXPECT_EQ(s.Row(0), "line 76");
  EXPECT_EQ(s.Row(24), "line 100");
}

TEST(Terminal, TheAlternateScreenComesBackToTheFirst) {
  Screen s;
  s.Feed("shell prompt\033[?1049h\033[2J\033[Heditor");
  EXPECT_EQ(s.Row(0), "editor");
  s.Feed("\033[?1049l");
  EXPECT_EQ(s.Row(0), "shell prompt");
}

TEST(Terminal, CharactersInTheNearestOfCodePage437) {
  struct Case {
    const char* utf8;
    uint8_t code;
  } cases[] = {
      {"\xC3\xA9", 0x82},          // é
      {"\xE2\x94\x80", 0xC4},      // ─
      {"\xE2\x95\xAD", 0xDA},      // ╭ as ┌
      {"\xE2\x94\x81", 0xC4},      // ━ as ─
      {"\xE2\x80\x9C", '"'},       // “
      {"\xE2\x80\x94", '-'},       // —
      {"\xE2\x82\xAC", '?'},       // €: nothing near
      {"\xCE\xB1", 0xE0},          // α
      {"\xE2\x96\x88", 0xDB},      // █
  };
  for (const Case& c : cases) {
    Screen s;
    s.Feed(c.utf8);
    EXPECT_EQ(s.video.character(0, 0), c.code) << c.utf8;
  }
  // The DEC line-drawing set.
  Screen s;
  s.Feed("\033(0lqk\033(B");
  EXPECT_EQ(s.Row(0), "\xDA\xC4\xBF");
}

TEST(Terminal, AWideCharacterTakesTwoCells) {
  Screen s;
  s.Feed("\xE6\x97\xA5!");  // 日 is wide
  EXPECT_EQ(s.video.character(0, 0), '?');
  EXPECT_EQ(s.video.character(1, 0), ' ');
  EXPECT_EQ(s.video.character(2, 0), '!');
}

TEST(Terminal, KeystrokesAsATerminalSendsThem) {
  using namespace pc::key_flags;
  struct Case {
    pc::Keystroke key;
    uint8_t flags;
    const char* bytes;
  } cases[] = {
      {{'a', 0x1E}, 0, "a"},
      {{'A', 0x1E}, kLeftShift, "A"},
      {{'\r', 0x1C}, 0, "\r"},
      {{'\b', 0x0E}, 0, "\x7F"},            // Backspace is DEL
      {{'\t', 0x0F}, 0, "\t"},
      {{0x1B, 0x01}, 0, "\033"},
      {{0x03, 0x2E}, kCtrl, "\x03"},         // Ctrl+C
      {{0x08, 0x23}, kCtrl, "\x08"},         // Ctrl+H is not Backspace
      {{0x82, 0x00}, kAlt, "\xC3\xA9"},      // é typed with Alt and the keypad
      {{0, 0x48}, 0, "\033[A"},
      {{0xE0, 0x48}, 0, "\033[A"},           // the grey Up
      {{0, 0x48}, kLeftShift, "\033[1;2A"},
      {{0, 0x73}, kCtrl, "\033[1;5D"},       // Ctrl+Left
      {{0, 0x9D}, kAlt, "\033[1;3C"},        // Alt+Right
      {{0, 0x47}, 0, "\033[H"},
      {{0, 0x4F}, 0, "\033[F"},
      {{0, 0x49}, 0, "\033[5~"},
      {{0, 0x53}, 0, "\033[3~"},
      {{0, 0x52}, 0, "\033[2~"},
      {{0, 0x3B}, 0, "\033OP"},              // F1
      {{0, 0x44}, 0, "\033[21~"},            // F10
      {{0, 0x86}, 0, "\033[24~"},            // F12
      {{0, 0x56}, kLeftShift, "\033[1;2R"},  // Shift+F3
      {{0, 0x0F}, kLeftShift, "\033[Z"},     // Shift+Tab
      {{0, 0x2D}, kAlt, "\033x"},            // Alt+X
      {{0, 0x78}, kAlt, "\0331"},            // Alt+1
  };
  for (const Case& c : cases) {
    pc::Terminal t;
    t.Key(c.key, c.flags);
    EXPECT_EQ(t.TakeInput(), c.bytes) << int(c.key.character) << ":" << int(c.key.scan_code);
  }
}

TEST(Terminal, TheWheelReachesOnlyAChildThatAskedForTheMouse) {
  pc::Terminal t;
  t.Wheel(-1, 0, 0);
  EXPECT_EQ(t.TakeInput(), "");
  t.Feed("\033[?1000h");
  t.Wheel(-1, 2, 3);  // up, at column 3, row 4 (1-based, plus 32)
  t.Wheel(2, 0, 0);   // two clicks down
  EXPECT_EQ(t.TakeInput(), "\033[M`#$\033[Ma!!\033[Ma!!");
}

TEST(Terminal, AnyBytesAtAll) {
  Screen s;
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += char((i * 131 + i / 7) & 0xFF);
  s.Feed(bytes);
  s.Feed("\xFF\xFE\xC3\033[999;999H\033[?1049h\033]0;title\007\033P+q\033\\Z");
  EXPECT_EQ(s.video.cursor().row, 24);
  // A stray continuation byte after a control byte: libvterm's cursor goes to column -1.
  Screen t;
  for (const char* piece : {"\n", "\xC2", "\x07", "\x8A", "\x08"}) t.Feed(piece);
  EXPECT_EQ(t.video.cursor().row, 1);
  EXPECT_EQ(t.video.cursor().column, 0);
}

}  // namespace
