#pragma once
// How a host's keyboard and mouse events become what a PC's keyboard and
// mouse deliver: the same for the desktop's window and the web page. A host
// turns its own events into these and feeds them in; a test can make them up.
#include <cstdint>
#include <optional>

#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace host_input {

// A key by its place on the keyboard: the USB keyboard usage, which is also
// what SDL's scan codes number and what a browser's KeyboardEvent.code names.
enum KeyPlace : uint16_t {
  kNoKey = 0,
  kKeyA = 4,  // ... kKeyA + 25 is Z
  kKey1 = 30,  // ... 1 to 9, then 0
  kKey0 = 39,
  kReturn = 40, kEscape, kBackspace, kTab, kSpace, kMinus, kEquals, kLeftBracket, kRightBracket,
  kBackslash, kNonUsHash, kSemicolon, kApostrophe, kGrave, kComma, kPeriod, kSlash, kCapsLock,
  kF1 = 58,  // ... F12 is 69
  kF12 = 69,
  kPrintScreen, kScrollLock, kPause, kInsert, kHome, kPageUp, kDelete, kEnd, kPageDown,
  kRight, kLeft, kDown, kUp, kNumLock, kKeypadDivide, kKeypadMultiply, kKeypadMinus, kKeypadPlus,
  kKeypadEnter,
  kKeypad1 = 89,  // ... keypad 9 is 97
  kKeypad9 = 97,
  kKeypad0, kKeypadPeriod, kNonUsBackslash,
  kLeftCtrl = 224, kLeftShift, kLeftAlt, kLeftGui, kRightCtrl, kRightShift, kRightAlt,
};

// The make code (scan code set 1) of the US key at this place, 0 for none.
uint8_t MakeCodeOf(KeyPlace key);

// The code page 437 byte that draws a Unicode character, if any.
std::optional<uint8_t> ToCp437(char32_t c);

// A key going down (or the host's own repeat of it) or up, with the host's
// Caps Lock as that event found it.
struct KeyEvent {
  KeyPlace key = kNoKey;
  bool repeat = false;
  bool caps_lock = false;
};

// Keys become keystrokes: character and scan code, the flag byte from the
// modifier keys, Alt with keypad digits, and the typematic repeat of the
// held key at the rate the machine's BIOS holds. Characters come from the
// host's keyboard layout (its text input), scan codes from the key's place
// on a US keyboard. The left Alt is Alt; the right one types the layout's
// third characters and is Alt only on keys without a character. Times are
// the machine's clock in ms, counted on past midnight (so that they never go
// back); each keystroke is queued with the time it was typed.
class KeyTranslator {
 public:
  explicit KeyTranslator(pc::Keyboard& keyboard) : keyboard_(keyboard) {}

  // The lock keys as the host has them (at the start).
  void TakeLocks(bool caps_lock, bool num_lock, bool scroll_lock);
  void KeyDown(const KeyEvent& e, uint64_t now_ms);
  void KeyUp(const KeyEvent& e, uint64_t now_ms);
  // The text a key typed: its case follows the host's Caps Lock as the last
  // key event gave it, not as the host has it when the text is taken.
  void TextInput(const char* utf8, uint64_t now_ms);
  // The host lost the keyboard: every key counts as released.
  void ReleaseAll();
  // Types the held key's repeats that are due.
  void Repeat(uint64_t now_ms);
  // When the held key repeats next.
  std::optional<uint64_t> next_repeat_ms() const;

 private:
  void Press(pc::Keystroke k, KeyPlace key, uint64_t now_ms);
  void SetModifierFlags();

  pc::Keyboard& keyboard_;
  // Modifier keys down: left/right Shift, Ctrl, left Alt, right Alt.
  bool left_shift_ = false, right_shift_ = false, left_ctrl_ = false, right_ctrl_ = false;
  bool left_alt_ = false, right_alt_ = false;
  // A character key was pressed: its text (and so its character) comes next.
  std::optional<uint8_t> text_make_;
  KeyPlace text_key_ = kNoKey;
  // The host's Caps Lock with the last key event, which shaped its text.
  bool host_caps_ = false;
  // The last key down was the host's own repeat: its text is not typed.
  bool host_repeat_ = false;
  // The last key down typed a command (Ctrl, Alt) or a key without a character.
  bool swallow_text_ = false;
  // Alt with keypad digits: the number so far.
  int alt_number_ = 0;
  int alt_digits_ = 0;
  struct Held {
    KeyPlace key;
    pc::Keystroke keystroke;
    double next_ms;
  };
  std::optional<Held> held_;
};

// A rectangle of the host's surface, in its pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
struct Point {
  int x = 0, y = 0;
};

// Where the picture is shown on a surface: the largest 4:3 rectangle that
// fits, centred.
Rect LetterBox(int surface_width, int surface_height);

enum class MouseButton { kLeft, kRight, kMiddle };

// The mouse on the picture: surface positions become the driver's, relative
// motion its mickeys (8 per 8 pixels across, 16 per 8 down), and a click too
// short for the program to see is held until it has read the buttons, or
// until it has gone on a while without looking: a while of its own updates
// as well as of the clock, so that a program the system keeps waiting for
// the processor still gets the click.
class MouseTranslator {
 public:
  explicit MouseTranslator(pc::MouseDriver& mouse) : mouse_(mouse) {}

  void Motion(int surface_x, int surface_y, int rel_x, int rel_y, const Rect& picture);
  void Button(MouseButton button, bool down, uint64_t now_ms);
  // Releases held clicks once seen (or after a while).
  void Update(uint64_t now_ms);
  std::optional<uint64_t> next_release_ms() const;
  // Where the program put the pointer, if it moved it itself (function 4):
  // the surface position to move the host's pointer to.
  std::optional<Point> MovedByProgram(const Rect& picture);

 private:
  static constexpr uint64_t kClickHoldMs = 250;
  static constexpr uint32_t kClickHoldUpdates = 8;

  bool HoldingClick(uint64_t now_ms) const;

  pc::MouseDriver& mouse_;
  double mickeys_x_ = 0, mickeys_y_ = 0;
  int16_t last_x_ = -1, last_y_ = -1;  // where this side last put the pointer
  uint16_t release_pending_ = 0;
  uint32_t reads_at_press_ = 0;
  uint64_t pressed_ms_ = 0;
  uint32_t updates_since_press_ = 0;
};

// When a waiting host must look at its input again without any event: the
// sooner of a held key's next repeat and a quick click's release, if either.
std::optional<uint64_t> NextInputDueMs(std::optional<uint64_t> next_repeat_ms,
                                       std::optional<uint64_t> next_release_ms);

}  // namespace host_input
