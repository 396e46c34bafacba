#pragma once
// The folders the program keeps its own files in, each with its separator
// at the end (empty where there is none): its own folder, the user's
// settings folder and the folder of the examples installed with it.
#include <string>

#include "pc/machine.h"

namespace program {

// The folder of the path the program was started by (links not followed: a
// link elsewhere has a folder of its own); the current folder when the path
// has none.
std::string ProgramFolder(pc::Machine& machine);

// $XDG_CONFIG_HOME/zorvane/, else $HOME/.config/zorvane/. A relative or
// empty value counts as none.
std::string ConfigFolder(pc::Machine& machine);

// Makes the settings folder and the folders on its way (private to this
// user); a failure shows when a file is written there.
void MakeConfigFolder(pc::Machine& machine);

// PREFIX/share/doc/zorvane/ for a program in PREFIX/bin/, as installed.
std::string ExampleFolder(pc::Machine& machine);

// The file that a user function file name opens. The default name
// ("ZORVANE!.FRM", in any case) is looked for in the current folder, the
// program's folder, the settings folder and the examples' folder, in this
// order; any other name is itself.
std::string UserFunctionFileToOpen(pc::Machine& machine, const std::string& name);

}  // namespace program
