#pragma once
#include <vector>

#include "pc/graphics.h"

namespace pc {

class Machine;

// What the display shows, as 24-bit colours: a graphics mode at its own pixel
// size, the text screen at 640 x 400 in the 8 x 16 font. Neither the cursor
// nor the mouse pointer is part of it.
struct Frame {
  int width_px = 0;
  int height_px = 0;
  std::vector<Rgb> pixels;
};

// `blink_visible` is the blink phase: off, blinking characters show only
// their background.
Frame RenderDisplay(const Machine& machine, bool blink_visible = true);

}  // namespace pc
