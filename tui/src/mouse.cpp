// The mouse driver's services as the program uses them, and the pointer shapes.
#include "tui/mouse.h"

#include "pc/command_words.h"
#include "tui/wait.h"

namespace tui {
namespace {

// A day is 24 * 60 * 60 * 100 hundredths, and the clock starts again from 0 at midnight.
constexpr uint32_t kHundredthsPerDay = 8640000;

// Stays below kHundredthsPerDay for a valid time: 00:01:02.03 gives 6203, and 23:59:59.99 gives
// 8639999.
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

void Mouse::StartUp() {
  // The reset comes first because the pointer shape is only set once mouse_present_ is true.
  MouseReset();
  MouseArrowCursor();
  // The action keeps this pointer, so the object must still exist when the exit actions run.
  machine_.AddExitAction([this] {
    hercules_mouse_fix_ = false;
    MouseReset();
  });
}

void Mouse::MouseReset() {
  // A driver that does not know Hercules graphics is reset as in CGA mode 6.
  bool fix = hercules_mouse_fix_ && machine_.video.mode_byte() == 7;
  // The mode byte reads 6 only during the reset; 7 must come back because it marks the monochrome
  // mode elsewhere.
  if (fix) machine_.video.set_mode_byte(6);
  uint16_t buttons = 0;
  mouse_present_ = machine_.mouse.Reset(buttons) != 0;
  if (fix) machine_.video.set_mode_byte(7);
  pointer_shown_ = false;
}

void Mouse::MouseShow() {
  // The driver counts hides against shows, so pointer_shown_ lets through only a real change and
  // repeated calls do not pile up.
  if (!mouse_present_ || pointer_shown_) return;
  machine_.mouse.Show();
  pointer_shown_ = true;
}

void Mouse::MouseHide() {
  if (!mouse_present_ || !pointer_shown_) return;
  machine_.mouse.Hide();
  pointer_shown_ = false;
}

int16_t Mouse::MouseX() { return mouse_present_ ? machine_.mouse.Status().x : 0; }
int16_t Mouse::MouseY() { return mouse_present_ ? machine_.mouse.Status().y : 0; }
bool Mouse::MouseButtonUp(uint16_t mask) { return !mouse_present_ || (machine_.mouse.Status().buttons & mask) == 0; }
uint16_t Mouse::ButtonsDown() { return mouse_present_ ? uint16_t(machine_.mouse.Status().buttons) : 0; }

void Mouse::MouseMoveTo(int x, int y) {
  if (mouse_present_) machine_.mouse.MoveTo(x, y);
}

void Mouse::MouseSetGraphicsCursor(int hot_x, int hot_y, const std::array<uint16_t, 32>& masks) {
  if (mouse_present_) machine_.mouse.SetGraphicsCursor(int16_t(hot_x & 0xFF), int16_t(hot_y & 0xFF), masks);
}

void Mouse::MouseSetHardwareCursor(uint8_t start_line, uint8_t end_line) {
  if (mouse_present_) machine_.mouse.SetTextCursor(true, start_line, end_line);
}

bool Mouse::MouseMoved() {
  if (!mouse_present_) return false;
  // Reading restarts the driver's counters for both axes, so movement seen here is gone for the
  // horizontal and vertical readers, and the other way round.
  pc::MouseMotion m = machine_.mouse.ReadMotion();
  return m.dx != 0 || m.dy != 0;
}

Motion Mouse::MouseHorizontalMotion() {
  if (!mouse_present_) return kNoMotion;
  int16_t dx = machine_.mouse.ReadMotion().dx;
  return dx > 0 ? kRight : dx < 0 ? kLeftward : kNoMotion;
}

Motion Mouse::MouseVerticalMotion() {
  if (!mouse_present_) return kNoMotion;
  int16_t dy = machine_.mouse.ReadMotion().dy;
  return dy < 0 ? kUpward : dy > 0 ? kDownward : kNoMotion;
}

// Returns on release or at the deadline, whichever is first; Wait can also leave it by throwing
// CloseRequested.
void Mouse::WaitButtonRelease(int hundredths) {
  if (!mouse_present_) return;
  const uint32_t start = Hundredths(machine_.dos.GetTime());
  // A start of 8639950 plus 100 gives a deadline of 50, below the start, so the wait crosses
  // midnight.
  const uint32_t deadline = (start + uint32_t(hundredths)) % kHundredthsPerDay;
  const bool wraps = deadline < start;
  while (MouseAnyButton()) {
    uint32_t now = Hundredths(machine_.dos.GetTime());
    // In that case the time is up from 50 until 8639950. Without a wrap, a clock reading below the
    // start means midnight has passed, which also ends the wait.
    bool reached = wraps ? (now >= deadline && now < start) : (now >= deadline || now < start);
    if (reached) return;
    Wait(machine_);
  }
}

void Mouse::MouseCheckCommandLine() {
  mouse_disabled_ = machine_.dos.HasParameter(pc::word::kNoMouse.word);
  // Set before the reset, which reads it.
  SetHerculesMouseFix(true);
  if (!mouse_disabled_) MouseReset();
  // Disabling skips the reset, so mouse_present_ may still hold an earlier result; hence both
  // tests.
  if (mouse_present_ && !mouse_disabled_) MouseCrosshairCursor();
}

}  // namespace tui
