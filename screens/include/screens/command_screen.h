#pragma once
#include <string>
#include <vector>

#include "program/program.h"
#include "tui/key_codes.h"

namespace screens {

// The text-mode menu: runs until Q or I has been handled or the run ends.
void CommandScreen(program::Program& p);
// Its 25 rows (the function's description in row 1).
std::vector<std::string> CommandScreenRows(const program::Program& p);
// The command a left click on a text cell gives (a blank for none).
tui::KeyCode CommandAt(int column, int row);

}  // namespace screens
