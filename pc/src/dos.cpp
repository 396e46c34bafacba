// Process-wide DOS services: parameters, environment, child programs, the
// clock and the printer.
#include "pc/dos.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "child.h"
#include "pc/cp437.h"
#include "pc/machine.h"

// Turns DOS requests into host calls: results come back as DOS error codes, zero for success, and
// an ended child leaves a DOS end status. Dos::Exec and the printer both find their program
// through FindProgram, but Exec runs it on a terminal with the environment kept in Dos, while the
// printer pipes its text into it with this process's own environment. Printer::Write gathers the
// text of a job and EndJob starts the program that receives it.
extern char** environ;

namespace pc {
namespace {

std::vector<std::string> SplitBlanks(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  // Runs of blanks make no empty words, and quotes have no meaning here: the line a "b c" gives
  // three words, the last two each with a stray quote.
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // A folder also passes the X_OK test, so the regular-file test is what keeps folders out.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The first executable `name` in the folders of a PATH value, each folder
// matched as DOS paths are (the exact name first, then ignoring case).
bool SearchPath(std::string_view name, std::string_view dirs, std::string& found) {
  for (;;) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    std::string candidate;
    // An empty folder in the list means the current one: "/usr/bin::/bin" tries /usr/bin, then
    // ".", then /bin. A match that is not an executable file does not end the search.
    if (ResolveDosPath((dir.empty() ? "." : dir) + "/" + std::string(name), false, candidate) == dos_error::kOk &&
        IsExecutableFile(candidate)) {
      found = candidate;
      return true;
    }
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

bool HasSlash(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos;
}

// The folders a program named without a slash is looked for in.
std::string_view ProgramFolders() {
  const char* path = std::getenv("PATH");
  // The view points into the process environment, so it must be used before PATH is changed there.
  return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

// A program named without a slash is looked for on PATH.
uint16_t FindProgram(std::string_view name, std::string& found) {
  // A name with a slash is resolved but not tested for being executable; Exec makes that test
  // itself.
  if (HasSlash(name)) return ResolveDosPath(name, false, found);
  return SearchPath(name, ProgramFolders(), found) ? dos_error::kOk : dos_error::kFileNotFound;
}

// Starts argv[0] with the given argument list and waits for it, its standard
// input `input` through a pipe (its output is the program's own). The result is the DOS error of
// starting it; `status` receives the DOS end status.
uint16_t SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::string* input, uint16_t& status) {
  std::vector<char*> argv;
  // The pointers refer to the caller's strings, which must stay unchanged until posix_spawn has
  // returned.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input != nullptr) {
    // Close-on-exec keeps the child from inheriting the write end; holding it, the child would
    // never see the end of its own input. The dup2 copy on standard input stays open in the child.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return DosErrorFromErrno(errno);
    }
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  }
  pid_t pid = 0;
  // posix_spawn returns its error instead of setting errno.
  int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With the read end closed here, a write fails once the child stops reading, rather than
  // blocking on a full pipe nobody empties.
  if (input != nullptr) close(pipe_fds[0]);
  if (error != 0) {
    if (input != nullptr) close(pipe_fds[1]);
    return DosSpawnError(error);
  }
  if (input != nullptr) {
    // A reader that goes away must not end this program with SIGPIPE.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    // This comes after the spawn because an ignored signal stays ignored across exec, and the
    // child would inherit it.
    sigaction(SIGPIPE, &ignore, &old);
    for (size_t done = 0; done < input->size();) {
      ssize_t n = write(pipe_fds[1], input->data() + done, input->size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A program that stops reading early is no error here; its end status tells how it went.
      if (n <= 0) break;
      done += size_t(n);
    }
    // The pipe must be closed before the wait: a child reading to the end of its input would
    // otherwise never finish, nor would waitpid.
    close(pipe_fds[1]);
    sigaction(SIGPIPE, &old, nullptr);
  }
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) return DosErrorFromErrno(errno);
  }
  status = DosEndStatus(wait_status);
  return dos_error::kOk;
}

}  // namespace

std::string AbsoluteProgramPath(std::string_view argv0, std::string_view path_variable) {
  std::string name(argv0);
  if (name.empty()) return name;
  std::string on_path;
  if (name.find('/') == std::string::npos && !path_variable.empty() && SearchPath(name, path_variable, on_path))
    name = on_path;
  // The name is still relative if it had a slash or was not found on the path; it is then taken
  // from the current folder.
  if (name[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) name = std::string(cwd) + "/" + name;
  }
  // Tidy "/./" and "//" without touching links.
  std::string tidy;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '/' && !tidy.empty() && tidy.back() == '/') continue;
    if (name[i] == '.' && !tidy.empty() && tidy.back() == '/' && (i + 1 == name.size() || name[i + 1] == '/')) {
      // Skips the dot here and the slash after it through the loop's own step, so "/usr/./bin//x"
      // becomes "/usr/bin/x".
      ++i;
      continue;
    }
    tidy += name[i];
  }
  return tidy;
}

// The '=' must follow the name directly, so PATH does not match "PATHEXT=...". The first match
// wins, case counts, and a missing variable gives the same empty string as an empty one.
std::string EnvironmentValue(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment)
    if (entry.size() > name.size() && entry[name.size()] == '=' && entry.compare(0, name.size(), name) == 0)
      return entry.substr(name.size() + 1);
  return {};
}

Dos::Dos(Machine& machine, DosConfig config)
    : machine_(machine),
      scheduler_(machine.scheduler),
      arguments_(std::move(config.arguments)),
      environment_(std::move(config.environment)),
      program_file_(std::move(config.program_file)),
      child_programs_(config.child_programs) {
  // There is at least one argument from here on, the program name at index 0.
  if (arguments_.empty()) arguments_.emplace_back();
  std::string comspec = EnvironmentValue(environment_, "COMSPEC");
  if (comspec.empty()) comspec = EnvironmentValue(environment_, "SHELL");
  if (comspec.empty()) comspec = "/bin/sh";
  // The old entry goes only after its value was read, and one new entry takes its place, so
  // children find exactly one COMSPEC.
  std::erase_if(environment_, [](const std::string& e) { return e.rfind("COMSPEC=", 0) == 0; });
  environment_.push_back("COMSPEC=" + comspec);
}

bool Dos::HasParameter(std::string_view word) const {
  const auto same = [word](const std::string& a) {
    return a.size() == word.size() && std::equal(a.begin(), a.end(), word.begin(), [](char x, char y) {
             // toupper is undefined for negative values, which a plain char above 127 may be;
             // hence the cast.
             return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y));
           });
  };
  // The search starts behind the program name at index 0.
  return std::any_of(arguments_.begin() + (arguments_.empty() ? 0 : 1), arguments_.end(), same);
}

const std::string& Dos::ParamStr(int index) const {
  static const std::string kNone;
  return index >= 0 && index < int(arguments_.size()) ? arguments_[size_t(index)] : kNone;
}

uint16_t Dos::GetCurrentDir(uint8_t drive, std::string& directory) const {
  directory.clear();
  // Drive 0 is the one accepted, as there are no drive letters.
  if (drive != 0) return dos_error::kInvalidDrive;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return DosErrorFromErrno(errno);
  directory = cwd;
  return dos_error::kOk;
}

std::string Dos::GetEnv(std::string_view name) const { return EnvironmentValue(environment_, name); }

uint16_t Dos::Exec(std::string_view path, std::string_view command_line) {
  if (!child_programs_) return dos_error::kInvalidFunction;
  std::string program;
  // Relies on kOk being zero: any other code is returned as it is.
  if (uint16_t code = FindProgram(path, program)) return code;
  if (!IsExecutableFile(program)) return dos_error::kAccessDenied;
  std::vector<std::string> arguments = SplitBlanks(command_line);
  // The program's resolved path becomes its argument 0, ahead of the words of the command line.
  arguments.insert(arguments.begin(), program);
  return RunOnTerminal(machine_, program, arguments, environment_, exit_status_);
}

std::string Dos::ProgramSearch(std::string_view path) {
  if (HasSlash(path)) return "the file " + std::string(path) + ", in any case";
  // Built on the same slash test and folder list as FindProgram, so the text agrees with the
  // search made.
  return std::string(path) + " in each folder of PATH (" + std::string(ProgramFolders()) + "), in any case";
}

void Dos::WriteErrorLine(std::string_view line) const {
  const std::string text = Cp437ToUtf8(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

TimeOfDay Dos::GetTime() {
  scheduler_.Tick();
  // The clock is cut to one day: 3723450 ms gives 1:02:03 and 45 hundredths.
  uint32_t ms = scheduler_.ClockMs() % 86400000u;
  return {uint8_t(ms / 3600000), uint8_t(ms / 60000 % 60), uint8_t(ms / 1000 % 60), uint8_t(ms / 10 % 100)};
}

uint16_t Printer::Write(std::string_view text) {
  std::string program;
  // The program is looked for while the job is still empty, so a missing one is reported at the
  // first text; later writes just append.
  if (job_.empty() && (command_.empty() || FindProgram(command_[0], program) != dos_error::kOk))
    return dos_error::kPrinterWriteError;
  job_ += text;
  return dos_error::kOk;
}

uint16_t Printer::EndJob() {
  if (job_.empty()) return dos_error::kOk;
  // The job is taken out before anything can fail, so after an error its text is gone and the next
  // Write starts a new job.
  std::string job = std::move(job_);
  job_.clear();
  std::string program;
  if (command_.empty() || FindProgram(command_[0], program) != dos_error::kOk)
    return dos_error::kPrinterWriteError;
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  uint16_t status = 0;
  // Any end status but zero fails the job: exit code 1 gives 0x0001, and an end by a signal has a
  // nonzero high byte.
  if (SpawnAndWait(program, command_, environment, &job, status) != dos_error::kOk || status != 0)
    return dos_error::kPrinterWriteError;
  return dos_error::kOk;
}

}  // namespace pc
