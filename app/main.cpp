// zorvane: renders a saved graph without a display (`zorvane render ...`), or
// runs the program on the host its command line asks for.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch.h"
#include "main_program/main_program.h"
#include "jobs/job_usage.h"
#include "jobs/parameter_commands.h"
#include "jobs/render_command.h"
#include "render/parameter_render.h"
#include "pc/command_words.h"

namespace {

// The words of the program, listed after the usage lines in lines of at most 80.
std::string WordsText() {
  std::string text, line = "WORDS are the program's own (for zorvane:";
  for (size_t i = 0; i < std::size(pc::kCommandWords); ++i) {
    const std::string word =
        std::string(pc::kCommandWords[i].word) + (i + 1 < std::size(pc::kCommandWords) ? "," : ").");
    if (line.size() + 1 + word.size() > 80) {
      text += line + "\n";
      line = word;
    } else {
      line += " " + word;
    }
  }
  return text + line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  // A job asked for its help is not run: its help alone, as the program's own.
  if (argc >= 2 && app::AsksForHelp({argv + 2, argv + argc}))
    if (std::optional<std::string> help = jobs::JobHelp(argv[1], app::NameStartedAs(argv[0]))) {
      std::cout << *help;
      return 0;
    }
  if (argc >= 2 && std::string_view(argv[1]) == "render") return jobs::RenderMain(argc, argv);
  if (std::optional<int> status = jobs::ParameterCommandMain(argc, argv)) return *status;
  return app::RunOnDesktop(
      {argv, argv + argc},
      {.title = "Zorvane",
       // The plane's pictures are the same bytes whichever kernel draws them;
       // its speed is not.
       .version = std::string(ZORVANE_VERSION) + "\nparameter plane kernels on this processor, the first used: " +
                  render::RunningPlaneKernels(),
       .usage = {.words = WordsText(),
                 .commands_usage = jobs::JobsUsage,
                 .commands_help = jobs::JobsHelp()},
       .program = main_program::RunZorvane});
}
