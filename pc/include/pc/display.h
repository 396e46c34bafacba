#pragma once
#include <array>
#include <vector>

#include "pc/graphics.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace pc {

class Machine;

// What the display shows, as 24-bit colours: a graphics mode at its own pixel
// size, the text screen at 640 x 400 in the 8 x 16 font.
struct Frame {
  int width_px = 0;
  int height_px = 0;
  std::vector<Rgb> pixels;
};

// The two blink phases of the adapter: blinking characters and the text
// cursor. A VGA toggles the cursor every 16 frames and blinking characters
// every 32, at 70 frames a second.
struct BlinkPhase {
  bool characters_visible = true;
  bool cursor_visible = true;
};
constexpr uint32_t kCursorBlinkMs = 229;
constexpr uint32_t kCharacterBlinkMs = 457;
BlinkPhase BlinkPhaseAt(uint64_t ms);

// Video memory or the framebuffer alone: neither the cursor nor the mouse
// pointer is part of it. Off, blinking characters show only their background.
Frame RenderDisplay(const Machine& machine, bool blink_visible = true);

// What the user sees: the display with the text cursor and, while the driver
// shows it, the mouse pointer drawn over it.
Frame RenderScreen(const Machine& machine, BlinkPhase phase);

// The scan lines (0..15 of the 16-line cell) that a cursor shape of start
// and end line lights; false for a shape that shows nothing. Shapes that end
// within the first eight lines are the CGA's, which the VGA BIOS stretches
// (6-7, the underline, becomes 13-14).
bool CursorScanLines(uint8_t start_line, uint8_t end_line, int& first, int& last);

// The text screen's cells as the user sees them: video memory with the
// driver's software text pointer applied to its cell while it shows.
std::array<uint16_t, TextVideo::kColumns * TextVideo::kRows> ShownCells(const Machine& machine);

// Whether what the user sees has changed since the last call that said so,
// compared in place so that a waiting host can ask often and cheaply.
class DisplayWatch {
 public:
  bool Changed(const Machine& machine, BlinkPhase phase);
  // Forces the next call to report a change (the window was resized, say).
  void Invalidate() { valid_ = false; }

 private:
  bool valid_ = false;
  bool graphics_ = false;
  int width_px_ = 0, height_px_ = 0;
  std::vector<uint8_t> pixels_;
  std::array<Rgb, 256> colours_{};
  std::array<uint16_t, TextVideo::kColumns * TextVideo::kRows> cells_{};
  CursorState cursor_;
  BlinkPhase phase_;
  bool pointer_shown_ = false;
  int16_t pointer_x_ = 0, pointer_y_ = 0;
  GraphicsPointer graphics_pointer_;
  TextPointer text_pointer_;
};

}  // namespace pc
