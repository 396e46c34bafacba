#pragma once
#include <string_view>

#include "host_input/input.h"

namespace web {

// The key place a browser's KeyboardEvent.code names ("KeyA", "ArrowLeft",
// "NumpadEnter"); kNoKey for a key the PC had not.
host_input::KeyPlace KeyPlaceOfCode(std::string_view code);

}  // namespace web
