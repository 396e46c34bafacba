// The web page's PNG encoder (stored deflate blocks, no libpng) read back by
// libpng as any viewer reads it: the same picture, shape and texts as the
// program's own encoder writes.
#include <gtest/gtest.h>

#include <fstream>

#include "pc/png.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

ReadPng ReadBack(const std::vector<uint8_t>& bytes) {
  TempFolder folder;
  const std::string path = folder.File("p.png");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read. Binary mode keeps newline bytes as they are.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  return ReadPngFile(path);
}

TEST(StoredPng, IndexedAndTrueColourPicturesReadBackWhole) {
  // 300 x 250 bytes pass one stored block of 65535.
  const int width = 300, height = 250;
  std::vector<uint8_t> indices(size_t(width * height));
  std::vector<pc::Rgb> colours(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) {
    // 7 and 16 share no factor, so all sixteen indices occur. Each row starts 4 further on than
    // the one above (300 x 7 % 16), so a picture shifted by a row does not match.
    indices[i] = uint8_t(i * 7 % 16);
    colours[i] = {uint8_t(i), uint8_t(i >> 8), uint8_t(i * 3)};
  }
  std::vector<pc::Rgb> palette;
  for (uint8_t c = 0; c < 16; ++c) palette.push_back(pc::Rgb{uint8_t(c * 16), uint8_t(255 - c), c});
  // A picture carries either a palette with indices or plain colours. The true-colour one has
  // 225000 bytes of pixels, more than three full stored blocks.
  for (bool indexed : {true, false}) {
    pc::PngPicture picture;
    picture.width_px = width;
    picture.height_px = height;
    if (indexed) {
      picture.palette = palette;
      picture.indices = indices;
    } else {
      picture.colours = colours;
    }
    picture.pixels_per_unit_x = 48;
    picture.pixels_per_unit_y = 35;
    picture.texts = {{"Function", "D: x' = a - y - x²"}, {"Points", "16"}};
    const ReadPng png = ReadBack(pc::EncodePng(picture));
    ASSERT_TRUE(png.ok) << indexed;
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    EXPECT_TRUE(png.has_phys);
    EXPECT_EQ(png.ppu_x, 48u);
    EXPECT_EQ(png.ppu_y, 35u);
    EXPECT_EQ(png.texts.at("Function"), "D: x' = a - y - x²") << "UTF-8 text kept";
    EXPECT_EQ(png.texts.at("Points"), "16");
    ASSERT_EQ(png.pixels.size(), indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
      // Fatal, so the first wrong pixel ends the test and up to 75000 failures are not printed.
      ASSERT_EQ(png.pixels[i], indexed ? palette[indices[i]] : colours[i]) << indexed << " pixel " << i;
    }
  }
}

TEST(StoredPng, NoPictureIsNoFile) {
  pc::PngPicture none;
  EXPECT_TRUE(pc::EncodePng(none).empty());
  // Three indices for a picture of 2 x 2, which needs four. The encoder must answer with no bytes
  // at all rather than a partial file.
  std::vector<uint8_t> few(3);
  pc::PngPicture short_of_pixels;
  short_of_pixels.width_px = short_of_pixels.height_px = 2;
  short_of_pixels.palette = {pc::Rgb{}, pc::Rgb{}};
  short_of_pixels.indices = few;
  EXPECT_TRUE(pc::EncodePng(short_of_pixels).empty());
}

}  // namespace
