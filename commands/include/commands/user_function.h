#pragma once
// The user function file: Function U's two expressions, its title and the
// parameters and window it proposes, read into the run; what the reading
// found is handed to the caller as values, for it to show its own way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/user_function.h"
#include "core/user_function_file.h"
#include "pc/dos.h"
#include "program/program.h"

namespace commands {

// What a line of the file says, and its words in the box (core/user_function_file.h).
using core::kUserFunctionFileErrorTitle;
using core::UserFunctionFileMessage;
using core::UserFunctionMessagePlace;
using core::UserFunctionMessageText;
using core::UserFunctionParse;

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

using core::PrepareUserFunctionLine;
using core::UserFunctionTitleOf;

}  // namespace commands
