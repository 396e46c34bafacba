#pragma once
#include <cstdint>
#include <string>

#include "program/program.h"

namespace commands {

// The text of a DOS, file, device, run-time or data-file error code.
std::string ErrorCodeText(int16_t code);
// How a child program ended, from the status DOS reports (high byte).
std::string ChildEndText(uint16_t status);

// A centred box of one line under its title, shown until a key or a button.
void ShowMessageBox(program::Program& p, const std::string& title, const std::string& line);

}  // namespace commands
