/*
 * Turns a host's key and mouse events into keystrokes, flag bits and mouse driver state. A key
 * that types a character only leaves its make code behind in KeyDown, and the TextInput that
 * follows joins it to the character; other keys with a make code are queued at once. The key last
 * queued by Press is the one Repeat types again, until its KeyUp or ReleaseAll. Mouse clicks the
 * program has not yet read stay down until Update lets them go, so a host must keep calling Repeat
 * and Update, at the latest when NextInputDueMs says.
 */
#include "host_input/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pc/cp437.h"
#include "pc/keys.h"

namespace host_input {
namespace {

namespace kf = pc::key_flags;

// Several places share a make code: Home and keypad 7 both give 0x47. The code alone cannot tell
// them apart, so KeyDown tests the place for keypad digits and Insert. Places not listed, such as
// Pause, come out as 0.
constexpr std::pair<KeyPlace, uint8_t> kMakeCodes[] = {
    {KeyPlace(kKeyA + 0), 0x1E}, {KeyPlace(kKeyA + 1), 0x30}, {KeyPlace(kKeyA + 2), 0x2E}, {KeyPlace(kKeyA + 3), 0x20},
    {KeyPlace(kKeyA + 4), 0x12}, {KeyPlace(kKeyA + 5), 0x21}, {KeyPlace(kKeyA + 6), 0x22}, {KeyPlace(kKeyA + 7), 0x23},
    {KeyPlace(kKeyA + 8), 0x17}, {KeyPlace(kKeyA + 9), 0x24}, {KeyPlace(kKeyA + 10), 0x25}, {KeyPlace(kKeyA + 11), 0x26},
    {KeyPlace(kKeyA + 12), 0x32}, {KeyPlace(kKeyA + 13), 0x31}, {KeyPlace(kKeyA + 14), 0x18}, {KeyPlace(kKeyA + 15), 0x19},
    {KeyPlace(kKeyA + 16), 0x10}, {KeyPlace(kKeyA + 17), 0x13}, {KeyPlace(kKeyA + 18), 0x1F}, {KeyPlace(kKeyA + 19), 0x14},
    {KeyPlace(kKeyA + 20), 0x16}, {KeyPlace(kKeyA + 21), 0x2F}, {KeyPlace(kKeyA + 22), 0x11}, {KeyPlace(kKeyA + 23), 0x2D},
    {KeyPlace(kKeyA + 24), 0x15}, {KeyPlace(kKeyA + 25), 0x2C}, {KeyPlace(kKey1 + 0), 0x02}, {KeyPlace(kKey1 + 1), 0x03},
    {KeyPlace(kKey1 + 2), 0x04}, {KeyPlace(kKey1 + 3), 0x05}, {KeyPlace(kKey1 + 4), 0x06}, {KeyPlace(kKey1 + 5), 0x07},
    {KeyPlace(kKey1 + 6), 0x08}, {KeyPlace(kKey1 + 7), 0x09}, {KeyPlace(kKey1 + 8), 0x0A}, {kKey0, 0x0B},
    {kReturn, 0x1C}, {kEscape, 0x01}, {kBackspace, 0x0E},
    {kTab, 0x0F}, {kSpace, 0x39}, {kMinus, 0x0C},
    {kEquals, 0x0D}, {kLeftBracket, 0x1A}, {kRightBracket, 0x1B},
    {kBackslash, 0x2B}, {kNonUsHash, 0x2B}, {kSemicolon, 0x27},
    {kApostrophe, 0x28}, {kGrave, 0x29}, {kComma, 0x33},
    {kPeriod, 0x34}, {kSlash, 0x35}, {kNonUsBackslash, 0x56},
    {kF1, 0x3B}, {KeyPlace(kF1 + 1), 0x3C}, {KeyPlace(kF1 + 2), 0x3D}, {KeyPlace(kF1 + 3), 0x3E},
    {KeyPlace(kF1 + 4), 0x3F}, {KeyPlace(kF1 + 5), 0x40}, {KeyPlace(kF1 + 6), 0x41}, {KeyPlace(kF1 + 7), 0x42},
    {KeyPlace(kF1 + 8), 0x43}, {KeyPlace(kF1 + 9), 0x44}, {KeyPlace(kF1 + 10), 0x57}, {kF12, 0x58},
    {kInsert, 0x52}, {kHome, 0x47}, {kPageUp, 0x49},
    {kDelete, 0x53}, {kEnd, 0x4F}, {kPageDown, 0x51},
    {kRight, 0x4D}, {kLeft, 0x4B}, {kDown, 0x50}, {kUp, 0x48},
    {kKeypadDivide, 0x35}, {kKeypadMultiply, 0x37}, {kKeypadMinus, 0x4A},
    {kKeypadPlus, 0x4E}, {kKeypadEnter, 0x1C}, {kKeypad1, 0x4F},
    {KeyPlace(kKeypad1 + 1), 0x50}, {KeyPlace(kKeypad1 + 2), 0x51}, {KeyPlace(kKeypad1 + 3), 0x4B}, {KeyPlace(kKeypad1 + 4), 0x4C},
    {KeyPlace(kKeypad1 + 5), 0x4D}, {KeyPlace(kKeypad1 + 6), 0x47}, {KeyPlace(kKeypad1 + 7), 0x48}, {kKeypad9, 0x49},
    {kKeypad0, 0x52}, {kKeypadPeriod, 0x53},
};

// The digit of a keypad key, for Alt with keypad digits; -1 for other keys.
int KeypadDigit(KeyPlace s) {
  if (s == kKeypad0) return 0;
  if (s >= kKeypad1 && s <= kKeypad9) return s - kKeypad1 + 1;
  return -1;
}

// The machine's clock of the day at a time counted on past midnight.
uint32_t OfDay(uint64_t ms) { return uint32_t(ms % 86400000u); }

// Decodes one UTF-8 character at `p`, moving `p` past it (U+FFFD for a bad one).
char32_t NextUtf8(const char*& p) {
  uint8_t b = uint8_t(*p++);
  // The lead byte gives the number of bytes to follow. C3 A9 has one: C3 & 1F is 3, then 3 << 6 |
  // 29 makes E9, which is é.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (b >= 0x80 && extra == 0) return 0xFFFD;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks the sequence is not consumed, so a string cut short in mid-character
    // still ends at its zero byte.
    if ((uint8_t(*p) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (uint8_t(*p++) & 0x3F);
  }
  return c;
}

}  // namespace

std::optional<uint8_t> ToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return uint8_t(c);
  // Bytes below 0x20 and from 0x7F up are searched for by their Unicode picture; starting at 1
  // keeps 0 from ever being an answer.
  for (int b = 1; b < 256; ++b)
    if (pc::Cp437ToUnicode(uint8_t(b)) == c) return uint8_t(b);
  return std::nullopt;
}

uint8_t MakeCodeOf(KeyPlace key) {
  for (auto [s, make] : kMakeCodes)
    if (s == key) return make;
  return 0;
}

void KeyTranslator::TakeLocks(bool caps_lock, bool num_lock, bool scroll_lock) {
  uint8_t flags = keyboard_.flags() & ~(kf::kCapsLock | kf::kNumLock | kf::kScrollLock);
  host_caps_ = caps_lock;
  if (caps_lock) flags |= kf::kCapsLock;
  if (num_lock) flags |= kf::kNumLock;
  if (scroll_lock) flags |= kf::kScrollLock;
  keyboard_.set_flags(flags);
}

// Rebuilds the bits from the keys held, so letting go of one Ctrl while the other is down leaves
// the Ctrl bit set.
void KeyTranslator::SetModifierFlags() {
  uint8_t flags = keyboard_.flags() & ~(kf::kLeftShift | kf::kRightShift | kf::kCtrl | kf::kAlt);
  if (left_shift_) flags |= kf::kLeftShift;
  if (right_shift_) flags |= kf::kRightShift;
  if (left_ctrl_ || right_ctrl_) flags |= kf::kCtrl;
  if (left_alt_ || right_alt_) flags |= kf::kAlt;
  keyboard_.set_flags(flags);
}

// The newest key takes over the repeat from an older one still down, and its first repeat waits
// for the typematic delay.
void KeyTranslator::Press(pc::Keystroke k, KeyPlace key, uint64_t now_ms) {
  keyboard_.Push(k, OfDay(now_ms));
  if (key != kNoKey) held_ = Held{key, k, double(now_ms + keyboard_.typematic_delay_ms())};
}

void KeyTranslator::KeyDown(const KeyEvent& e, uint64_t now_ms) {
  // Text that never came for the previous key must not let the next text take that key's scan
  // code.
  text_make_.reset();
  host_caps_ = e.caps_lock;
  // The host's own repeat is not used: the held key repeats at the BIOS's rate.
  host_repeat_ = e.repeat;
  // Leaving here also keeps a lock key that is held down from toggling again and again.
  if (host_repeat_) return;
  swallow_text_ = false;
  KeyPlace s = e.key;
  auto toggle = [&](uint8_t bit) { keyboard_.set_flags(keyboard_.flags() ^ bit); };
  switch (s) {
    case kLeftShift: left_shift_ = true; return SetModifierFlags();
    case kRightShift: right_shift_ = true; return SetModifierFlags();
    case kLeftCtrl: left_ctrl_ = true; return SetModifierFlags();
    case kRightCtrl: right_ctrl_ = true; return SetModifierFlags();
    case kLeftAlt: left_alt_ = true; return SetModifierFlags();
    case kRightAlt: right_alt_ = true; return SetModifierFlags();
    case kCapsLock: return toggle(kf::kCapsLock);
    case kNumLock: return toggle(kf::kNumLock);
    case kScrollLock: return toggle(kf::kScrollLock);
    default: break;
  }
  uint8_t make = MakeCodeOf(s);
  // swallow_text_ is still false here, so any text such a key brings is typed, with scan code 0.
  if (make == 0) return;
  bool alt = left_alt_ || right_alt_, ctrl = left_ctrl_ || right_ctrl_;
  bool shift = left_shift_ || right_shift_;
  int digit = KeypadDigit(s);
  if (alt && !ctrl && digit >= 0) {
    // The last three digits count: 1, 3, 3 gives 133, and a further 2 gives 332. The count of
    // digits is kept apart so that a lone 0 still types character 0 when Alt goes up.
    alt_number_ = (alt_number_ * 10 + digit) % 1000;
    ++alt_digits_;
    swallow_text_ = true;
    return;
  }
  bool keypad_number = digit >= 0 || s == kKeypadPeriod;
  bool numbers = (keyboard_.flags() & kf::kNumLock) && !shift;
  std::optional<pc::Keystroke> plain = pc::KeystrokeOf(make, 0);
  // Num Lock without Shift decides for the keypad; for other keys the unmodified keystroke does,
  // so Enter, Tab and the function keys do not wait for text.
  bool types_character = keypad_number ? numbers : plain && plain->character >= 0x20 && plain->character != 0x7F;
  // Only the left Alt is tested, so that the right Alt can still bring the layout's third
  // characters through TextInput.
  if (types_character && !ctrl && !left_alt_) {
    text_make_ = make;
    text_key_ = s;
    return;
  }
  swallow_text_ = true;
  // The toggle comes first because the keystroke is looked up with the flags as they then stand.
  if (s == kInsert || (s == kKeypad0 && !numbers)) toggle(kf::kInsert);
  if (std::optional<pc::Keystroke> k = pc::KeystrokeOf(make, keyboard_.flags())) Press(*k, s, now_ms);
}

void KeyTranslator::KeyUp(const KeyEvent& e, uint64_t now_ms) {
  host_caps_ = e.caps_lock;
  KeyPlace s = e.key;
  bool alt_before = left_alt_ || right_alt_;
  switch (s) {
    case kLeftShift: left_shift_ = false; break;
    case kRightShift: right_shift_ = false; break;
    case kLeftCtrl: left_ctrl_ = false; break;
    case kRightCtrl: right_ctrl_ = false; break;
    case kLeftAlt: left_alt_ = false; break;
    case kRightAlt: right_alt_ = false; break;
    default: break;
  }
  SetModifierFlags();
  // Releasing Alt types the character whose number was typed on the keypad.
  if (alt_before && !left_alt_ && !right_alt_ && alt_digits_ > 0) {
    // Only the low byte is typed: 300 becomes 44. The scan code is 0.
    keyboard_.Push(pc::Keystroke{uint8_t(alt_number_ & 0xFF), 0}, OfDay(now_ms));
    alt_number_ = alt_digits_ = 0;
  }
  // Letting go of an older key leaves the newer one repeating.
  if (held_ && held_->key == s) held_.reset();
}

void KeyTranslator::TextInput(const char* utf8, uint64_t now_ms) {
  // Taken once, so a second text for the same key press is not given the scan code again.
  std::optional<uint8_t> make = std::exchange(text_make_, std::nullopt);
  // Text that no fresh character key typed: a repeat, or a Ctrl or Alt command's.
  if (!make && (host_repeat_ || swallow_text_)) return;
  bool first = true;
  for (const char* p = utf8; *p != 0;) {
    std::optional<uint8_t> byte = ToCp437(NextUtf8(p));
    if (!byte) continue;
    uint8_t c = *byte;
    // The BIOS's Caps Lock decides the case of letters, where the program set
    // it apart from the host's.
    bool machine_caps = keyboard_.flags() & kf::kCapsLock;
    // Bit 0x20 is the difference in case: 'a' is 0x61, 'A' is 0x41. Accented letters keep the
    // host's case.
    if (machine_caps != host_caps_ && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
    // Only the key's own character has its scan code; composed text has none.
    if (first && make) Press(pc::Keystroke{c, *make}, text_key_, now_ms);
    else keyboard_.Push(pc::Keystroke{c, 0}, OfDay(now_ms));
    first = false;
  }
}

// A number begun with Alt is dropped here, where KeyUp would type it. The lock flags stay as they
// are.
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
  // With an interval of 100 and a repeat due at 500, a call at 530 sets the next to 600; a call at
  // 900 sets it to 1000, and one keystroke is typed either way.
  held_->next_ms += keyboard_.typematic_interval_ms();
  // A host that was kept from calling for a while does not type the missed repeats at once.
  if (held_->next_ms <= double(now_ms)) held_->next_ms = double(now_ms) + keyboard_.typematic_interval_ms();
}

std::optional<uint64_t> KeyTranslator::next_repeat_ms() const {
  if (!held_) return std::nullopt;
  // Rounded up, since a host woken at 1033 for a repeat due at 1033.3 would find nothing to type
  // yet.
  return uint64_t(std::ceil(held_->next_ms));
}

Rect LetterBox(int surface_width, int surface_height) {
  Rect r{0, 0, surface_width, surface_height};
  // Compares the shapes by cross products, in 64 bits against overflow. 1920 by 1080 is too wide:
  // the width becomes 1440 and x 240. 800 by 1000 is too tall: the height becomes 600 and y 200.
  // The added 1 and 2 round to the nearest pixel.
  if (int64_t(surface_width) * 3 > int64_t(surface_height) * 4) {
    r.w = int((int64_t(surface_height) * 4 + 1) / 3);
    r.x = (surface_width - r.w) / 2;
  } else {
    r.h = int((int64_t(surface_width) * 3 + 2) / 4);
    r.y = (surface_height - r.h) / 2;
  }
  return r;
}

void MouseTranslator::Motion(int surface_x, int surface_y, int rel_x, int rel_y, const Rect& picture) {
  if (picture.w <= 0 || picture.h <= 0) return;
  double sx = double(mouse_.range_width()) / picture.w, sy = double(mouse_.range_height()) / picture.h;
  mickeys_x_ += rel_x * sx;
  mickeys_y_ += 2 * rel_y * sy;
  // Whole mickeys go to the driver and the signed remainder waits for the next motion: at a scale
  // of 0.5, a move of 3 gives 1 now and carries 0.5.
  int dx = int(mickeys_x_), dy = int(mickeys_y_);
  mickeys_x_ -= dx;
  mickeys_y_ -= dy;
  if (dx != 0 || dy != 0) mouse_.HostAddMotion(dx, dy);
  mouse_.MoveTo(int(std::floor((surface_x - picture.x) * sx)), int(std::floor((surface_y - picture.y) * sy)));
  // Read back from the driver, so that MovedByProgram sees a difference only when something else
  // moved the pointer.
  last_x_ = mouse_.x();
  last_y_ = mouse_.y();
}

void MouseTranslator::Button(MouseButton button, bool down, uint64_t now_ms) {
  uint16_t bit = button == MouseButton::kLeft    ? pc::mouse_button::kLeft
                 : button == MouseButton::kRight ? pc::mouse_button::kRight
                                            : pc::mouse_button::kMiddle;
  if (down) {
    // A new press cancels the release still owed from the last click of this button, which would
    // otherwise lift it again while it is down.
    release_pending_ &= ~bit;
    mouse_.HostSetButtons(mouse_.buttons() | bit);
    reads_at_press_ = mouse_.reads_with_buttons_down();
    pressed_ms_ = now_ms;
    updates_since_press_ = 0;
  } else if (HoldingClick(now_ms)) {
    release_pending_ |= bit;
  } else {
    mouse_.HostSetButtons(mouse_.buttons() & ~bit);
  }
}

// A read with buttons down since the latest press ends the hold at once. Without one, both limits
// must pass: 300 ms after the press but with 3 updates, the click is still held.
bool MouseTranslator::HoldingClick(uint64_t now_ms) const {
  if (mouse_.reads_with_buttons_down() != reads_at_press_) return false;
  return now_ms - pressed_ms_ < kClickHoldMs || updates_since_press_ < kClickHoldUpdates;
}

void MouseTranslator::Update(uint64_t now_ms) {
  // Stops counting at the limit, so the count cannot wrap round and start a hold anew.
  if (updates_since_press_ < kClickHoldUpdates) ++updates_since_press_;
  if (release_pending_ == 0 || HoldingClick(now_ms)) return;
  mouse_.HostSetButtons(mouse_.buttons() & ~release_pending_);
  release_pending_ = 0;
}

std::optional<uint64_t> MouseTranslator::next_release_ms() const {
  if (release_pending_ == 0) return std::nullopt;
  // This time may already be past while updates are still too few; it stays due until Update
  // releases the click.
  return pressed_ms_ + kClickHoldMs;
}

std::optional<Point> MouseTranslator::MovedByProgram(const Rect& picture) {
  if (mouse_.x() == last_x_ && mouse_.y() == last_y_) return std::nullopt;
  // Before the first Motion there is no position to compare with, so the pointer's place is only
  // noted.
  bool first = last_x_ < 0;
  last_x_ = mouse_.x();
  last_y_ = mouse_.y();
  if (first || picture.w <= 0 || picture.h <= 0) return std::nullopt;
  // Aims at the middle of the driver's step so that Motion maps back to the same one: with range
  // 640 on a picture 1280 wide at x 0, 100 gives 201, and 201 * 0.5 floors to 100.
  return Point{picture.x + int((last_x_ + 0.5) * picture.w / mouse_.range_width()),
                   picture.y + int((last_y_ + 0.5) * picture.h / mouse_.range_height())};
}

std::optional<uint64_t> NextInputDueMs(std::optional<uint64_t> next_repeat_ms,
                                       std::optional<uint64_t> next_release_ms) {
  // An empty optional compares as less than any time, so the minimum is taken only when both are
  // set.
  if (next_repeat_ms && next_release_ms) return std::min(*next_repeat_ms, *next_release_ms);
  return next_repeat_ms ? next_repeat_ms : next_release_ms;
}

}  // namespace host_input
