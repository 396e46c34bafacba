#pragma once
// The command line of a program on the desktop: whether it runs under a
// script or in a window and with which words, or what it prints instead, and
// the usage text that says so.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

// Run the program: under the script at `script_path` ("-" is standard input)
// when there is one, on this terminal with `terminal`, else in a window (or
// on the terminal it was started from, where there is no display).
struct RunRequest {
  std::optional<std::string> script_path;
  std::vector<std::string> program_words;
  bool terminal = false;
  bool operator==(const RunRequest&) const = default;
};
struct HelpRequest {
  bool operator==(const HelpRequest&) const = default;
};
struct VersionRequest {
  bool operator==(const VersionRequest&) const = default;
};
struct CommandLineError {
  std::string message;
  bool operator==(const CommandLineError&) const = default;
};
using CommandLine = std::variant<RunRequest, HelpRequest, VersionRequest, CommandLineError>;

// The words after the program's path. --help (or -h) anywhere asks for the
// help; otherwise the first unknown option is an error; words that are no
// option are the program's.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// Whether these words ask for the help, as they do of the program: the words
// of a command of its own (after its name) take the same.
bool AsksForHelp(const std::vector<std::string>& words);

// The program's name as it was started (the last part of its path).
std::string NameStartedAs(std::string_view argv0);

// What the program says of itself in the usage text.
struct ProgramUsage {
  // The paragraph on the program's own WORDS; none when empty.
  std::string words;
  // The usage lines of the program's commands of its own, in every usage,
  // and their help, shown by --help only.
  std::function<std::string(std::string_view name)> commands_usage;
  std::string commands_help;
};

// The usage text shown with an error in the command line.
std::string Usage(std::string_view name, const ProgramUsage& program);
// What --help prints: the usage with the help of the program's commands.
std::string Help(std::string_view name, const ProgramUsage& program);

}  // namespace app
