#pragma once
// The user function file: Function U's two expressions.
#include "program/program.h"

namespace commands {

// Reads and compiles the user function file of the settings (at start-up
// and after the DOS shell, where it may have been edited). Until the
// compiler exists Function U leaves the point where it is, and there is
// nothing to read.
void LoadUserFunctionFile(program::Program& p);

}  // namespace commands
