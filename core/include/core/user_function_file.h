#pragma once
// The user function file's lines made Function U: its two expressions, its
// title and the parameters and window it proposes. What a line says is handed
// back as values; no file is opened here (the program's reader and others
// hand the lines in).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/user_function.h"

namespace core {

// One thing the reading found, in the order found: what compiling an X= or
// Y= line said, (without a compile message) a line that no key starts, or a
// file too large to be a user function, which is not read.
struct UserFunctionFileMessage {
  std::string line;  // as prepared (upper case, CP437); the file's path when too large
  std::optional<CompileMessage> compiled;
  bool file_too_large = false;
  bool operator==(const UserFunctionFileMessage&) const = default;
};

// No user function file comes near this; a larger one, or a device that
// never ends, is no user function, and is read this far and no further.
constexpr uint64_t kLongestUserFunctionFileMiB = 64;
constexpr uint64_t kLongestUserFunctionFile = kLongestUserFunctionFileMiB << 20;

// The title of the box that shows one.
constexpr const char* kUserFunctionFileErrorTitle = "Error In User Function File";
// The title of a Function U whose file could not be read whole.
constexpr const char* kUserFunctionNotAvailable = "User Function not available";
// Its first line: "Line:  " and the line, or "File:  " and the file's path.
std::string UserFunctionMessagePlace(const UserFunctionFileMessage& message);
// The program's words for it: "Error: Unbalanced Parentheses" and the others.
std::string UserFunctionMessageText(const UserFunctionFileMessage& message);

// Function U from the user function file's lines, one at a time, in place of
// everything an earlier load left: what each line says is handed back as values.
class UserFunctionParse {
 public:
  explicit UserFunctionParse(UserFunction& function);
  // A line as read from the file: its messages, if any.
  std::vector<UserFunctionFileMessage> TakeLine(std::string line);
  // The title of the function so far: the file's "N" line, else one made
  // from its last X= and Y= lines; "not available" for a file that could not
  // be read whole.
  void Finish(bool read_whole);

 private:
  UserFunction& function_;
  std::string x_line_, y_line_;
};

// A line as the file's keys are matched: trimmed, upper-cased and, unless
// it is the title line ("N..."), without blanks.
std::string PrepareUserFunctionLine(std::string line);

// The title of a file without an "N" line, from its last X= and Y= lines.
std::string UserFunctionTitleOf(const std::string& x_line, const std::string& y_line);

}  // namespace core
