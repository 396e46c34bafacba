#pragma once
#include <cstdint>
#include <string>

namespace commands {

// The text of a DOS, file, device, run-time or data-file error code.
std::string ErrorCodeText(int16_t code);
// How a child program ended, from the status DOS reports (high byte).
std::string ChildEndText(uint16_t status);

}  // namespace commands
