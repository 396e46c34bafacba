/*
 * Turns a key's make code and the modifier flags into the keystroke the BIOS would store, and
 * finds the key and Shift state that type a given character. Both directions search the same
 * character table, so a changed entry affects both. KeystrokeOf works out F1 to F10 by arithmetic,
 * then looks among the control keys and last among the character keys; an empty result means that
 * no keystroke is stored.
 */
#include "pc/keys.h"

#include <cctype>

namespace pc {
namespace {

namespace kf = key_flags;

struct CharacterKey {
  uint8_t make;
  char plain;
  char shifted;
};
constexpr CharacterKey kCharacterKeys[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'},  {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'},  {0x08, '7', '&'}, {0x09, '8', '*'},  {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'},  {0x0D, '=', '+'}, {0x10, 'q', 'Q'},  {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'},  {0x14, 't', 'T'}, {0x15, 'y', 'Y'},  {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'},  {0x19, 'p', 'P'}, {0x1A, '[', '{'},  {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'},  {0x20, 'd', 'D'}, {0x21, 'f', 'F'},  {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'},  {0x25, 'k', 'K'}, {0x26, 'l', 'L'},  {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'},  {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'}, {0x31, 'n', 'N'},  {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'},  {0x35, '/', '?'}, {0x39, ' ', ' '},
};

// Keys without a character of their own: the keystroke word plain, with
// Shift, with Ctrl and with Alt (0 where the BIOS stores nothing).
struct ControlKey {
  uint8_t make;
  uint16_t plain, shift, ctrl, alt;
};
constexpr ControlKey kControlKeys[] = {
    {make_code::kEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}, {make_code::kEsc, 0x011B, 0x011B, 0x011B, 0x0100},
    {make_code::kTab, 0x0F09, 0x0F00, 0x9400, 0xA500},   {make_code::kBackspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {make_code::kUp, 0x4800, 0x4800, 0x8D00, 0x9800},    {make_code::kDown, 0x5000, 0x5000, 0x9100, 0xA000},
    {make_code::kLeft, 0x4B00, 0x4B00, 0x7300, 0x9B00},  {make_code::kRight, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {make_code::kHome, 0x4700, 0x4700, 0x7700, 0x9700},  {make_code::kEnd, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {make_code::kPgUp, 0x4900, 0x4900, 0x8400, 0x9900},  {make_code::kPgDn, 0x5100, 0x5100, 0x7600, 0xA100},
    {make_code::kIns, 0x5200, 0x5200, 0x9200, 0xA200},   {make_code::kDel, 0x5300, 0x5300, 0x9300, 0xA300},
    {make_code::kF11, 0x8500, 0x8700, 0x8900, 0x8B00},   {make_code::kF12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {make_code::kKeypadStar, 0x372A, 0x372A, 0x9600, 0x3700},
    {make_code::kKeypadMinus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {make_code::kKeypadPlus, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {make_code::kKeypadCentre, 0x4C00, 0x4C35, 0x8F00, 0},
};

// Ctrl with a character key: the ASCII control characters the BIOS gives.
struct CtrlCharacter {
  uint8_t make;
  uint16_t word;
};
// Letters are absent because their control characters are computed. The high byte is the scan
// code, the low byte the character: Ctrl+6 gives 0x1E with scan code 0x07.
constexpr CtrlCharacter kCtrlCharacters[] = {
    {0x03, 0x0300}, {0x07, 0x071E}, {0x0C, 0x0C1F}, {0x1A, 0x1A1B},
    {0x1B, 0x1B1D}, {0x2B, 0x2B1C}, {0x39, 0x3920},
};

}  // namespace

std::optional<Keystroke> KeystrokeOf(uint8_t make, uint8_t flags) {
  // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift, in each of the three
  // groups of keys.
  bool shift = flags & (kf::kLeftShift | kf::kRightShift), ctrl = flags & kf::kCtrl, alt = flags & kf::kAlt;
  if (make >= make_code::kF1 && make <= make_code::kF10) {
    int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    // Shift+F3 gives 0x54 + 2 = 0x56. Character 0 tells the reader to look at the scan code.
    return Keystroke{0, uint8_t(base + make - make_code::kF1)};
  }
  for (const ControlKey& k : kControlKeys) {
    if (k.make != make) continue;
    uint16_t w = alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain;
    // In this table only the keypad's centre key with Alt comes here.
    if (w == 0) return std::nullopt;
    return Keystroke::FromWord(w);
  }
  for (const CharacterKey& k : kCharacterKeys) {
    if (k.make != make) continue;
    bool letter = std::isalpha(uint8_t(k.plain));
    if (alt) {
      if (make == make_code::kSpace) return Keystroke{' ', make};
      // The digit row and its two neighbours have Alt scan codes of their own.
      if (make >= 0x02 && make <= 0x0D) return Keystroke{0, uint8_t(make + 0x76)};
      // Letters and the remaining signs keep their make code as the scan code: Alt+Q is character
      // 0 with scan code 0x10.
      return Keystroke{0, make};
    }
    if (ctrl) {
      // Ctrl+C gives 'C' - 'A' + 1 = 3; Caps Lock and Shift make no difference.
      if (letter) return Keystroke{uint8_t(std::toupper(uint8_t(k.plain)) - 'A' + 1), make};
      for (const CtrlCharacter& c : kCtrlCharacters)
        if (c.make == make) return Keystroke::FromWord(c.word);
      // Ctrl with the other digits and signs, such as Ctrl+1, stores nothing.
      return std::nullopt;
    }
    // Caps Lock shifts letters only, and Shift undoes it.
    bool upper = letter && (flags & kf::kCapsLock) ? !shift : shift;
    // With Caps Lock and Shift both on, the A key gives 'a' but the 1 key still gives '!'.
    return Keystroke{uint8_t(upper ? k.shifted : k.plain), make};
  }
  return std::nullopt;
}

std::optional<TypingKey> KeyTyping(uint8_t character) {
  for (const CharacterKey& k : kCharacterKeys) {
    // The plain form is tried first, so a space, which is the same in both columns, is typed
    // without Shift.
    if (uint8_t(k.plain) == character) return TypingKey{k.make, false};
    if (uint8_t(k.shifted) == character) return TypingKey{k.make, true};
  }
  return std::nullopt;
}

}  // namespace pc
