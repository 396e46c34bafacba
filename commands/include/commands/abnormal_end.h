#pragma once
// The end of a run that a run-time error cut short.
#include "program/program.h"

namespace commands {

// At every end of the program: after a run-time error, reports the error and
// its place on the text screen and offers to save the picture; else nothing.
void ReportAbnormalEnd(program::Program& p);

}  // namespace commands
