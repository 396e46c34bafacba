#pragma once
#include <cstdint>

namespace pc {

// Code page 437 glyphs, one byte a row, leftmost pixel in the top bit.
// Embedded at build time from the console fonts.
extern const uint8_t kFont8x16[256][16];
extern const uint8_t kFont8x8[256][8];

}  // namespace pc
