#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pc/font.h"

namespace {

template <size_t H>
bool Blank(const uint8_t (&glyph)[H]) {
  return std::all_of(std::begin(glyph), std::end(glyph), [](uint8_t row) { return row == 0; });
}

// Code page 437 draws 00h, 20h and FFh as blanks; every other character has
// a glyph of its own.
bool DrawnBlank(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

template <size_t H>
void ExpectCompleteCodePage(const uint8_t (&font)[256][H]) {
  for (int a = 0; a < 256; ++a) {
    EXPECT_EQ(Blank(font[a]), DrawnBlank(a)) << "character " << a;
    for (int b = a + 1; b < 256; ++b) {
      if (DrawnBlank(a) && DrawnBlank(b)) continue;
      EXPECT_NE(std::memcmp(font[a], font[b], H), 0) << "characters " << a << " and " << b << " look alike";
    }
  }
}

TEST(Font, Every8x16GlyphIsPresentAndDistinct) { ExpectCompleteCodePage(pc::kFont8x16); }
TEST(Font, Every8x8GlyphIsPresentAndDistinct) { ExpectCompleteCodePage(pc::kFont8x8); }

// The 8x8 console font is the Nordic code page at these three places; the
// program's font has code page 437's cent, yen and right guillemet there.
TEST(Font, EightByEightHasCodePage437WhereTheNordicPageDiffers) {
  struct Case {
    uint8_t code;
    uint8_t rows[8];
  };
  const Case cases[] = {
      {0x9B, {0x18, 0x18, 0x7E, 0xC0, 0xC0, 0x7E, 0x18, 0x18}},  // cent
      {0x9D, {0x66, 0x66, 0x3C, 0x7E, 0x18, 0x7E, 0x18, 0x18}},  // yen
      {0xAF, {0x00, 0xCC, 0x66, 0x33, 0x66, 0xCC, 0x00, 0x00}},  // right guillemet
  };
  for (const Case& c : cases) EXPECT_EQ(std::memcmp(pc::kFont8x8[c.code], c.rows, 8), 0) << int(c.code);
}

}  // namespace
