#pragma once
// The screen's picture as a PNG beside a saved graph: the framebuffer in the
// mode's palette colours at the mode's pixel size, the display's 4:3 shape
// kept by a pHYs chunk, and the vital info that made it as text chunks.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "pc/graphics.h"
#include "pc/png.h"

namespace render {

// Numbers as the program shows them: at most 12 significant digits.
std::string Number(double v);

// The text chunks that explain a picture: the function (letter and formula),
// its parameters, the window, the iteration count and the stack's point count.
std::vector<pc::PngText> VitalInfoTexts(const core::RunState& run);

// The PNG of the graphics framebuffer as it is (leaving graphics for the text
// screen keeps it) with the run's vital info; empty before any graphics mode.
std::vector<uint8_t> EncodePicturePng(const pc::Graphics& graphics, const core::RunState& run);

// Writes EncodePicturePng's file at `path` through pc::DosFile::Replace: beside
// the target, then renamed into place, so that a failure leaves any old file
// as it was and nothing else behind. Returns the DOS code (0: written; 1 when
// no graphics mode was ever set, so there is no picture).
uint16_t WritePicturePng(const pc::Graphics& graphics, const core::RunState& run, std::string_view path);

}  // namespace render
