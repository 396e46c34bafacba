// Keys, the text cursor through the video BIOS, and the mouse.
#include <algorithm>
#include <cstdlib>

#include "keyboard_rate/keyboard_rate.h"
#include "tui/tui.h"

namespace tui {
namespace {

namespace kf = pc::key_flags;
constexpr uint32_t kHundredthsPerDay = 8640000;

// Time since midnight in hundredths of a second: 1:00:00.05 gives 360005. It starts again at 0
// each day, which WaitButtonRelease has to allow for.
uint32_t Hundredths(const pc::TimeOfDay& t) {
  return ((t.hours * 60u + t.minutes) * 60u + t.seconds) * 100u + t.hundredths;
}

}  // namespace

const std::array<uint16_t, 32> kArrowPointer = {
    0xFFFF, 0x8FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F, 0x803F, 0x801F, 0x800F,
    0x801F, 0x807F, 0x887F, 0xDC3F, 0xFC3F,
    0x0000, 0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00, 0x3F00, 0x3F80, 0x3FC0, 0x3FE0,
    0x3E00, 0x3300, 0x2300, 0x0180, 0x0180,
};
const std::array<uint16_t, 32> kCrosshairPointer = {
    0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0x0001, 0x0001, 0x0001, 0xFC7F, 0xFC7F,
    0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F,
    0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x7FFC, 0x0100, 0x0100, 0x0100,
    0x0100, 0x0100, 0x0100, 0x0100, 0x0000,
};

Tui::Tui(pc::Machine& machine, const core::VitalInfo& vital) : machine_(machine), vital_(vital) {}

void Tui::StartUp() {
  MouseReset();
  MouseArrowCursor();
  // The action keeps a pointer to this object, which must therefore still exist when the machine
  // runs its exit actions.
  machine_.AddExitAction([this] {
    // Switched off first, so the reset at exit leaves the video mode byte alone.
    hercules_mouse_fix_ = false;
    MouseReset();
  });
}

// Waits for a key and returns its character, 0 for an extended key. The scan code goes to
// last_scan_code_, valid until the next read.
uint8_t Tui::ReadBiosKey() {
  while (machine_.keyboard.waiting_count() == 0) Wait();
  pc::Keystroke k = machine_.keyboard.Read();
  last_scan_code_ = k.scan_code;
  return k.character;
}

// Also settles alt_numeric_entry_ for this key, which the editor uses to tell a typed code from an
// editing key with the same value. Alt with 130 on the keypad arrives as character 130 and scan
// code 0.
KeyCode Tui::ReadKeyCode() {
  uint8_t character = ReadBiosKey();
  // Scan code 0: a character typed as a number on the keypad with Alt held.
  alt_numeric_entry_ = last_scan_code_ == 0;
  return TranslateKey(character, last_scan_code_);
}

// Waits for a key, a button or enough vertical mouse movement, and gives all three as key codes,
// so the callers need no mouse handling of their own. Without a mouse only keys end the wait.
KeyCode Tui::ReadKeyOrMouse() {
  bool key = false, button = false;
  for (;;) {
    if (mouse_present_) {
      Motion m = MouseVerticalMotion();
      // Each look at the mouse counts one step however far it moved, and opposite steps cancel:
      // three up and one down leave 2.
      if (m == kUpward) ++motion_count_;
      else if (m == kDownward) --motion_count_;
    }
    key = KeyWaiting();
    button = MouseAnyButton();
    // A key goes before a button pressed at the same moment.
    if (key) button = false;
    // Movement gathered so far is dropped, so that it cannot turn into an arrow key as well.
    if (key || button) motion_count_ = 0;
    if (key || button || std::abs(motion_count_) > 3) break;
    Wait();
  }
  // The count changes by one at a time and the loop ends beyond 3, so it is 4, -4 or 0 here.
  KeyCode result = motion_count_ == 4 ? key::kUp : motion_count_ == -4 ? key::kDown : key::kNone;
  motion_count_ = 0;
  if (button) {
    uint16_t down = uint16_t(machine_.mouse.Status().buttons);
    // Left alone is Enter; together with the right button it falls to the Escape below.
    if ((down & pc::mouse_button::kLeft) && !(down & pc::mouse_button::kRight)) {
      result = key::kEnter;
      // Without this wait, a button still held would be read as another Enter by the next call.
      WaitButtonRelease(100);
    }
    if (down & (pc::mouse_button::kMiddle | pc::mouse_button::kRight)) {
      result = key::kEscape;
      WaitButtonRelease(100);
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
    // Answers at once when no key waits, where a plain read would have nothing to return.
    if (keyboard_.waiting_count() == 0) return std::nullopt;
    return keyboard_.ExtendedRead().word();
  }
  void SetTypematicRate(uint8_t delay, uint8_t rate) override { keyboard_.SetTypematic(delay, rate); }

 private:
  pc::Keyboard& keyboard_;
};

}  // namespace

bool Tui::HasExtendedKeyboard() {
  // The adapter lives only for this call and refers to the machine's keyboard without owning it.
  MachineBios bios(machine_.keyboard);
  return keyboard_rate::HasExtendedKeyboard(bios);
}

void Tui::SetTypematic(int delay, int rate) {
  MachineBios bios(machine_.keyboard);
  keyboard_rate::SetTypematic(bios, delay, rate);
}

bool Tui::ShiftDown() const { return machine_.keyboard.flags() & (kf::kRightShift | kf::kLeftShift); }
bool Tui::CtrlDown() const { return machine_.keyboard.flags() & kf::kCtrl; }
bool Tui::CapsLockOn() const { return machine_.keyboard.flags() & kf::kCapsLock; }
void Tui::SetCapsLock(bool on) {
  uint8_t f = machine_.keyboard.flags();
  // Only the Caps Lock bit changes; the other keyboard flags are written back as they were read.
  machine_.keyboard.set_flags(on ? f | kf::kCapsLock : f & ~kf::kCapsLock);
}

// The BIOS counts columns and rows from 0, the callers of these methods from 1.
int Tui::BiosWhereX() const { return machine_.video.cursor().column + 1; }
int Tui::BiosWhereY() const { return machine_.video.cursor().row + 1; }

void Tui::BiosGotoXY(int column, int row) {
  // The cursor stays on the screen (a move before its first cell stops there).
  column = std::clamp(column, 1, int(pc::TextVideo::kColumns));
  row = std::clamp(row, 1, int(pc::TextVideo::kRows));
  machine_.video.SetCursorPosition(uint8_t(row - 1), uint8_t(column - 1));
}

// Steps over the left edge to the row above: on 80 columns, 5 cells back from column 3 gives -2,
// which becomes column 78 there.
void Tui::CursorBack(int cells) {
  int column = BiosWhereX() - cells, row = BiosWhereY();
  while (column < 1) {
    column += ScreenColumns();
    --row;
  }
  // A way back beyond the top of the screen ends in the first cell, not at some column of row 1.
  if (row < 1) row = column = 1;
  BiosGotoXY(column, row);
}

void Tui::GetCursorShape(uint8_t& start_line, uint8_t& end_line) const {
  start_line = machine_.video.cursor().start_line;
  end_line = machine_.video.cursor().end_line;
}

// Only one shape is remembered, so each hide needs its RestoreTextCursor before the next one; a
// second hide would store the hidden shape.
void Tui::HideTextCursor() {
  GetCursorShape(hidden_cursor_start_, hidden_cursor_end_);
  SetCursorShape(pc::TextVideo::kCursorHidden, 0);
}

void Tui::RestoreTextCursor() { SetCursorShape(hidden_cursor_start_, hidden_cursor_end_); }

void Tui::MouseReset() {
  // A driver that does not know Hercules graphics is reset as in CGA mode 6.
  bool fix = hercules_mouse_fix_ && machine_.video.mode_byte() == 7;
  if (fix) machine_.video.set_mode_byte(6);
  uint16_t buttons = 0;
  // The other mouse methods rely on this answer and do nothing, or report no buttons and position
  // 0, when no mouse was found.
  mouse_present_ = machine_.mouse.Reset(buttons) != 0;
  // The mode byte was changed for the driver's reset only and goes back at once.
  if (fix) machine_.video.set_mode_byte(7);
  // A reset leaves the pointer hidden, and the flag has to follow or the next MouseShow would do
  // nothing.
  pointer_shown_ = false;
}

void Tui::MouseShow() {
  // A mouse driver counts its show and hide calls, so a repeated one must not reach it; otherwise
  // a single hide or show would no longer be enough.
  if (!mouse_present_ || pointer_shown_) return;
  machine_.mouse.Show();
  pointer_shown_ = true;
}

void Tui::MouseHide() {
  if (!mouse_present_ || !pointer_shown_) return;
  machine_.mouse.Hide();
  pointer_shown_ = false;
}

int16_t Tui::MouseX() { return mouse_present_ ? machine_.mouse.Status().x : 0; }
int16_t Tui::MouseY() { return mouse_present_ ? machine_.mouse.Status().y : 0; }
bool Tui::MouseButtonUp(uint16_t mask) { return !mouse_present_ || (machine_.mouse.Status().buttons & mask) == 0; }

void Tui::MouseMoveTo(int x, int y) {
  if (mouse_present_) machine_.mouse.MoveTo(x, y);
}

void Tui::MouseSetGraphicsCursor(int hot_x, int hot_y, const std::array<uint16_t, 32>& masks) {
  if (mouse_present_) machine_.mouse.SetGraphicsCursor(int16_t(hot_x & 0xFF), int16_t(hot_y & 0xFF), masks);
}

void Tui::MouseSetHardwareCursor(uint8_t start_line, uint8_t end_line) {
  if (mouse_present_) machine_.mouse.SetTextCursor(true, start_line, end_line);
}

bool Tui::MouseMoved() {
  if (!mouse_present_) return false;
  pc::MouseMotion m = machine_.mouse.ReadMotion();
  return m.dx != 0 || m.dy != 0;
}

Motion Tui::MouseHorizontalMotion() {
  if (!mouse_present_) return kNoMotion;
  // Takes a reading of its own and drops its dy, just as MouseVerticalMotion drops dx.
  int16_t dx = machine_.mouse.ReadMotion().dx;
  return dx > 0 ? kRight : dx < 0 ? kLeftward : kNoMotion;
}

Motion Tui::MouseVerticalMotion() {
  if (!mouse_present_) return kNoMotion;
  int16_t dy = machine_.mouse.ReadMotion().dy;
  // Rows grow downwards, so a negative movement is upward.
  return dy < 0 ? kUpward : dy > 0 ? kDownward : kNoMotion;
}

// Returns when no button is down or when the time is up, whichever is first, so a button held down
// cannot stop the program.
void Tui::WaitButtonRelease(int hundredths) {
  if (!mouse_present_) return;
  const uint32_t start = Hundredths(machine_.dos.GetTime());
  const uint32_t deadline = (start + uint32_t(hundredths)) % kHundredthsPerDay;
  // The wait may run past midnight: a start at 8639950 plus 100 gives a deadline of 50 on the new
  // day.
  const bool wraps = deadline < start;
  while (MouseAnyButton()) {
    uint32_t now = Hundredths(machine_.dos.GetTime());
    // With the wrapped deadline of 50, times from 8639950 up and from 0 to 49 still wait. Without
    // a wrap, a time before the start means that midnight has passed, and the deadline with it.
    bool reached = wraps ? (now >= deadline && now < start) : (now >= deadline || now < start);
    if (reached) return;
    Wait();
  }
}

void Tui::MouseCheckCommandLine() {
  mouse_disabled_ = machine_.dos.HasParameter("NOMOUSE");
  // Set before the reset below, because MouseReset decides by this setting whether to change the
  // mode byte.
  SetHerculesMouseFix(true);
  if (!mouse_disabled_) MouseReset();
  // The pointer's form is set after the reset, which also has to find the mouse first.
  if (mouse_present_ && !mouse_disabled_) MouseCrosshairCursor();
}

}  // namespace tui
