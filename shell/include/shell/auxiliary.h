#pragma once
// The shell's small commands: quitting, the DOS shell (O), the point list
// (L) and the printed vital info (D).
#include "screen/program.h"

namespace shell {

// "Y" at once for a saved or blank picture; else asks. "Y", "N" or Escape.
uint8_t ReallyQuit(screen::Program& p);
void ShellToDos(screen::Program& p);
void ListPoints(screen::Program& p);
void DumpVitalInfo(screen::Program& p);

}  // namespace shell
