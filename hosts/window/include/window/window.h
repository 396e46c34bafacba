#pragma once
#include <functional>
#include <string>

#include "pc/machine.h"

namespace window {

using Program = std::function<void(pc::Machine&)>;

// Runs a program on a machine shown in a window titled `title`, to its end,
// and gives its exit code. Without a display it says so (naming --script, as
// `program_name` takes it) and gives 1.
int RunWindow(const std::string& program_name, const std::string& title, pc::MachineConfig config,
              const Program& program);

}  // namespace window
