// zorvane: picks a host, builds the machine and runs the program on it.
#include "pc/machine.h"
#include "script/script.h"
#include "window/window.h"

namespace {

void Program(pc::Machine& machine) {
  machine.text.TextMode();
  machine.text.WriteLn("Zorvane: the program's screens are not built yet.");
  machine.text.WriteLn("Press any key to end.");
  while (!machine.keyboard.KeyWaiting() && !machine.exit_requested()) machine.Idle();
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> status = script::ScriptMain(argc, argv, Program)) return *status;
  // Without --script every argument is one of the program's words.
  return window::RunWindow("zorvane", "Zorvane", pc::MachineConfigFor(argv[0], {argv + 1, argv + argc}), Program);
}
