#pragma once
// The iteration stack's commands: the batch (I), the endpoints put back (C),
// and the questions that clear the stack and the picture (N).
#include "program/program.h"

namespace commands {

// Iterates the points not yet plotted. The quiet form (Space, the Julia set)
// shows no notice and does not beep.
void IterateStack(program::Program& p, bool quiet);
// I on either screen: the batch, on a fresh graphics screen when nothing is drawn yet.
void RunBatch(program::Program& p);
// The poll after every iterate: true when the batch is to stop. Space, the
// arrows and a left click are swallowed.
bool CheckIterationAbort(program::Program& p);
void AddEndpointsBack(program::Program& p);
void AskClearStack(program::Program& p);
void EraseGraphics(program::Program& p);

}  // namespace commands
