#pragma once
// Opening the graphics system at start-up.
#include "program/program.h"

namespace program {

// Registers the held drivers, picks the driver and mode (automatically for
// the adapters it knows, else or on MAN by a dialog) and opens the mode.
void SetUpGraphics(Program& p);

}  // namespace program
