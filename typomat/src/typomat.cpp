/*
 * Turns two command-line codes into a delay and a repeat interval in milliseconds and hands them
 * to a RepeatSetter. Run tests for the keyboard first, then reads and range-checks each code, and
 * stops with a message at the first step that fails. HostBios sits between the keyboard_rate
 * functions and the setter: it answers their keystroke calls from its own buffer and converts the
 * codes to milliseconds on the way out.
 */
#include "typomat/typomat.h"

#include <cctype>
#include <cmath>

namespace typomat {
namespace {

constexpr const char* kUsage[] = {
    "",
    "Typomat " TYPOMAT_VERSION,
    "Changes the keyboard delay and repeat rate on extended keyboards",
    "",
    "Usage: Typomat DE RR",
    "DE and RR are integers representing the delay and the repeat rate, respectively",
    "DE ranges from 0 to 3, 0 being a 250ms delay, 3 being a 1000ms delay",
    "RR ranges from 0 to 31, 0 meaning 30 char/sec, 31 meaning 2 char/sec",
    "",
    "Example: Typomat 0 0",
    "This would set the everything to the fastest possible value (this is the way I",
    "always set up my computer--it makes all your word processing programs run much",
    "faster)",
    "",
    "Example: Typomat 3 31",
    "This would set the delay and repeat rate to their slowest possible value",
    "",
};

void Usage(std::ostream& out) {
  for (const char* line : kUsage) out << line << "\n";
}

void Error(std::ostream& out) {
  out << "\n\aTypomat ERROR: Entries out of range or non-numeric\n";
  Usage(out);
}

}  // namespace

int DelayMs(uint8_t delay_code) { return (delay_code + 1) * 250; }

// The low three bits pick a step and the next two a doubling: code 10 gives (8 + 2) x 2 x 4.17 =
// 83.4 ms, code 31 gives 15 x 8 x 4.17 = 500.4 ms.
double IntervalMs(uint8_t rate_code) {
  return (8 + rate_code % 8) * double(1 << ((rate_code / 8) % 4)) * 4.17;
}

// Stores nothing when the host offers no repeat setting, so ExtendedRead then finds the buffer
// empty; 16 keystrokes are the limit.
bool HostBios::StoreKeystroke(uint16_t keystroke) {
  if (!setter_.Available() || buffer_.size() >= 16) return false;
  buffer_.push_back(keystroke);
  return true;
}

std::optional<uint16_t> HostBios::ExtendedRead() {
  if (buffer_.empty()) return std::nullopt;
  uint16_t k = buffer_.front();
  buffer_.erase(buffer_.begin());
  return k;
}

// Each call overwrites refused_, so it tells the outcome of the latest request only.
void HostBios::SetTypematicRate(uint8_t delay_code, uint8_t rate_code) {
  refused_ = !setter_.Set(DelayMs(delay_code), IntervalMs(rate_code));
}

// "$1F" gives 31 and " -2" gives -2; a lone sign or "$", an empty text or a trailing blank gives
// nothing.
std::optional<long> ReadArgument(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    int digit = -1;
    char c = text[i];
    if (std::isdigit(uint8_t(c))) digit = c - '0';
    else if (hex && std::isxdigit(uint8_t(c))) digit = std::toupper(uint8_t(c)) - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
    // Checked after every digit, so the next multiplication by 16 still fits a 32-bit long.
    if (value > 0xFFFFFFL) return std::nullopt;  // far beyond any code: not a number it can hold
  }
  return negative ? -value : value;
}

int Run(const std::vector<std::string>& arguments, std::ostream& out, RepeatSetter& setter) {
  if (arguments.empty()) {
    Usage(out);
    return 0;
  }
  HostBios bios(setter);
  if (!keyboard_rate::HasExtendedKeyboard(bios)) {
    out << "An extended keyboard is not detected.\n"
        << "An extended keyboard is required in order to change the repeat rate.  Sorry.\n\n";
    return 0;
  }
  std::optional<long> delay = ReadArgument(arguments[0]);
  if (!delay || *delay < 0 || *delay > 3) {
    Error(out);
    return 0;
  }
  // A missing second argument ends in the same error as a non-numeric one; arguments after the
  // second are ignored.
  std::optional<long> rate = arguments.size() > 1 ? ReadArgument(arguments[1]) : std::nullopt;
  if (!rate || *rate < 0 || *rate > 31) {
    Error(out);
    return 0;
  }
  keyboard_rate::SetTypematic(bios, int(*delay), int(*rate));
  return 0;
}

}  // namespace typomat
