#pragma once
// Runs the machine on the terminal of standard input and output.
#include <functional>
#include <string>

#include "pc/machine.h"

namespace terminal {

using Program = std::function<void(pc::Machine&)>;

// Whether standard input and output are both a terminal.
bool OnTerminal();

struct TerminalOptions {
  std::string program_name;  // in the host's messages
};

// Runs a program on a machine shown on this terminal, to its end, and gives
// its exit code; the terminal is left as it was found. Without a terminal
// it says so and gives 1.
int RunTerminal(const TerminalOptions& options, pc::MachineConfig config, const Program& program);

}  // namespace terminal
