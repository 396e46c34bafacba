#pragma once
// What both PNG encoders (libpng's and the stored one of the web page) take
// alike: which pictures can be files, and which texts need iTXt.
#include <algorithm>
#include <string>

#include "pc/png.h"

namespace pc {

// Pixels, enough of them, and a palette of at most 256 entries.
inline bool CanBePng(const PngPicture& picture) {
  const bool indexed = !picture.palette.empty();
  const size_t count = size_t(std::max(picture.width_px, 0)) * size_t(std::max(picture.height_px, 0));
  return count != 0 && picture.palette.size() <= 256 &&
         (indexed ? picture.indices.size() : picture.colours.size()) >= count;
}

// Latin-1 text chunks hold ASCII as it is; anything else goes as UTF-8 in iTXt.
inline bool Ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
}

}  // namespace pc
