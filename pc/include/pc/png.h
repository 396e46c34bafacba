#pragma once
// Pictures as PNG bytes, for every writer of the program and its hosts: the
// screen dumps of the script host, the picture beside a saved graph, the
// render of a graph.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/graphics.h"

namespace pc {

struct PngText {
  std::string key;    // Latin-1 letters, 1 to 79 characters
  std::string value;  // UTF-8
};

struct PngPicture {
  int width_px = 0, height_px = 0;
  // An indexed picture when not empty (2 to 256 entries, one palette index
  // per pixel in `indices`); otherwise `colours` holds every pixel.
  std::vector<Rgb> palette;
  std::span<const uint8_t> indices;
  std::span<const Rgb> colours;
  // The pHYs chunk when both are above 0: their ratio is the pixel's shape
  // (unit unknown), x pixels per unit across, y down.
  uint32_t pixels_per_unit_x = 0, pixels_per_unit_y = 0;
  std::vector<PngText> texts;
};

// The PNG file of a picture, rows top first; empty when the picture cannot be
// one (no pixels, too few of them, a palette of more than 256 entries).
std::vector<uint8_t> EncodePng(const PngPicture& picture);

}  // namespace pc
