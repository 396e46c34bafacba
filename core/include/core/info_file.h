#pragma once
// The information file beside a graph file: the vital info that made the
// picture, as 6-byte reals without a header. With n points on the stack:
// window (4), grid x and y, iteration count, n, n start points, n endpoints,
// plotted count, function id, a, b, c, d, mu.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"

namespace core {

// The length of the file of a stack of n points, and of the longest one.
constexpr uint64_t InfoFileBytes(int point_count) { return 6 * (15 + 4 * uint64_t(point_count)); }
constexpr uint64_t kLongestInfoFileBytes = InfoFileBytes(IterationStack::kMaxPoints);

std::vector<uint8_t> EncodeInfoFile(const VitalInfo& vital);

enum class InfoFileStatus {
  kRead,            // everything from the window to the last start point was there
  kEndedEarly,      // the file ended before the last start point: what came before it is in effect
  kBadPointCount,   // n is negative or above the stack's 999: nothing was changed
  kBadFunctionId,   // an id that names no function: nothing was changed
};

// Reads the records into the vital info as a retrieved graph takes them:
// the working window becomes the window; the stack's point and plotted
// counts become n; missing endpoints become their start points, and a
// missing plotted count, function id or parameters take n, 1, 1.0 and 0
// for mu; a plotted count outside 0 to n is held to that range. A trailing
// part of a record counts as missing. Recomputes cos and sin of mu; the
// window's scale is the caller's.
InfoFileStatus DecodeInfoFile(std::span<const uint8_t> bytes, VitalInfo& vital);

// The file `name`'s bytes (read up to one past kLongestInfoFileBytes) into
// the vital info as R reads them, with the checks of a file that S wrote:
// why it is refused ("NAME is not an information file: ..."), or nothing.
// A file with no start points is refused unless `points_needed` is false.
std::optional<std::string> ReadInfoFileBytes(std::string_view name, std::span<const uint8_t> bytes, VitalInfo& vital,
                                             bool points_needed = true);

}  // namespace core
