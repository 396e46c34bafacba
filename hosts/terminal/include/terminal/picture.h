#pragma once
// The graphics screen as a picture on a terminal, drawn by libchafa: sixels,
// kitty or iTerm2 images where the terminal shows them, else Unicode symbols
// (half blocks, quadrants, braille) in colour, or on a terminal whose font
// has code page 437's glyphs only (the Linux console) its blocks.
#include <optional>
#include <string>
#include <string_view>

#include "pc/display.h"
#include "terminal/layout.h"
#include "terminal/text_screen.h"

namespace terminal {

enum class PictureKind { kSymbols, kBlocks, kSixels, kKitty, kIterm2 };

// What the terminal shows best, from its environment (TERM, TERM_PROGRAM
// and the like, as libchafa's terminal list knows them; blocks for the Linux
// console), unless ZORVANE_PICTURES (symbols, blocks, sixels, kitty, iterm2)
// names the kind.
struct PictureChoice {
  PictureKind kind = PictureKind::kSymbols;
  bool named = false;  // by ZORVANE_PICTURES: what the terminal says changes nothing
};
PictureChoice ChoosePictures(char** environment);
std::optional<PictureKind> PictureKindNamed(std::string_view name);

// Whether the kind draws pixels (which need the cell size and must not scroll).
inline bool DrawsPixels(PictureKind kind) { return kind != PictureKind::kSymbols && kind != PictureKind::kBlocks; }

// The symbols that symbol pictures are made of, in libchafa's selectors (as
// its command line takes them). A blank cell is a space: braille's blank
// pattern is in few fonts.
constexpr const char* kPictureSymbols = "space+solid+half+quad+braille-0x2800";
// Code page 437's: the half blocks, the full block, the three shades.
constexpr const char* kBlockSymbols = "space+solid+half+stipple";

// The frame scaled into the area of cells, with the cursor moved there first
// (pixel kinds: the cell size in pixels; 0 takes 8 x 16).
std::string PaintPicture(const pc::Frame& frame, PictureKind kind, ColourDepth depth, const CellArea& area,
                         int cell_width_px, int cell_height_px);

// A line the program wrote at the top of the graphics screen in its 8 x 8
// font on a bar of its own (the status line), read back from the frame:
// symbols are too coarse for its text, which text cells show.
struct TopLine {
  std::string text;  // code page 437, blanks at its end left out
  pc::Rgb foreground, background;
  bool operator==(const TopLine&) const = default;
};
// The line, where the frame's top 8 rows are that font's glyphs in one colour
// on another, across the whole width and with a row of the background
// below them.
std::optional<TopLine> ReadTopLine(const pc::Frame& frame);
// The line as text cells on the area's top row, from its left, moved left as
// far as needed to fit in the terminal's `columns`.
std::string PaintTopLine(const TopLine& line, ColourDepth depth, const CellArea& area, int columns);

// What takes away a picture that text does not overwrite (kitty's images).
std::string ErasePictures(PictureKind kind);

}  // namespace terminal
