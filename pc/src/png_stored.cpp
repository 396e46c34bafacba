// The PNG encoder where there is no libpng (the web page): the same files as
// pc/src/png.cpp gives, but 8 bits a palette index and the pixels in stored
// (uncompressed) deflate blocks, which every PNG reader takes.
#include <algorithm>
#include <array>

#include "pc/png.h"
#include "png_picture.h"

namespace pc {
namespace {

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // One step per bit of the reflected CRC-32: the lowest bit is shifted out, and if it was 1
      // the polynomial is mixed in. Eight steps give the effect of a whole byte, so Chunk can take
      // a byte at a time.
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  // Highest byte first, as PNG wants its numbers: 640 becomes 00 00 02 80.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBig32(out, uint32_t(data.size()));
  // The checksum starts at the type and covers the data, but not the length before it.
  const size_t from = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < out.size(); ++i) crc = CrcTable()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  PutBig32(out, crc ^ 0xFFFFFFFFu);
}

// A zlib stream of stored blocks of at most 65535 bytes each.
std::vector<uint8_t> Stored(const std::vector<uint8_t>& raw) {
  // The zlib header: deflate with a 32 KB window. The two bytes read as one number, 0x7801, must
  // divide by 31.
  std::vector<uint8_t> z{0x78, 0x01};
  size_t at = 0;
  // The body runs at least once, so empty input still gives the one final block a stream needs.
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    // Bit 0 marks the last block, and the two type bits above it stay 0 for stored.
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    // The length is repeated with its bits inverted, low byte first both times: 65535 is FF FF 00
    // 00.
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes: a is 1 plus their sum, b the sum of all values of a. A
  // single byte 5 gives a = 6 and b = 6. Both stay below 65521, so each fits its half of the word.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(z, b << 16 | a);
  return z;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngPicture& picture) {
  if (!CanBePng(picture)) return {};
  const bool indexed = !picture.palette.empty();
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBig32(header, uint32_t(picture.width_px));
  PutBig32(header, uint32_t(picture.height_px));
  // Bit depth 8, then colour type 3 for a palette or 2 for RGB; the zeros are the standard
  // compression and filtering, and no interlacing.
  header.insert(header.end(), {8, uint8_t(indexed ? 3 : 2), 0, 0, 0});
  Chunk(out, "IHDR", header);
  if (indexed) {
    std::vector<uint8_t> palette;
    for (const Rgb& c : picture.palette) palette.insert(palette.end(), {c.red, c.green, c.blue});
    Chunk(out, "PLTE", palette);
  }
  if (picture.pixels_per_unit_x > 0 && picture.pixels_per_unit_y > 0) {
    std::vector<uint8_t> phys;
    PutBig32(phys, picture.pixels_per_unit_x);
    PutBig32(phys, picture.pixels_per_unit_y);
    // Unit 0 means unknown, so the two numbers give only the shape of a pixel.
    phys.push_back(0);
    Chunk(out, "pHYs", phys);
  }
  for (const PngText& t : picture.texts) {
    const bool ascii = Ascii(t.value);
    std::vector<uint8_t> text(t.key.begin(), t.key.end());
    // The zero byte ends the keyword.
    text.push_back(0);
    // iTXt: not compressed, no language, no translated keyword.
    if (!ascii) text.insert(text.end(), {0, 0, 0, 0});
    text.insert(text.end(), t.value.begin(), t.value.end());
    Chunk(out, ascii ? "tEXt" : "iTXt", text);
  }
  std::vector<uint8_t> raw;
  // Each row has one more byte for its filter: 640 by 480 indexed takes 307200 + 480 = 307680
  // bytes.
  raw.reserve(size_t(picture.width_px) * size_t(picture.height_px) * (indexed ? 1 : 3) + size_t(picture.height_px));
  for (int y = 0; y < picture.height_px; ++y) {
    raw.push_back(0);  // no filter
    const size_t row = size_t(y) * size_t(picture.width_px);
    for (size_t x = 0; x < size_t(picture.width_px); ++x) {
      if (indexed) {
        raw.push_back(picture.indices[row + x]);
      } else {
        const Rgb& c = picture.colours[row + x];
        raw.insert(raw.end(), {c.red, c.green, c.blue});
      }
    }
  }
  Chunk(out, "IDAT", Stored(raw));
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace pc
