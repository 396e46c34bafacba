// The geometry of the machine's screen on a terminal.
#include "terminal/layout.h"

#include <algorithm>

namespace terminal {

// Computes centred places, in cells, for the text screen and a 4:3 picture. CellSizeFromPixels
// stores the cell size that PictureArea reads, so it must run first for the picture to follow the
// real cell shape.
bool Fits(const TerminalSize& size) { return size.columns >= kMinColumns && size.rows >= kMinRows; }

void CellSizeFromPixels(TerminalSize& size, int width_px, int height_px) {
  // At least one pixel per cell is required, so neither quotient is 0; otherwise both become 0,
  // meaning unknown.
  const bool known = width_px >= size.columns && height_px >= size.rows && size.columns > 0 && size.rows > 0;
  size.cell_width_px = known ? width_px / size.columns : 0;
  size.cell_height_px = known ? height_px / size.rows : 0;
}

CellArea TextArea(const TerminalSize& size) {
  // On a smaller terminal the offset stays 0 and the area overhangs.
  return {std::max(0, (size.columns - kMinColumns) / 2), std::max(0, (size.rows - kMinRows) / 2), kMinColumns,
          kMinRows};
}

CellArea PictureArea(const TerminalSize& size, bool spare_last_row) {
  const bool known = size.cell_width_px > 0 && size.cell_height_px > 0;
  // An unknown cell counts as twice as high as wide.
  const double cell_w = known ? size.cell_width_px : 1, cell_h = known ? size.cell_height_px : 2;
  const int rows_free = std::max(1, size.rows - (spare_last_row ? 1 : 0));
  // Width over height in cells that makes 4:3 in pixels.
  const double columns_per_row = 4.0 / 3.0 * cell_h / cell_w;
  int rows = rows_free;
  int columns = int(rows * columns_per_row + 0.5);
  // Too wide, so width decides: with 1:2 cells, 40 x 25 gives 67 columns, cut to 40 with 15 rows.
  if (columns > size.columns) {
    columns = std::max(1, size.columns);
    rows = std::clamp(int(columns / columns_per_row + 0.5), 1, rows_free);
  }
  return {(size.columns - columns) / 2, (rows_free - rows) / 2, columns, rows};
}

std::string EnlargeMessage(const TerminalSize& size) {
  return "Please enlarge the terminal to 80 x 25 (it is " + std::to_string(size.columns) + " x " +
         std::to_string(size.rows) + ").";
}

}  // namespace terminal
