#pragma once
// The window's keyboard and mouse events handed to the translation that the
// window and the web page share (host_input), in SDL's terms. Kept apart from
// the window so that it can be driven by events made up in a test.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "host_input/input.h"

namespace window {

// The make code (scan code set 1) of the US key at this position, 0 for none.
uint8_t MakeCodeOf(SDL_Scancode scancode);

// See host_input::KeyTranslator; SDL's scan codes are the key places.
class KeyTranslator : public host_input::KeyTranslator {
 public:
  using host_input::KeyTranslator::KeyTranslator;

  void TakeLocks(SDL_Keymod mod);
  void KeyDown(const SDL_KeyboardEvent& e, uint64_t now_ms);
  void KeyUp(const SDL_KeyboardEvent& e, uint64_t now_ms);
};

// Where the picture is shown in a window: the largest 4:3 rectangle that
// fits, centred.
SDL_Rect LetterBox(int window_width, int window_height);

// See host_input::MouseTranslator, with SDL's rectangles and buttons.
class MouseTranslator {
 public:
  explicit MouseTranslator(pc::MouseDriver& mouse) : mouse_(mouse) {}

  void Motion(int window_x, int window_y, int rel_x, int rel_y, const SDL_Rect& picture);
  void Button(uint8_t sdl_button, bool down, uint64_t now_ms);
  void Update(uint64_t now_ms) { mouse_.Update(now_ms); }
  std::optional<uint64_t> next_release_ms() const { return mouse_.next_release_ms(); }
  std::optional<SDL_Point> MovedByProgram(const SDL_Rect& picture);

 private:
  host_input::MouseTranslator mouse_;
};

}  // namespace window
