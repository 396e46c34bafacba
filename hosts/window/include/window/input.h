#pragma once
// How the window's keyboard and mouse events become what a PC's keyboard and
// mouse deliver. Kept apart from the window so that it can be driven by
// events made up in a test.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace window {

// The make code (scan code set 1) of the US key at this position, 0 for none.
uint8_t MakeCodeOf(SDL_Scancode scancode);

// Keys become keystrokes: character and scan code, the flag byte from the
// modifier keys, Alt with keypad digits, and the typematic repeat of the
// held key at the rate the machine's BIOS holds. Characters come from the
// desktop's keyboard layout (text input events), scan codes from the key's
// place on a US keyboard. The left Alt is Alt; the right one types the
// layout's third characters and is Alt only on keys without a character.
// Times are the machine's clock in ms, counted on past midnight (so that they
// never go back); each keystroke is queued with the time it was typed.
class KeyTranslator {
 public:
  explicit KeyTranslator(pc::Keyboard& keyboard) : keyboard_(keyboard) {}

  // The lock keys as the desktop has them (at the start).
  void TakeLocks(SDL_Keymod mod);
  void KeyDown(const SDL_KeyboardEvent& e, uint64_t now_ms);
  void KeyUp(const SDL_KeyboardEvent& e, uint64_t now_ms);
  // The text a key typed: its case follows the desktop's Caps Lock as the
  // last key event gave it, not as the desktop has it when the text is taken.
  void TextInput(const char* utf8, uint64_t now_ms);
  // The window lost the keyboard: every key counts as released.
  void ReleaseAll();
  // Types the held key's repeats that are due.
  void Repeat(uint64_t now_ms);
  // When the held key repeats next.
  std::optional<uint64_t> next_repeat_ms() const;

 private:
  void Press(pc::Keystroke k, SDL_Scancode scancode, uint64_t now_ms);
  void SetModifierFlags();

  pc::Keyboard& keyboard_;
  // Modifier keys down: left/right Shift, Ctrl, left Alt, right Alt.
  bool left_shift_ = false, right_shift_ = false, left_ctrl_ = false, right_ctrl_ = false;
  bool left_alt_ = false, right_alt_ = false;
  // A character key was pressed: its text (and so its character) comes next.
  std::optional<uint8_t> text_make_;
  SDL_Scancode text_scancode_ = SDL_SCANCODE_UNKNOWN;
  // The desktop's Caps Lock with the last key event, which shaped its text.
  bool desktop_caps_ = false;
  // The last key down was the desktop's own repeat: its text is not typed.
  bool desktop_repeat_ = false;
  // The last key down typed a command (Ctrl, Alt) or a key without a character.
  bool swallow_text_ = false;
  // Alt with keypad digits: the number so far.
  int alt_number_ = 0;
  int alt_digits_ = 0;
  struct Held {
    SDL_Scancode scancode;
    pc::Keystroke keystroke;
    double next_ms;
  };
  std::optional<Held> held_;
};

// Where the picture is shown in a window: the largest 4:3 rectangle that
// fits, centred.
SDL_Rect LetterBox(int window_width, int window_height);

// The mouse on the picture: window positions become the driver's, relative
// motion its mickeys (8 per 8 pixels across, 16 per 8 down), and a click too
// short for the program to see is held until it has read the buttons.
class MouseTranslator {
 public:
  explicit MouseTranslator(pc::MouseDriver& mouse) : mouse_(mouse) {}

  void Motion(int window_x, int window_y, int rel_x, int rel_y, const SDL_Rect& picture);
  void Button(uint8_t sdl_button, bool down, uint64_t now_ms);
  // Releases held clicks once seen (or after a while).
  void Update(uint64_t now_ms);
  std::optional<uint64_t> next_release_ms() const;
  // Where the program put the pointer, if it moved it itself (function 4):
  // the window position to move the desktop's pointer to.
  std::optional<SDL_Point> MovedByProgram(const SDL_Rect& picture);

 private:
  static constexpr uint64_t kClickHoldMs = 250;

  pc::MouseDriver& mouse_;
  double mickeys_x_ = 0, mickeys_y_ = 0;
  int16_t last_x_ = -1, last_y_ = -1;  // where this side last put the pointer
  uint16_t release_pending_ = 0;
  uint32_t reads_at_press_ = 0;
  uint64_t pressed_ms_ = 0;
};

}  // namespace window
