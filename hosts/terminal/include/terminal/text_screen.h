#pragma once
// The machine's text screen as terminal cells: code page 437 as the Unicode
// characters the window's font shows, the 16 text colours as SGR, blinking as
// the terminal's blink, the hardware cursor's place and shape.
#include <array>
#include <cstdint>
#include <string>

#include "pc/graphics.h"
#include "pc/video.h"
#include "terminal/layout.h"

namespace terminal {

enum class ColourDepth { kAnsi16, kDirect };

// COLORTERM "truecolor" or "24bit" says the terminal takes 24-bit colour.
ColourDepth ColourDepthFrom(const char* colorterm);

// The ANSI colour 0..15 (8..15 the bright ones) that looks nearest to a text
// colour 0..15, as terminals show the ANSI colours by default.
int NearestAnsiColour(uint8_t text_colour);
int NearestAnsiColour(pc::Rgb colour);

// SGR that sets a foreground and a background colour, from a reset.
std::string ColourSgr(pc::Rgb foreground, pc::Rgb background, ColourDepth depth);

// SGR that sets everything of an attribute byte (background x 16 +
// foreground, bit 7 blinks), from a reset.
std::string AttributeSgr(uint8_t attribute, ColourDepth depth);

using Cells = std::array<uint16_t, pc::TextVideo::kColumns * pc::TextVideo::kRows>;

// Writes the cells that differ from what it wrote before; the first paint
// after Forget writes them all.
class TextPainter {
 public:
  explicit TextPainter(ColourDepth depth) : depth_(depth) {}

  std::string Paint(const Cells& cells, const CellArea& area);
  // The terminal no longer shows what was written (cleared, resized, resumed).
  void Forget() { known_ = false; }

 private:
  ColourDepth depth_;
  Cells shown_{};
  bool known_ = false;
};

// The terminal's cursor at a cell of the area with a PC cursor's shape
// (DECSCUSR: a blinking block for shapes of half the cell or more, else a
// blinking underline), or hidden.
std::string CursorSequence(const pc::CursorState& cursor, bool shown, const CellArea& area);

}  // namespace terminal
