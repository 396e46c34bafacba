#pragma once
// The program's 6-byte real number. Values are computed in double and
// rounded to the format's precision (39 fraction bits, to nearest) and range
// wherever the program holds or stores one.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

// The smallest and the largest magnitude the format holds.
constexpr double kReal48Min = 0x1p-128;
constexpr double kReal48Max = (2 - 0x1p-39) * 0x1p126;

// Rounds the fraction of a double to 39 bits, to nearest, a tie away from
// zero: two operations on the bits where the value is, since every iterate of
// a map waits for them. The sign bit is not touched, and a carry into the
// exponent is the next power of two, as it should be.
constexpr uint64_t kDroppedBits = 0x1FFF;  // the 13 of the 52 that the format lacks
inline double RoundFraction(double v) {
#if defined(__SSE2__) && defined(__GNUC__)
  // On the register that holds v as it is: made from intrinsics, the value
  // would first be moved into a register with a cleared upper half, a third
  // operation on its path.
  const __m128i half = _mm_set_epi64x(0, 0x1000);
  const __m128i kept = _mm_set_epi64x(0, ~int64_t(kDroppedBits));
  asm("paddq %1, %0\n\tpand %2, %0" : "+x"(v) : "x"(half), "x"(kept));
  return v;
#else
  return std::bit_cast<double>((std::bit_cast<uint64_t>(v) + 0x1000) & ~kDroppedBits);
#endif
}

// The nearest value the format holds: the fraction rounded to 39 bits (a tie
// away from zero), magnitudes below the smallest positive value become 0 (there is
// no negative zero). The format has no infinities and no NaN: values beyond
// its range (infinities too) become the largest value of their sign, and NaN
// becomes the largest positive value, so that a coordinate that overflows
// stays an escaped coordinate and every value written to a file is valid.
constexpr double RoundToReal48(double v) {
  // Exponents 2^-128 .. 2^125: rounding cannot leave the range (one test,
  // off the path of the value, on the bits without the sign).
  constexpr uint64_t kLowestExponent = uint64_t(1023 - 128) << 53, kExponents = uint64_t(254) << 53;
  if ((std::bit_cast<uint64_t>(v) << 1) - kLowestExponent < kExponents) [[likely]] {
    if (!std::is_constant_evaluated()) return RoundFraction(v);
    return std::bit_cast<double>((std::bit_cast<uint64_t>(v) + 0x1000) & ~kDroppedBits);
  }
  if (v != v) return kReal48Max;
  const double magnitude = v < 0 ? -v : v;
  if (magnitude < kReal48Min) return 0.0;
  if (magnitude >= kReal48Max) return v < 0 ? -kReal48Max : kReal48Max;
  double r = std::bit_cast<double>((std::bit_cast<uint64_t>(v) + 0x1000) & ~kDroppedBits);
  return r > kReal48Max ? kReal48Max : r < -kReal48Max ? -kReal48Max : r;
}

// A value held as the format holds it: anything stored into one is rounded.
class Real48 {
 public:
  constexpr Real48() = default;
  constexpr Real48(double v) : value_(RoundToReal48(v)) {}  // NOLINT: stores round, as intended
  // A value the format holds already (one read from a Real48, or rounded),
  // stored as it is: for a loop that keeps its values held.
  static constexpr Real48 Held(double held) {
    Real48 r;
    r.value_ = held;
    return r;
  }
  constexpr operator double() const { return value_; }
  constexpr double value() const { return value_; }

 private:
  double value_ = 0;
};

// The nearest value of a decimal constant, for the program's constants.
constexpr double R48(double decimal) { return RoundToReal48(decimal); }

// The six bytes in file order: the exponent biased by 129 (0 for zero), 39
// fraction bits least significant first, the sign in the top bit of byte 5.
using Real48Bytes = std::array<uint8_t, 6>;
Real48Bytes ToReal48Bytes(double v);
double FromReal48Bytes(const Real48Bytes& bytes);

}  // namespace core
