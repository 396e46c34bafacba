#pragma once
// The picture an orbit is drawn into, as the maps and the kernel see it: the
// caller's pixels (the machine's screen, a job's canvas), one byte each,
// rows top first. Function F looks at the same pixels it draws into.
#include <cstddef>
#include <cstdint>

namespace core {

struct Canvas {
  uint8_t* pixels = nullptr;
  unsigned width = 0, height = 0;  // 0 x 0: nothing is drawn and every pixel reads dark
  uint8_t colour_mask = 0xFF;      // the colours the picture holds

  void PutPixel(int x, int y, uint8_t colour) const {
    if (unsigned(x) < width && unsigned(y) < height) pixels[size_t(y) * width + unsigned(x)] = uint8_t(colour & colour_mask);
  }
  uint8_t GetPixel(int x, int y) const {
    return unsigned(x) < width && unsigned(y) < height ? pixels[size_t(y) * width + unsigned(x)] : 0;
  }
};

}  // namespace core
