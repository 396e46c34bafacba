#pragma once
// The pure pieces of the text user interface: key codes, the sets of
// characters a field refuses, the texts of numbers, and string tools.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tui {

// One byte per key: 1..127 the characters, 128..222 the extended keys.
using KeyCode = uint8_t;
namespace key {
constexpr KeyCode kNone = 0;
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = 9;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kEscape = 27;
constexpr KeyCode kSpace = 32;
constexpr KeyCode kHome = 128;
constexpr KeyCode kUp = 129;
constexpr KeyCode kPgUp = 130;
constexpr KeyCode kLeft = 131;
constexpr KeyCode kRight = 132;
constexpr KeyCode kEnd = 133;
constexpr KeyCode kDown = 134;
constexpr KeyCode kPgDn = 135;
constexpr KeyCode kIns = 136;
constexpr KeyCode kDel = 137;
constexpr KeyCode kF1 = 138;  // F1..F10 138..147
constexpr KeyCode kF2 = 139;
constexpr KeyCode kShiftF1 = 148;
constexpr KeyCode kCtrlF1 = 158;
constexpr KeyCode kAltF1 = 168;
constexpr KeyCode kCtrlPgUp = 178;
constexpr KeyCode kCtrlLeft = 179;
constexpr KeyCode kCtrlRight = 180;
constexpr KeyCode kCtrlEnd = 181;
constexpr KeyCode kCtrlPgDn = 182;
constexpr KeyCode kCtrlHome = 183;
constexpr KeyCode kAlt1 = 184;  // Alt-1..Alt-9, Alt-0: 184..193
constexpr KeyCode kAltMinus = 194;
constexpr KeyCode kAltEquals = 195;
constexpr KeyCode kShiftTab = 196;
constexpr KeyCode kAltA = 197;  // Alt-A..Alt-Z: 197..222
}  // namespace key

// The key code of a BIOS keystroke: its character when that is not 0, else
// its scan code translated (0 for a scan code the table does not know).
KeyCode TranslateKey(uint8_t character, uint8_t scan_code);

// A set of character codes, one bit each: the characters a field refuses.
class CharSet {
 public:
  void Add(uint8_t c) { bits_[c / 8] |= uint8_t(1u << (c % 8)); }
  bool Contains(uint8_t c) const { return (bits_[c / 8] >> (c % 8)) & 1; }
  void Clear() { bits_.fill(0); }
  // Every code 1..255 but space, the signs, the point, the digits, E and e.
  static CharSet RealRejected();
  // Every code 1..255 but space, the signs and the digits.
  static CharSet IntegerRejected();
  // Every code 1..255 but the characters given.
  static CharSet AllBut(std::string_view allowed);

 private:
  std::array<uint8_t, 32> bits_{};
};

// Number texts of the screens (never more than 12 significant digits shown
// by the automatic form). decimals -1 is automatic.
std::string FormatReal(double x, int decimals);
// The scientific form, 17 characters wide: a blank before non-negative values.
std::string FormatRealWide(double x);
std::string FormatInteger(int32_t n);
// A decimal or scientific number, the whole text; nothing when it is empty or not a number.
std::optional<double> ParseNumber(std::string_view text);
// The same, 0 when it is no number.
inline double ReadNumber(std::string_view text) { return ParseNumber(text).value_or(0); }

// Blanks before the text up to the width.
std::string PadLeft(std::string text, size_t width);
void TrimLeft(std::string& text);
void TrimRight(std::string& text);
void RemoveSpaces(std::string& text);
void UpperCase(std::string& text);
inline uint8_t UpCase(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

}  // namespace tui
