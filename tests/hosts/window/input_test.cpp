// The window's keys and mouse, fed with made-up desktop events.
#include "window/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_machine.h"

namespace {

using pc::Keystroke;
namespace kf = pc::key_flags;

// One desktop event: a key going down or up with the desktop's modifier
// state it came with, or text typed.
struct Event {
  // One kind covers both presses: kDown and kRepeat reach the same KeyDown call and differ only in
  // the repeat flag, as SDL reports a held key. kText carries no scan code.
  enum Kind { kDown, kUp, kRepeat, kText } kind;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  // UTF-8, as SDL delivers text. The pointer is not owned, so it has to outlive the event; the
  // tests pass string literals.
  const char* text = "";
  SDL_Keymod mod = KMOD_NONE;
};
Event Down(SDL_Scancode s, SDL_Keymod mod = KMOD_NONE) { return {Event::kDown, s, "", mod}; }
// Releases carry KMOD_NONE, whatever the case has pressed before.
Event Up(SDL_Scancode s) { return {Event::kUp, s}; }
Event Repeat(SDL_Scancode s) { return {Event::kRepeat, s}; }
Event Text(const char* t) { return {Event::kText, SDL_SCANCODE_UNKNOWN, t}; }

SDL_KeyboardEvent KeyEvent(SDL_Scancode s, bool repeat, SDL_Keymod mod = KMOD_NONE) {
  // Zeroed first, so the translator gets a scan code, modifiers and the repeat flag and finds 0 in
  // the rest, the key symbol included.
  SDL_KeyboardEvent e{};
  e.keysym.scancode = s;
  e.keysym.mod = uint16_t(mod);
  e.repeat = repeat ? 1 : 0;
  return e;
}

// The events go in strictly in order, since a character arrives as a Down followed by its Text.
// All events of one call share now_ms, so a test in which time passes calls this once for each
// moment.
void Feed(window::KeyTranslator& keys, const std::vector<Event>& events, uint64_t now_ms = 0) {
  for (const Event& e : events) {
    if (e.kind == Event::kText) keys.TextInput(e.text, now_ms);
    else if (e.kind == Event::kUp) keys.KeyUp(KeyEvent(e.scancode, false, e.mod), now_ms);
    else keys.KeyDown(KeyEvent(e.scancode, e.kind == Event::kRepeat, e.mod), now_ms);
  }
}

// Empties the keyboard's queue as it reads, so a second call returns only what was typed since the
// first.
std::vector<Keystroke> Typed(pc::Keyboard& keyboard) {
  std::vector<Keystroke> out;
  while (keyboard.waiting_count() > 0) out.push_back(keyboard.ExtendedRead());
  return out;
}

// The keystrokes in typed are compared as a whole list, in order, so one too many fails as surely
// as one missing. An empty list means the events must type nothing.
struct KeyCase {
  const char* what;
  std::vector<Event> events;
  std::vector<Keystroke> typed;
};

TEST(WindowKeys, DesktopEventsBecomePcKeystrokes) {
  // Each expected pair is a character and a scan code. The character comes from the text and the
  // scan code from the key: Q down followed by the text "a" gives 'a' with 0x10, Q's place on a US
  // keyboard. A character of 0 marks a key known by its scan code alone, and a scan code of 0
  // marks a character that no single key made, such as Alt with 1, 3, 0 giving 130.
  const KeyCase cases[] = {
      {"a letter", {Down(SDL_SCANCODE_A), Text("a"), Up(SDL_SCANCODE_A)}, {{'a', 0x1E}}},
      {"Shift with a letter", {Down(SDL_SCANCODE_LSHIFT), Down(SDL_SCANCODE_A), Text("A")}, {{'A', 0x1E}}},
      {"the layout's character at the US key's place", {Down(SDL_SCANCODE_Q), Text("a")}, {{'a', 0x10}}},
      {"a character beyond ASCII in code page 437", {Down(SDL_SCANCODE_2), Text("\xC3\xA9")}, {{0x82, 0x03}}},
      {"the right Alt types the layout's third character", {Down(SDL_SCANCODE_RALT), Down(SDL_SCANCODE_Q), Text("@")},
       {{'@', 0x10}}},
      {"the right Alt on a key without a character is Alt", {Down(SDL_SCANCODE_RALT), Down(SDL_SCANCODE_F4)},
       {{0, 0x6B}}},
      {"F1", {Down(SDL_SCANCODE_F1)}, {{0, 0x3B}}},
      {"Shift+F5", {Down(SDL_SCANCODE_RSHIFT), Down(SDL_SCANCODE_F5)}, {{0, 0x58}}},
      {"Ctrl+Left", {Down(SDL_SCANCODE_LCTRL), Down(SDL_SCANCODE_LEFT)}, {{0, 0x73}}},
      {"Ctrl+PgUp", {Down(SDL_SCANCODE_RCTRL), Down(SDL_SCANCODE_PAGEUP)}, {{0, 0x84}}},
      {"Alt+X, whose text the desktop also sends", {Down(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_X), Text("x")},
       {{0, 0x2D}}},
      {"Alt+3", {Down(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_3), Text("3")}, {{0, 0x7A}}},
      {"Ctrl+C", {Down(SDL_SCANCODE_LCTRL), Down(SDL_SCANCODE_C)}, {{0x03, 0x2E}}},
      {"Shift+Tab", {Down(SDL_SCANCODE_LSHIFT), Down(SDL_SCANCODE_TAB)}, {{0, 0x0F}}},
      {"Enter on the keypad", {Down(SDL_SCANCODE_KP_ENTER)}, {{0x0D, 0x1C}}},
      {"F12", {Down(SDL_SCANCODE_F12)}, {{0, 0x86}}},
      {"Alt with keypad digits types on release",
       {Down(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_KP_1), Down(SDL_SCANCODE_KP_3), Down(SDL_SCANCODE_KP_0),
        Up(SDL_SCANCODE_LALT)},
       {{130, 0}}},
      {"the desktop's repeat is not typed",
       {Down(SDL_SCANCODE_A), Text("a"), Repeat(SDL_SCANCODE_A), Text("a"), Repeat(SDL_SCANCODE_A), Text("a")},
       {{'a', 0x1E}}},
      {"a dead key types nothing; its composed character comes with the next key",
       {Down(SDL_SCANCODE_LEFTBRACKET), Down(SDL_SCANCODE_E), Text("\xC3\xAA")}, {{0x88, 0x12}}},
      {"text from an input method has no scan code", {Text("ab")}, {{'a', 0}, {'b', 0}}},
      {"a keypad arrow without Num Lock", {Down(SDL_SCANCODE_KP_8)}, {{0, 0x48}}},
      {"lone modifier and lock keys type nothing",
       {Down(SDL_SCANCODE_LSHIFT), Up(SDL_SCANCODE_LSHIFT), Down(SDL_SCANCODE_CAPSLOCK)}, {}},
  };
  for (const KeyCase& c : cases) {
    // A new machine for each case, because many cases leave Shift, Ctrl or Alt down at their end
    // and would change the next one.
    TestMachine t;
    window::KeyTranslator keys(t.machine.keyboard);
    Feed(keys, c.events);
    EXPECT_EQ(Typed(t.machine.keyboard), c.typed) << c.what;
  }
}

TEST(WindowKeys, TheFlagByteFollowsTheModifierAndLockKeys) {
  TestMachine t;
  pc::Keyboard& kb = t.machine.keyboard;
  window::KeyTranslator keys(kb);
  // Lock states are handed over without a key event, so Num Lock is on here although its key was
  // never pressed.
  keys.TakeLocks(SDL_Keymod(KMOD_NUM));
  EXPECT_EQ(kb.flags(), kf::kNumLock);
  Feed(keys, {Down(SDL_SCANCODE_KP_7), Text("7")});
  EXPECT_EQ(Typed(kb), (std::vector<Keystroke>{{'7', 0x47}})) << "Num Lock makes the keypad type digits";
  // Left Shift has a flag of its own, while the right Ctrl sets the general Ctrl flag.
  Feed(keys, {Down(SDL_SCANCODE_LSHIFT), Down(SDL_SCANCODE_RCTRL), Down(SDL_SCANCODE_LALT)});
  EXPECT_EQ(kb.flags(), kf::kNumLock | kf::kLeftShift | kf::kCtrl | kf::kAlt);
  // Shift, Ctrl and Alt count only while held, so their flags go with the release. Caps Lock and
  // Insert switch over on the press and stay on.
  Feed(keys, {Up(SDL_SCANCODE_LSHIFT), Up(SDL_SCANCODE_RCTRL), Up(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_CAPSLOCK),
              Down(SDL_SCANCODE_INSERT)});
  EXPECT_EQ(kb.flags(), kf::kNumLock | kf::kCapsLock | kf::kInsert);
  Typed(kb);
  Feed(keys, {Down(SDL_SCANCODE_RSHIFT)});
  // No Up event follows the Shift press, so this call alone has to clear its flag. The locks must
  // survive it.
  keys.ReleaseAll();
  EXPECT_EQ(kb.flags(), kf::kNumLock | kf::kCapsLock | kf::kInsert) << "focus lost: no modifier stays down";
}

TEST(WindowKeys, CapsLockSetByTheProgramDecidesTheCaseOfLetters) {
  TestMachine t;
  pc::Keyboard& kb = t.machine.keyboard;
  window::KeyTranslator keys(kb);
  kb.set_flags(kf::kCapsLock);  // the program switched it on; the desktop's is off
  Feed(keys, {Down(SDL_SCANCODE_A), Text("a"), Down(SDL_SCANCODE_1), Text("1")});
  kb.set_flags(0);  // and off again while the desktop's is on
  // The desktop has already made a capital of the text, so the translator must turn it back: "B"
  // is typed as 'b' because the machine's own flag is off.
  Feed(keys, {Down(SDL_SCANCODE_B, KMOD_CAPS), Text("B")});
  EXPECT_EQ(Typed(kb), (std::vector<Keystroke>{{'A', 0x1E}, {'1', 0x02}, {'b', 0x30}}));
}

TEST(WindowKeys, AKeystrokeIsQueuedWithTheFlagsAndTheTimeOfItsKey) {
  TestMachine t;
  pc::Keyboard& kb = t.machine.keyboard;
  window::KeyTranslator keys(kb);
  // Shift+Tab, then Caps Lock on, a, Caps Lock off, typed before the program reads any.
  Feed(keys, {Down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), Down(SDL_SCANCODE_TAB, KMOD_LSHIFT)}, 1000);
  // The Shift is up again before anything is read, so the flags expected for Shift+Tab can only
  // come from the moment it was typed.
  Feed(keys, {Up(SDL_SCANCODE_TAB), Up(SDL_SCANCODE_LSHIFT)}, 1010);
  Feed(keys, {Down(SDL_SCANCODE_CAPSLOCK, KMOD_CAPS), Down(SDL_SCANCODE_A, KMOD_CAPS), Text("A")}, 1020);
  Feed(keys, {Down(SDL_SCANCODE_CAPSLOCK)}, 1030);
  // Midnight is day's end for the machine's clock.
  Feed(keys, {Down(SDL_SCANCODE_F1)}, 86400000 + 5);
  // F1 comes after the second Caps Lock press, so its flags are 0. Its time, 86400005, is 5 ms
  // past midnight and is recorded as 5.
  const struct {
    Keystroke keystroke;
    uint8_t flags;
    uint32_t clock_ms;
  } typed[] = {{{0, 0x0F}, kf::kLeftShift, 1000}, {{'A', 0x1E}, kf::kCapsLock, 1020}, {{0, 0x3B}, 0, 5}};
  for (const auto& want : typed) {
    // The read has to come first: last_read() describes the keystroke taken by the latest read.
    EXPECT_EQ(kb.ExtendedRead(), want.keystroke);
    EXPECT_EQ(kb.last_read().flags, want.flags);
    EXPECT_EQ(kb.last_read().clock_ms, want.clock_ms);
  }
}

TEST(WindowKeys, AHeldKeyRepeatsAtTheBiosRate) {
  TestMachine t;
  pc::Keyboard& kb = t.machine.keyboard;
  kb.SetTypematic(1, 0x0B);  // 500 ms, then every 91.7 ms
  window::KeyTranslator keys(kb);
  Feed(keys, {Down(SDL_SCANCODE_RIGHT)}, 1000);
  // The press at 1000 plus the delay of 500 ms.
  EXPECT_EQ(keys.next_repeat_ms(), 1500u);
  keys.Repeat(1499);
  EXPECT_EQ(kb.waiting_count(), 1);
  keys.Repeat(1500);
  // The second repeat falls due at 1500 + 91.7 = 1591.7, so 1591 is just too early and 1592 is
  // enough.
  keys.Repeat(1591);
  EXPECT_EQ(kb.waiting_count(), 2) << "not before the interval";
  keys.Repeat(1592);
  EXPECT_EQ(kb.waiting_count(), 3);
  // This types the repeat due at 1683. The following one is counted from the call, 9000 + 91.7,
  // and rounded up to 9092.
  keys.Repeat(9000);
  EXPECT_EQ(kb.waiting_count(), 4) << "a late call types one repeat, not the missed ones";
  EXPECT_EQ(keys.next_repeat_ms(), 9092u) << "the next after a late one: an interval on";
  Feed(keys, {Up(SDL_SCANCODE_RIGHT)});
  // With no key held there is no next time at all, rather than a time of 0.
  EXPECT_FALSE(keys.next_repeat_ms());
  keys.Repeat(20000);
  EXPECT_EQ(kb.waiting_count(), 4);
  // Each repeat is recorded at the time it fell due, not when the host typed it.
  for (uint32_t due_ms : {1000u, 1500u, 1591u, 1683u}) {
    EXPECT_EQ(kb.ExtendedRead(), (Keystroke{0, 0x4D}));
    EXPECT_EQ(kb.last_read().clock_ms, due_ms);
  }
}

TEST(WindowMouse, ThePictureIsTheLargest4To3BoxInTheMiddle) {
  struct {
    int w, h;
    SDL_Rect box;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}}, {900, 500, {116, 0, 667, 500}}, {800, 900, {0, 150, 800, 600}},
      {1, 1, {0, 0, 1, 1}},
  };
  for (auto& c : cases) {
    SDL_Rect r = window::LetterBox(c.w, c.h);
    // SDL_Rect has no comparison operator, so the four numbers are compared as vectors, which also
    // print readably on failure.
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.box.x, c.box.y, c.box.w, c.box.h}))
        << c.w << "x" << c.h;
  }
}

TEST(WindowMouse, WindowPositionsAndMotionBecomeTheDriversUnits) {
  TestMachine t;
  pc::MouseDriver& mouse = t.machine.mouse;
  uint16_t buttons = 0;
  mouse.Reset(buttons);  // text mode: 640 x 200, cells of 8
  window::MouseTranslator m(mouse);
  SDL_Rect picture{0, 0, 640, 480};
  // Down the picture, 480 window pixels stand for 200 units: 360 * 200 / 480 = 150, and the 8-unit
  // cell holding 150 starts at 144.
  m.Motion(400, 360, 10, 12, picture);
  EXPECT_EQ(mouse.x(), 400);
  EXPECT_EQ(mouse.y(), 144) << "y 150, reported at its cell's top";
  pc::MouseMotion motion = mouse.ReadMotion();
  EXPECT_EQ(motion.dx, 10);
  EXPECT_EQ(motion.dy, 10) << "12 window pixels are 5 of the driver's, 10 mickeys";
  // The right edge is 639, whose cell starts at 632.
  m.Motion(2000, -50, 0, 0, picture);
  EXPECT_EQ(mouse.x(), 632) << "beyond the picture: its edge";
  EXPECT_EQ(mouse.y(), 0);

  OpenGraphics(t.machine, pc::driver::kVga, 2);
  mouse.Reset(buttons);
  SDL_Rect wide = window::LetterBox(900, 500);
  // The box is 667 wide and starts at x 116, so positions count from its left edge: 333 * 640 /
  // 667 = 319.5, cut to 319.
  m.Motion(wide.x + 333, 250, 0, 0, wide);
  EXPECT_EQ(mouse.x(), 319);
  EXPECT_EQ(mouse.y(), 240);
  // A position that came from the window's own motion is not reported back as a move by the
  // program.
  EXPECT_FALSE(m.MovedByProgram(wide));
  mouse.MoveTo(0, 479);
  // The way back to window pixels: 479 * 500 / 480 = 498.96, which gives 499, the picture's last
  // row.
  std::optional<SDL_Point> to = m.MovedByProgram(wide);
  ASSERT_TRUE(to);
  EXPECT_EQ(to->x, wide.x);
  EXPECT_EQ(to->y, 499);
  EXPECT_FALSE(m.MovedByProgram(wide)) << "told once";
}

TEST(WindowMouse, AClickIsHeldUntilTheProgramHasSeenIt) {
  TestMachine t;
  pc::MouseDriver& mouse = t.machine.mouse;
  uint16_t count = 0;
  mouse.Reset(count);
  window::MouseTranslator m(mouse);
  m.Button(SDL_BUTTON_LEFT, true, 1000);
  m.Button(SDL_BUTTON_LEFT, false, 1010);
  m.Update(1020);
  EXPECT_EQ(mouse.buttons(), pc::mouse_button::kLeft) << "released before the program looked";
  // Status() is the look that counts. Reading buttons() above did not free the click, and the next
  // Update lets the release through.
  EXPECT_EQ(mouse.Status().buttons, pc::mouse_button::kLeft);
  m.Update(1030);
  EXPECT_EQ(mouse.buttons(), 0);

  m.Button(SDL_BUTTON_RIGHT, true, 2000);
  m.Button(SDL_BUTTON_RIGHT, false, 2010);
  // 250 ms after the press at 2000.
  EXPECT_EQ(m.next_release_ms(), 2250u);
  m.Update(5000);
  EXPECT_EQ(mouse.buttons(), pc::mouse_button::kRight)
      << "a program kept from the processor past the time has had too few updates to have looked";
  // The time stays at 5000, so it is the number of updates that lets the release through here.
  for (int update = 0; update < 8; ++update) m.Update(5000);
  EXPECT_EQ(mouse.buttons(), 0) << "a program that goes on without looking gets the release a little later";
  // Holding the button longer must not count as a second press.
  EXPECT_EQ(mouse.PressInfo(1).presses, 1);

  m.Button(SDL_BUTTON_MIDDLE, true, 3000);
  mouse.Status();
  m.Button(SDL_BUTTON_MIDDLE, false, 3100);
  EXPECT_EQ(mouse.buttons(), 0) << "a seen press is released at once";
}

}  // namespace
