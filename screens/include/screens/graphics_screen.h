#pragma once
#include "program/program.h"

namespace screens {

// The graphics screen: the picture with its cursor and status line, until Q
// or Escape. The graphics mode may still be open when it returns.
void GraphicsScreenLoop(program::Program& p);

// The pieces of the loop, for the tests.
struct StepSize {
  int16_t columns, rows;
};
StepSize CursorStep(program::Program& p);
void InvertCrosshair(program::Program& p, int column, int row);
void InvertBand(program::Program& p, int x1, int y1, int x2, int y2);

}  // namespace screens
