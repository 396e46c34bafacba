// Script key names as the keystrokes of a US PC keyboard.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "pc/keys.h"
#include "script/script.h"

namespace script {
namespace {

namespace kf = pc::key_flags;

// Script names of the keys without a character of their own.
struct NamedKey {
  const char* name;
  uint8_t make;
};
namespace mc = pc::make_code;
constexpr NamedKey kNamedKeys[] = {
    {"Enter", mc::kEnter}, {"Esc", mc::kEsc},   {"Tab", mc::kTab},   {"Space", mc::kSpace},
    {"Backspace", mc::kBackspace}, {"Up", mc::kUp}, {"Down", mc::kDown}, {"Left", mc::kLeft},
    {"Right", mc::kRight}, {"Home", mc::kHome}, {"End", mc::kEnd},   {"PgUp", mc::kPgUp},
    {"PgDn", mc::kPgDn},   {"Ins", mc::kIns},   {"Del", mc::kDel},   {"F11", mc::kF11},
    {"F12", mc::kF12},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

std::optional<uint8_t> NamedMakeCode(std::string_view name) {
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f') &&
      std::all_of(name.begin() + 1, name.end(), [](char d) { return std::isdigit(uint8_t(d)); })) {
    int n = std::atoi(std::string(name.substr(1)).c_str());
    if (n >= 1 && n <= 10) return uint8_t(mc::kF1 + n - 1);
  }
  for (const NamedKey& k : kNamedKeys)
    if (EqualIgnoringCase(name, k.name)) return k.make;
  return std::nullopt;
}

}  // namespace

ScriptKey KeyFromCharacter(uint8_t character) {
  if (std::optional<pc::TypingKey> k = pc::KeyTyping(character))
    return {{character, k->make}, uint8_t(k->shifted ? kf::kLeftShift : 0)};
  if (character == '\r') return {{0x0D, mc::kEnter}, 0};
  if (character == '\t') return {{0x09, mc::kTab}, 0};
  if (character == 0x1B) return {{0x1B, mc::kEsc}, 0};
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

  std::optional<uint8_t> make;
  if (name.size() == 1) {
    std::optional<pc::TypingKey> k = pc::KeyTyping(uint8_t(name[0]));
    if (!k) return std::nullopt;
    make = k->make;
    // A shifted character is typed with Shift, unless Ctrl or Alt makes it a command.
    if (k->shifted && !(mods & (kf::kCtrl | kf::kAlt))) mods |= kf::kLeftShift;
  } else if ((mods & kf::kAlt) && !(mods & (kf::kCtrl | kf::kLeftShift)) && name.size() <= 3 &&
             std::all_of(name.begin(), name.end(), [](char d) { return std::isdigit(uint8_t(d)); })) {
    // Alt with a number typed on the keypad: that character, scan code 0.
    int code = std::atoi(std::string(name).c_str());
    if (code > 255) return std::nullopt;
    return ScriptKey{{uint8_t(code), 0}, mods};
  } else {
    make = NamedMakeCode(name);
  }
  if (!make) return std::nullopt;
  std::optional<pc::Keystroke> keystroke = pc::KeystrokeOf(*make, mods);
  if (!keystroke) return std::nullopt;
  return ScriptKey{*keystroke, mods};
}

}  // namespace script
