#pragma once
// Where the machine's screen goes on a terminal of some size: the text screen
// centred, the picture as the largest 4:3 rectangle of cells.
#include <optional>
#include <string>

namespace terminal {

struct TerminalSize {
  int columns = 80, rows = 25;
  // A cell's size in pixels as the terminal told it; 0 while unknown.
  int cell_width_px = 0, cell_height_px = 0;
};

// The cell size of a terminal `width_px` x `height_px` pixels large (as
// TIOCGWINSZ gives it, 0 where the terminal does not say), where the
// terminal has not answered CSI 16 t: whole pixels, 0 while unknown.
void CellSizeFromPixels(TerminalSize& size, int width_px, int height_px);

// A rectangle of cells, 0-based.
struct CellArea {
  int left0 = 0, top0 = 0, columns = 0, rows = 0;
  bool operator==(const CellArea&) const = default;
};

// The smallest terminal the machine's screen needs.
constexpr int kMinColumns = 80;
constexpr int kMinRows = 25;
bool Fits(const TerminalSize& size);

// The 80 x 25 text screen, centred.
CellArea TextArea(const TerminalSize& size);

// The largest 4:3 picture in whole cells, centred, for cells of the size the
// terminal told (else twice as high as wide). `spare_last_row`: a picture
// that reaches the last row would scroll a terminal that draws pixels.
CellArea PictureArea(const TerminalSize& size, bool spare_last_row);

// The one line shown while the terminal is too small.
std::string EnlargeMessage(const TerminalSize& size);

}  // namespace terminal
