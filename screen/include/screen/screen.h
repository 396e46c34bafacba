#pragma once
// Graphics set-up and the switching between the text and graphics screens.
#include "screen/program.h"

namespace screen {

// Registers the held drivers, picks the driver and mode (automatically for
// the adapters it knows, else or on MAN by a dialog) and opens the mode.
void SetUpGraphics(Program& p);
// The four bands of the picture at the current mode's size (start-up).
void AllocatePictureBands(Program& p);

void SavePicture(Program& p);
void RestorePicture(Program& p);
void EnterGraphicsMode(Program& p);
void LeaveGraphicsMode(Program& p);
// Offers to save an unsaved picture, then opens a blank graphics screen.
void NewGraphicsScreen(Program& p);

}  // namespace screen
