#pragma once
// The user function file: Function U's two expressions, its title and the
// parameters and window it proposes.
#include <string>

#include "program/program.h"

namespace commands {

// Reads and compiles the user function file of the settings (at start-up
// and after the DOS shell, where it may have been edited), in place of
// everything an earlier load left. Each problem is shown in a box and
// reading goes on (Escape at a line it cannot understand stops it); a file
// that cannot be opened or closed leaves Function U "not available".
void LoadUserFunctionFile(program::Program& p);

// A line as the file's keys are matched: trimmed, upper-cased and, unless
// it is the title line ("N..."), without blanks.
std::string PrepareUserFunctionLine(std::string line);

// The title of a file without an "N" line, from its last X= and Y= lines.
std::string UserFunctionTitleOf(const std::string& x_line, const std::string& y_line);

}  // namespace commands
