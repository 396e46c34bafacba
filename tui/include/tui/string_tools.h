#pragma once
// The string tools of the fields and the file names: blanks, upper case.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tui {

// Blanks before the text up to the width.
std::string PadLeft(std::string text, size_t width);
void TrimLeft(std::string& text);
void TrimRight(std::string& text);
void RemoveSpaces(std::string& text);
void UpperCase(std::string& text);
inline uint8_t UpCase(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

}  // namespace tui
