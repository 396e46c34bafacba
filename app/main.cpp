// zorvane: picks a host, builds the machine and runs the program on it.
#include <iostream>

#include "pc/machine.h"
#include "script/script.h"

namespace {

constexpr const char* kNotBuiltYet = "Zorvane: the program's screens are not built yet.";

void Program(pc::Machine& machine) {
  machine.text.TextMode();
  machine.text.WriteLn(kNotBuiltYet);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> status = script::ScriptMain(argc, argv, Program)) return *status;
  std::cout << kNotBuiltYet << "\n"
            << "The virtual PC and its script host run: see zorvane --help.\n";
  return 0;
}
