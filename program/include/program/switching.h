#pragma once
// The switching between the text and graphics screens, and the held copy of
// the picture that survives it.
#include "program/program.h"

namespace program {

// The four bands of the picture at the current mode's size (start-up).
void AllocatePictureBands(Program& p);

void SavePicture(Program& p);
void RestorePicture(Program& p);
void EnterGraphicsMode(Program& p);
void LeaveGraphicsMode(Program& p);
// Opens the graphics mode afresh: a blank picture, nothing held.
void OpenBlankGraphicsScreen(Program& p);

}  // namespace program
