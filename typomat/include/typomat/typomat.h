#pragma once
// Typomat: sets the keyboard's typematic delay and repeat rate.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "keyboard_rate/keyboard_rate.h"

namespace typomat {

// Where this host lets a program set the keyboard's repeat.
class RepeatSetter {
 public:
  virtual ~RepeatSetter() = default;
  virtual bool Available() = 0;
  // False when the request was refused.
  virtual bool Set(int delay_ms, double interval_ms) = 0;
};

// The delay and the repeat interval of the PC's typematic codes: (DE + 1) x
// 250 ms, and (8 + RR mod 8) x 2^(RR div 8 mod 4) x 4.17 ms (RR 0 is 30 a
// second, 31 is 2).
int DelayMs(uint8_t delay_code);
double IntervalMs(uint8_t rate_code);

// The BIOS keyboard of Typomat: its extended services exist only where the
// host lets a program set the repeat; its buffer holds what the test stores.
class HostBios : public keyboard_rate::BiosKeyboardServices {
 public:
  explicit HostBios(RepeatSetter& setter) : setter_(setter) {}
  bool StoreKeystroke(uint16_t keystroke) override;
  std::optional<uint16_t> ExtendedRead() override;
  void SetTypematicRate(uint8_t delay_code, uint8_t rate_code) override;
  bool refused() const { return refused_; }

 private:
  RepeatSetter& setter_;
  std::vector<uint16_t> buffer_;
  bool refused_ = false;
};

// A signed whole number as the program reads its arguments: leading blanks,
// a sign, then decimal digits or "$" and hexadecimal digits; else nothing.
std::optional<long> ReadArgument(std::string_view text);

// The program with its arguments (without the program's name); always 0.
int Run(const std::vector<std::string>& arguments, std::ostream& out, RepeatSetter& setter);

// The X display's keyboard extension, else the Linux console, else none.
std::unique_ptr<RepeatSetter> HostRepeatSetter();

}  // namespace typomat
