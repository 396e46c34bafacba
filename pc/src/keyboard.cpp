/*
 * Keeps typed keystrokes in a ring of kBufferSize entries: Push adds at the tail, and both reads
 * take from the head, idling the scheduler while the ring is empty.
 */
#include "pc/keyboard.h"

namespace pc {

bool Keyboard::Push(Keystroke k, uint32_t typed_clock_ms) {
  if (count_ == kBufferSize) return false;
  buffer_[(head_ + count_) % kBufferSize] = {k, flags_, typed_clock_ms};
  ++count_;
  return true;
}

Keystroke Keyboard::ExtendedRead() {
  while (count_ == 0) scheduler_.Idle();
  last_read_ = buffer_[head_];
  head_ = (head_ + 1) % kBufferSize;
  --count_;
  return last_read_.keystroke;
}

Keystroke Keyboard::Read() {
  Keystroke k = ExtendedRead();
  if (k.character == 0xE0 && k.scan_code != 0) k.character = 0;
  return k;
}

void Keyboard::SetTypematic(uint8_t delay_code, uint8_t rate_code) {
  delay_code_ = delay_code > 3 ? 3 : delay_code;
  rate_code_ = rate_code > 31 ? 31 : rate_code;
}

double TypematicIntervalMs(uint8_t rate_code) {
  rate_code &= 31;
  // Code 0 gives 8 * 1 * 4.17 = 33.36 ms, code 31 gives 15 * 8 * 4.17 = 500.4 ms.
  return (8 + rate_code % 8) * double(1 << (rate_code / 8)) * 4.17;
}

double Keyboard::typematic_interval_ms() const { return TypematicIntervalMs(rate_code_); }

}  // namespace pc
