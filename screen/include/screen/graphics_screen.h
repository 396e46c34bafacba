#pragma once
#include "screen/program.h"

namespace screen {

// The graphics screen: the picture with its cursor and status line, until Q
// or Escape. The graphics mode may still be open when it returns.
void GraphicsScreenLoop(Program& p);
// H: shows or hides the status line (on the command screen only the flag flips).
void ToggleText(Program& p);

// The pieces of the loop, for the tests.
struct StepSize {
  int16_t columns, rows;
};
StepSize CursorStep(Program& p);
void InvertCrosshair(Program& p, int column, int row);
void InvertBand(Program& p, int x1, int y1, int x2, int y2);

}  // namespace screen
