#pragma once
#include <functional>
#include <string>

#include "pc/machine.h"

namespace web {

using Program = std::function<void(pc::Machine&)>;

// Where the page keeps the program's files: a folder of the browser's
// storage, kept between visits, that the run starts in. The files of
// `examples_folder` (built into the page) are copied there when missing.
struct PageFiles {
  std::string folder;
  std::string examples_folder;
};

// Runs a program on a machine shown on the page's canvas, to its end, and
// gives its exit code. The program's polling and waiting hand the browser
// its turns (the program's stack is kept across them), so the page stays
// alive and a waiting program costs nothing.
int RunPage(pc::MachineConfig config, const PageFiles& files, const Program& program);

// The machine's configuration on the page: the program at `program_path`
// with these words, an environment of its own, and no child programs or
// printer (a browser can start neither).
pc::MachineConfig PageMachineConfig(const std::string& program_path, std::vector<std::string> words);

}  // namespace web
