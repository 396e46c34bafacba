#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class Machine;

// The DOS end status of a child as waitpid reported it: high byte how it
// ended (0 normally, 1 by Ctrl-C, 2 by any other signal), low byte its exit
// code or the signal.
uint16_t DosEndStatus(int wait_status);
// The DOS error of a child program that could not be started.
uint16_t DosSpawnError(int error);

// Starts `program` with its argument list and environment on a new
// pseudo-terminal shown in the machine's text screen, and runs that terminal
// until the child ends. The result is the DOS error of starting it; `status`
// receives the DOS end status.
uint16_t RunOnTerminal(Machine& machine, const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, uint16_t& status);

}  // namespace pc
