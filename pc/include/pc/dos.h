#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"

namespace pc {

class Machine;

// DOS error codes and the I/O result codes of files.
namespace dos_error {
constexpr uint16_t kOk = 0;
constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kNotEnoughMemory = 8;
constexpr uint16_t kBadEnvironment = 10;
constexpr uint16_t kBadFormat = 11;
constexpr uint16_t kInvalidAccessCode = 12;
constexpr uint16_t kInvalidDrive = 15;
constexpr uint16_t kNoMoreFiles = 18;
constexpr uint16_t kDiskReadError = 100;
constexpr uint16_t kDiskWriteError = 101;
constexpr uint16_t kFileNotOpen = 103;
constexpr uint16_t kNotOpenForInput = 104;
constexpr uint16_t kNotOpenForOutput = 105;
constexpr uint16_t kWriteProtected = 150;
constexpr uint16_t kDriveNotReady = 152;
constexpr uint16_t kSeekError = 156;
constexpr uint16_t kOutOfPaper = 159;
constexpr uint16_t kPrinterWriteError = 160;
}  // namespace dos_error

// The DOS code of the same meaning as a host errno; never fails.
uint16_t DosErrorFromErrno(int error, bool writing = false);

// The one directory separator of paths on this host.
constexpr char kPathSeparator = '/';

// Finds the host file for a path as the program wrote it: "\" is read as "/",
// a drive letter is refused (15), and each component is matched by its exact
// name first, then case-insensitively. A missing last component is kept as
// given when `creating`, or matched to a case-insensitive namesake.
uint16_t ResolveDosPath(std::string_view path, bool creating, std::string& host_path);

// True when both paths find one and the same file (links followed).
bool SameDosFile(std::string_view a, std::string_view b);

// Renames a file (a case-insensitive namesake of `to` is replaced); removes one.
uint16_t DosRename(std::string_view from, std::string_view to);
uint16_t DosErase(std::string_view path);
// Makes one folder (a name that exists already is 5, as DOS has it). The
// permission bits are the host's, less its file-mode mask.
uint16_t DosMkDir(std::string_view path, unsigned permissions = 0777);

// An open file: text lines (CR LF written; CR LF or LF read), bytes, or
// fixed-size records. Every call returns its I/O result code. Closed by its
// destructor on every path (a replacement is dropped there, see Replace).
class DosFile {
 public:
  // The longest string a DOS program holds.
  static constexpr size_t kMaxLineLength = 255;

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();

  uint16_t Open(std::string_view path);    // for reading
  uint16_t Create(std::string_view path);  // new or emptied, for writing
  // For writing a whole new file in place of `path`: the writes go to a new
  // file beside it, which Close puts in the old one's place. Until then, and
  // whenever anything fails (Close's code tells), the old file stays as it was
  // and nothing else is left behind; a replacement destroyed without Close is
  // dropped. Links are followed: the file they name is the one replaced (a
  // dangling link's target is created). An existing file that this user may
  // not write, or that is not a plain file, is refused (5, or 150) untouched.
  // The new file takes the old one's permissions, and its owner where allowed.
  uint16_t Replace(std::string_view path);
  // Reading ends (Eof) once this many bytes from the start are read, however
  // long the file is (a device that never ends too). Open clears it.
  void LimitReading(uint64_t byte_count) { read_limit_ = byte_count; }
  // Whether the file holds more than the limit: reading stopped there, not at
  // the file's end (nor at a Ctrl-Z).
  bool GoesOnPastLimit();
  // Everything written so far on the disk (a replacement's too, still beside
  // its target): the I/O result of getting it there. A caller replacing
  // several files flushes them all before it closes any, so that a full disk
  // leaves every one of them as it was.
  uint16_t Flush();
  uint16_t Close();
  const std::string& host_path() const { return host_path_; }

  // Keeps at most `max_length` characters of the next line and skips the rest
  // of a longer one without holding it, so that no file's content decides how
  // much memory a read takes.
  uint16_t ReadLine(std::string& line, size_t max_length = kMaxLineLength);
  uint16_t Read(std::span<uint8_t> bytes, size_t& read_count);
  // Exactly `record.size()` bytes, else 100 (a short record at the end of file).
  uint16_t ReadRecord(std::span<uint8_t> record);
  bool Eof();
  uint16_t Write(std::span<const uint8_t> bytes);
  uint16_t WriteText(std::string_view text);
  uint16_t WriteLine(std::string_view text);
  uint16_t Seek(uint64_t position);
  uint16_t Size(uint64_t& size);

 private:
  uint16_t OpenAs(std::string_view path, bool writing);
  int ReadByte();
  void DropReplacement();
  std::FILE* file_ = nullptr;
  bool writing_ = false;
  std::string host_path_;
  std::string replacement_path_;  // the new file beside host_path_ while replacing
  uint64_t read_position_ = 0;
  uint64_t read_limit_ = UINT64_MAX;
  bool text_ended_ = false;  // a Ctrl-Z was read as text
};

// Attribute bits of directory entries and searches.
namespace dos_attr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolumeId = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
constexpr uint8_t kAnyFile = 0x3F;
}  // namespace dos_attr

struct DirEntry {
  std::string name;
  uint32_t size = 0;
  uint32_t packed_time = 0;  // DOS date in the high word, time in the low word
  uint8_t attributes = 0;
};

// The DOS wildcard rules, ignoring case: "*" and "?" within the name and
// within the extension; "*.*" matches every name, a name without a dot too.
bool DosWildcardMatch(std::string_view mask, std::string_view name);

// FindFirst / FindNext. Normal files always match; hidden files (names
// starting with a dot) and directories only when the attributes ask for
// them. Entries come sorted by name; "." and ".." lead in a subdirectory.
class DirSearch {
 public:
  uint16_t FindFirst(std::string_view mask, uint8_t attributes, DirEntry& entry);
  uint16_t FindNext(DirEntry& entry);

 private:
  std::vector<DirEntry> entries_;
  size_t next_ = 0;
};

struct TimeOfDay {
  uint8_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

// The printer LPT1: text is collected and handed to the host's print
// spooler at the end of each job.
class Printer {
 public:
  explicit Printer(std::vector<std::string> spooler_command) : command_(std::move(spooler_command)) {}
  // 160 when there is no spooler to print with (looked for at a job's first write).
  uint16_t Write(std::string_view text);
  // Sends what was written; 160 when the spooler fails.
  uint16_t EndJob();

 private:
  std::vector<std::string> command_;
  std::string job_;
};

// The value of `name` in an environment of NAME=value entries: the first
// entry's; empty when there is none. GetEnv reads the machine's so.
std::string EnvironmentValue(const std::vector<std::string>& environment, std::string_view name);

struct DosConfig {
  std::vector<std::string> arguments;   // as started: the program's path first
  std::vector<std::string> environment; // NAME=value
  std::string program_file;             // links resolved; empty: not known
  bool child_programs = true;
};

// The process-wide DOS services.
class Dos {
 public:
  // The machine's screen, keyboard and mouse are a child program's terminal.
  Dos(Machine& machine, DosConfig config);

  // Parameter 0 is the program's full path, as it was started (not resolved
  // through links); 1.. are the command-line words.
  const std::string& ParamStr(int index) const;
  // The program's own file, every link resolved (where the files installed
  // with it are); where that is not known, the path it was started by.
  const std::string& ProgramFile() const { return program_file_.empty() ? ParamStr(0) : program_file_; }
  int ParamCount() const { return int(arguments_.size()) - 1; }
  // Whether one of the parameters (not the program's path) is `word`, in any case.
  bool HasParameter(std::string_view word) const;
  // Drive 0 is the current one; there are no other drives (15).
  uint16_t GetCurrentDir(uint8_t drive, std::string& directory) const;
  // Empty when missing. COMSPEC is the host's command shell.
  std::string GetEnv(std::string_view name) const;
  // Runs a child program directly (no shell): the command line is split at
  // blanks. The result is the DOS error of starting it. The child runs on a
  // pseudo-terminal of 80 x 25 shown in the text screen, typed to from the
  // keyboard, until it ends; then the screen is as it was before. A request
  // to close (the window's button) asks whether to end it: yes hangs it up
  // (SIGHUP, and SIGKILL if it has not ended a few seconds later) and leaves
  // the request set for the program. On a machine that runs no child
  // programs the result is 1 (invalid function).
  uint16_t Exec(std::string_view path, std::string_view command_line);
  // Where Exec looks for a program, for a message: "NAME in each folder of
  // PATH (...)" for a name without a slash, else "the file PATH"; each name
  // matched in any case.
  static std::string ProgramSearch(std::string_view path);
  // A line on the standard error handle, the host's (code page 437 text,
  // written as UTF-8).
  void WriteErrorLine(std::string_view line) const;
  // High byte how the last child ended (0 normal, 1 Ctrl-C, 2 device error),
  // low byte its exit code.
  uint16_t DosExitCode() const { return exit_status_; }
  TimeOfDay GetTime();
  uint32_t MaxAvail() const { return 0x7FFF0000u; }

 private:
  Machine& machine_;
  Scheduler& scheduler_;
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  std::string program_file_;
  uint16_t exit_status_ = 0;
  bool child_programs_ = true;
};

// The path a program was started by, made absolute without resolving links:
// a name without a slash is looked up on PATH as the shell did.
std::string AbsoluteProgramPath(std::string_view argv0, std::string_view path_variable);

}  // namespace pc
