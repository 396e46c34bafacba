#pragma once
// Key codes: one byte per key after the BIOS keystroke is translated, the
// characters below 128 and the extended keys from 128 on.
#include <cstdint>

#include "pc/keys.h"

namespace tui {

// One byte per key: 1..127 the characters, 128..222 the extended keys.
using KeyCode = uint8_t;
namespace key {
constexpr KeyCode kNone = 0;
constexpr KeyCode kBackspace = pc::key_char::kBackspace;
constexpr KeyCode kTab = pc::key_char::kTab;
constexpr KeyCode kEnter = pc::key_char::kEnter;
constexpr KeyCode kEscape = pc::key_char::kEscape;
constexpr KeyCode kSpace = pc::key_char::kSpace;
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

}  // namespace tui
