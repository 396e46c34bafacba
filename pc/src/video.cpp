/*
 * Resets the cells, cursor and graphics flag whenever a mode is set.
 */
#include "pc/video.h"

namespace pc {

void TextVideo::SetMode(uint8_t mode) {
  cells_.fill(0x0720);
  cursor_ = CursorState{};
  mode_byte_ = mode;
  graphics_shown_ = false;
}

}  // namespace pc
