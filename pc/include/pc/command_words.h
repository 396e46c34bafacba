#pragma once
// The words of the command line that the program and the hosts read, in any
// case: a graphics word opens its adapter's mode without asking (the last one
// given counts; MAN asks for driver and mode), and each of the others leaves
// something off for the run. The parser, the quick command summary and
// --help all read this one table.
#include <cstdint>
#include <string_view>

#include "pc/graphics.h"

namespace pc {

struct CommandWord {
  std::string_view word;     // upper case
  std::string_view summary;  // as the quick command summary lists it; empty: it does not
  bool graphics = false;     // chooses the graphics mode
  int16_t driver = driver::kDetect;  // the adapter a graphics word opens; kDetect: none, it asks
  int16_t mode = 0;
};

namespace word {
inline constexpr CommandWord kManual{"MAN", "Man", true};
inline constexpr CommandWord kNoMouse{"NOMOUSE"};
inline constexpr CommandWord kNoPng{"NOPNG"};     // no picture beside a save
inline constexpr CommandWord kNoSound{"NOSOUND"};  // the terminal rings no bell
}  // namespace word

// In the order the quick command summary and --help list them.
inline constexpr CommandWord kCommandWords[] = {
    {"CGA", "CGA", true, driver::kCga, 4},
    {"EGA", "EGA", true, driver::kEga, 1},
    {"HERC", "Herc", true, driver::kHercMono, 0},
    {"VGA", "VGA", true, driver::kVga, 1},
    {"VGA0", "VGA0", true, driver::kVga, 0},
    {"VGA1", "VGA1", true, driver::kVga, 1},
    {"VGA2", "VGA2", true, driver::kVga, 2},
    word::kManual,
    word::kNoMouse,
    word::kNoPng,
    word::kNoSound,
};

// The row of an upper-case word, nullptr for a word not in the table.
constexpr const CommandWord* CommandWordOf(std::string_view upper_case) {
  for (const CommandWord& row : kCommandWords)
    if (row.word == upper_case) return &row;
  return nullptr;
}

}  // namespace pc
