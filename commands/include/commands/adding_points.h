#pragma once
// Putting start points onto the iteration stack from the command screen: a
// grid over the graphics window (A) and points typed one by one (P).
#include "program/program.h"

namespace commands {

// A: an nx by ny grid of the window's interior nodes, row by row from the bottom.
void AddPointsGrid(program::Program& p);
// P: typed points; with a full stack each one replaces entry 999.
void AddPointsTyped(program::Program& p);

}  // namespace commands
