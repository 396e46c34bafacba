// The page's key names (KeyboardEvent.code) as the places the shared key
// translation takes.
#include "key_codes.h"

#include <gtest/gtest.h>

#include "host_input/input.h"

namespace {

using namespace host_input;
using web::KeyPlaceOfCode;

// The name is turned into a place and the place into a make code, in separate checks, so a failure
// shows which of the two steps is wrong.
TEST(WebKeys, PageKeyNamesBecomeKeyPlacesWithTheirUsMakeCodes) {
  struct Case {
    const char* code;
    KeyPlace place;
    uint8_t make;
  };
  // Sums such as kKey1 + 8 for Digit9 need the places of a run to be consecutive. Enter and
  // NumpadEnter are two places sharing make code 0x1C; the Shift, Ctrl and Alt rows expect 0.
  const Case cases[] = {
      {"KeyA", kKeyA, 0x1E},          {"KeyZ", KeyPlace(kKeyA + 25), 0x2C}, {"Digit1", kKey1, 0x02},
      {"Digit0", kKey0, 0x0B},        {"Digit9", KeyPlace(kKey1 + 8), 0x0A}, {"F1", kF1, 0x3B},
      {"F10", KeyPlace(kF1 + 9), 0x44}, {"F12", kF12, 0x58},                 {"Numpad1", kKeypad1, 0x4F},
      {"Numpad9", kKeypad9, 0x49},    {"Numpad0", kKeypad0, 0x52},          {"NumpadDecimal", kKeypadPeriod, 0x53},
      {"NumpadEnter", kKeypadEnter, 0x1C}, {"Enter", kReturn, 0x1C},         {"Escape", kEscape, 0x01},
      {"Space", kSpace, 0x39},        {"ArrowUp", kUp, 0x48},               {"PageDown", kPageDown, 0x51},
      {"Quote", kApostrophe, 0x28},   {"Backquote", kGrave, 0x29},          {"IntlBackslash", kNonUsBackslash, 0x56},
      {"ShiftLeft", kLeftShift, 0},   {"AltRight", kRightAlt, 0},           {"ControlRight", kRightCtrl, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyPlaceOfCode(c.code), c.place) << c.code;
    EXPECT_EQ(MakeCodeOf(KeyPlaceOfCode(c.code)), c.make) << c.code;
  }
}

TEST(WebKeys, NamesOfKeysThePcHadNotAreNoKey) {
  // Near misses show that the whole name must match: a known start followed by nothing, by too
  // much or by a lower-case letter is refused, as are F0 and F13.
  for (const char* code : {"", "Key", "KeyAA", "Keya", "F0", "F13", "F123", "Digit", "Digit10", "Numpad10",
                           "MediaPlayPause", "Fn", "NumpadEqual"})
    EXPECT_EQ(KeyPlaceOfCode(code), kNoKey) << code;
}

}  // namespace
