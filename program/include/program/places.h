#pragma once
// The folders the program keeps its own files in, each with its separator
// at the end (empty where there is none): its own folder, the user's
// settings folder and the folder of the examples installed with it.
#include <string>

#include "pc/machine.h"

namespace program {

// What the folders are found from: the start of a run as the machine's DOS
// layer holds it, or, for a job that builds no machine, as the configuration
// a machine would be built from (pc::MachineConfigFor) has it. Both give the
// same folders and files.
struct Origin {
  std::string started_as;    // the path the program was started by (pc::Dos::ParamStr(0))
  std::string program_file;  // its own file, links resolved (pc::Dos::ProgramFile())
  std::string config_home;   // $XDG_CONFIG_HOME
  std::string home;          // $HOME
};
Origin OriginOf(const pc::Machine& machine);
Origin OriginOf(const pc::MachineConfig& config);

// The folder of the path the program was started by (links not followed: a
// link elsewhere has a folder of its own); the current folder when the path
// has none.
std::string ProgramFolder(const Origin& origin);
std::string ProgramFolder(pc::Machine& machine);

// $XDG_CONFIG_HOME/zorvane/, else $HOME/.config/zorvane/. A relative or
// empty value counts as none.
std::string ConfigFolder(const Origin& origin);
std::string ConfigFolder(pc::Machine& machine);

// Makes the settings folder and the folders on its way (private to this
// user); a failure shows when a file is written there.
void MakeConfigFolder(pc::Machine& machine);

// The folder of the example user function file that comes with the program:
// PREFIX/share/zorvane/ for a program in PREFIX/bin/, as installed; the
// source tree's packaging/ for a program in the build tree it was built in.
// The program's own file counts, links resolved (pc::Dos::ProgramFile), not
// the path it was started by.
std::string ExampleFolder(const Origin& origin);
std::string ExampleFolder(pc::Machine& machine);

// The file that a user function file name opens. The default name
// ("ZORVANE!.FRM", in any case) is looked for in the current folder, the
// program's folder, the settings folder and the examples' folder, in this
// order; any other name is itself.
std::string UserFunctionFileToOpen(const Origin& origin, const std::string& name);
std::string UserFunctionFileToOpen(pc::Machine& machine, const std::string& name);

// When `name` is the default user function file's and that is in none of the
// user's places (the current folder, the program's, the settings folder), the
// example is copied into the settings folder: Function U is there from the
// first start, and E edits the user's own copy. A copy that fails leaves the
// example to be read where it is.
void CopyExampleUserFunctionFile(pc::Machine& machine, const std::string& name);

// The name the settings keep for a user function file that E chose: the
// default name where that finds the very same file (one the DOS program,
// which opens only the first 35 characters of a name, finds too), else the
// path.
std::string UserFunctionFileName(pc::Machine& machine, const std::string& path);

}  // namespace program
