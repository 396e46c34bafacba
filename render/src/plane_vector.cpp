// Sixteen pixels at a time, a lane each, in GCC's vector types: the kernel compiled for
// AVX-512 and for AVX2 (plane_vector_x86.cpp) where the processor has them,
// and here for any processor.
#include "plane_vector.h"

#include <algorithm>

#include "plane_vector_kernel.h"

namespace render {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
void EscapeGroupsAvx512(const double*, const double*, double, double, int32_t, double, int32_t*);
void EscapeGroupsAvx2(const double*, const double*, double, double, int32_t, double, int32_t*);
#endif

namespace {

using GroupKernel = void (*)(const double*, const double*, double, double, int32_t, double, int32_t*);

// Looked at once: the best kernel this processor runs.
GroupKernel ChosenKernel() {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512bw"))
    return EscapeGroupsAvx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return EscapeGroupsAvx2;
#endif
  return EscapeGroups;
}

}  // namespace

void EscapeIteratesOfE(const double* a, const double* b, int count, double x0, double y0, int32_t iterations,
                       double radius_squared, int32_t* escaped_at) {
  static const GroupKernel kernel = ChosenKernel();
  const double held_x0 = core::RoundToReal48(x0), held_y0 = core::RoundToReal48(y0);
  constexpr int kPixels = 2 * kLanes;
  for (int first = 0; first < count; first += kPixels) {
    // A last run short of pixels repeats its last one.
    double group_a[kPixels], group_b[kPixels];
    int32_t group_when[kPixels];
    for (int i = 0; i < kPixels; ++i) {
      const int from = std::min(first + i, count - 1);
      group_a[i] = a[from], group_b[i] = b[from];
    }
    kernel(group_a, group_b, held_x0, held_y0, iterations, radius_squared, group_when);
    std::copy_n(group_when, std::min(kPixels, count - first), escaped_at + first);
  }
}

}  // namespace render
