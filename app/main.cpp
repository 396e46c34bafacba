// zorvane: picks a host, builds the machine and runs the program on it.
#include "pc/machine.h"
#include "script/script.h"
#include "shell/main_program.h"
#include "window/window.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = script::ScriptMain(argc, argv, shell::RunZorvane, ZORVANE_VERSION)) return *status;
  // Without --script every argument is one of the program's words.
  return window::RunWindow("zorvane", "Zorvane", pc::MachineConfigFor(argv[0], {argv + 1, argv + argc}),
                           shell::RunZorvane);
}
