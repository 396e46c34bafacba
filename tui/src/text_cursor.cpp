// The text cursor's place and shape through the video BIOS.
#include "tui/text_cursor.h"

#include <algorithm>

namespace tui {

int TextCursor::BiosWhereX() const { return machine_.video.cursor().column + 1; }
int TextCursor::BiosWhereY() const { return machine_.video.cursor().row + 1; }

// Clamps before subtracting, since a row of 0 would become 255 as a uint8_t.
void TextCursor::BiosGotoXY(int column, int row) {
  column = std::clamp(column, 1, int(pc::TextVideo::kColumns));
  row = std::clamp(row, 1, int(pc::TextVideo::kRows));
  machine_.video.SetCursorPosition(uint8_t(row - 1), uint8_t(column - 1));
}

// Steps back across line starts: with 80 columns, 3 cells back from column 2 of row 5 give column
// -1, then column 79 of row 4. Past the top it stops at column 1, row 1.
void TextCursor::CursorBack(int cells) {
  int column = BiosWhereX() - cells, row = BiosWhereY();
  while (column < 1) {
    column += ScreenColumns();
    --row;
  }
  if (row < 1) row = column = 1;
  BiosGotoXY(column, row);
}

void TextCursor::GetCursorShape(uint8_t& start_line, uint8_t& end_line) const {
  start_line = machine_.video.cursor().start_line;
  end_line = machine_.video.cursor().end_line;
}

void TextCursor::HideTextCursor() {
  // Read before SetCursorShape replaces the shape, which is then held only in these two fields.
  GetCursorShape(hidden_start_, hidden_end_);
  SetCursorShape(pc::TextVideo::kCursorHidden, 0);
}

}  // namespace tui
