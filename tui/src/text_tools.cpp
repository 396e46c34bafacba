#include "tui/text_tools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/real48.h"

namespace tui {
namespace {

// Alt with the letter keys, by scan code: Q W E R T Y U I O P, A S D F G H J K L, Z X C V B N M.
constexpr char kAltLetters[] = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";
constexpr uint8_t kFirstAltLetterScan = 16;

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

KeyCode TranslateKey(uint8_t character, uint8_t scan) {
  if (character != 0) return character;
  if (scan == 15) return key::kShiftTab;
  if (scan >= 59 && scan <= 68) return KeyCode(scan + 79);
  if (scan >= 84 && scan <= 113) return KeyCode(scan + 64);
  if (scan >= 71 && scan <= 73) return KeyCode(scan + 57);
  if (scan == 75) return key::kLeft;
  if (scan == 77) return key::kRight;
  if (scan >= 79 && scan <= 83) return KeyCode(scan + 54);
  if (scan >= 115 && scan <= 131) return KeyCode(scan + 64);
  if (scan == 132) return key::kCtrlPgUp;
  if (scan >= kFirstAltLetterScan && scan < kFirstAltLetterScan + sizeof kAltLetters - 1) {
    char letter = kAltLetters[scan - kFirstAltLetterScan];
    if (letter != '.') return KeyCode(196 + (letter - 'A' + 1));
  }
  return key::kNone;  // scan code 3 (Ctrl-2) and every key the table does not know
}

CharSet CharSet::AllBut(std::string_view allowed) {
  CharSet s;
  for (int c = 1; c < 256; ++c)
    if (allowed.find(char(c)) == std::string_view::npos) s.Add(uint8_t(c));
  return s;
}

CharSet CharSet::RealRejected() {
  CharSet s;
  for (int c = 1; c < 256; ++c) {
    bool allowed = c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e';
    if (!allowed) s.Add(uint8_t(c));
  }
  return s;
}

CharSet CharSet::IntegerRejected() {
  CharSet s;
  for (int c = 1; c < 256; ++c) {
    bool allowed = c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9');
    if (!allowed) s.Add(uint8_t(c));
  }
  return s;
}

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

std::string PadLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void TrimLeft(std::string& text) { text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' ')); }

void TrimRight(std::string& text) {
  size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
}

void RemoveSpaces(std::string& text) { std::erase(text, ' '); }

void UpperCase(std::string& text) {
  for (char& c : text) c = char(UpCase(uint8_t(c)));
}

}  // namespace tui
