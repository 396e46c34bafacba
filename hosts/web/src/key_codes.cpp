/*
 * Turns a browser's key code into a key place. Letters, digits, function keys and keypad 1 to 9
 * are computed as offsets from the first key of their run, which relies on those key places being
 * consecutive. Whatever these rules don't take is looked up by its full name in a table, and a
 * name found nowhere gives kNoKey.
 */
#include "key_codes.h"

#include <utility>

namespace web {
namespace {

using namespace host_input;

constexpr std::pair<std::string_view, KeyPlace> kNamed[] = {
    {"Enter", kReturn}, {"Escape", kEscape}, {"Backspace", kBackspace}, {"Tab", kTab}, {"Space", kSpace},
    {"Minus", kMinus}, {"Equal", kEquals}, {"BracketLeft", kLeftBracket}, {"BracketRight", kRightBracket},
    {"Backslash", kBackslash}, {"Semicolon", kSemicolon}, {"Quote", kApostrophe}, {"Backquote", kGrave},
    {"Comma", kComma}, {"Period", kPeriod}, {"Slash", kSlash}, {"CapsLock", kCapsLock},
    {"PrintScreen", kPrintScreen}, {"ScrollLock", kScrollLock}, {"Pause", kPause}, {"Insert", kInsert},
    {"Home", kHome}, {"PageUp", kPageUp}, {"Delete", kDelete}, {"End", kEnd}, {"PageDown", kPageDown},
    {"ArrowRight", kRight}, {"ArrowLeft", kLeft}, {"ArrowDown", kDown}, {"ArrowUp", kUp},
    {"NumLock", kNumLock}, {"NumpadDivide", kKeypadDivide}, {"NumpadMultiply", kKeypadMultiply},
    {"NumpadSubtract", kKeypadMinus}, {"NumpadAdd", kKeypadPlus}, {"NumpadEnter", kKeypadEnter},
    {"Numpad0", kKeypad0}, {"NumpadDecimal", kKeypadPeriod}, {"IntlBackslash", kNonUsBackslash},
    {"ControlLeft", kLeftCtrl}, {"ShiftLeft", kLeftShift}, {"AltLeft", kLeftAlt}, {"MetaLeft", kLeftGui},
    {"ControlRight", kRightCtrl}, {"ShiftRight", kRightShift}, {"AltRight", kRightAlt},
};

// The number after a prefix ("F7" -> 7), -1 when `code` is not prefix and digits.
int NumberAfter(std::string_view code, std::string_view prefix) {
  // At most two digits may follow the prefix, so the number stays below 100 and "NumpadAdd" is
  // turned down by its length alone.
  if (code.substr(0, prefix.size()) != prefix || code.size() == prefix.size() || code.size() > prefix.size() + 2)
    return -1;
  int n = 0;
  for (char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

KeyPlace KeyPlaceOfCode(std::string_view code) {
  // The length is tested first, so code[3] is there to read.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return KeyPlace(kKeyA + (code[3] - 'A'));
  // Zero is picked out by itself because the run starts at kKey1: "Digit5" is kKey1 + 4.
  if (int d = NumberAfter(code, "Digit"); d >= 0 && d <= 9) return d == 0 ? kKey0 : KeyPlace(kKey1 + d - 1);
  if (int f = NumberAfter(code, "F"); f >= 1 && f <= 12) return KeyPlace(kF1 + f - 1);
  // "Numpad0" falls outside this range and is found in the table instead.
  if (int d = NumberAfter(code, "Numpad"); d >= 1 && d <= 9) return KeyPlace(kKeypad1 + d - 1);
  for (auto [name, key] : kNamed)
    if (name == code) return key;
  return kNoKey;
}

}  // namespace web
