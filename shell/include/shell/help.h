#pragma once
#include <string>
#include <vector>

#include "screen/program.h"

namespace shell {

// A help screen in the menu colours: its rows, then a key or a click.
void ShowHelpScreen(screen::Program& p, const std::vector<std::string>& rows);
// F1 on either screen: the quick command summary, until a key or a click.
void QuickCommandSummary(screen::Program& p);
// Its 23 rows of 79 characters.
std::vector<std::string> QuickCommandSummaryRows();

}  // namespace shell
