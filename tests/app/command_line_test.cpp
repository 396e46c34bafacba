// The desktop command line: which host, which words, or help, version and errors.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

using app::CommandLine;
using app::CommandLineError;
using app::HelpRequest;
using app::RunRequest;
using app::VersionRequest;

TEST(CommandLine, HostOptionsAndProgramWords) {
  const std::string no_file = "--script needs a file name (- for standard input)";
  struct Case {
    std::vector<std::string> words;
    CommandLine expected;
  } cases[] = {
      {{}, RunRequest{}},
      {{"VGA2", "--script", "run.txt", "nomouse"}, RunRequest{"run.txt", {"VGA2", "nomouse"}}},
      {{"--script", "-"}, RunRequest{"-", {}}},
      {{"--script", "a", "--script", "b"}, RunRequest{"b", {}}},
      // A single dash is no option: the program's word.
      {{"-x", "-"}, RunRequest{std::nullopt, {"-x", "-"}}},
      {{"--help"}, HelpRequest{}},
      {{"-h", "VGA"}, HelpRequest{}},
      // --help wins wherever it stands, even where a file name was due.
      {{"--fast", "--help"}, HelpRequest{}},
      {{"--script", "--help"}, HelpRequest{}},
      {{"--version"}, VersionRequest{}},
      {{"--script", "run.txt", "--version"}, VersionRequest{}},
      {{"--script", "--version"}, RunRequest{"--version", {}}},
      {{"--terminal", "VGA2"}, RunRequest{std::nullopt, {"VGA2"}, true}},
      {{"VGA2", "--terminal", "--terminal"}, RunRequest{std::nullopt, {"VGA2"}, true}},
      {{"--terminal", "--script", "run.txt"}, CommandLineError{"--script and --terminal each choose a host: give one"}},
      {{"--script"}, CommandLineError{no_file}},
      {{"VGA", "--version", "--script"}, CommandLineError{no_file}},
      {{"--fast"}, CommandLineError{"unknown option --fast"}},
      // The first unknown option is the error, before --version is answered.
      {{"--version", "--fast", "--slow"}, CommandLineError{"unknown option --fast"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    EXPECT_EQ(app::ParseCommandLine(c.words), c.expected) << shown;
  }
}

TEST(CommandLine, TheNameIsTheLastPartOfThePathItWasStartedBy) {
  EXPECT_EQ(app::NameStartedAs("/usr/bin/zorvane"), "zorvane");
  EXPECT_EQ(app::NameStartedAs("./zv"), "zv");
  EXPECT_EQ(app::NameStartedAs("zorvane"), "zorvane");
}

TEST(CommandLine, TheProgramsCommandsShowInEveryUsageUnderTheNameItWasStartedByTheirHelpInTheHelpOnly) {
  const app::ProgramUsage usage{
      .words = "WORDS: FAST.\n",
      .commands_usage = [](std::string_view name) { return "       " + std::string(name) + " draw FILE\n"; },
      .commands_help = "draw FILE  draws it\n"};
  const std::string help = app::Help("zv", usage), error_usage = app::Usage("zv", usage);
  EXPECT_TRUE(help.starts_with("Usage: zv [WORDS...]\n       zv --script FILE [WORDS...]\n       zv --terminal [WORDS...]\n       zv draw FILE\n\n"
                               "WORDS: FAST.\n\n--script FILE"))
      << help;
  EXPECT_TRUE(help.ends_with("--help         this text\ndraw FILE  draws it\n")) << help;
  // The usage after an error lists the commands as --help does, without their help.
  EXPECT_TRUE(error_usage.starts_with(help.substr(0, help.find("\n\n") + 2))) << error_usage;
  EXPECT_TRUE(error_usage.ends_with("--help         this text\n")) << error_usage;
  // Without words of its own the paragraph is left out.
  EXPECT_TRUE(app::Usage("zv", {}).starts_with("Usage: zv [WORDS...]\n       zv --script FILE [WORDS...]\n       zv --terminal [WORDS...]\n\n--script"));
}

}  // namespace
