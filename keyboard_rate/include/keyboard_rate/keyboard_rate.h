#pragma once
// The two keyboard operations that zorvane and typomat share: the test for
// the extended keyboard services of the BIOS and the typematic setting.
#include <cstdint>
#include <optional>

namespace keyboard_rate {

// The BIOS keyboard services the two operations use (interrupt 16h).
class BiosKeyboardServices {
 public:
  virtual ~BiosKeyboardServices() = default;
  // AH=05h: stores a keystroke; false (AL=1) when it cannot.
  virtual bool StoreKeystroke(uint16_t keystroke) = 0;
  // AH=10h: the next keystroke, nothing when none is waiting.
  virtual std::optional<uint16_t> ExtendedRead() = 0;
  // AX=0305h: BH = delay code, BL = rate code.
  virtual void SetTypematicRate(uint8_t delay_code, uint8_t rate_code) = 0;
};

// Stores FFFFh and reads up to 16 keystrokes: true when one of them is
// FFFFh. Keystrokes that waited before are consumed.
bool HasExtendedKeyboard(BiosKeyboardServices& bios);
// With the extended services only: the delay limited to 0..3 and the rate to 0..31.
void SetTypematic(BiosKeyboardServices& bios, int delay_code, int rate_code);

}  // namespace keyboard_rate
