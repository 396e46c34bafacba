#pragma once
// The texts of numbers on the screens, and the reading of a typed number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tui {

// Number texts of the screens (never more than 12 significant digits shown
// by the automatic form). decimals -1 is automatic.
std::string FormatReal(double x, int decimals);
// The scientific form, 17 characters wide: a blank before non-negative values.
std::string FormatRealWide(double x);
std::string FormatInteger(int32_t n);
// A decimal or scientific number, the whole text; nothing when it is empty or not a number.
std::optional<double> ParseNumber(std::string_view text);
// The same, 0 when it is no number.
inline double ReadNumber(std::string_view text) { return ParseNumber(text).value_or(0); }
// The number after the first `count` characters, which are cut off the text with the blanks after them.
double ValueAfter(std::string& text, int count);

}  // namespace tui
