#pragma once
// The dialogs that change how the picture is drawn: the graphics window (W's
// form), the aspect ratio, colours and program settings (G), and the
// iteration count (T).
#include <cstdint>

#include "program/program.h"

namespace commands {

// The iteration count a typed value gives: rounded, then held to 1..2146483647.
int32_t IterationCountFrom(double typed);
// T.
void SetIterationCount(program::Program& p);
// G.
void AdjustSettings(program::Program& p);
// W's form (the command screen's W; the graphics screen zooms with a band).
void SetGraphicsWindow(program::Program& p);

}  // namespace commands
