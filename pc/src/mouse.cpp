/*
 * Keeps the state of a mouse driver: the host feeds in buttons and motion, and the program sets
 * and reads the rest. Presses and motion add up between reads, and the read that reports them
 * clears them. Without an installed mouse, Reset returns 0 and the setters change nothing.
 */
#include "pc/mouse.h"

#include <algorithm>

namespace pc {
namespace {

// The driver's default graphics pointer: an arrow pointing up and left.
constexpr uint16_t kDefaultArrow[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

}  // namespace

uint16_t MouseDriver::Reset(uint16_t& button_count) {
  button_count = 0;
  if (!installed_) return 0;
  button_count = kButtonCount;
  text_coordinates_ = IsTextMode(video_.mode_byte());
  // Text modes, and graphics not yet initialised, use a 640 by 200 area, whose centre is 320, 100.
  if (text_coordinates_ || !graphics_.initialised()) {
    width_ = 640;
    height_ = 200;
  } else {
    width_ = int16_t(graphics_.width_px());
    height_ = int16_t(graphics_.height_px());
  }
  // Below 0 the pointer is hidden, so one Show after a reset brings it up.
  visibility_ = -1;
  x_ = int16_t(width_ / 2);
  y_ = int16_t(height_ / 2);
  press_count_.fill(0);
  motion_x_ = motion_y_ = 0;
  graphics_pointer_.hot_x = graphics_pointer_.hot_y = 0;
  std::copy(std::begin(kDefaultArrow), std::end(kDefaultArrow), graphics_pointer_.masks.begin());
  text_pointer_ = TextPointer{};
  return 0xFFFF;
}

void MouseDriver::Show() {
  // The count stops at 0, so extra Shows are not saved up, while Hides nest: two Hides from 0 need
  // two Shows.
  if (installed_ && visibility_ < 0) ++visibility_;
}

void MouseDriver::Hide() {
  if (installed_) --visibility_;
}

void MouseDriver::MoveTo(int x, int y) {
  if (!installed_) return;
  x_ = Clamp(x, width_);
  y_ = Clamp(y, height_);
}

MousePressInfo MouseDriver::PressInfo(uint16_t button_index) {
  scheduler_.Tick();
  MousePressInfo info;
  info.buttons = buttons_;
  // The current buttons are reported even for an index out of range; no count is cleared then.
  if (!installed_ || button_index > 2) return info;
  info.presses = press_count_[button_index];
  info.x = last_press_[button_index].x;
  info.y = last_press_[button_index].y;
  press_count_[button_index] = 0;
  return info;
}

void MouseDriver::SetGraphicsCursor(int16_t hot_x, int16_t hot_y, std::span<const uint16_t, 32> masks) {
  if (!installed_) return;
  graphics_pointer_.hot_x = hot_x;
  graphics_pointer_.hot_y = hot_y;
  std::copy(masks.begin(), masks.end(), graphics_pointer_.masks.begin());
}

void MouseDriver::SetTextCursor(bool hardware, uint16_t first, uint16_t second) {
  if (!installed_) return;
  text_pointer_ = {hardware, first, second};
}

MouseMotion MouseDriver::ReadMotion() {
  // A sum of 40000 is reported as 32767, and the remaining 7233 is lost because both sums are
  // zeroed below.
  auto clip = [](int32_t v) { return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v); };
  MouseMotion m{clip(motion_x_), clip(motion_y_)};
  motion_x_ = motion_y_ = 0;
  return m;
}

void MouseDriver::HostAddMotion(int dx_mickeys, int dy_mickeys) {
  if (!installed_) return;
  motion_x_ += dx_mickeys;
  motion_y_ += dy_mickeys;
}

void MouseDriver::HostSetButtons(uint16_t buttons) {
  if (!installed_) return;
  buttons &= 7;
  for (int b = 0; b < 3; ++b) {
    // Only a button that goes from up to down counts: from 1 to 3, just button index 1 gains a
    // press. Holding or releasing adds nothing.
    if ((buttons & (1 << b)) && !(buttons_ & (1 << b))) {
      ++press_count_[size_t(b)];
      last_press_[size_t(b)] = {x(), y(), buttons};
    }
  }
  // Stored after the loop, which needs the old state for its comparison.
  buttons_ = buttons;
}

}  // namespace pc
