#pragma once
// The graph file: the picture as the four band images of the graphics
// kernel, with the window and the mode that drew it. Little-endian bytes, no
// other header:
//
//   offset size
//        0   24  xmin, xmax, ymin, ymax, 6-byte reals
//       24    2  graphics driver, signed
//       26    2  graphics mode, signed
//       28    2  format word: 1 when an information file goes with the graph
//       30    1  horizontal coordinate: 0 X, 1 Y (the picture is turned)
//       31  103  reserved: zeros, except for the wide sizes below
//      134    8  the sizes of the four band images, unsigned 16-bit each
//      142       band 1 to band 4 images, one after the other
//
// A band of a 256-colour mode is larger than 16 bits can tell (640 x 480: 120
// rows of 8 planes of 80 bytes). When any size is above 65535, the reserved
// bytes 31 to 34 hold the tag "SZ32" and bytes 35 to 50 the four sizes as
// unsigned 32-bit values; the 16-bit sizes then hold their low halves.
//
// Only the layout lives here: what the bands mean is the graphics kernel's
// image format of the driver and mode in the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/run_state.h"

namespace core {

constexpr size_t kGraphHeaderBytes = 142;
constexpr size_t kGraphWideTagOffset = 31;
constexpr std::array<uint8_t, 4> kGraphWideTag{'S', 'Z', '3', '2'};

struct GraphFileHeader {
  GraphicsWindow window;
  int16_t driver = 0, mode = 0;
  int16_t format = 1;
  uint8_t horizontal = 0;  // as stored: 0 X, 1 Y, anything else is no graph file's
  std::array<uint32_t, 4> band_sizes{};
};

// The whole file: the header (its band sizes are those of the bands given)
// and the four images.
std::vector<uint8_t> EncodeGraphFile(const GraphFileHeader& header, const std::array<std::span<const uint8_t>, 4>& bands);

// The header of the first kGraphHeaderBytes bytes, the wide sizes taken
// where their tag stands.
GraphFileHeader DecodeGraphFileHeader(std::span<const uint8_t, kGraphHeaderBytes> bytes);

enum class GraphFileStatus {
  kRead,
  kTooShort,       // the header or a band image ends early
  kBadHorizontal,  // the horizontal-coordinate byte is neither 0 nor 1
};

// A whole file read: the header and each band's bytes (views into `bytes`).
// Bytes after the fourth band are not looked at.
GraphFileStatus DecodeGraphFile(std::span<const uint8_t> bytes, GraphFileHeader& header,
                                std::array<std::span<const uint8_t>, 4>& bands);

}  // namespace core
