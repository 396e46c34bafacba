#pragma once
// The iteration stack's commands: the batch (I), the endpoints put back (C),
// and the questions that clear the stack and the picture (N).
#include "screen/program.h"

namespace core {

// Iterates the points not yet plotted. The quiet form (Space, the Julia set)
// shows no notice and does not beep.
void IterateStack(screen::Program& p, bool quiet);
// The poll after every iterate: true when the batch is to stop. Space, the
// arrows and a left click are swallowed.
bool CheckIterationAbort(screen::Program& p);
void AddEndpointsBack(screen::Program& p);
void AskClearStack(screen::Program& p);
void EraseGraphics(screen::Program& p);

}  // namespace core
