#pragma once
// Two orbits side by side in one vector register, a lane each, in GCC's
// vector types: each lane is rounded to the program's real number exactly as
// RoundToReal48 rounds a double, so that a loop over two orbits at once makes
// each orbit's bits as a loop over it alone would.
#include <cstdint>

#include "core/real48.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

// Two doubles: the vector every x86-64 processor has.
inline constexpr int kLaneCount = 2;
using Lanes = double __attribute__((vector_size(kLaneCount * sizeof(double))));
using LaneMask = int64_t __attribute__((vector_size(kLaneCount * sizeof(double))));

// Comparisons lane by lane, each lane of the mask all ones or all zeros.
// With the vector unit's own comparisons the compiler keeps a mask as the
// bits it is; its generic `<` on these types makes each lane 0 or 1 on the
// way to a test of the mask.
[[gnu::always_inline]] inline LaneMask LanesBelow(Lanes a, Lanes b) {
#if defined(__SSE2__)
  return LaneMask(_mm_cmplt_pd(a, b));
#else
  return a < b;
#endif
}
[[gnu::always_inline]] inline LaneMask LanesAtLeast(Lanes a, Lanes b) {
#if defined(__SSE2__)
  return LaneMask(_mm_cmpge_pd(a, b));
#else
  return a >= b;
#endif
}
[[gnu::always_inline]] inline Lanes BothLanes(double v) { return Lanes{v, v}; }
// The larger of each lane's two (no NaN).
[[gnu::always_inline]] inline Lanes LanesMax(Lanes a, Lanes b) {
#if defined(__SSE2__)
  return _mm_max_pd(a, b);
#else
  return a > b ? a : b;
#endif
}

// Bit k set where lane k of the mask is.
[[gnu::always_inline]] inline int LaneBits(LaneMask mask) {
#if defined(__SSE2__)
  return _mm_movemask_pd(Lanes(mask));
#else
  return int(mask[0] & 1) | int(mask[1] & 1) << 1;
#endif
}

[[gnu::always_inline]] inline Lanes AbsLanes(Lanes v) { return Lanes(LaneMask(v) & INT64_MAX); }

[[gnu::always_inline]] inline Lanes SelectLanes(LaneMask mask, Lanes yes, Lanes no) {
  return Lanes((LaneMask(yes) & mask) | (LaneMask(no) & ~mask));
}

// The lane rounded by its two operations on the bits (see RoundFraction).
[[gnu::always_inline]] inline Lanes RoundedBitsOfLanes(Lanes v) {
  constexpr int64_t kHalf = int64_t(kDroppedBits + 1) / 2, kKept = ~int64_t(kDroppedBits);
#if defined(__SSE2__) && !defined(__AVX__) && defined(__GNUC__)
  // Both operations on registers: the two on the value's path then wait
  // for nothing but the value, where the compiler would read the constants
  // from memory at each of them in a loop short of registers.
  const __m128i half = _mm_set1_epi64x(kHalf), kept = _mm_set1_epi64x(kKept);
  asm("paddq %1, %0\n\tpand %2, %0" : "+x"(v) : "x"(half), "x"(kept));
  return v;
#else
  return Lanes((LaneMask(v) + kHalf) & kKept);
#endif
}

// The whole rounding of every lane, for a vector where one lane is not
// ordinary (rare: zero, a tiny value or an overflow).
[[gnu::noinline]] inline Lanes RoundEachLane(Lanes v) { return Lanes{RoundToReal48(v[0]), RoundToReal48(v[1])}; }

// RoundToReal48 of each lane: the two operations on the bits where the
// magnitude lies in 2^-128 .. below 2^126 (where rounding cannot leave the
// range), as in RoundToReal48 itself, where zero takes the long way too.
[[gnu::always_inline]] inline Lanes RoundLanesToReal48(Lanes v) {
  const Lanes magnitude = AbsLanes(v);
  if (LaneBits(LanesAtLeast(magnitude, BothLanes(0x1p-128)) & LanesBelow(magnitude, BothLanes(0x1p126))) != 3)
      [[unlikely]]
    return RoundEachLane(v);
  return RoundedBitsOfLanes(v);
}

// A coordinate of each lane's orbit, held as a Real48 holds it.
class HeldLanes {
 public:
  HeldLanes(Lanes v) : value_(RoundLanesToReal48(v)) {}  // NOLINT: stores round, as Real48's do
  static HeldLanes Held(Lanes held) {
    HeldLanes h;
    h.value_ = held;
    return h;
  }
  Lanes value() const { return value_; }

 private:
  HeldLanes() = default;
  Lanes value_;
};

// The points of the lanes' orbits, as WorldPoint holds one.
struct LanesPoint {
  HeldLanes x, y;
};

}  // namespace core
