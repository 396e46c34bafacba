#pragma once
// One pass of a loop that waits for the user, and the request to close that
// can end any such wait.
#include "pc/machine.h"

namespace tui {

// Thrown from a wait of the program when the user asks to end it (the
// window's close button): the main loop catches it and asks as Q does.
struct CloseRequested {};

// The machine idles until the host has something. A request to close made
// while another loop waited (the picker's) is taken at once.
inline void Wait(pc::Machine& machine) {
  if (!machine.exit_requested()) [[likely]] machine.Idle();
  if (machine.exit_requested()) [[unlikely]] {
    machine.set_exit_requested(false);
    throw CloseRequested{};
  }
}

}  // namespace tui
