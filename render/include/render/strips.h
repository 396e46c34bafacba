#pragma once
// Strips of one picture rendered apart (on other machines, by any scheduler)
// joined into the picture that one render writes, byte for byte.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace render {

// The PNG of the whole picture from the PNGs of its strips (in any order),
// or the reason they do not make one: a file that is no strip of ours, strips
// of different pictures, a strip missing or given twice.
std::variant<std::vector<uint8_t>, std::string> StitchStrips(const std::vector<std::vector<uint8_t>>& strips);

}  // namespace render
