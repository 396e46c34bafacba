#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "pc/host.h"

namespace pc {

// One keystroke as the BIOS keeps it: the character (0 for an extended key)
// and the keyboard's scan code.
struct Keystroke {
  uint8_t character = 0;
  uint8_t scan_code = 0;
  uint16_t word() const { return uint16_t(scan_code << 8 | character); }
  static Keystroke FromWord(uint16_t w) { return {uint8_t(w & 0xFF), uint8_t(w >> 8)}; }
  bool operator==(const Keystroke&) const = default;
};

// Bits of the BIOS keyboard flag byte at 0040:0017.
namespace key_flags {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10;
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kInsert = 0x80;
}  // namespace key_flags

// A keystroke with what the keyboard's side recorded as it queued it: the flag
// byte at that moment and the machine's clock then (ms of the day). A PC's
// buffer holds the keystroke only; the record lets a reader tell which shift
// and lock keys were down with that key, and when it was typed, however much
// later it reads it.
struct TypedKeystroke {
  Keystroke keystroke;
  uint8_t flags = 0;
  uint32_t clock_ms = 0;
};

// The BIOS keyboard: the type-ahead buffer, the flag byte and the typematic
// setting (interrupt 16h).
class Keyboard {
 public:
  static constexpr int kBufferSize = 16;

  explicit Keyboard(Scheduler& scheduler) : scheduler_(scheduler) {}

  // A keystroke from the keyboard (the host's side). Like the BIOS, a
  // keystroke into a full buffer is dropped: the result is false. It is
  // recorded with the flag byte as it is now, typed now or at `typed_clock_ms`
  // of the machine's clock (a host that types it later than it fell due).
  bool Push(Keystroke k) { return Push(k, scheduler_.ClockMs()); }
  bool Push(Keystroke k, uint32_t typed_clock_ms);

  // AH=00h: waits for a keystroke and takes it. Grey-key characters (E0h with
  // a scan code) come back as 0, as the standard read gives them.
  Keystroke Read();
  // AH=10h: waits for a keystroke and takes it as it is.
  Keystroke ExtendedRead();
  // AH=01h: the next keystroke without taking it (zero flag clear when there is one).
  std::optional<Keystroke> Peek() {
    scheduler_.Tick();
    if (count_ == 0) return std::nullopt;
    return buffer_[head_].keystroke;
  }
  // The cheap form of AH=01h for the program's polls.
  bool KeyWaiting() {
    scheduler_.Tick();
    return count_ != 0;
  }
  // AH=05h: stores a keystroke as if typed; false (AL=1) when the buffer is full.
  bool Store(uint16_t keystroke_word) { return Push(Keystroke::FromWord(keystroke_word)); }
  // Interrupt 21h AX=0C00h: throws away whatever is typed ahead.
  void Flush() { head_ = count_ = 0; }
  int waiting_count() const { return count_; }
  // The record of the keystroke that the last Read or ExtendedRead took.
  const TypedKeystroke& last_read() const { return last_read_; }

  // The flag byte at 0040:0017.
  uint8_t flags() const { return flags_; }
  void set_flags(uint8_t flags) { flags_ = flags; }

  // AH=03h AL=05h: BH = delay code 0..3, BL = rate code 0..31 (larger values
  // are taken as the largest).
  void SetTypematic(uint8_t delay_code, uint8_t rate_code);
  uint8_t typematic_delay_code() const { return delay_code_; }
  uint8_t typematic_rate_code() const { return rate_code_; }
  // The delay before a held key repeats, and the time between repeats.
  uint32_t typematic_delay_ms() const { return (delay_code_ + 1u) * 250u; }
  double typematic_interval_ms() const;

 private:
  Scheduler& scheduler_;
  std::array<TypedKeystroke, kBufferSize> buffer_{};
  TypedKeystroke last_read_;
  int head_ = 0;
  int count_ = 0;
  uint8_t flags_ = 0;
  // The BIOS's power-on setting: 500 ms, 10.9 characters a second.
  uint8_t delay_code_ = 1;
  uint8_t rate_code_ = 0x0B;
};

// The repeat interval of a typematic rate code: (8 + code mod 8) times
// 2 to the power (code div 8), times 4.17 ms (code 0 is 30 a second, 31 is 2).
double TypematicIntervalMs(uint8_t rate_code);

}  // namespace pc
