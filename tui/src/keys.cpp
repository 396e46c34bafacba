// Keystrokes read as key codes, with the mouse standing in for keys in dialogs,
// and the keyboard services of the BIOS.
#include "tui/keys.h"

#include <cstdlib>
#include <optional>

#include "keyboard_rate/keyboard_rate.h"
#include "tui/wait.h"

namespace tui {
namespace {

namespace kf = pc::key_flags;

}  // namespace

uint8_t Keys::ReadBiosKey() {
  while (machine_.keyboard.waiting_count() == 0) Wait(machine_);
  pc::Keystroke k = machine_.keyboard.Read();
  last_scan_code_ = k.scan_code;
  return k.character;
}

KeyCode Keys::ReadKeyCode() {
  uint8_t character = ReadBiosKey();
  // Scan code 0: a character typed as a number on the keypad with Alt held.
  alt_numeric_entry_ = last_scan_code_ == 0;
  return TranslateKey(character, last_scan_code_);
}

KeyCode Keys::ReadKeyOrMouse() {
  bool key = false, button = false;
  for (;;) {
    if (mouse_.mouse_present()) {
      Motion m = mouse_.MouseVerticalMotion();
      if (m == kUpward) ++motion_count_;
      else if (m == kDownward) --motion_count_;
    }
    key = KeyWaiting();
    button = mouse_.MouseAnyButton();
    if (key) button = false;
    if (key || button) motion_count_ = 0;
    if (key || button || std::abs(motion_count_) > 3) break;
    Wait(machine_);
  }
  KeyCode result = motion_count_ == 4 ? key::kUp : motion_count_ == -4 ? key::kDown : key::kNone;
  motion_count_ = 0;
  if (button) {
    uint16_t down = mouse_.ButtonsDown();
    if ((down & pc::mouse_button::kLeft) && !(down & pc::mouse_button::kRight)) {
      result = key::kEnter;
      mouse_.WaitButtonRelease(100);
    }
    if (down & (pc::mouse_button::kMiddle | pc::mouse_button::kRight)) {
      result = key::kEscape;
      mouse_.WaitButtonRelease(100);
    }
  }
  if (key) {
    result = ReadKeyCode();
    // A held key must not pile up repeats behind a slow screen.
    FlushKeyboard();
  }
  return result;
}

namespace {

// The virtual PC's BIOS keyboard, whose extended services always exist.
class MachineBios : public keyboard_rate::BiosKeyboardServices {
 public:
  explicit MachineBios(pc::Keyboard& keyboard) : keyboard_(keyboard) {}
  bool StoreKeystroke(uint16_t k) override { return keyboard_.Store(k); }
  std::optional<uint16_t> ExtendedRead() override {
    if (keyboard_.waiting_count() == 0) return std::nullopt;
    return keyboard_.ExtendedRead().word();
  }
  void SetTypematicRate(uint8_t delay, uint8_t rate) override { keyboard_.SetTypematic(delay, rate); }

 private:
  pc::Keyboard& keyboard_;
};

}  // namespace

bool Keys::HasExtendedKeyboard() {
  MachineBios bios(machine_.keyboard);
  return keyboard_rate::HasExtendedKeyboard(bios);
}

void Keys::SetTypematic(int delay, int rate) {
  MachineBios bios(machine_.keyboard);
  keyboard_rate::SetTypematic(bios, delay, rate);
}

bool Keys::ShiftDown() const { return machine_.keyboard.flags() & (kf::kRightShift | kf::kLeftShift); }
bool Keys::CtrlDown() const { return machine_.keyboard.flags() & kf::kCtrl; }
bool Keys::CapsLockOn() const { return machine_.keyboard.flags() & kf::kCapsLock; }
void Keys::SetCapsLock(bool on) {
  uint8_t f = machine_.keyboard.flags();
  machine_.keyboard.set_flags(on ? f | kf::kCapsLock : f & ~kf::kCapsLock);
}

}  // namespace tui
