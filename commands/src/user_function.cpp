#include "commands/user_function.h"

namespace commands {

void LoadUserFunctionFile(program::Program&) {}

}  // namespace commands
