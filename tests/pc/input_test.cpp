/*
 * Feeds keystrokes and mouse events in from the host's side and reads them back through the calls
 * a program makes. The test host supplies the clock, the idle callback and the poll budget, so
 * each test decides when time passes and when the host gets a turn. Keyboard tests follow a
 * keystroke from Push or Store through the buffer to a read, and also check how polls are counted.
 * Mouse tests that depend on coordinates call Reset after the video mode is set, because Reset is
 * where the driver takes its coordinate system from the mode byte. The last test checks the key
 * table alone, without a machine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/keys.h"
#include "support/test_machine.h"

namespace {

using pc::Keystroke;

TEST(Keyboard, KeystrokesComeOutInTheOrderTyped) {
  TestMachine t;
  pc::Keyboard& k = t.machine.keyboard;
  k.Push({'a', 0x1E});
  k.Push({0, 0x48});
  k.Push({0xE0, 0x48});  // the grey Up key
  EXPECT_TRUE(k.KeyWaiting());
  // Peek leaves the keystroke in the buffer, so the Read after it gives the same one. On an empty
  // buffer Peek answers nullopt, where Read would wait.
  EXPECT_EQ(k.Peek(), (Keystroke{'a', 0x1E}));
  EXPECT_EQ(k.Read(), (Keystroke{'a', 0x1E}));
  EXPECT_EQ(k.Read(), (Keystroke{0, 0x48}));
  EXPECT_EQ(k.Read(), (Keystroke{0, 0x48})) << "the standard read gives grey keys as 0";
  EXPECT_FALSE(k.KeyWaiting());
  EXPECT_EQ(k.Peek(), std::nullopt);
}

TEST(Keyboard, AKeystrokeIntoAFullBufferIsDropped) {
  TestMachine t;
  pc::Keyboard& k = t.machine.keyboard;
  for (int i = 0; i < pc::Keyboard::kBufferSize; ++i) EXPECT_TRUE(k.Push({uint8_t('a' + i), 0}));
  // A full buffer keeps its old keystrokes and refuses the new one. The reads below find the first
  // ones unchanged, with nothing after them.
  EXPECT_FALSE(k.Push({'!', 0}));
  EXPECT_FALSE(k.Store(0xFFFF));
  for (int i = 0; i < pc::Keyboard::kBufferSize; ++i) EXPECT_EQ(k.ExtendedRead().character, 'a' + i);
  EXPECT_EQ(k.waiting_count(), 0);
}

TEST(Keyboard, AKeystrokeKeepsTheFlagsAndTheTimeItWasTypedWith) {
  namespace kf = pc::key_flags;
  TestMachine t;
  pc::Keyboard& k = t.machine.keyboard;
  t.host.clock_ms = 1000;
  k.set_flags(kf::kLeftShift | kf::kNumLock);
  k.Push({0, 0x0F});  // Shift+Tab
  k.set_flags(kf::kNumLock);
  t.host.clock_ms = 1250;
  // An explicit time wins over the host's clock, so this keystroke is stamped 1200 although the
  // clock says 1250.
  k.Push({'b', 0x30}, 1200);  // a repeat that fell due before the host came round
  k.set_flags(kf::kCapsLock);
  t.host.clock_ms = 1300;
  // The word holds the scan code in its high byte and the character in its low byte: 0x1071 is
  // scan code 0x10 and 'q'. Store stamps the current flags and clock just as Push does.
  EXPECT_TRUE(k.Store(0x1071));
  // Flags and clock move on before the reads, so values taken at reading time would show up as 0
  // and 5000.
  k.set_flags(0);
  t.host.clock_ms = 5000;
  const struct {
    Keystroke keystroke;
    uint8_t flags;
    uint32_t clock_ms;
  } typed[] = {{{0, 0x0F}, kf::kLeftShift | kf::kNumLock, 1000}, {{'b', 0x30}, kf::kNumLock, 1200},
               {{'q', 0x10}, kf::kCapsLock, 1300}};
  for (const auto& want : typed) {
    EXPECT_EQ(k.ExtendedRead(), want.keystroke);
    EXPECT_EQ(k.last_read().keystroke, want.keystroke);
    EXPECT_EQ(k.last_read().flags, want.flags) << "the flags when it was typed, not when read";
    EXPECT_EQ(k.last_read().clock_ms, want.clock_ms);
  }
}

TEST(Keyboard, ReadingAnEmptyBufferWaitsForTheHost) {
  TestMachine t;
  // Read calls the host's idle callback while the buffer is empty. The key arrives once the DOS
  // clock shows 3 hundredths, on the third call; without it Read would go on waiting.
  t.host.on_idle = [](pc::Machine& m) {
    if (m.dos.GetTime().hundredths == 3) m.keyboard.Push({'x', 0x2D});
  };
  EXPECT_EQ(t.machine.keyboard.Read().character, 'x');
  EXPECT_EQ(t.host.idle_calls, 3);
}

TEST(Keyboard, StoreAndExtendedReadFindTheMarkerKeystroke) {
  TestMachine t;
  pc::Keyboard& k = t.machine.keyboard;
  k.Push({'q', 0x10});
  // 0xFFFF is a legal word here and must come back whole, with neither byte altered by the
  // extended read.
  EXPECT_TRUE(k.Store(0xFFFF));
  EXPECT_EQ(k.ExtendedRead().word(), 0x1071);
  EXPECT_EQ(k.ExtendedRead().word(), 0xFFFF);
}

TEST(Keyboard, FlushEmptiesTheBuffer) {
  TestMachine t;
  t.machine.keyboard.Push({'a', 0x1E});
  t.machine.keyboard.Flush();
  EXPECT_FALSE(t.machine.keyboard.KeyWaiting());
}

TEST(Keyboard, TypematicCodesAreKeptWithinTheirRanges) {
  struct Case {
    uint8_t delay, rate;
    uint32_t delay_ms;
    double interval_ms;
  } cases[] = {{0, 0, 250, 33.36}, {3, 31, 1000, 500.4}, {7, 40, 1000, 500.4}, {1, 0x0B, 500, 91.74}};
  for (const Case& c : cases) {
    TestMachine t;
    t.machine.keyboard.SetTypematic(c.delay, c.rate);
    EXPECT_EQ(t.machine.keyboard.typematic_delay_ms(), c.delay_ms);
    EXPECT_NEAR(t.machine.keyboard.typematic_interval_ms(), c.interval_ms, 0.01);
  }
}

TEST(Keyboard, ThePollsCallTheHostOnlyWhenTheBudgetIsSpent) {
  TestMachine t;
  t.host.budget = 100;
  for (int i = 0; i < 1000; ++i) t.machine.keyboard.KeyWaiting();
  // 1000 polls at 100 to a budget give the host 10 turns. Those turns do not reset the scheduler's
  // count, which goes on to 1000.
  EXPECT_EQ(t.host.budget_calls, 10);
  EXPECT_EQ(t.machine.scheduler.polls_since_wait(), 1000u);
}

// A loop that counts its quiet polls at once and polls in full only where
// there are none must count exactly the polls of one that always polls in full.
TEST(Keyboard, QuietPollsCountedAtOnceAreKeyPeeksUpToTheHostsTurn) {
  TestMachine t;
  t.host.budget = 100;
  uint32_t polls = 0;
  int full_polls = 0;
  while (polls < 1000) {
    // The cap keeps the last batch from running past 1000 polls.
    uint32_t quiet = std::min(t.machine.QuietPolls(), 1000 - polls);
    t.machine.CountQuietPolls(quiet);
    polls += quiet;
    // After a batch the loop asks again, and polls in full only when the answer is 0. Each budget
    // of 100 thus splits into 99 quiet polls and one full poll that lets the host run.
    if (quiet > 0) continue;
    ++full_polls;
    ++polls;
    t.machine.keyboard.KeyWaiting();
  }
  EXPECT_EQ(full_polls, 10) << "only the budget's last polls";
  EXPECT_EQ(t.host.budget_calls, 10);
  EXPECT_EQ(t.machine.scheduler.polls_since_wait(), 1000u);

  t.machine.keyboard.Push({'a', 0x1E});
  EXPECT_EQ(t.machine.QuietPolls(), 0u) << "a key waits";
  // The buffer is emptied first, so the waiting key cannot be the reason for the next 0.
  t.machine.keyboard.Flush();
  t.machine.mouse.HostSetButtons(pc::mouse_button::kLeft);
  EXPECT_EQ(t.machine.QuietPolls(), 0u) << "a button is down";
  EXPECT_EQ(t.machine.mouse.reads_with_buttons_down(), 0u) << "without reading it";
}

class MouseTest : public ::testing::Test {
 protected:
  TestMachine t;
  pc::MouseDriver& mouse = t.machine.mouse;
};

TEST_F(MouseTest, ResetFindsTheDriverAndCentresAHiddenPointer) {
  uint16_t buttons = 0;
  EXPECT_EQ(mouse.Reset(buttons), 0xFFFF);
  EXPECT_EQ(buttons, 3);
  EXPECT_FALSE(mouse.pointer_shown());
  // The text-mode range is 640 x 200, with its centre at (320, 100). Positions round down to
  // 8-pixel cells, so 100 becomes 96.
  EXPECT_EQ(mouse.Status().x, 320);
  EXPECT_EQ(mouse.Status().y, 96);  // text mode: the top-left pixel of the pointer's cell
}

TEST_F(MouseTest, WithoutADriverResetAnswersZero) {
  TestMachine none({.mouse_installed = false});
  // Starts non-zero to prove that Reset writes the variable even when there is no driver.
  uint16_t buttons = 9;
  EXPECT_EQ(none.machine.mouse.Reset(buttons), 0);
  EXPECT_EQ(buttons, 0);
  none.machine.mouse.Show();
  EXPECT_FALSE(none.machine.mouse.pointer_shown());
}

TEST_F(MouseTest, ShowAndHideKeepTheDriversCounter) {
  uint16_t buttons;
  mouse.Reset(buttons);
  mouse.Show();
  // Taking shown as 0 and the state after Reset as -1, the counter goes 0, 0, -1, -2, -1, 0
  // through the calls of this test.
  mouse.Show();  // a second show does not go past "shown"
  EXPECT_TRUE(mouse.pointer_shown());
  mouse.Hide();
  EXPECT_FALSE(mouse.pointer_shown());
  mouse.Hide();
  mouse.Show();
  EXPECT_FALSE(mouse.pointer_shown()) << "two hides need two shows";
  mouse.Show();
  EXPECT_TRUE(mouse.pointer_shown());
}

TEST_F(MouseTest, MotionCountersAreReadAndClearedTogether) {
  uint16_t buttons;
  mouse.Reset(buttons);
  mouse.HostAddMotion(5, -3);
  mouse.HostAddMotion(2, -1);
  pc::MouseMotion m = mouse.ReadMotion();
  EXPECT_EQ(m.dx, 7);
  EXPECT_EQ(m.dy, -4);
  // The first read cleared both counters, so motion is counted from one read to the next.
  m = mouse.ReadMotion();
  EXPECT_EQ(m.dx, 0);
  EXPECT_EQ(m.dy, 0);
}

TEST_F(MouseTest, GraphicsModesUseTheModesPixels) {
  OpenGraphics(t.machine, pc::driver::kVga, 2);
  uint16_t buttons;
  mouse.Reset(buttons);
  // Positions past the edge are held at the last pixel. Below, 13 and 17 stay as they are, with no
  // rounding to cells as in text mode.
  mouse.MoveTo(700, 483);
  EXPECT_EQ(mouse.Status().x, 639);
  EXPECT_EQ(mouse.Status().y, 479);
  mouse.MoveTo(13, 17);
  EXPECT_EQ(mouse.Status().x, 13);
  EXPECT_EQ(mouse.Status().y, 17);
}

TEST_F(MouseTest, TheHerculesModeByteLooksLikeTextToTheDriver) {
  OpenGraphics(t.machine, pc::driver::kHercMono, 0);
  uint16_t buttons;
  mouse.Reset(buttons);
  EXPECT_TRUE(mouse.text_coordinates());
  // The driver judges by the mode byte alone. 7 is a text mode's number and 6 a graphics mode's,
  // so after this change and another Reset it uses the full 720 x 348 pixels.
  t.machine.video.set_mode_byte(6);
  mouse.Reset(buttons);
  EXPECT_FALSE(mouse.text_coordinates());
  EXPECT_EQ(mouse.range_width(), 720);
  EXPECT_EQ(mouse.range_height(), 348);
}

TEST_F(MouseTest, PressInformationCountsPressesSinceTheLastCall) {
  uint16_t buttons;
  mouse.Reset(buttons);
  mouse.MoveTo(100, 50);
  mouse.HostSetButtons(pc::mouse_button::kRight);
  mouse.HostSetButtons(0);
  // The right button goes down a second time and the left for the first. Presses are counted per
  // button, so asking about the right one clears only its own count.
  mouse.HostSetButtons(pc::mouse_button::kRight | pc::mouse_button::kLeft);
  // PressInfo takes a button's index, 0 for left and 1 for right, not the bit mask that
  // HostSetButtons takes. The position (100, 50) is rounded down to its cell, (96, 48).
  pc::MousePressInfo info = mouse.PressInfo(1);
  EXPECT_EQ(info.buttons, 3);
  EXPECT_EQ(info.presses, 2);
  EXPECT_EQ(info.x, 96);
  EXPECT_EQ(info.y, 48);
  EXPECT_EQ(mouse.PressInfo(1).presses, 0);
  EXPECT_EQ(mouse.PressInfo(0).presses, 1);
}

TEST_F(MouseTest, PointerShapesAreKeptForTheHost) {
  uint16_t buttons;
  mouse.Reset(buttons);
  // The first sixteen words are the screen mask and the last sixteen the cursor mask, one word for
  // each row of the pointer.
  std::array<uint16_t, 32> masks{};
  masks[0] = 0xFC7F;
  masks[16] = 0x0100;
  mouse.SetGraphicsCursor(7, 7, masks);
  EXPECT_EQ(mouse.graphics_pointer().hot_x, 7);
  EXPECT_EQ(mouse.graphics_pointer().masks[0], 0xFC7F);
  // For a hardware cursor the two numbers are its first and last scan lines, so the second field
  // holds 7 as an end and not as a mask.
  mouse.SetTextCursor(true, 6, 7);
  EXPECT_TRUE(mouse.text_pointer().hardware);
  EXPECT_EQ(mouse.text_pointer().cursor_mask_or_end, 7);
}

}  // namespace

TEST(UsKeyboard, CapsLockShiftsLettersOnlyAndShiftUndoesIt) {
  namespace kf = pc::key_flags;
  // The expected word is the scan code followed by the character: 0x1E41 is 'A' and 0x1E61 is 'a'.
  // Caps Lock leaves the digit key at '1', while Shift makes it '!'.
  struct {
    uint8_t make, flags;
    uint16_t word;
  } cases[] = {
      {0x1E, kf::kCapsLock, 0x1E41}, {0x1E, kf::kCapsLock | kf::kRightShift, 0x1E61},
      {0x02, kf::kCapsLock, 0x0231}, {0x02, kf::kRightShift, 0x0221},
      {0x4C, kf::kLeftShift, 0x4C35},  // the keypad's centre key
  };
  for (auto& c : cases) {
    std::optional<pc::Keystroke> k = pc::KeystrokeOf(c.make, c.flags);
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(k);
    EXPECT_EQ(k->word(), c.word) << std::hex << int(c.make) << " " << int(c.flags);
  }
  EXPECT_FALSE(pc::KeystrokeOf(0x04, kf::kCtrl)) << "Ctrl+3 types nothing";
  EXPECT_FALSE(pc::KeystrokeOf(0x00, 0));
}
