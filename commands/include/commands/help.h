#pragma once
#include <string>
#include <vector>

#include "program/program.h"

namespace commands {

// A help screen in the menu colours: its rows, then a key or a click.
void ShowHelpScreen(program::Program& p, const std::vector<std::string>& rows);
// F1 on either screen: the quick command summary, until a key or a click.
void QuickCommandSummary(program::Program& p);
// Its 23 rows of 79 characters.
std::vector<std::string> QuickCommandSummaryRows();
// Shown once after start-up.
void StartUpHelpPage(program::Program& p);

}  // namespace commands
