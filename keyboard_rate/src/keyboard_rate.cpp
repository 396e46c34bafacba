#include "keyboard_rate/keyboard_rate.h"

#include <algorithm>

namespace keyboard_rate {

bool HasExtendedKeyboard(BiosKeyboardServices& bios) {
  bios.StoreKeystroke(0xFFFF);
  for (int i = 0; i < 16; ++i) {
    std::optional<uint16_t> k = bios.ExtendedRead();
    if (!k) return false;  // the buffer is empty: a read would wait for a key
    if (*k == 0xFFFF) return true;
  }
  return false;
}

void SetTypematic(BiosKeyboardServices& bios, int delay_code, int rate_code) {
  if (!HasExtendedKeyboard(bios)) return;
  bios.SetTypematicRate(uint8_t(std::clamp(delay_code, 0, 3)), uint8_t(std::clamp(rate_code, 0, 31)));
}

}  // namespace keyboard_rate
