#pragma once
// The user function file: Function U's two expressions, its title and the
// parameters and window it proposes, read into the run; what the reading
// found is handed to the caller as values, for it to show its own way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/user_function.h"
#include "pc/dos.h"
#include "program/program.h"

namespace commands {

// One thing the reading found, in the order found: what compiling an X= or
// Y= line said, (without a compile message) a line that no key starts, or a
// file too large to be a user function, which is not read.
struct UserFunctionFileMessage {
  std::string line;  // as prepared (upper case, CP437); the file's path when too large
  std::optional<core::CompileMessage> compiled;
  bool file_too_large = false;
  bool operator==(const UserFunctionFileMessage&) const = default;
};

// The title of the box that shows one.
constexpr const char* kUserFunctionFileErrorTitle = "Error In User Function File";
// Its first line: "Line:  " and the line, or "File:  " and the file's path.
std::string UserFunctionMessagePlace(const UserFunctionFileMessage& message);
// The program's words for it: "Error: Unbalanced Parentheses" and the others.
std::string UserFunctionMessageText(const UserFunctionFileMessage& message);

// Function U from the user function file's lines, one at a time, in place of
// everything an earlier load left: what each line says is handed back as
// values. No file is opened here.
class UserFunctionParse {
 public:
  explicit UserFunctionParse(core::UserFunction& function);
  // A line as read from the file: its messages, if any.
  std::vector<UserFunctionFileMessage> TakeLine(std::string line);
  // The title of the function so far: the file's "N" line, else one made
  // from its last X= and Y= lines; "not available" for a file that could not
  // be read whole.
  void Finish(bool read_whole);

 private:
  core::UserFunction& function_;
  std::string x_line_, y_line_;
};

// The environment's word on machine code: ZORVANE_JIT=0 keeps Function U interpreted.
constexpr const char* kMachineCodeVariable = "ZORVANE_JIT";

// Reads a user function file into a Function U, a line at a time, so that
// its caller can stop at any message (as the program's boxes let the user
// stop at a line it cannot understand). Reading goes on past every problem;
// a file that cannot be opened, read or closed, and one too large (said as a
// message), leave Function U "not available".
class UserFunctionFileReader {
 public:
  // The file at `path` (found already), into `function`; `machine_code_word`
  // is the value of kMachineCodeVariable ("0": no machine code).
  UserFunctionFileReader(core::UserFunction& function, const std::string& path, std::string_view machine_code_word);
  // The program's: the file of the settings, found in the program's places,
  // into the run's Function U.
  explicit UserFunctionFileReader(program::Program& p);
  // Reads on to the next line that has something to say: its messages, or
  // none once the file is read to its end.
  std::vector<UserFunctionFileMessage> ReadOn();
  // Ends the load where reading stands: Function U's codes compiled to
  // machine code (unless the word says no) and its title.
  void Finish();

 private:
  core::UserFunction& function_;
  UserFunctionParse parse_;
  bool machine_code_;
  pc::DosFile file_;
  std::string path_;
  bool opened_ = false;
  bool too_large_ = false;
  bool readable_ = true;
};

// The whole file read, with everything it found: for a caller with no boxes.
std::vector<UserFunctionFileMessage> LoadUserFunctionFile(UserFunctionFileReader& reader);
std::vector<UserFunctionFileMessage> LoadUserFunctionFile(program::Program& p);

// The program's load (at start-up, after the DOS shell, after an edit): each
// message in its box, and Escape at a line it cannot understand stops reading.
void LoadUserFunctionFileShowingBoxes(program::Program& p);

// A line as the file's keys are matched: trimmed, upper-cased and, unless
// it is the title line ("N..."), without blanks.
std::string PrepareUserFunctionLine(std::string line);

// The title of a file without an "N" line, from its last X= and Y= lines.
std::string UserFunctionTitleOf(const std::string& x_line, const std::string& y_line);

}  // namespace commands
