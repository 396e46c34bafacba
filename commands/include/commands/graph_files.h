#pragma once
// Graph files: the picture and the vital info that made it, on disk.
#include "program/program.h"

namespace commands {

// Saves the picture to a graph file; true when it was saved. Until graph
// files are written there is nothing to save to, and whoever offered the
// save asks again.
bool SaveGraph(program::Program& p);

}  // namespace commands
