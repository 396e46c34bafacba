#pragma once
// Which map is iterated and with which parameters: F (the function list, its
// defaults and the parameter form) and Z (the parameters from the point under
// the graphics-screen cursor, with a new window in the same form).
#include <string>

#include "program/program.h"

namespace commands {

// The list line of a function, cut to the screen's width.
std::string FunctionListLine(const program::Program& p, int16_t function_id);
// The function list: the id picked (also stored as the function picked), 0 on Escape.
int ChooseFunctionList(program::Program& p);
void ChooseFunction(program::Program& p);
void ZippyParameterSet(program::Program& p);

}  // namespace commands
