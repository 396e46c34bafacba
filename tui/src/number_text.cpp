// Numbers as the screens write them, and typed numbers read back.
#include "tui/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/real48.h"
#include "tui/string_tools.h"

namespace tui {
namespace {

// Digits before the point of a fixed-point text of |x| (at least 1).
int IntegerDigits(double magnitude) {
  int digits = 1;
  for (double limit = 10; magnitude >= limit && digits < 400; limit *= 10) ++digits;
  return digits;
}

std::string Printf(const char* format, int precision, double x) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, precision, x);
  return buffer;
}

// x with that many places, a half rounded away from zero, and no "-" before
// a text of zeros.
std::string Fixed(double x, int places) {
  double scale = std::pow(10.0, places), scaled = std::fabs(x) * scale;
  if (scaled < 0x1p52 && scaled - std::floor(scaled) == 0.5) x = std::copysign((std::floor(scaled) + 1) / scale, x);
  std::string text = Printf("%.*f", places, x);
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace

std::string FormatReal(double x, int decimals) {
  const double magnitude = std::fabs(x);
  // At most 12 significant digits are worked out; places beyond them are 0,
  // so that no rounding noise of the 6-byte reals reaches the screen.
  if (decimals >= 0 && magnitude < 1e15) {
    int significant = std::max(0, std::min(decimals, 12 - IntegerDigits(magnitude)));
    std::string text = Fixed(x, significant);
    if (significant < decimals) {
      if (significant == 0) text += '.';
      text.append(size_t(decimals - significant), '0');
    }
    return text;
  }
  if ((magnitude > core::R48(0.01) && magnitude < 1e9) || x == 0) {
    std::string text = Fixed(x, std::min(10, 12 - IntegerDigits(magnitude)));
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text;
  }
  return Printf("%.*E", 10, x);
}

std::string FormatRealWide(double x) {
  std::string text = Printf("%.*E", 10, x);
  return x < 0 ? text : " " + text;
}

std::string FormatInteger(int32_t n) { return std::to_string(n); }

std::optional<double> ParseNumber(std::string_view text) {
  // A sign, digits with at most one point (one digit at least), and an
  // exponent of E or e, a sign and digits.
  size_t i = 0, n = text.size();
  auto digits = [&] {
    size_t start = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < n && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

double ValueAfter(std::string& text, int count) {
  text.erase(0, size_t(std::clamp(count, 0, int(text.size()))));
  TrimLeft(text);
  return ReadNumber(text);
}

}  // namespace tui
