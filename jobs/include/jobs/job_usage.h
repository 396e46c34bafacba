#pragma once
// What zorvane's command-line jobs (render, lyapunov, dimension, stitch) say
// of themselves: each job's lines of the usage and its part of the help, kept
// once for the program's --help, the usage after a bad command line and each
// job's own --help.
#include <optional>
#include <string>
#include <string_view>

namespace jobs {

// Every job's lines of the usage, in the program's usage under its
// "Usage: NAME" line, for a program started as `program_name`.
std::string JobsUsage(std::string_view program_name);
// Every job's part of the program's --help.
std::string JobsHelp();

// What `NAME JOB --help` prints: the job's lines of the usage, the first
// after "Usage: ", a blank line and the job's part of the help; nothing when
// `job` names no job.
std::optional<std::string> JobHelp(std::string_view job, std::string_view program_name);

}  // namespace jobs
