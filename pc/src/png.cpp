/*
 * Encodes a picture, indexed or RGB, as a PNG file in memory with libpng. EncodePng prepares the
 * buffers libpng reads from and owns the structs, while Encode makes the writing calls and sends
 * the output to the result vector through a callback. A picture that cannot be a PNG, or an error
 * in libpng, gives an empty vector.
 */
#include "pc/png.h"
#include "png_picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace pc {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but a null callback would make libpng use its default, which treats
// the io pointer as a FILE.
void NoFlush(png_structp) {}

// The smallest depth PNG allows that holds every index: 5 colours need 4 bits, 17 need 8.
int BitDepthFor(size_t palette_size) {
  return palette_size <= 2 ? 1 : palette_size <= 4 ? 2 : palette_size <= 16 ? 4 : 8;
}

// libpng's errors end in a longjmp back into Encode, which then gives up: no
// C++ object with a destructor may live between the setjmp and a libpng call.
bool Encode(const PngPicture& picture, png_structp png, png_infop info, std::vector<uint8_t>& out,
            std::vector<png_color>& palette, std::vector<png_text>& texts, std::vector<png_byte>& row) {
  // Returns 0 when first called; an error in a later libpng call comes back here with another
  // value.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  const bool indexed = !picture.palette.empty();
  png_set_IHDR(png, info, png_uint_32(picture.width_px), png_uint_32(picture.height_px),
               indexed ? BitDepthFor(picture.palette.size()) : 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (picture.pixels_per_unit_x > 0 && picture.pixels_per_unit_y > 0)
    png_set_pHYs(png, info, picture.pixels_per_unit_x, picture.pixels_per_unit_y, PNG_RESOLUTION_UNKNOWN);
  if (!texts.empty()) png_set_text(png, info, texts.data(), int(texts.size()));
  png_write_info(png, info);
  // Each row is handed over with one index a byte; libpng packs them to the bit depth, eight to a
  // byte at depth 1.
  if (indexed) png_set_packing(png);
  const size_t width = size_t(picture.width_px);
  for (size_t y = 0; y < size_t(picture.height_px); ++y) {
    if (indexed) {
      std::copy_n(picture.indices.begin() + ptrdiff_t(y * width), width, row.begin());
    } else {
      for (size_t x = 0; x < width; ++x) {
        const Rgb& c = picture.colours[y * width + x];
        row[x * 3] = c.red;
        row[x * 3 + 1] = c.green;
        row[x * 3 + 2] = c.blue;
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngPicture& picture) {
  if (!CanBePng(picture)) return {};
  std::vector<png_color> palette;
  for (const Rgb& c : picture.palette) palette.push_back({c.red, c.green, c.blue});
  // libpng takes the texts as C strings; these copies outlive the write.
  std::vector<std::string> keys, values;
  for (const PngText& t : picture.texts) {
    keys.push_back(t.key);
    values.push_back(t.value);
  }
  std::vector<png_text> texts(picture.texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    texts[i].compression = Ascii(values[i]) ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
    // Both string vectors are complete by now. Growing them after taking these pointers could move
    // the strings and leave libpng with dangling ones.
    texts[i].key = keys[i].data();
    texts[i].text = values[i].data();
    texts[i].text_length = values[i].size();
  }
  // Sized for RGB; an indexed row uses only the first third.
  std::vector<png_byte> row(size_t(picture.width_px) * 3);
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = png && info && Encode(picture, png, info, out, palette, texts, row);
  // Runs on failure too; libpng accepts null pointers here.
  png_destroy_write_struct(&png, &info);
  // An error halfway leaves part of a file in the vector.
  if (!written) out.clear();
  return out;
}

}  // namespace pc
