#pragma once
#include <cstdint>

#include "pc/host.h"

namespace pc {

// The PC speaker: one square-wave tone at a time.
class Speaker {
 public:
  explicit Speaker(Scheduler& scheduler) : scheduler_(scheduler) {}

  void Sound(uint32_t hz);
  void NoSound() { Sound(0); }
  uint32_t frequency_hz() const { return frequency_hz_; }
  // How many tones have been started (a change from silence to a tone).
  uint32_t tones_started() const { return tones_started_; }

 private:
  Scheduler& scheduler_;
  uint32_t frequency_hz_ = 0;
  uint32_t tones_started_ = 0;
};

}  // namespace pc
