#pragma once
// Strips of one picture rendered apart (on other machines, by any scheduler)
// joined into the picture that one render writes, byte for byte.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "render/render.h"

namespace render {

// The longest file a strip can be: a byte a pixel of the largest picture,
// and an eighth as much again for what a PNG adds (a filter byte a row,
// deflate's blocks of what it cannot make shorter, the chunks' framing),
// and 1 MiB for the palette and the texts. A longer file is no strip.
constexpr size_t kLongestStripBytes = size_t(kMaxPixels) + size_t(kMaxPixels) / 8 + (size_t(1) << 20);

// The whole picture that strips make: an index into its palette a pixel,
// and the texts its strips share.
struct StitchedPicture {
  RenderSize size;
  std::vector<pc::Rgb> palette;
  std::vector<uint8_t> indices;
  std::vector<pc::PngText> texts;
  pc::PngPicture Picture() const;
};
std::variant<StitchedPicture, std::string> StitchPicture(const std::vector<std::vector<uint8_t>>& strips);

// The PNG of the whole picture from the PNGs of its strips (in any order),
// or the reason they do not make one: a file that is no strip of ours (with
// what libpng said of it, when it said something), strips of different
// pictures, a strip missing or given twice.
std::variant<std::vector<uint8_t>, std::string> StitchStrips(const std::vector<std::vector<uint8_t>>& strips);

}  // namespace render
