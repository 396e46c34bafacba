// Sixteen pixels at a time, a lane each, in GCC's vector types: the kernel compiled for
// AVX-512 and for AVX2 (plane_vector_avx512.cpp, plane_vector_avx2.cpp) where the
// processor has them, and here for any processor.
#include "plane_vector.h"

#include <algorithm>

#include "plane_vector_kernel.h"

namespace render {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZORVANE_X86_KERNELS 1
void EscapeGroupsAvx512(const double*, const double*, double, double, int32_t, double, int32_t*);
void EscapeGroupsAvx2(const double*, const double*, double, double, int32_t, double, int32_t*);
#endif

namespace {

using GroupKernel = void (*)(const double*, const double*, double, double, int32_t, double, int32_t*);

bool Everywhere() { return true; }
#ifdef ZORVANE_X86_KERNELS
bool HasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
}
bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#endif

struct Kernel {
  PlanePath path;
  bool (*runs)();
  GroupKernel run;
};
// The fastest first; the generic kernel, last, runs everywhere.
constexpr Kernel kKernels[] = {
#ifdef ZORVANE_X86_KERNELS
    {PlanePath::kAvx512, HasAvx512, EscapeGroupsAvx512},
    {PlanePath::kAvx2, HasAvx2, EscapeGroupsAvx2},
#endif
    {PlanePath::kGenericVector, Everywhere, EscapeGroups},
};

const Kernel* FindRunning(PlanePath path) {
  for (const Kernel& k : kKernels)
    if ((k.path == path || path == PlanePath::kFastest) && k.runs()) return &k;
  return nullptr;
}

GroupKernel KernelFor(PlanePath path) {
  // Looked at once: the best kernel this processor runs.
  static const GroupKernel fastest = FindRunning(PlanePath::kFastest)->run;
  if (path == PlanePath::kFastest) return fastest;
  const Kernel* k = FindRunning(path);
  return k != nullptr ? k->run : EscapeGroups;
}

}  // namespace

bool PlanePathRuns(PlanePath path) {
  return path == PlanePath::kFastest || path == PlanePath::kOnePixel || FindRunning(path) != nullptr;
}

void EscapeIteratesOfE(PlanePath path, const double* a, const double* b, int count, double x0, double y0,
                       int32_t iterations, double radius_squared, int32_t* escaped_at) {
  const GroupKernel kernel = KernelFor(path);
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
