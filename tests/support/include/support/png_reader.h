/*
 * Decodes a PNG file into a plain value that a test can compare. ReadPngFile takes the header and
 * the chunks before the image data first, then has libpng convert the rows to 8-bit samples and
 * stores them as RGB. The ok flag turns true only after the last read, so look at it before any
 * other field.
 */
#pragma once
// A PNG read back with libpng as any viewer reads it: its header, its pHYs
// chunk, its text chunks and its pixels expanded to RGB.
#include <png.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pc/graphics.h"

// The -1 defaults mean not read, since 0 is a valid colour type and a valid pHYs unit. Pixels lie
// row by row from the top: in an image 10 wide, At(3, 2) is element 23. At checks no range.
struct ReadPng {
  bool ok = false;
  int width = 0, height = 0, bit_depth = 0, colour_type = -1;
  bool has_phys = false;
  uint32_t ppu_x = 0, ppu_y = 0;
  int phys_unit = -1;
  std::map<std::string, std::string> texts;
  std::vector<pc::Rgb> pixels;
  pc::Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline ReadPng ReadPngFile(const std::string& path) {
  ReadPng r;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return r;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    r.ok = false;
    return r;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Taken before the conversions below, so depth and colour type describe the file and not the
  // stored pixels.
  r.width = int(png_get_image_width(png, info));
  r.height = int(png_get_image_height(png, info));
  r.bit_depth = png_get_bit_depth(png, info);
  r.colour_type = png_get_color_type(png, info);
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit)) {
    r.has_phys = true;
    r.ppu_x = x;
    r.ppu_y = y;
    r.phys_unit = unit;
  }
  png_textp texts = nullptr;
  int text_count = png_get_text(png, info, &texts, nullptr);
  // An iTXt chunk has its length in itxt_length and leaves text_length 0. A repeated key keeps its
  // last text.
  for (int i = 0; i < text_count; ++i) r.texts[texts[i].key] = std::string(texts[i].text, texts[i].text_length ? texts[i].text_length : texts[i].itxt_length);
  // The conversions must be requested before png_read_update_info, because the row size and
  // channel count asked for afterwards depend on them.
  png_set_expand(png);
  png_set_strip_16(png);
  png_read_update_info(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  const int channels = png_get_channels(png, info);
  for (int yy = 0; yy < r.height; ++yy) {
    png_read_row(png, row.data(), nullptr);
    for (int xx = 0; xx < r.width; ++xx) {
      const png_byte* p = &row[size_t(xx) * size_t(channels)];
      r.pixels.push_back(channels >= 3 ? pc::Rgb{p[0], p[1], p[2]} : pc::Rgb{p[0], p[0], p[0]});
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  r.ok = true;
  return r;
}
