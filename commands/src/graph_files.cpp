#include "commands/graph_files.h"

namespace commands {

bool SaveGraph(program::Program&) { return false; }

}  // namespace commands
