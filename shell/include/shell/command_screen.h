#pragma once
#include <string>
#include <vector>

#include "screen/program.h"

namespace shell {

// The text-mode menu: runs until Q or I has been handled or the run ends.
void CommandScreen(screen::Program& p);
// Its 25 rows (the function's description in row 1).
std::vector<std::string> CommandScreenRows(const screen::Program& p);
// The command a left click on a text cell gives (a blank for none).
tui::KeyCode CommandAt(int column, int row);
// Shown once after start-up.
void StartUpHelpPage(screen::Program& p);

}  // namespace shell
