#pragma once
// The directory picker.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {
class Machine;
}

namespace picker {

// What a caller may change before PickFile; ResetPickerOptions gives the
// defaults, and each caller resets them before use.
struct PickerOptions {
  std::uint8_t left = 0;
  std::uint8_t top = 0;
};

struct PickResult {
  int status = 3;    // 0 chosen, 1 Escape, 2 no memory, 3 nothing found or given, 99 unreadable
  std::string path;  // the full path on status 0
};

void ResetPickerOptions(PickerOptions& options);

PickResult PickFile(pc::Machine& machine, const PickerOptions& options, std::string_view mask);

}  // namespace picker
