// Eight pixels a lane each in GCC's vector types, compiled for AVX-512, for
// AVX2 and for any other processor, the one that fits chosen at start-up.
// Contracting a product and a sum into one fused operation would change the
// bits, so this file is compiled without it (CMakeLists.txt).
#include "plane_vector.h"

#include <algorithm>

#include "core/maps.h"
#include "core/real48.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZORVANE_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ZORVANE_VECTOR_CLONES
#endif

namespace render {
namespace {

constexpr int kLanes = 8;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using Mask = int64_t __attribute__((vector_size(kLanes * sizeof(double))));
using Bits = uint64_t __attribute__((vector_size(kLanes * sizeof(double))));

[[gnu::always_inline]] inline bool Any(Mask m) {
  int64_t any = 0;
  for (int i = 0; i < kLanes; ++i) any |= m[i];
  return any != 0;
}

// RoundToReal48 of every lane: the two operations on the bits where the value
// is a normal one of the format's range (or +0), the whole rounding for a
// lane that is not (rare: -0, a tiny value or an overflow).
[[gnu::always_inline]] inline Lanes Held(Lanes v) {
  const Bits bits = (Bits)v;
  constexpr uint64_t kLowestExponent = uint64_t(1023 - 128) << 53, kExponents = uint64_t(254) << 53;
  const Mask ordinary = ((bits << 1) - kLowestExponent < kExponents) | (bits == 0);
  Lanes held = (Lanes)((bits + 0x1000) & ~core::kDroppedBits);
  if (Any(~ordinary)) [[unlikely]] {
    for (int i = 0; i < kLanes; ++i)
      if (!ordinary[i]) held[i] = core::RoundToReal48(v[i]);
  }
  return held;
}

// One group of eight: lanes that are done keep their point and their iterate.
ZORVANE_VECTOR_CLONES
void EscapeGroup(const double* a_in, const double* b_in, double x0, double y0, int32_t iterations,
                 double radius_squared, int32_t* escaped_at) {
  Lanes a, b;
  for (int i = 0; i < kLanes; ++i) a[i] = a_in[i], b[i] = b_in[i];
  Lanes x = x0 - (Lanes){}, y = y0 - (Lanes){};
  Mask active = ~(Mask){}, when = (Mask){};
  constexpr double limit = core::maps::kSmallLimit;
  for (int32_t n = 1; n <= iterations; ++n) {
    const Lanes new_x = Held((x * x - y * y) + a);
    const Lanes new_y = Held(((2 * x) * y) + b);
    x = active ? new_x : x;
    y = active ? new_y : y;
    const Mask out = (x * x + y * y > radius_squared) | (new_x >= limit) | (new_x <= -limit) | (new_y >= limit) |
                     (new_y <= -limit);
    const Mask now = active & out;
    when = now ? (Mask){} + n : when;
    active &= ~now;
    if (!Any(active)) break;
  }
  for (int i = 0; i < kLanes; ++i) escaped_at[i] = int32_t(when[i]);
}

}  // namespace

void EscapeIteratesOfE(const double* a, const double* b, int count, double x0, double y0, int32_t iterations,
                       double radius_squared, int32_t* escaped_at) {
  const double held_x0 = core::RoundToReal48(x0), held_y0 = core::RoundToReal48(y0);
  for (int first = 0; first < count; first += kLanes) {
    // A last group short of lanes repeats its last pixel.
    double group_a[kLanes], group_b[kLanes];
    int32_t group_when[kLanes];
    for (int i = 0; i < kLanes; ++i) {
      const int from = std::min(first + i, count - 1);
      group_a[i] = a[from], group_b[i] = b[from];
    }
    EscapeGroup(group_a, group_b, held_x0, held_y0, iterations, radius_squared, group_when);
    std::copy_n(group_when, std::min(kLanes, count - first), escaped_at + first);
  }
}

}  // namespace render
