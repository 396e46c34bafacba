// The group kernel of plane_vector.cpp, included once by each file that
// compiles it for an instruction set (plane_vector_avx512.cpp and
// plane_vector_avx2.cpp too): everything here is internal to the file that
// includes it, so each copy keeps its own code.
// Contracting a product and a sum into one fused operation would change the
// bits, so those files are compiled without it (CMakeLists.txt).
#include <cstdint>

#include "core/maps.h"
#include "core/real48.h"

namespace render {
namespace {

constexpr int kLanes = 8;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using Mask = int64_t __attribute__((vector_size(kLanes * sizeof(double))));
using Bits = uint64_t __attribute__((vector_size(kLanes * sizeof(double))));

// Whether any lane is set: halves folded onto each other, three steps.
[[gnu::always_inline]] inline bool Any(Mask m) {
  m |= __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3);
  m |= __builtin_shufflevector(m, m, 2, 3, 0, 1, 4, 5, 6, 7);
  m |= __builtin_shufflevector(m, m, 1, 0, 3, 2, 5, 4, 7, 6);
  return m[0] != 0;
}

// The lanes where RoundToReal48 is its two operations on the bits: a
// magnitude from 2^-128 up to below 2^126 (where the rounding cannot leave
// the range), or +0. Compared as doubles, which every vector unit does.
[[gnu::always_inline]] inline Mask Ordinary(Lanes v) {
  constexpr double kLow = 0x1p-128, kHigh = 0x1p126;
  return ((v >= kLow) & (v < kHigh)) | ((v <= -kLow) & (v > -kHigh)) | ((Mask)v == 0);
}

[[gnu::always_inline]] inline Lanes RoundedBits(Lanes v) {
  return (Lanes)(((Bits)v + 0x1000) & ~core::kDroppedBits);
}

// The whole rounding for the lanes that are not ordinary (rare: -0, a tiny
// value or an overflow).
[[gnu::noinline]] void RoundRareLanes(const Lanes& v, Mask ordinary, Lanes& held) {
  for (int i = 0; i < kLanes; ++i)
    if (!ordinary[i]) held[i] = core::RoundToReal48(v[i]);
}

// Eight pixels in flight: their parameters, their points, the lanes still
// iterating and the iterate each escaped at.
struct Group {
  Lanes a, b, x, y;
  Mask active, when;
};

// One iterate of a group: lanes that are done keep their point and their iterate.
[[gnu::always_inline]] inline void Step(Group& g, int32_t n, double radius_squared) {
  constexpr double limit = core::maps::kSmallLimit;
  const Lanes x = g.x, y = g.y;
  const Lanes raw_x = (x * x - y * y) + g.a, raw_y = ((2 * x) * y) + g.b;
  Lanes new_x = RoundedBits(raw_x), new_y = RoundedBits(raw_y);
  const Mask ordinary_x = Ordinary(raw_x), ordinary_y = Ordinary(raw_y);
  if (Any(~(ordinary_x & ordinary_y))) [[unlikely]] {
    RoundRareLanes(raw_x, ordinary_x, new_x);
    RoundRareLanes(raw_y, ordinary_y, new_y);
  }
  g.x = g.active ? new_x : x;
  g.y = g.active ? new_y : y;
  const Mask out = (g.x * g.x + g.y * g.y > radius_squared) | (new_x >= limit) | (new_x <= -limit) |
                   (new_y >= limit) | (new_y <= -limit);
  const Mask now = g.active & out;
  g.when = now ? Mask{} + n : g.when;
  g.active &= ~now;
}

// Two groups of eight side by side, so that each one's arithmetic fills the
// other's waits for its results.
void EscapeGroups(const double* a, const double* b, double x0, double y0, int32_t iterations, double radius_squared,
                  int32_t* escaped_at) {
  Group g[2];
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < kLanes; ++i) g[k].a[i] = a[k * kLanes + i], g[k].b[i] = b[k * kLanes + i];
    g[k].x = x0 - Lanes{}, g[k].y = y0 - Lanes{};
    g[k].active = ~Mask{}, g[k].when = Mask{};
  }
  for (int32_t n = 1; n <= iterations; ++n) {
    Step(g[0], n, radius_squared);
    Step(g[1], n, radius_squared);
    if (!Any(g[0].active | g[1].active)) break;
  }
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < kLanes; ++i) escaped_at[k * kLanes + i] = int32_t(g[k].when[i]);
}

}  // namespace
}  // namespace render
