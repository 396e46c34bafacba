#pragma once
#include "pc/machine.h"

namespace shell {

// The program: start-up, the graphics and command screens until Q, shutdown.
void RunZorvane(pc::Machine& machine);

// The settings file's path for a program started by this path: its folder
// (as given, links not followed) and "Zorvane!.ini".
std::string SettingsPath(pc::Machine& machine);

}  // namespace shell
