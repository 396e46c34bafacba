#pragma once
#include "pc/machine.h"

namespace main_program {

// The program: start-up, the graphics and command screens until Q, shutdown.
void RunZorvane(pc::Machine& machine);

}  // namespace main_program
