// zorvane: picks a host, builds the machine and runs the program on it, or
// renders a saved graph without a display.
#include <iostream>
#include <string>
#include <string_view>

#include "pc/machine.h"
#include "script/script.h"
#include "shell/main_program.h"
#include "shell/parameter_commands.h"
#include "shell/render_command.h"
#include "window/window.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = shell::RenderMain(argc, argv)) return *status;
  if (std::optional<int> status = shell::ParameterCommandMain(argc, argv)) return *status;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      // The render command's line joins the usage lines, its help follows the script's.
      std::string usage = script::Usage("zorvane");
      usage.insert(usage.find("\n\n") + 1, shell::RenderUsage("zorvane") + shell::ParameterCommandsUsage("zorvane"));
      std::cout << usage << shell::RenderHelp() << shell::ParameterCommandsHelp();
      return 0;
    }
  }
  if (std::optional<int> status = script::ScriptMain(argc, argv, shell::RunZorvane, ZORVANE_VERSION)) return *status;
  // Without --script every argument is one of the program's words.
  return window::RunWindow("zorvane", "Zorvane", pc::MachineConfigFor(argv[0], {argv + 1, argv + argc}),
                           shell::RunZorvane);
}
