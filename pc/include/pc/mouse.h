#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/video.h"

namespace pc {

namespace mouse_button {
constexpr uint16_t kLeft = 1;
constexpr uint16_t kRight = 2;
constexpr uint16_t kMiddle = 4;
}  // namespace mouse_button

struct MouseStatus {
  int16_t x = 0, y = 0;   // CX, DX
  uint16_t buttons = 0;   // BX
};

struct MousePressInfo {
  uint16_t buttons = 0;   // AX: the buttons down now
  uint16_t presses = 0;   // BX: presses of the asked button since the last call
  int16_t x = 0, y = 0;   // CX, DX at the last press
};

struct MouseMotion {
  int16_t dx = 0, dy = 0;  // mickeys; positive is right and down
};

// The graphics pointer: 16 words of screen mask (ANDed), 16 of cursor mask
// (XORed), bit 15 of each word the leftmost pixel.
struct GraphicsPointer {
  int16_t hot_x = 0, hot_y = 0;
  std::array<uint16_t, 32> masks{};
};

// The text pointer of function 0Ah: a software cell (masks applied to the
// cell's word) or the hardware cursor between two scan lines.
struct TextPointer {
  bool hardware = false;
  uint16_t screen_mask_or_start = 0x77FF;
  uint16_t cursor_mask_or_end = 0x7700;
};

// The mouse driver (interrupt 33h). Positions are in the driver's virtual
// pixels: the mode's pixels in graphics modes, 640 x 200 with 8 per cell in
// text modes. The pointer is the host's to draw, over what it presents.
class MouseDriver {
 public:
  static constexpr uint16_t kButtonCount = 3;

  MouseDriver(Scheduler& scheduler, TextVideo& video, Graphics& graphics, bool installed)
      : scheduler_(scheduler), video_(video), graphics_(graphics), installed_(installed) {}

  // Function 0: AX = FFFFh and BX = 3 when a driver is installed, else AX = 0.
  // Hides the pointer, centres it, and takes the screen's size from the video
  // mode byte (graphics modes: the mode's pixels).
  uint16_t Reset(uint16_t& button_count);
  void Show();  // function 1
  void Hide();  // function 2
  // Function 3. A read of the driver's state: it does not count as a poll,
  // since the program polls the keyboard beside it.
  MouseStatus Status() { return {Reported(x_), Reported(y_), Buttons()}; }
  // Function 3's BX alone, for the cheap poll.
  uint16_t Buttons() {
    if (buttons_ != 0) [[unlikely]] ++reads_with_buttons_down_;
    return buttons_;
  }
  void MoveTo(int x, int y);                          // function 4 (hosts move the pointer with it too)
  MousePressInfo PressInfo(uint16_t button_index);    // function 5 (0 left, 1 right, 2 middle)
  void SetGraphicsCursor(int16_t hot_x, int16_t hot_y, std::span<const uint16_t, 32> masks);  // 9
  void SetTextCursor(bool hardware, uint16_t first, uint16_t second);                         // 0Ah
  MouseMotion ReadMotion();                           // function 0Bh: read and clear

  // Host side.
  bool installed() const { return installed_; }
  void HostAddMotion(int dx_mickeys, int dy_mickeys);
  void HostSetButtons(uint16_t buttons);
  // Wheel clicks, positive towards the user, as the wheel drivers count them
  // (function 3's BH); ReadWheel reads and clears the count.
  void HostAddWheel(int clicks) { wheel_ += clicks; }
  int ReadWheel() { return std::exchange(wheel_, 0); }
  // Program reads that saw a button down (a host releases a click after one).
  uint32_t reads_with_buttons_down() const { return reads_with_buttons_down_; }

  uint16_t buttons() const { return buttons_; }
  bool pointer_shown() const { return installed_ && visibility_ == 0; }
  int16_t x() const { return Reported(x_); }
  int16_t y() const { return Reported(y_); }
  int16_t range_width() const { return width_; }
  int16_t range_height() const { return height_; }
  bool text_coordinates() const { return text_coordinates_; }
  const GraphicsPointer& graphics_pointer() const { return graphics_pointer_; }
  const TextPointer& text_pointer() const { return text_pointer_; }

 private:
  // In text modes the driver reports the top-left pixel of the pointer's cell.
  int16_t Reported(int v) const { return int16_t(text_coordinates_ ? (v & ~7) : v); }
  int16_t Clamp(int v, int size) const { return int16_t(v < 0 ? 0 : v >= size ? size - 1 : v); }

  Scheduler& scheduler_;
  TextVideo& video_;
  Graphics& graphics_;
  bool installed_;
  int visibility_ = -1;  // the driver's counter: shown at 0
  int16_t x_ = 320, y_ = 100;
  int16_t width_ = 640, height_ = 200;
  bool text_coordinates_ = true;
  uint16_t buttons_ = 0;
  std::array<uint16_t, 3> press_count_{};
  std::array<MouseStatus, 3> last_press_{};
  int32_t motion_x_ = 0, motion_y_ = 0;
  uint32_t reads_with_buttons_down_ = 0;
  int wheel_ = 0;
  GraphicsPointer graphics_pointer_;
  TextPointer text_pointer_;
};

}  // namespace pc
