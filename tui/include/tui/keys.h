#pragma once
// The keyboard: keystrokes read as key codes (the mouse standing in for the
// arrows, Enter and Escape where a dialog waits), the BIOS flag byte and the
// typematic rate.
#include <cstdint>

#include "pc/machine.h"
#include "tui/key_codes.h"
#include "tui/mouse.h"

namespace tui {

class Keys {
 public:
  Keys(pc::Machine& machine, Mouse& mouse) : machine_(machine), mouse_(mouse) {}

  KeyCode ReadKeyCode();
  // A key, a button or a mouse moved up or down by four polls; after a key
  // the type-ahead buffer is emptied.
  KeyCode ReadKeyOrMouse();
  uint8_t ReadBiosKey();
  bool KeyWaiting() { return machine_.keyboard.KeyWaiting(); }
  void FlushKeyboard() { machine_.keyboard.Flush(); }
  bool HasExtendedKeyboard();
  void SetTypematic(int delay, int rate);
  bool ShiftDown() const;
  bool CtrlDown() const;
  bool CapsLockOn() const;
  void SetCapsLock(bool on);
  // The last key was a character typed as a number on the keypad with Alt held.
  bool alt_numeric_entry() const { return alt_numeric_entry_; }

 private:
  pc::Machine& machine_;
  Mouse& mouse_;
  uint8_t last_scan_code_ = 0;
  bool alt_numeric_entry_ = false;
  int16_t motion_count_ = 0;
};

}  // namespace tui
