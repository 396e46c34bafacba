#pragma once
// Each function's own parameters and window, offered by F.
#include <cstdint>

#include "core/run_state.h"

namespace core {

// The five parameters a dialog edits before it puts them into use.
struct Parameters {
  Real48 a, b, c, d, mu;
  bool operator==(const Parameters&) const = default;
};

Parameters ParametersOf(const VitalInfo& vital);

// Writes the defaults of a function into the working copies; a value the
// function has no default for is left as it stands. Function U's are those
// its user function file gives (all 0 without a file).
void LoadFunctionDefaults(int16_t function_id, const UserFunctionDefaults& user, Parameters& parameters,
                          GraphicsWindow& window);

}  // namespace core
