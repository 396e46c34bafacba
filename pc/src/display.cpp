#include "pc/display.h"

#include "pc/font.h"
#include "pc/machine.h"

namespace pc {

Frame RenderDisplay(const Machine& machine, bool blink_visible) {
  Frame frame;
  const Graphics& g = machine.graphics;
  if (g.shown()) {
    frame.width_px = g.width_px();
    frame.height_px = g.height_px();
    Rgb colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = g.ColourRgb(uint8_t(i));
    frame.pixels.reserve(g.pixels().size());
    for (uint8_t p : g.pixels()) frame.pixels.push_back(colours[p]);
    return frame;
  }
  frame.width_px = TextVideo::kColumns * 8;
  frame.height_px = TextVideo::kRows * 16;
  frame.pixels.resize(size_t(frame.width_px) * frame.height_px);
  for (int row = 0; row < TextVideo::kRows; ++row) {
    for (int col = 0; col < TextVideo::kColumns; ++col) {
      uint8_t ch = machine.video.character(col, row), attr = machine.video.attribute(col, row);
      Rgb fg = TextModeColour(attr & 0x0F), bg = TextModeColour((attr >> 4) & 0x07);
      if ((attr & 0x80) && !blink_visible) fg = bg;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = kFont8x16[ch][y];
        Rgb* out = &frame.pixels[size_t(row * 16 + y) * frame.width_px + col * 8];
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
  return frame;
}

}  // namespace pc
