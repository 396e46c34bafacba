#pragma once
// The directory picker.
#include <array>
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
  std::uint8_t left = 0;            // 0 (or above 80) centres the box
  std::uint8_t top = 0;             // 0, or more than screen rows - 2, gives 5
  std::uint8_t rows = 0;            // list rows; 0 or above 23 gives 8
  std::uint8_t attribute_mask = 0x31;  // DOS search attributes; bits 0-2 and 4-5 count
  std::uint8_t frame = 1;           // 1: single line
  // Frame text and background, title text, list background, file text,
  // directory text, highlight text and background; set for the display by
  // ResetPickerOptions.
  std::array<std::uint8_t, 8> colours{7, 1, 14, 0, 15, 14, 0, 3};
  bool escape_allowed = true;
  bool start_zoomed = true;
  std::uint8_t columns = 5;
  bool info_area = true;
  bool restore_screen = true;
  bool help_allowed = true;
  bool zoom_toggle_allowed = true;
  bool long_box_allowed = true;
  std::uint8_t long_box_bottom = 25;
  bool sorting_allowed = true;
  bool directories_allowed = true;
  std::uint8_t ascending = 1;  // 1 ascending, else descending
  bool typing_allowed = true;
  bool directory_mode = false;  // Enter on a directory returns it
  std::uint8_t sort_order = 1;  // 1 DOS, 2 name, 3 extension, 4 size, 5 date/time, 6 DOS with current_file_name first
  // The upper-case NAME.EXT that sort order 6 puts first; up to 80 characters.
  std::string current_file_name;
};

struct PickResult {
  // 0 chosen, 1 Escape, 2 no memory, 3 nothing found or given, 99 the
  // directory cannot be read.
  int status = 3;
  std::string path;  // the full path on status 0
};

// The defaults; the colours are those of a colour display, or of a
// monochrome one (see ColourDisplay in picker/screen.h).
void ResetPickerOptions(PickerOptions& options, bool colour_display = true);

PickResult PickFile(pc::Machine& machine, const PickerOptions& options, std::string_view mask);

}  // namespace picker
