/*
 * Adapts SDL keyboard and mouse input to the host_input library, which does the translating. The
 * methods repack SDL structures into that library's types, forward them to the base class or to
 * mouse_, and turn any result back into SDL's types. Key places cross over by a plain cast, so the
 * compile-time assertions below are what keeps the two numberings in step.
 */
#include "window/input.h"

namespace window {
namespace {

using host_input::KeyPlace;

// SDL numbers its scan codes by the USB keyboard usages, as the key places are.
constexpr bool SamePlace(SDL_Scancode code, KeyPlace place) { return int(code) == int(place); }
// Only a sample of keys is compared, from different parts of the numbering. A mismatch stops the
// build rather than delivering wrong keys at run time.
static_assert(SamePlace(SDL_SCANCODE_A, host_input::kKeyA) && SamePlace(SDL_SCANCODE_0, host_input::kKey0));
static_assert(SamePlace(SDL_SCANCODE_KP_PERIOD, host_input::kKeypadPeriod) &&
              SamePlace(SDL_SCANCODE_RALT, host_input::kRightAlt));
static_assert(SamePlace(SDL_SCANCODE_NONUSBACKSLASH, host_input::kNonUsBackslash) &&
              SamePlace(SDL_SCANCODE_F12, host_input::kF12));

host_input::KeyEvent KeyEventOf(const SDL_KeyboardEvent& e) {
  // SDL sends the repeats of a held key as further key-down events with `repeat` nonzero. Caps
  // Lock comes from the modifiers stored in the event, so it matches the moment of the key.
  return {KeyPlace(e.keysym.scancode), e.repeat != 0, (e.keysym.mod & KMOD_CAPS) != 0};
}

host_input::Rect RectOf(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

uint8_t MakeCodeOf(SDL_Scancode scancode) { return host_input::MakeCodeOf(KeyPlace(scancode)); }

void KeyTranslator::TakeLocks(SDL_Keymod mod) {
  host_input::KeyTranslator::TakeLocks(mod & KMOD_CAPS, mod & KMOD_NUM, mod & KMOD_SCROLL);
}

void KeyTranslator::KeyDown(const SDL_KeyboardEvent& e, uint64_t now_ms) {
  host_input::KeyTranslator::KeyDown(KeyEventOf(e), now_ms);
}

void KeyTranslator::KeyUp(const SDL_KeyboardEvent& e, uint64_t now_ms) {
  host_input::KeyTranslator::KeyUp(KeyEventOf(e), now_ms);
}

SDL_Rect LetterBox(int window_width, int window_height) {
  host_input::Rect r = host_input::LetterBox(window_width, window_height);
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

void MouseTranslator::Motion(int window_x, int window_y, int rel_x, int rel_y, const SDL_Rect& picture) {
  mouse_.Motion(window_x, window_y, rel_x, rel_y, RectOf(picture));
}

void MouseTranslator::Button(uint8_t sdl_button, bool down, uint64_t now_ms) {
  using host_input::MouseButton;
  // SDL's further buttons, such as the side buttons X1 and X2, match no branch and are dropped.
  if (sdl_button == SDL_BUTTON_LEFT) mouse_.Button(MouseButton::kLeft, down, now_ms);
  else if (sdl_button == SDL_BUTTON_RIGHT) mouse_.Button(MouseButton::kRight, down, now_ms);
  else if (sdl_button == SDL_BUTTON_MIDDLE) mouse_.Button(MouseButton::kMiddle, down, now_ms);
}

std::optional<SDL_Point> MouseTranslator::MovedByProgram(const SDL_Rect& picture) {
  std::optional<host_input::Point> to = mouse_.MovedByProgram(RectOf(picture));
  // The empty result is passed on as empty, so a caller can tell "no move" from a move to 0,0.
  if (!to) return std::nullopt;
  return SDL_Point{to->x, to->y};
}

}  // namespace window
