#include "window/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pc/cp437.h"
#include "pc/keys.h"

namespace window {
namespace {

namespace kf = pc::key_flags;

constexpr std::pair<SDL_Scancode, uint8_t> kMakeCodes[] = {
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_INSERT, 0x52}, {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_DELETE, 0x53}, {SDL_SCANCODE_END, 0x4F}, {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_RIGHT, 0x4D}, {SDL_SCANCODE_LEFT, 0x4B}, {SDL_SCANCODE_DOWN, 0x50}, {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_KP_DIVIDE, 0x35}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_ENTER, 0x1C}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
};

// The digit of a keypad key, for Alt with keypad digits; -1 for other keys.
int KeypadDigit(SDL_Scancode s) {
  if (s == SDL_SCANCODE_KP_0) return 0;
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return s - SDL_SCANCODE_KP_1 + 1;
  return -1;
}

// The code page 437 byte that draws a Unicode character, if any.
std::optional<uint8_t> ToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return uint8_t(c);
  for (int b = 1; b < 256; ++b)
    if (pc::Cp437ToUnicode(uint8_t(b)) == c) return uint8_t(b);
  return std::nullopt;
}

// The machine's clock of the day at a time counted on past midnight.
uint32_t OfDay(uint64_t ms) { return uint32_t(ms % 86400000u); }

// Decodes one UTF-8 character at `p`, moving `p` past it (U+FFFD for a bad one).
char32_t NextUtf8(const char*& p) {
  uint8_t b = uint8_t(*p++);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (b >= 0x80 && extra == 0) return 0xFFFD;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if ((uint8_t(*p) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (uint8_t(*p++) & 0x3F);
  }
  return c;
}

}  // namespace

uint8_t MakeCodeOf(SDL_Scancode scancode) {
  for (auto [s, make] : kMakeCodes)
    if (s == scancode) return make;
  return 0;
}

void KeyTranslator::TakeLocks(SDL_Keymod mod) {
  uint8_t flags = keyboard_.flags() & ~(kf::kCapsLock | kf::kNumLock | kf::kScrollLock);
  desktop_caps_ = mod & KMOD_CAPS;
  if (mod & KMOD_CAPS) flags |= kf::kCapsLock;
  if (mod & KMOD_NUM) flags |= kf::kNumLock;
  if (mod & KMOD_SCROLL) flags |= kf::kScrollLock;
  keyboard_.set_flags(flags);
}

void KeyTranslator::SetModifierFlags() {
  uint8_t flags = keyboard_.flags() & ~(kf::kLeftShift | kf::kRightShift | kf::kCtrl | kf::kAlt);
  if (left_shift_) flags |= kf::kLeftShift;
  if (right_shift_) flags |= kf::kRightShift;
  if (left_ctrl_ || right_ctrl_) flags |= kf::kCtrl;
  if (left_alt_ || right_alt_) flags |= kf::kAlt;
  keyboard_.set_flags(flags);
}

void KeyTranslator::Press(pc::Keystroke k, SDL_Scancode scancode, uint64_t now_ms) {
  keyboard_.Push(k, OfDay(now_ms));
  if (scancode != SDL_SCANCODE_UNKNOWN) held_ = Held{scancode, k, double(now_ms + keyboard_.typematic_delay_ms())};
}

void KeyTranslator::KeyDown(const SDL_KeyboardEvent& e, uint64_t now_ms) {
  text_make_.reset();
  desktop_caps_ = e.keysym.mod & KMOD_CAPS;
  // The desktop's own repeat is not used: the held key repeats at the BIOS's rate.
  desktop_repeat_ = e.repeat != 0;
  if (desktop_repeat_) return;
  swallow_text_ = false;
  SDL_Scancode s = e.keysym.scancode;
  auto toggle = [&](uint8_t bit) { keyboard_.set_flags(keyboard_.flags() ^ bit); };
  switch (s) {
    case SDL_SCANCODE_LSHIFT: left_shift_ = true; return SetModifierFlags();
    case SDL_SCANCODE_RSHIFT: right_shift_ = true; return SetModifierFlags();
    case SDL_SCANCODE_LCTRL: left_ctrl_ = true; return SetModifierFlags();
    case SDL_SCANCODE_RCTRL: right_ctrl_ = true; return SetModifierFlags();
    case SDL_SCANCODE_LALT: left_alt_ = true; return SetModifierFlags();
    case SDL_SCANCODE_RALT: right_alt_ = true; return SetModifierFlags();
    case SDL_SCANCODE_CAPSLOCK: return toggle(kf::kCapsLock);
    case SDL_SCANCODE_NUMLOCKCLEAR: return toggle(kf::kNumLock);
    case SDL_SCANCODE_SCROLLLOCK: return toggle(kf::kScrollLock);
    default: break;
  }
  uint8_t make = MakeCodeOf(s);
  if (make == 0) return;
  bool alt = left_alt_ || right_alt_, ctrl = left_ctrl_ || right_ctrl_;
  bool shift = left_shift_ || right_shift_;
  int digit = KeypadDigit(s);
  if (alt && !ctrl && digit >= 0) {
    alt_number_ = (alt_number_ * 10 + digit) % 1000;
    ++alt_digits_;
    swallow_text_ = true;
    return;
  }
  bool keypad_number = digit >= 0 || s == SDL_SCANCODE_KP_PERIOD;
  bool numbers = (keyboard_.flags() & kf::kNumLock) && !shift;
  std::optional<pc::Keystroke> plain = pc::KeystrokeOf(make, 0);
  bool types_character = keypad_number ? numbers : plain && plain->character >= 0x20 && plain->character != 0x7F;
  if (types_character && !ctrl && !left_alt_) {
    text_make_ = make;
    text_scancode_ = s;
    return;
  }
  swallow_text_ = true;
  if (s == SDL_SCANCODE_INSERT || (s == SDL_SCANCODE_KP_0 && !numbers)) toggle(kf::kInsert);
  if (std::optional<pc::Keystroke> k = pc::KeystrokeOf(make, keyboard_.flags())) Press(*k, s, now_ms);
}

void KeyTranslator::KeyUp(const SDL_KeyboardEvent& e, uint64_t now_ms) {
  desktop_caps_ = e.keysym.mod & KMOD_CAPS;
  SDL_Scancode s = e.keysym.scancode;
  bool alt_before = left_alt_ || right_alt_;
  switch (s) {
    case SDL_SCANCODE_LSHIFT: left_shift_ = false; break;
    case SDL_SCANCODE_RSHIFT: right_shift_ = false; break;
    case SDL_SCANCODE_LCTRL: left_ctrl_ = false; break;
    case SDL_SCANCODE_RCTRL: right_ctrl_ = false; break;
    case SDL_SCANCODE_LALT: left_alt_ = false; break;
    case SDL_SCANCODE_RALT: right_alt_ = false; break;
    default: break;
  }
  SetModifierFlags();
  // Releasing Alt types the character whose number was typed on the keypad.
  if (alt_before && !left_alt_ && !right_alt_ && alt_digits_ > 0) {
    keyboard_.Push(pc::Keystroke{uint8_t(alt_number_ & 0xFF), 0}, OfDay(now_ms));
    alt_number_ = alt_digits_ = 0;
  }
  if (held_ && held_->scancode == s) held_.reset();
}

void KeyTranslator::TextInput(const char* utf8, uint64_t now_ms) {
  std::optional<uint8_t> make = std::exchange(text_make_, std::nullopt);
  // Text that no fresh character key typed: a repeat, or a Ctrl or Alt command's.
  if (!make && (desktop_repeat_ || swallow_text_)) return;
  bool first = true;
  for (const char* p = utf8; *p != 0;) {
    std::optional<uint8_t> byte = ToCp437(NextUtf8(p));
    if (!byte) continue;
    uint8_t c = *byte;
    // The BIOS's Caps Lock decides the case of letters, where the program set
    // it apart from the desktop's.
    bool machine_caps = keyboard_.flags() & kf::kCapsLock;
    if (machine_caps != desktop_caps_ && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
    // Only the key's own character has its scan code; composed text has none.
    if (first && make) Press(pc::Keystroke{c, *make}, text_scancode_, now_ms);
    else keyboard_.Push(pc::Keystroke{c, 0}, OfDay(now_ms));
    first = false;
  }
}

void KeyTranslator::ReleaseAll() {
  left_shift_ = right_shift_ = left_ctrl_ = right_ctrl_ = left_alt_ = right_alt_ = false;
  SetModifierFlags();
  held_.reset();
  text_make_.reset();
  alt_number_ = alt_digits_ = 0;
}

void KeyTranslator::Repeat(uint64_t now_ms) {
  if (!held_ || double(now_ms) < held_->next_ms) return;
  // Typed when it fell due, however late the host came round to it.
  keyboard_.Push(held_->keystroke, OfDay(uint64_t(held_->next_ms)));
  held_->next_ms += keyboard_.typematic_interval_ms();
  // A host that was kept from calling for a while does not type the missed repeats at once.
  if (held_->next_ms <= double(now_ms)) held_->next_ms = double(now_ms) + keyboard_.typematic_interval_ms();
}

std::optional<uint64_t> KeyTranslator::next_repeat_ms() const {
  if (!held_) return std::nullopt;
  return uint64_t(std::ceil(held_->next_ms));
}

SDL_Rect LetterBox(int window_width, int window_height) {
  SDL_Rect r{0, 0, window_width, window_height};
  if (int64_t(window_width) * 3 > int64_t(window_height) * 4) {
    r.w = int((int64_t(window_height) * 4 + 1) / 3);
    r.x = (window_width - r.w) / 2;
  } else {
    r.h = int((int64_t(window_width) * 3 + 2) / 4);
    r.y = (window_height - r.h) / 2;
  }
  return r;
}

void MouseTranslator::Motion(int window_x, int window_y, int rel_x, int rel_y, const SDL_Rect& picture) {
  if (picture.w <= 0 || picture.h <= 0) return;
  double sx = double(mouse_.range_width()) / picture.w, sy = double(mouse_.range_height()) / picture.h;
  mickeys_x_ += rel_x * sx;
  mickeys_y_ += 2 * rel_y * sy;
  int dx = int(mickeys_x_), dy = int(mickeys_y_);
  mickeys_x_ -= dx;
  mickeys_y_ -= dy;
  if (dx != 0 || dy != 0) mouse_.HostAddMotion(dx, dy);
  mouse_.MoveTo(int(std::floor((window_x - picture.x) * sx)), int(std::floor((window_y - picture.y) * sy)));
  last_x_ = mouse_.x();
  last_y_ = mouse_.y();
}

void MouseTranslator::Button(uint8_t sdl_button, bool down, uint64_t now_ms) {
  uint16_t bit = sdl_button == SDL_BUTTON_LEFT     ? pc::mouse_button::kLeft
                 : sdl_button == SDL_BUTTON_RIGHT  ? pc::mouse_button::kRight
                 : sdl_button == SDL_BUTTON_MIDDLE ? pc::mouse_button::kMiddle
                                                   : 0;
  if (bit == 0) return;
  if (down) {
    release_pending_ &= ~bit;
    mouse_.HostSetButtons(mouse_.buttons() | bit);
    reads_at_press_ = mouse_.reads_with_buttons_down();
    pressed_ms_ = now_ms;
  } else if (mouse_.reads_with_buttons_down() == reads_at_press_ && now_ms - pressed_ms_ < kClickHoldMs) {
    release_pending_ |= bit;
  } else {
    mouse_.HostSetButtons(mouse_.buttons() & ~bit);
  }
}

void MouseTranslator::Update(uint64_t now_ms) {
  if (release_pending_ == 0) return;
  if (mouse_.reads_with_buttons_down() == reads_at_press_ && now_ms - pressed_ms_ < kClickHoldMs) return;
  mouse_.HostSetButtons(mouse_.buttons() & ~release_pending_);
  release_pending_ = 0;
}

std::optional<uint64_t> MouseTranslator::next_release_ms() const {
  if (release_pending_ == 0) return std::nullopt;
  return pressed_ms_ + kClickHoldMs;
}

std::optional<SDL_Point> MouseTranslator::MovedByProgram(const SDL_Rect& picture) {
  if (mouse_.x() == last_x_ && mouse_.y() == last_y_) return std::nullopt;
  bool first = last_x_ < 0;
  last_x_ = mouse_.x();
  last_y_ = mouse_.y();
  if (first || picture.w <= 0 || picture.h <= 0) return std::nullopt;
  return SDL_Point{picture.x + int((last_x_ + 0.5) * picture.w / mouse_.range_width()),
                   picture.y + int((last_y_ + 0.5) * picture.h / mouse_.range_height())};
}

}  // namespace window
