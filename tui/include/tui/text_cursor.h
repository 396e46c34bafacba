#pragma once
// The text cursor through the video BIOS: its place on the whole screen
// (1-based, column then row) and its shape.
#include <cstdint>

#include "pc/machine.h"

namespace tui {

class TextCursor {
 public:
  explicit TextCursor(pc::Machine& machine) : machine_(machine) {}

  int BiosWhereX() const;
  int BiosWhereY() const;
  // The cursor stays on the screen: a place beyond an edge stops at it.
  void BiosGotoXY(int column, int row);
  int ScreenColumns() const { return machine_.video.columns(); }
  // Left by that many cells, onto the ends of earlier rows; never before the first cell.
  void CursorBack(int cells);
  void SetCursorShape(uint8_t start_line, uint8_t end_line) { machine_.video.SetCursorShape(start_line, end_line); }
  void GetCursorShape(uint8_t& start_line, uint8_t& end_line) const;
  void HideTextCursor();
  // The shape that the last HideTextCursor found.
  void RestoreTextCursor() { SetCursorShape(hidden_start_, hidden_end_); }

 private:
  pc::Machine& machine_;
  uint8_t hidden_start_ = 6, hidden_end_ = 7;
};

}  // namespace tui
