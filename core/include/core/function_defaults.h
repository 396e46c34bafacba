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

// A user function file proposes a window only when one of its four values
// is not 0: a file without window lines leaves the window as it is.
bool ProposesWindow(const UserFunctionDefaults& user);

// Writes the defaults of a function into the working copies; a value the
// function has no default for is left as it stands. Function U's parameters
// are those its user function file gives (0 for each it does not give, all 0
// without a file), and its window that of the file when it proposes one.
void LoadFunctionDefaults(int16_t function_id, const UserFunctionDefaults& user, Parameters& parameters,
                          GraphicsWindow& window);

}  // namespace core
