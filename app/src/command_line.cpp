// The desktop program's command line: the host's options and the usage text.
#include "app/command_line.h"

#include "script/script.h"

namespace app {
namespace {

// Usage and Help both build their text here, so they differ only in the commands' help appended at
// the end.
std::string UsageText(std::string_view name, const ProgramUsage& program, bool with_commands_help) {
  const std::string n(name);
  std::string text = "Usage: " + n + " [WORDS...]\n"
                     "       " + n + " --script FILE [WORDS...]\n"
                     "       " + n + " --terminal [WORDS...]\n";
  // Calling an empty std::function throws, so a program with no commands of its own may leave this
  // unset.
  if (program.commands_usage) text += program.commands_usage(name);
  text += "\n";
  if (!program.words.empty()) text += program.words + "\n";
  text += "--script FILE  run without a window, taking input from FILE (- for standard input)\n"
          "               and writing screen dumps. One line each; a line starting '#' is skipped:\n";
  text += script::ScriptHelp();
  text += "--terminal     run in this terminal, with no window: its text, pictures in the best\n"
          "               form it shows (ZORVANE_PICTURES=symbols|blocks|sixels|kitty|iterm2\n"
          "               chooses), its keys and mouse; the same without a display when\n"
          "               started from one\n";
  text += "--version      the version\n"
          "--help         this text\n";
  if (with_commands_help) text += program.commands_help;
  return text;
}

}  // namespace

bool AsksForHelp(const std::vector<std::string>& words) {
  // Position doesn't matter: in "--script --help" the second word still counts as a request for
  // help, not as a file name.
  for (const std::string& w : words)
    if (w == "--help" || w == "-h") return true;
  return false;
}

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  if (AsksForHelp(words)) return HelpRequest{};
  RunRequest run;
  // Only noted during the loop, so a bad option after --version is still reported as an error.
  bool version = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--version") {
      version = true;
    } else if (w == "--script") {
      if (i + 1 >= words.size()) return CommandLineError{"--script needs a file name (- for standard input)"};
      // Takes the next word whatever it looks like, so "--script --terminal" names a file
      // "--terminal"; a repeated --script replaces the earlier path.
      run.script_path = words[++i];
    } else if (w == "--terminal") {
      // Words with a single dash, such as "-x", don't match the "--" test below and go to the
      // program.
      run.terminal = true;
    } else if (w.starts_with("--")) {
      return CommandLineError{"unknown option " + w};
    } else {
      run.program_words.push_back(w);
    }
  }
  if (version) return VersionRequest{};
  // Checked after the loop so that the order of the two options is irrelevant; --version has
  // already won by then.
  if (run.script_path && run.terminal) return CommandLineError{"--script and --terminal each choose a host: give one"};
  return run;
}

std::string NameStartedAs(std::string_view argv0) {
  // "/opt/zorvane/zorvane" gives "zorvane"; a path without a slash is returned whole, and one
  // ending in a slash gives an empty name.
  const size_t slash = argv0.rfind('/');
  return std::string(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
}

std::string Usage(std::string_view name, const ProgramUsage& program) { return UsageText(name, program, false); }

std::string Help(std::string_view name, const ProgramUsage& program) { return UsageText(name, program, true); }

}  // namespace app
