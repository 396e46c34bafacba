#pragma once
// The window host: a program on a machine shown in a desktop window.
#include <functional>
#include <string>

#include "pc/machine.h"

namespace window {

using Program = std::function<void(pc::Machine&)>;

struct WindowOptions {
  std::string program_name;  // in the host's messages
  std::string title;
};

// Runs a program on a machine shown in a window, to its end, and gives its
// exit code. Without a display it says so (naming --script, as the program
// takes it) and gives 1.
int RunWindow(const WindowOptions& options, pc::MachineConfig config, const Program& program);

}  // namespace window
