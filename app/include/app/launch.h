#pragma once
// A program started from the desktop's command line: its help, its version,
// or the program itself on the host that the command line asks for.
#include <functional>
#include <string>

#include "app/command_line.h"
#include "pc/machine.h"

namespace app {

struct DesktopProgram {
  std::string title;  // of its window
  std::string version;
  ProgramUsage usage;
  std::function<void(pc::Machine&)> program;
};

// The whole main of a program on the desktop, from the command line
// (argv[0] first) to its exit status: 2 for a command line it cannot read,
// else the host's (see script::RunScript and window::RunWindow).
int RunOnDesktop(const std::vector<std::string>& args, const DesktopProgram& program);

}  // namespace app
