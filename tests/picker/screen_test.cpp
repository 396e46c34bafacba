// The picker's own screen layer, key and mouse reader and input field.
#include <gtest/gtest.h>

#include "picker/input.h"
#include "picker/screen.h"
#include "support/scripted.h"

namespace {

using picker::PickerInput;
using picker::PickerScreen;

// Cells form one run in memory, so column 80 of a row is followed by column 1 of the next. PutText
// and Attr count columns from 1, while the string from Row is indexed from 0. Starting at column
// 75, six letters fill columns 75 to 80 and the other four land in columns 1 to 4 of row 4.
TEST(PickerScreen, TextRunsOnIntoTheNextRowAsVideoMemoryDoes) {
  Scripted s("");
  PickerScreen screen(s.machine);
  screen.PutText(75, 3, 0x1E, "ABCDEFGHIJ");
  EXPECT_EQ(s.Row(3).substr(74), "ABCDEF");
  // The blank after J shows that the write ends with the text and leaves column 5 alone.
  EXPECT_EQ(s.Row(4).substr(0, 5), "GHIJ ");
  EXPECT_EQ(s.Attr(80, 3), 0x1E);
  EXPECT_EQ(s.Attr(4, 4), 0x1E);
  // The last cell of the screen is as far as it goes.
  screen.PutText(78, 25, 0x07, "XYZ-beyond");
  // From column 78 of row 25 three cells are left, so X, Y and Z are stored and the other seven
  // characters must be dropped instead of being written past the last cell.
  EXPECT_EQ(s.Row(25).substr(77), "XYZ");
}

TEST(PickerScreen, ClearingStopsAtColumnEighty) {
  Scripted s("");
  PickerScreen screen(s.machine);
  // Text in row 6 is the witness: if the clear ran on as PutText does, columns 81 to 90 of row 5
  // would be the first ten cells of this row.
  screen.PutText(1, 6, 0x07, "next row");
  screen.ClearArea(70, 5, 90, 5, 15, 1);
  // The attribute is background times 16 plus foreground: 1 * 16 + 15 = 0x1F.
  EXPECT_EQ(s.Attr(80, 5), 0x1F);
  EXPECT_EQ(s.Attr(69, 5), 0x07);
  EXPECT_EQ(s.Row(6).substr(0, 8), "next row");
  EXPECT_EQ(s.Attr(1, 6), 0x07);
  screen.ClearArea(1, 6, 10, 5, 15, 1);  // bottom above top: nothing
  EXPECT_EQ(s.Row(6).substr(0, 8), "next row");
}

TEST(PickerScreen, FrameStylesAndCentring) {
  Scripted s("");
  PickerScreen screen(s.machine);
  struct {
    uint8_t style;
    std::string top, side, bottom;
  } cases[] = {
      {1, "\xDA\xC4\xC4\xBF", "\xB3", "\xC0\xC4\xC4\xD9"},
      {2, "\xC9\xCD\xCD\xBB", "\xBA", "\xC8\xCD\xCD\xBC"},
      {3, "\xD6\xC4\xC4\xB7", "\xBA", "\xD3\xC4\xC4\xBD"},
      {4, "\xD5\xCD\xCD\xB8", "\xB3", "\xD4\xCD\xCD\xBE"},
      {'*', "****", "*", "****"},
  };
  for (const auto& c : cases) {
    // Columns 10 to 13 and rows 2 to 4 make a box four wide and three high. Each row is read back
    // from index 9, and the middle one must hold two blanks between its sides, so the inside is
    // cleared as well as framed. Styles 1 to 4 choose line characters, while '*' is itself the
    // character drawn.
    screen.FramedArea(10, 2, 13, 4, 7, 1, c.style);
    EXPECT_EQ(s.Row(2).substr(9, 4), c.top) << int(c.style);
    EXPECT_EQ(s.Row(3).substr(9, 4), c.side + "  " + c.side) << int(c.style);
    EXPECT_EQ(s.Row(4).substr(9, 4), c.bottom) << int(c.style);
  }
  // Columns 11 to 20 leave 10 - 4 = 6 spare cells, three on each side, so the text begins at
  // column 14, where the attribute is checked below.
  screen.PutCentred(11, 20, 8, 14, 1, "abcd");  // width 10: starts 3 on
  EXPECT_EQ(s.Row(8).substr(10, 10), "   abcd   ");
  EXPECT_EQ(s.Attr(14, 8), 0x1E);
  screen.PutCentred(11, 13, 9, 14 + 128, 1, "longer");  // too long: from the left, blinking
  EXPECT_EQ(s.Row(9).substr(10, 6), "longer");
  // The blink bit comes in with the foreground: 128 + 1 * 16 + 14 = 0x9E. The text takes columns
  // 11 to 16 although the area ends at 13, so a text that is too long is not cut.
  EXPECT_EQ(s.Attr(11, 9), 0x9E);
}

TEST(PickerScreen, CursorSavedAndGivenBackThroughTheBios) {
  Scripted s("");
  PickerScreen screen(s.machine);
  // The video layer takes row then column, both from 0, while the saved cursor counts from 1: (4,
  // 9) comes back as column 10, row 5.
  s.machine.video.SetCursorPosition(4, 9);
  s.machine.video.SetCursorShape(6, 7);
  picker::PickerCursor saved = screen.SavePickerCursor();
  EXPECT_EQ(saved.column, 10);
  EXPECT_EQ(saved.row, 5);
  screen.HideCursor();
  // Moving as well as hiding the cursor makes the restore prove both the position and the shape.
  screen.GotoCell(1, 1);
  EXPECT_TRUE(s.machine.video.cursor_hidden());
  screen.RestorePickerCursor(saved);
  EXPECT_FALSE(s.machine.video.cursor_hidden());
  EXPECT_EQ(s.machine.video.cursor().column, 9);
  EXPECT_EQ(s.machine.video.cursor().start_line, 6);
  // A cursor hidden on entry stays hidden.
  screen.HideCursor();
  picker::PickerCursor hidden = screen.SavePickerCursor();
  // The shape is changed between saving and restoring, so the hidden state at the end has to come
  // from the saved value.
  screen.BigCursor();
  screen.RestorePickerCursor(hidden);
  EXPECT_TRUE(s.machine.video.cursor_hidden());
}

// Plain keys give their character code. Most extended keys give their PC scan code plus 128: F1 is
// 59 + 128 = 187 and Home is 71 + 128 = 199. F11 and F12 don't carry on from F10's 196 but are 139
// and 140.
TEST(PickerReadKey, CodesOfKeys) {
  struct {
    const char* key;
    int code;
  } cases[] = {
      {"a", 'a'},           {"Enter", 13},       {"Esc", 27},        {"Backspace", 8},  {"Space", 32},
      {"Shift+Tab", 143},   {"Alt+D", 160},      {"Alt+Z", 172},     {"Alt+O", 152},    {"F1", 187},
      {"F10", 196},         {"Home", 199},       {"Up", 200},        {"PgUp", 201},     {"Left", 203},
      {"Right", 205},       {"End", 207},        {"Down", 208},      {"PgDn", 209},     {"Ins", 210},
      {"Del", 211},         {"Ctrl+End", 245},   {"Ctrl+Home", 247}, {"F11", 139},      {"F12", 140},
      {"Alt+130", 130},  // a character typed on the keypad, not a mouse move
  };
  for (const auto& c : cases) {
    // Keys the reader drops (Alt-; here) let the next one through.
    Scripted s(std::string("key Alt+; ") + c.key + "\n");
    PickerScreen screen(s.machine);
    PickerInput input(s.machine, screen);
    int got = -1;
    s.Run([&] { got = input.PickerReadKey(); });
    EXPECT_EQ(got, c.code) << c.key;
  }
}

// The distances fit a parking point at pixel 319, 103 with cells of 8 by 8 pixels: 119 - 103 = 16
// is two rows, 351 - 319 = 32 is four columns. One row or two columns give no code, so those
// scripts add a key for the read to return.
TEST(PickerReadKey, MousePushesFromTheParkingCell) {
  struct {
    const char* what;
    const char* script;
    int code;
    bool special;
  } cases[] = {
      {"two rows down", "mouse 319 119\n", 129, true},
      {"two rows up", "mouse 319 87\n", 128, true},
      {"one row down is within the threshold", "mouse 319 111\nkey a\n", 'a', false},
      {"two columns right is within the threshold", "mouse 335 103\nkey a\n", 'a', false},
      {"four columns right", "mouse 351 103\n", 131, true},
      {"four columns left", "mouse 287 103\n", 130, true},
      {"left button", "click left\n", 133, true},
      {"right button", "click right\n", 132, true},
      {"both buttons give nothing", "click left+right\nkey b\n", 'b', false},
      {"a move replaces the button", "mouse 319 119\nclick left\n", 129, true},
  };
  for (const auto& c : cases) {
    Scripted s(c.script);
    PickerScreen screen(s.machine);
    PickerInput input(s.machine, screen);
    int got = -1;
    s.Run([&] { got = input.PickerReadKey(); });
    EXPECT_EQ(got, c.code) << c.what;
    // The flag tells a mouse code from a typed character of the same number, such as 130, which is
    // both a push to the left and a character from the keypad.
    EXPECT_EQ(input.last_was_special(), c.special) << c.what;
  }
}

TEST(PickerReadKey, EachStepNeedsANewPush) {
  // The pointer is parked again at every read: one push is one code.
  Scripted s("mouse 319 119\nkey x\n");
  PickerScreen screen(s.machine);
  PickerInput input(s.machine, screen);
  std::vector<int> got;
  s.Run([&] {
    got.push_back(input.PickerReadKey());
    got.push_back(input.PickerReadKey());
  });
  // Left where the script put it, the pointer would still be two rows down at the second read and
  // give 129 again in place of 'x'.
  EXPECT_EQ(got, (std::vector<int>{129, 'x'}));
}

TEST(PickerReadKey, WithoutAMouseOnlyKeys) {
  // The last argument takes the mouse away; with one, a move this far down would be a push and
  // would come before the key.
  Scripted s("mouse 319 150\nkey z\n", {}, false);
  PickerScreen screen(s.machine);
  PickerInput input(s.machine, screen);
  int got = -1;
  s.Run([&] { got = input.PickerReadKey(); });
  EXPECT_EQ(got, 'z');
}

struct FieldCase {
  const char* what;
  std::string start;
  int width;
  const char* script;
  int exit_key;
  std::string result;
  int tones;
};

// Overstrike is the starting mode and the cursor starts after the text, or on the last character
// when the field is full, which is why F replaces E in ABCDE. Editing works on an upper-cased
// copy: Escape and the right button both return 27 and leave "old" in its own case, while Enter
// (13) and the left button (133) store the copy.
TEST(ReadField, Editing) {
  const FieldCase cases[] = {
      {"insert into a full field is refused", "ABCDE", 5, "key Ins\ntype F\nkey Enter\n", 13, "ABCDE", 1},
      {"overstrike on the last character replaces it", "ABCDE", 5, "type F\nkey Enter\n", 13, "ABCDF", 0},
      {"typed letters are upper-cased", "", 10, "type ab.c\nkey Enter\n", 13, "AB.C", 0},
      {"the start is upper-cased and cut", "abcdefgh", 5, "key Enter\n", 13, "ABCDE", 0},
      {"Escape keeps the old text", "old", 10, "type xyz\nkey Esc\n", 27, "old", 0},
      {"the right button cancels", "old", 10, "type xyz\nclick right\n", 27, "old", 0},
      {"the left button accepts", "old", 10, "type x\nclick left\n", 133, "OLDX", 0},
      {"Backspace and Del", "ABCD", 10, "key Backspace Home Del Enter\n", 13, "BC", 0},
      {"Home then overstrike", "ABCD", 10, "key Home\ntype Z\nkey Enter\n", 13, "ZBCD", 0},
      {"insert in the middle", "ABCD", 10, "key Left Left Ins\ntype X\nkey Enter\n", 13, "ABXCD", 0},
      {"Alt-D clears", "ABCD", 10, "key Alt+D\ntype Q\nkey Enter\n", 13, "Q", 0},
      {"Right stops after the text", "AB", 10, "key Home Right Right Right Right\ntype C\nkey Enter\n", 13, "ABC", 0},
      {"an unknown extended key beeps", "AB", 10, "key F5 Enter\n", 13, "AB", 1},
      {"control characters are ignored", "AB", 10, "key Ctrl+A Tab Enter\n", 13, "AB", 0},
      {"mouse up and down are ignored", "AB", 10, "mouse 319 119\nkey Enter\n", 13, "AB", 0},
  };
  for (const FieldCase& c : cases) {
    // A new machine for each case starts the tone count at zero, so it counts this field's beeps
    // alone.
    Scripted s(c.script);
    PickerScreen screen(s.machine);
    PickerInput input(s.machine, screen);
    std::string text = c.start;
    int exit_key = 0;
    s.Run([&] { exit_key = input.ReadField(text, c.width, 12, 4); });
    EXPECT_EQ(exit_key, c.exit_key) << c.what;
    EXPECT_EQ(text, c.result) << c.what;
    EXPECT_EQ(s.machine.speaker.tones_started(), uint32_t(c.tones)) << c.what;
  }
}

TEST(ReadField, ShownWithFillCharactersAndTheCursorGivenBack) {
  Scripted s("type x\nkey Enter\n");
  PickerScreen screen(s.machine);
  PickerInput input(s.machine, screen);
  s.machine.video.SetCursorPosition(20, 30);
  // The cursor starts hidden, so the field has to show it for editing and then give back both the
  // hiding and the position.
  s.machine.video.SetCursorShape(pc::TextVideo::kCursorHidden, 0);
  std::string text = "ab";
  uint8_t cursor_column_while_editing = 0;
  // The hook runs while the field waits for input, and each call overwrites the last, so the value
  // left is the one after x was typed.
  s.host.on_idle = [&] { cursor_column_while_editing = s.machine.video.cursor().column; };
  s.Run([&] { input.ReadField(text, 6, 12, 4); });
  EXPECT_EQ(s.Row(4).substr(11, 6), "ABX\xFA\xFA\xFA");
  EXPECT_EQ(s.Attr(12, 4), 0x70);
  // Field column 12 is 11 when counted from 0, and "ABX" puts the cursor three cells further on.
  EXPECT_EQ(cursor_column_while_editing, 11 + 3);  // after the last character
  EXPECT_TRUE(s.machine.video.cursor_hidden());
  EXPECT_EQ(s.machine.video.cursor().row, 20);
}

}  // namespace
