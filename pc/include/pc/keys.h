#pragma once
#include <cstdint>
#include <optional>

#include "pc/keyboard.h"

namespace pc {

// The characters the BIOS stores for the keys that type a control character
// or a blank; the program's readers of keys (the text interface's, the
// picker's) take them as they are.
namespace key_char {
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kSpace = 0x20;
}  // namespace key_char

// Make codes (scan code set 1) of the keys of a US PC keyboard that have no
// character of their own. Grey keys share the make code of their keypad twin.
namespace make_code {
constexpr uint8_t kEsc = 0x01;
constexpr uint8_t kBackspace = 0x0E;
constexpr uint8_t kTab = 0x0F;
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kSpace = 0x39;
constexpr uint8_t kCapsLock = 0x3A;
constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 3Bh..44h
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kKeypadMinus = 0x4A;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kKeypadCentre = 0x4C;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kKeypadPlus = 0x4E;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kIns = 0x52;
constexpr uint8_t kDel = 0x53;
constexpr uint8_t kF11 = 0x57;
constexpr uint8_t kF12 = 0x58;
constexpr uint8_t kKeypadStar = 0x37;
}  // namespace make_code

// The keystroke the BIOS stores when a key of a US keyboard is pressed with
// the Shift, Ctrl, Alt and Caps Lock bits of `flags` (the flag byte): extended
// keys with character 0, Ctrl and Alt forms with their own scan codes.
// Nothing where the BIOS stores nothing (Ctrl with most digits, say).
std::optional<Keystroke> KeystrokeOf(uint8_t make, uint8_t flags);

// The key that types an ASCII character on a US keyboard, and whether Shift
// is held for it.
struct TypingKey {
  uint8_t make;
  bool shifted;
};
std::optional<TypingKey> KeyTyping(uint8_t character);

}  // namespace pc
