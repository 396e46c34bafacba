#pragma once
#include <cstdint>
#include <string>

#include "program/program.h"

namespace shell {

// The settings file: ten lines of the display and program preferences.
// Reading corrects what it finds; a missing file leaves every value alone.
uint16_t ReadSettings(program::Program& p, const std::string& path);
// Writes a new file beside the old one and puts it in its place, so that a
// failed write never leaves a cut file behind. Failures are not reported.
uint16_t WriteSettings(program::Program& p, const std::string& path);

}  // namespace shell
