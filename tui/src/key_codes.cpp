// The translation of a BIOS keystroke into a key code.
#include "tui/key_codes.h"

namespace tui {
namespace {

// Alt with the letter keys, by scan code: Q W E R T Y U I O P, A S D F G H J K L, Z X C V B N M.
constexpr char kAltLetters[] = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";
constexpr uint8_t kFirstAltLetterScan = 16;

}  // namespace

KeyCode TranslateKey(uint8_t character, uint8_t scan) {
  if (character != 0) return character;
  if (scan == 15) return key::kShiftTab;
  if (scan >= pc::make_code::kF1 && scan <= pc::make_code::kF10) return KeyCode(key::kF1 + (scan - pc::make_code::kF1));
  if (scan >= 84 && scan <= 113) return KeyCode(scan + 64);
  if (scan >= 71 && scan <= 73) return KeyCode(scan + 57);
  if (scan == 75) return key::kLeft;
  if (scan == 77) return key::kRight;
  if (scan >= 79 && scan <= 83) return KeyCode(scan + 54);
  if (scan >= 115 && scan <= 131) return KeyCode(scan + 64);
  if (scan == 132) return key::kCtrlPgUp;
  if (scan >= kFirstAltLetterScan && scan < kFirstAltLetterScan + sizeof kAltLetters - 1) {
    char letter = kAltLetters[scan - kFirstAltLetterScan];
    if (letter != '.') return KeyCode(196 + (letter - 'A' + 1));
  }
  return key::kNone;  // scan code 3 (Ctrl-2) and every key the table does not know
}

}  // namespace tui
