#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The Unicode character that code page 437 draws for a byte (0 draws as a blank).
char32_t Cp437ToUnicode(uint8_t code);

// Code page 437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

// Appends one Unicode character to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace pc
