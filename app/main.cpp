// zorvane: renders a saved graph without a display (`zorvane render ...`), or
// runs the program on the host its command line asks for.
#include <string>
#include <string_view>
#include <vector>

#include "app/launch.h"
#include "shell/main_program.h"
#include "shell/render_command.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "render") return shell::RenderMain(argc, argv);
  return app::RunOnDesktop(
      {argv, argv + argc},
      {.title = "Zorvane",
       .version = ZORVANE_VERSION,
       .usage = {.words = "WORDS are the program's own (for zorvane: CGA, EGA, VGA, VGA0, VGA1, VGA2, HERC,\n"
                          "MAN, NOMOUSE, NOPNG).\n",
                 .commands_usage = shell::RenderUsage,
                 .commands_help = shell::RenderHelp()},
       .program = shell::RunZorvane});
}
