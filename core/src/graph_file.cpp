/*
 * Turns a saved picture into one run of bytes and back: a header of fixed size with the window,
 * driver, mode, format, orientation and band sizes, then the four bands end to end. Nothing marks
 * where a band begins, so decoding walks the header's sizes in the order in which encoding
 * appended the bands. Both directions share the offsets below, and whole numbers are stored low
 * byte first.
 */
#include "core/graph_file.h"

#include <algorithm>

#include "core/real48.h"

namespace core {
namespace {

// The window's four 6-byte reals fill bytes 0 to 23, which puts the driver at 24 and the mode at
// 26.
constexpr size_t kDriverOffset = 24, kFormatOffset = 28, kHorizontalOffset = 30, kSizesOffset = 134;
constexpr size_t kWideSizesOffset = kGraphWideTagOffset + kGraphWideTag.size();

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v & 0xFF);
  out[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}
uint16_t Get16(std::span<const uint8_t> in, size_t at) { return uint16_t(in[at] | in[at + 1] << 8); }
uint32_t Get32(std::span<const uint8_t> in, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t(in[at + i]) << (8 * i);
  return v;
}

}  // namespace

std::vector<uint8_t> EncodeGraphFile(const GraphFileHeader& header, const std::array<std::span<const uint8_t>, 4>& bands) {
  std::vector<uint8_t> out(kGraphHeaderBytes, 0);
  const GraphicsWindow& w = header.window;
  size_t at = 0;
  for (double v : {double(w.xmin), double(w.xmax), double(w.ymin), double(w.ymax)}) {
    const Real48Bytes b = ToReal48Bytes(v);
    std::copy(b.begin(), b.end(), out.begin() + std::ptrdiff_t(at));
    at += b.size();
  }
  Put16(out, kDriverOffset, uint16_t(header.driver));
  Put16(out, kDriverOffset + 2, uint16_t(header.mode));
  Put16(out, kFormatOffset, uint16_t(header.format));
  out[kHorizontalOffset] = header.horizontal;
  // One band above 65535 bytes makes the header carry the tag and 32-bit sizes for all four. The
  // 16-bit fields are still written, with the low half: 70000 bytes stand there as 4464.
  const bool wide = std::any_of(bands.begin(), bands.end(), [](auto band) { return band.size() > 0xFFFF; });
  if (wide) std::copy(kGraphWideTag.begin(), kGraphWideTag.end(), out.begin() + kGraphWideTagOffset);
  size_t total = kGraphHeaderBytes;
  for (size_t i = 0; i < 4; ++i) {
    Put16(out, kSizesOffset + 2 * i, uint16_t(bands[i].size() & 0xFFFF));
    if (wide) Put32(out, kWideSizesOffset + 4 * i, uint32_t(bands[i].size()));
    total += bands[i].size();
  }
  out.reserve(total);
  for (auto band : bands) out.insert(out.end(), band.begin(), band.end());
  return out;
}

GraphFileHeader DecodeGraphFileHeader(std::span<const uint8_t, kGraphHeaderBytes> bytes) {
  GraphFileHeader h;
  size_t at = 0;
  for (Real48* v : {&h.window.xmin, &h.window.xmax, &h.window.ymin, &h.window.ymax}) {
    Real48Bytes b;
    std::copy(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + b.size()), b.begin());
    *v = FromReal48Bytes(b);
    at += b.size();
  }
  h.driver = int16_t(Get16(bytes, kDriverOffset));
  h.mode = int16_t(Get16(bytes, kDriverOffset + 2));
  h.format = int16_t(Get16(bytes, kFormatOffset));
  h.horizontal = bytes[kHorizontalOffset];
  const bool wide = std::equal(kGraphWideTag.begin(), kGraphWideTag.end(), bytes.begin() + kGraphWideTagOffset);
  for (size_t i = 0; i < 4; ++i)
    h.band_sizes[i] = wide ? Get32(bytes, kWideSizesOffset + 4 * i) : Get16(bytes, kSizesOffset + 2 * i);
  return h;
}

// The bands are views into `bytes`, not copies, so that buffer must outlive them. After a failure
// the header and the earlier bands may already be overwritten.
GraphFileStatus DecodeGraphFile(std::span<const uint8_t> bytes, GraphFileHeader& header,
                                std::array<std::span<const uint8_t>, 4>& bands) {
  if (bytes.size() < kGraphHeaderBytes) return GraphFileStatus::kTooShort;
  header = DecodeGraphFileHeader(bytes.first<kGraphHeaderBytes>());
  size_t at = kGraphHeaderBytes;
  for (size_t i = 0; i < 4; ++i) {
    const size_t size = header.band_sizes[i];
    // `at` never passes the end, so this unsigned subtraction cannot wrap round.
    if (bytes.size() - at < size) return GraphFileStatus::kTooShort;
    bands[i] = bytes.subspan(at, size);
    at += size;
  }
  // Tested last: the header and all four bands are already filled in when this status comes back.
  if (header.horizontal > 1) return GraphFileStatus::kBadHorizontal;
  return GraphFileStatus::kRead;
}

}  // namespace core
