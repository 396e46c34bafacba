// zorvane: picks a host, builds the machine and runs the program on it, or
// renders a saved graph without a display.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "pc/machine.h"
#include "script/script.h"
#include "shell/main_program.h"
#include "shell/render_command.h"
#include "terminal/terminal.h"
#include "window/window.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = shell::RenderMain(argc, argv)) return *status;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      // The render command's line joins the usage lines, its help follows the script's.
      std::string usage = script::Usage("zorvane");
      usage.insert(usage.find("\n\n") + 1, shell::RenderUsage("zorvane"));
      std::cout << usage << shell::RenderHelp();
      return 0;
    }
  }
  // --terminal runs the program on this terminal, with every other argument
  // one of its words; so does a start with no display but a terminal.
  std::vector<std::string> words(argv + 1, argv + argc);
  const auto terminal_word = std::find(words.begin(), words.end(), "--terminal");
  if (terminal_word != words.end()) {
    words.erase(terminal_word);
    return terminal::RunTerminal("zorvane", pc::MachineConfigFor(argv[0], std::move(words)), shell::RunZorvane);
  }
  if (std::optional<int> status = script::ScriptMain(argc, argv, shell::RunZorvane, ZORVANE_VERSION)) return *status;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool no_display = (display == nullptr || *display == 0) && (wayland == nullptr || *wayland == 0);
  if (no_display && terminal::OnTerminal())
    return terminal::RunTerminal("zorvane", pc::MachineConfigFor(argv[0], std::move(words)), shell::RunZorvane);
  // Otherwise every argument is one of the program's words.
  return window::RunWindow("zorvane", "Zorvane", pc::MachineConfigFor(argv[0], {argv + 1, argv + argc}),
                           shell::RunZorvane);
}
