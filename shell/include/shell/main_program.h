#pragma once
#include "pc/machine.h"

namespace shell {

// The program: start-up, the graphics and command screens until Q, shutdown.
void RunZorvane(pc::Machine& machine);

}  // namespace shell
