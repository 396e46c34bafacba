// The desktop program's main: the command line read, then the script host or
// the window.
#include "app/launch.h"

#include <iostream>

#include "script/script.h"
#include "window/window.h"

namespace app {
namespace {

// Joins the lambdas' call operators into one overload set, from which std::visit picks by the type
// held; an alternative that no lambda accepts fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

int RunOnDesktop(const std::vector<std::string>& args, const DesktopProgram& program) {
  const std::string argv0 = args.empty() ? "" : args.front();
  const std::string name = NameStartedAs(argv0);
  // With no args, begin() + 1 would lie past the end, so the range starts at end() and is empty.
  const std::vector<std::string> words(args.empty() ? args.end() : args.begin() + 1, args.end());
  return std::visit(
      Overloaded{
          [&](const CommandLineError& e) {
            std::cerr << name << ": " << e.message << "\n" << Usage(name, program.usage);
            return 2;
          },
          [&](const HelpRequest&) {
            std::cout << Help(name, program.usage);
            return 0;
          },
          [&](const VersionRequest&) {
            std::cout << name << " " << program.version << "\n";
            return 0;
          },
          [&](const RunRequest& run) {
            // The configuration gets argv0 with its path, not the shortened name, and only the
            // words that the parser left to the program.
            pc::MachineConfig config = pc::MachineConfigFor(argv0, run.program_words);
            // This branch returns, so config is moved from only once on either way through.
            if (run.script_path)
              return script::RunScript({.script_path = *run.script_path, .program_name = name}, std::move(config),
                                       program.program);
            return window::RunWindow({.program_name = name, .title = program.title}, std::move(config),
                                     program.program);
          },
      },
      ParseCommandLine(words));
}

}  // namespace app
