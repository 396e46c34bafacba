// Script key names as the keystrokes of a US PC keyboard.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "script/script.h"

namespace script {
namespace {

using pc::Keystroke;
namespace kf = pc::key_flags;

// Scan codes of the keys that type a character, unshifted and shifted.
struct TypingKey {
  uint8_t scan;
  char plain;
  char shifted;
};
constexpr TypingKey kTypingKeys[] = {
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

const TypingKey* FindTypingKey(char c, bool* shifted) {
  for (const TypingKey& k : kTypingKeys) {
    if (k.plain == c) {
      *shifted = false;
      return &k;
    }
    if (k.shifted == c) {
      *shifted = true;
      return &k;
    }
  }
  return nullptr;
}

// Named keys: their keystroke plain and with Shift, Ctrl and Alt (0 where the
// BIOS gives nothing).
struct NamedKey {
  const char* name;
  uint16_t plain, shift, ctrl, alt;
};
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  {"Esc", 0x011B, 0x011B, 0x011B, 0x0100},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},    {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Up", 0x4800, 0x4800, 0x8D00, 0x9800},     {"Down", 0x5000, 0x5000, 0x9100, 0xA000},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0x9B00},   {"Right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700},   {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0x9900},   {"PgDn", 0x5100, 0x5100, 0x7600, 0xA100},
    {"Ins", 0x5200, 0x5200, 0x9200, 0xA200},    {"Del", 0x5300, 0x5300, 0x9300, 0xA300},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

std::optional<uint16_t> NamedKeystroke(std::string_view name, uint8_t mods) {
  bool shift = mods & kf::kLeftShift, ctrl = mods & kf::kCtrl, alt = mods & kf::kAlt;
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') && std::isdigit(uint8_t(name[1]))) {
    int n = std::atoi(std::string(name.substr(1)).c_str());
    if (n >= 1 && n <= 10 && name.size() <= 3) {
      int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
      return uint16_t((base + n - 1) << 8);
    }
  }
  for (const NamedKey& k : kNamedKeys) {
    if (!EqualIgnoringCase(name, k.name)) continue;
    uint16_t w = alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain;
    if (w == 0) return std::nullopt;
    return w;
  }
  return std::nullopt;
}

}  // namespace

ScriptKey KeyFromCharacter(uint8_t character) {
  bool shifted = false;
  if (const TypingKey* k = character < 0x80 ? FindTypingKey(char(character), &shifted) : nullptr)
    return {{character, k->scan}, uint8_t(shifted ? kf::kLeftShift : 0)};
  if (character == '\r') return {{0x0D, 0x1C}, 0};
  if (character == '\t') return {{0x09, 0x0F}, 0};
  if (character == 0x1B) return {{0x1B, 0x01}, 0};
  // Anything else is typed as a number on the keypad with Alt held: scan code 0.
  return {{character, 0}, 0};
}

std::optional<ScriptKey> KeyFromName(std::string_view name) {
  uint8_t mods = 0;
  for (;;) {
    size_t plus = name.find('+');
    if (plus == std::string_view::npos || plus == 0 || plus + 1 == name.size()) break;
    std::string_view prefix = name.substr(0, plus);
    if (EqualIgnoringCase(prefix, "Shift")) mods |= kf::kLeftShift;
    else if (EqualIgnoringCase(prefix, "Ctrl")) mods |= kf::kCtrl;
    else if (EqualIgnoringCase(prefix, "Alt")) mods |= kf::kAlt;
    else return std::nullopt;
    name.remove_prefix(plus + 1);
  }
  if (name.empty()) return std::nullopt;
  bool shift = mods & kf::kLeftShift, ctrl = mods & kf::kCtrl, alt = mods & kf::kAlt;

  if (name.size() == 1) {
    char c = name[0];
    bool shifted = false;
    const TypingKey* k = FindTypingKey(c, &shifted);
    if (k == nullptr) return std::nullopt;
    bool letter = std::isalpha(uint8_t(c));
    if (alt) {
      if (std::isdigit(uint8_t(c))) return ScriptKey{{0, uint8_t(c == '0' ? 0x81 : 0x78 + c - '1')}, mods};
      if (c == '-') return ScriptKey{{0, 0x82}, mods};
      if (c == '=') return ScriptKey{{0, 0x83}, mods};
      return ScriptKey{{0, k->scan}, mods};
    }
    if (ctrl) {
      if (letter) return ScriptKey{{uint8_t(std::toupper(uint8_t(c)) - 'A' + 1), k->scan}, mods};
      if (c == '2') return ScriptKey{{0, 0x03}, mods};
      if (c == '6') return ScriptKey{{0x1E, 0x07}, mods};
      if (c == '[') return ScriptKey{{0x1B, 0x1A}, mods};
      if (c == ']') return ScriptKey{{0x1D, 0x1B}, mods};
      if (c == '\\') return ScriptKey{{0x1C, 0x2B}, mods};
      if (c == '-') return ScriptKey{{0x1F, 0x0C}, mods};
      return std::nullopt;
    }
    char typed = shift ? k->shifted : c;
    if (shifted) mods |= kf::kLeftShift;
    return ScriptKey{{uint8_t(typed), k->scan}, mods};
  }
  // Alt with a number typed on the keypad: that character, scan code 0.
  if (alt && !ctrl && !shift && name.size() <= 3 && std::all_of(name.begin(), name.end(), [](char d) {
        return std::isdigit(uint8_t(d));
      })) {
    int code = std::atoi(std::string(name).c_str());
    if (code > 255) return std::nullopt;
    return ScriptKey{{uint8_t(code), 0}, mods};
  }
  std::optional<uint16_t> w = NamedKeystroke(name, mods);
  if (!w) return std::nullopt;
  return ScriptKey{Keystroke::FromWord(*w), mods};
}

}  // namespace script
