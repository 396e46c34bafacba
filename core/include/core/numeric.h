#pragma once
#include <cstdint>

namespace core {

// Limits x to -2147483647 .. 2147483647 and rounds to the nearest integer,
// halves away from zero. (NaN, which no held value is, gives 0.)
constexpr int32_t SaturatingRound(double x) {
  if (!(x == x)) [[unlikely]] return 0;
  x = x < -2147483647.0 ? -2147483647.0 : x > 2147483647.0 ? 2147483647.0 : x;
  // Adding just less than a half and truncating rounds halves away from zero
  // exactly for these magnitudes (a half itself would carry 0.49999999999999994 up).
  constexpr double kJustBelowHalf = 0.5 - 0x1p-54;
  return int32_t(x + (x < 0 ? -kJustBelowHalf : kJustBelowHalf));
}

// The low 16 bits of a rounded value, for the 16-bit fields.
constexpr int16_t Low16(int32_t v) { return int16_t(uint16_t(uint32_t(v) & 0xFFFF)); }

constexpr double RealSign(double x) { return x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0; }

// The run's pseudo-random sequence (xorshift64*), seeded once at start-up.
class RandomGenerator {
 public:
  void Seed(uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull | 1; }
  // Uniform in [0, 1), a multiple of 2^-39 (so it is held exactly).
  double Random() { return double(Next() >> 25) * 0x1p-39; }
  // Uniform in 0 .. n - 1 (0 when n < 1).
  int32_t RandomInt(int32_t n) { return n < 1 ? 0 : int32_t(Random() * n); }

 private:
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  uint64_t state_ = 1;
};

}  // namespace core
