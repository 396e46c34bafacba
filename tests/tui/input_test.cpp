// Keys and the mouse as the program reads them.
#include <gtest/gtest.h>

#include "support/scripted.h"
#include "tui/key_codes.h"

namespace {

using tui::KeyCode;
namespace key = tui::key;

TEST(KeyCodes, ScanCodesOfExtendedKeysBecomeOneByte) {
  // A character other than 0 is its own code; only with character 0 does the scan code count. Scan
  // codes 59 and 68 gain 79, and those from 84 to 113 shown here gain 64. Alt with a letter
  // follows the alphabet from 197 for A, not the keyboard's order: Q has scan code 16 but is the
  // 17th letter, so it gives 197 + 16 = 213. Scan codes without a code of their own give 0.
  struct {
    uint8_t character, scan;
    KeyCode code;
  } cases[] = {
      {'a', 0x1E, 'a'},  {13, 0x1C, 13},     {0x85, 0, 0x85},  // a character whatever its scan code
      {0, 3, 0},         {0, 71, key::kHome}, {0, 72, key::kUp}, {0, 73, key::kPgUp}, {0, 75, key::kLeft},
      {0, 77, key::kRight}, {0, 79, key::kEnd}, {0, 80, key::kDown}, {0, 81, key::kPgDn}, {0, 82, key::kIns},
      {0, 83, key::kDel}, {0, 59, 138},      {0, 68, 147},    {0, 84, 148},   {0, 93, 157},  {0, 94, 158},
      {0, 103, 167},     {0, 104, 168},     {0, 113, 177},   {0, 132, 178},  {0, 115, 179}, {0, 116, 180},
      {0, 117, 181},     {0, 118, 182},     {0, 119, 183},   {0, 120, 184},  {0, 129, 193}, {0, 130, 194},
      {0, 131, 195},     {0, 15, 196},      {0, 30, 197},    {0, 44, 222},   {0, 16, 213},  {0, 25, 212},
      {0, 38, 208},      {0, 50, 209},      {0, 0x85, 0},    {0, 0x86, 0},   {0, 114, 0},   // F11, F12, Ctrl-PrtSc
      {0, 26, 0},        {0, 39, 0},        {0, 0xFF, 0},
  };
  for (auto& c : cases) EXPECT_EQ(tui::TranslateKey(c.character, c.scan), c.code) << int(c.character) << "/" << int(c.scan);
}

TEST(KeyCodes, AltOnTheKeypadIsToldApartFromTheKeyWithTheSameCode) {
  Scripted s("key Alt+133 End\n");
  std::vector<std::pair<KeyCode, bool>> got;
  s.Run([&] {
    for (int i = 0; i < 2; ++i) {
      // Both keys give 133, so only the flag separates them. It speaks of the key read last and
      // must be asked for before the next read.
      KeyCode k = s.keys.ReadKeyCode();
      got.push_back({k, s.keys.alt_numeric_entry()});
    }
  });
  EXPECT_EQ(got, (std::vector<std::pair<KeyCode, bool>>{{133, true}, {133, false}}));
}

// ReadKeyOrMouse on a script: each mouse line is one poll with motion.
struct MouseCase {
  const char* what;
  const char* script;
  KeyCode want;
};

TEST(ReadKeyOrMouse, MotionTallyButtonsAndKeys) {
  // After the reset the pointer counts as standing at row 100, so 90 is a move up and 110 a move
  // down. Moves the other way are taken off: the jitter case has four up and one down, a lead of
  // 3, which is too little for a key, so the typed a is what comes back.
  const MouseCase cases[] = {
      {"four polls up", "mouse 320 90\nmouse 320 80\nmouse 320 70\nmouse 320 60\n", key::kUp},
      {"four polls down", "mouse 320 110\nmouse 320 120\nmouse 320 130\nmouse 320 140\n", key::kDown},
      {"an up-down jitter is no key", "mouse 320 90\nmouse 320 100\nmouse 320 90\nmouse 320 80\nmouse 320 70\nkey a\n", 'a'},
      {"four more up than down", "mouse 320 90\nmouse 320 80\nmouse 320 90\nmouse 320 80\nmouse 320 70\nmouse 320 60\nmouse 320 50\n", key::kUp},
      {"a key cancels the tally", "mouse 320 90\nmouse 320 80\nmouse 320 70\nkey x\n", 'x'},
      {"left alone is Enter", "click left\n", key::kEnter},
      {"middle alone is Escape", "click middle\n", key::kEscape},
      {"left and right is Escape", "click left+right\n", key::kEscape},
      {"left and middle is Escape", "click left+middle\n", key::kEscape},
  };
  for (const MouseCase& c : cases) {
    Scripted s(c.script);
    KeyCode got = 0;
    s.Run([&] {
      // Each case starts from a reset mouse on a new machine, so no motion is carried over from
      // the case before.
      s.mouse.MouseReset();
      got = s.keys.ReadKeyOrMouse();
    });
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(ReadKeyOrMouse, AKeyEmptiesTheBufferBehindIt) {
  Scripted s("type ab\n");
  // The loop idles until the script has delivered its first key. Pushed any earlier, z would stand
  // at the head of the buffer and be read instead of a.
  s.Run([&] {
    while (s.machine.keyboard.waiting_count() < 1) s.machine.Idle();
    s.machine.keyboard.Push({'z', 0x2C});
    EXPECT_EQ(s.keys.ReadKeyOrMouse(), 'a');
    // Reading a also threw away the z behind it, so keys typed ahead do not answer the next
    // question.
    EXPECT_FALSE(s.keys.KeyWaiting());
  });
}

TEST(Mouse, AButtonHeldLongerThanASecondIsReleasedFromTheWaitAfterASecond) {
  // The script never releases the button, so only the time limit can end the wait for its release.
  Scripted s("press left\n");
  s.Run([&] {
    s.mouse.MouseReset();
    EXPECT_EQ(s.keys.ReadKeyOrMouse(), key::kEnter);
    pc::TimeOfDay t = s.machine.dos.GetTime();
    EXPECT_EQ(t.seconds, 1) << "one second of waiting";
    EXPECT_EQ(s.keys.ReadKeyOrMouse(), key::kEnter) << "the button is still down";
  });
}

TEST(Mouse, WithoutADriverEveryOperationGivesItsNoMouseValue) {
  // The last argument builds the machine without a mouse driver.
  Scripted s("", {}, false);
  s.mouse.MouseReset();
  EXPECT_FALSE(s.mouse.mouse_present());
  s.mouse.MouseShow();
  EXPECT_FALSE(s.mouse.pointer_shown());
  EXPECT_EQ(s.mouse.MouseX(), 0);
  EXPECT_EQ(s.mouse.MouseY(), 0);
  // The mask 7 asks about all three buttons. Without a driver they count as up, so a loop waiting
  // for a release ends.
  EXPECT_TRUE(s.mouse.MouseButtonUp(7));
  EXPECT_FALSE(s.mouse.MouseAnyButton());
  EXPECT_EQ(s.mouse.MouseHorizontalMotion(), tui::kNoMotion);
  EXPECT_EQ(s.mouse.MouseVerticalMotion(), tui::kNoMotion);
  // Nothing is compared here: the call only has to return.
  s.mouse.WaitButtonRelease(100);
}

TEST(Mouse, ShowAndHideKeepTheirOwnCountAndNomouseIsAWordOfItsOwn) {
  Scripted s("");
  s.mouse.StartUp();
  s.mouse.MouseShow();
  s.mouse.MouseShow();
  s.mouse.MouseHide();
  // Two shows and one hide leave the pointer hidden, so a second show does not need a second hide.
  EXPECT_FALSE(s.machine.mouse.pointer_shown());
  for (const char* word : {"nomouse", "NoMouse", "NOMOUSE"}) {
    // The word is found in any letter case and need not be the first argument.
    Scripted w("", {"VGA", word});
    w.mouse.MouseCheckCommandLine();
    EXPECT_TRUE(w.mouse.mouse_disabled()) << word;
  }
  // The whole word must match: NOMOUSEX merely begins with it and leaves the mouse in use.
  Scripted longer("", {"NOMOUSEX"});
  longer.mouse.MouseCheckCommandLine();
  EXPECT_FALSE(longer.mouse.mouse_disabled());
  EXPECT_TRUE(longer.mouse.mouse_in_use());
  EXPECT_EQ(longer.machine.mouse.graphics_pointer().masks, tui::kCrosshairPointer);
  EXPECT_EQ(longer.machine.mouse.graphics_pointer().hot_x, 7);
}

TEST(Mouse, TheHerculesFixResetsMode7AsMode6AndPutsItBack) {
  Scripted s("");
  // Mode 7 is the monochrome text mode and mode 6 a graphics mode. The driver picks its
  // coordinates from the mode byte during a reset, so the byte must read 6 while the reset runs
  // and 7 again afterwards.
  s.machine.video.set_mode_byte(7);
  s.mouse.SetHerculesMouseFix(true);
  s.mouse.MouseReset();
  EXPECT_EQ(s.machine.video.mode_byte(), 7);
  EXPECT_FALSE(s.machine.mouse.text_coordinates()) << "the driver was reset in mode 6";
}

TEST(Keyboard, TypematicCapsLockAndTheCursor) {
  Scripted s("");
  // A waiting key shows whether the keyboard test clears the buffer.
  s.machine.keyboard.Push({'q', 0x10});
  EXPECT_TRUE(s.keys.HasExtendedKeyboard());
  EXPECT_FALSE(s.keys.KeyWaiting()) << "the test consumes what waited";
  // Both values are beyond what the keyboard takes and are held to the largest codes, 3 for the
  // delay and 31 for the rate.
  s.keys.SetTypematic(7, 40);
  EXPECT_EQ(s.machine.keyboard.typematic_delay_code(), 3);
  EXPECT_EQ(s.machine.keyboard.typematic_rate_code(), 31);
  s.keys.SetCapsLock(true);
  EXPECT_TRUE(s.keys.CapsLockOn());
  s.keys.SetCapsLock(false);
  EXPECT_FALSE(s.keys.CapsLockOn());
  // Going back 5 from column 3 takes two steps to column 1, a third to column 80 of the row above,
  // and two more to column 78 of row 9.
  s.text_cursor.BiosGotoXY(3, 10);
  s.text_cursor.CursorBack(5);
  EXPECT_EQ(s.text_cursor.BiosWhereX(), 78);
  EXPECT_EQ(s.text_cursor.BiosWhereY(), 9);
  // Here only one cell lies before the cursor, so it stops at column 1 of row 1.
  s.text_cursor.BiosGotoXY(2, 1);
  s.text_cursor.CursorBack(5);
  EXPECT_EQ(s.text_cursor.BiosWhereX(), 1) << "not before the screen's first cell";
  EXPECT_EQ(s.text_cursor.BiosWhereY(), 1);
  s.text_cursor.SetCursorShape(6, 7);
  s.text_cursor.HideTextCursor();
  EXPECT_TRUE(s.machine.video.cursor_hidden());
  s.text_cursor.RestoreTextCursor();
  EXPECT_EQ(s.machine.video.cursor().start_line, 6);
}

}  // namespace
