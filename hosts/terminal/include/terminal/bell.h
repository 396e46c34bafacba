#pragma once
// The speaker as the terminal's bell: a tone rings it, but not more often
// than once an interval, however many tones the program plays.
#include <cstdint>
#include <optional>

namespace terminal {

class Bell {
 public:
  static constexpr double kIntervalMs = 1000;

  // `on`: false for a run that is to be silent (the word NOSOUND).
  explicit Bell(bool on) : on_(on) {}

  // The speaker's tone became `hz` (0: silence) at `now_ms`: whether the bell rings.
  bool Rings(uint32_t hz, double now_ms) {
    if (!on_ || hz == 0) return false;
    if (last_ms_ && now_ms - *last_ms_ < kIntervalMs) return false;
    last_ms_ = now_ms;
    return true;
  }

 private:
  bool on_;
  std::optional<double> last_ms_;
};

}  // namespace terminal
