#pragma once
// The Julia set of z -> z^2 + (a + b i), drawn by inverse iteration.
#include "program/program.h"

namespace commands {

// J: one orbit of Function F from the window's lower left corner, on a
// borrowed stack entry; with any function but E it does nothing.
void DrawJuliaSet(program::Program& p);

}  // namespace commands
