#pragma once
// The small commands of both screens: quitting (Q), the DOS shell (O), the
// point list (L), the printed vital info (D), the status line (H), and the
// fresh graphics screen that N, W and I start from.
#include "program/program.h"

namespace commands {

// "Y" at once for a saved or blank picture; else asks. "Y", "N" or Escape.
uint8_t ReallyQuit(program::Program& p);
void ShellToDos(program::Program& p);
void ListPoints(program::Program& p);
void DumpVitalInfo(program::Program& p);
// H: shows or hides the status line (on the command screen only the flag flips).
void ToggleText(program::Program& p);
// Offers to save an unsaved picture, then opens a blank graphics screen.
void NewGraphicsScreen(program::Program& p);

}  // namespace commands
