// The plane's lane kernels chosen for this processor: eight lanes on
// AVX-512, four on AVX2 (plane_vector_avx512.cpp, plane_vector_avx2.cpp,
// each compiled for its target), two here for any processor.
#include "plane_vector.h"

#include <algorithm>
#include <cmath>

#include "plane_lanes.h"

namespace render {

namespace lanes {

double RoundOne(double v) { return core::RoundToReal48(v); }

KernelSet KernelsSse2() { return Kernels<2, 4>(); }

}  // namespace lanes

namespace {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZORVANE_X86_KERNELS 1
#endif

bool Everywhere() { return true; }
#ifdef ZORVANE_X86_KERNELS
bool HasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("x86-64-v4");
}
bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("x86-64-v3");
}
#endif

struct Kernel {
  PlanePath path;
  const char* name;
  bool (*runs)();
  lanes::KernelSet (*kernels)();
};
// The fastest first; the two-lane kernel, last, runs everywhere.
constexpr Kernel kKernels[] = {
#ifdef ZORVANE_X86_KERNELS
    {PlanePath::kAvx512, "avx512 (8 lanes)", HasAvx512, lanes::KernelsAvx512},
    {PlanePath::kAvx2, "avx2 (4 lanes)", HasAvx2, lanes::KernelsAvx2},
    {PlanePath::kSse2, "sse2 (2 lanes)", Everywhere, lanes::KernelsSse2},
#else
    {PlanePath::kSse2, "2 lanes", Everywhere, lanes::KernelsSse2},
#endif
};

const Kernel* FindRunning(PlanePath path) {
  for (const Kernel& k : kKernels)
    if ((k.path == path || path == PlanePath::kFastest) && k.runs()) return &k;
  return nullptr;
}

// Each path's kernels, made once; a path this processor lacks has the two-lane ones.
const lanes::KernelSet& KernelsFor(PlanePath path) {
  struct Sets {
    lanes::KernelSet by_path[5];
  };
  static const Sets sets = [] {
    Sets s;
    for (PlanePath p : {PlanePath::kFastest, PlanePath::kSse2, PlanePath::kAvx2, PlanePath::kAvx512}) {
      const Kernel* k = FindRunning(p);
      s.by_path[int(p)] = (k != nullptr ? k->kernels : lanes::KernelsSse2)();
    }
    return s;
  }();
  return sets.by_path[int(path)];
}

}  // namespace

bool PlanePathRuns(PlanePath path) {
  return path == PlanePath::kFastest || path == PlanePath::kOnePixel || FindRunning(path) != nullptr;
}

std::vector<PlanePath> RunningPlanePaths() {
  std::vector<PlanePath> paths;
  for (const Kernel& k : kKernels)
    if (k.runs()) paths.push_back(k.path);
  return paths;
}

std::string PlanePathName(PlanePath path) {
  if (path == PlanePath::kOnePixel) return "one pixel";
  const Kernel* k = FindRunning(path);
  if (k == nullptr) return "none";
  return k->name;
}

std::string RunningPlaneKernels() {
  std::string text;
  for (PlanePath path : RunningPlanePaths()) text += (text.empty() ? "" : ", ") + PlanePathName(path);
  return text;
}

bool PlaneRunsInLanes(int16_t function_id) {
  const core::MapRow* row = core::MapRowOf(function_id);
  return row != nullptr && row->lanes_step.given;
}

void PlaneOrbitsInLanes(PlanePath path, int16_t function_id, core::RunState& run,
                        std::span<const core::maps::MapParams> params, core::WorldPoint start, int32_t iterations,
                        double radius_squared, PlaneOrbit* orbits) {
  const lanes::KernelSet& set = KernelsFor(path);
  // A point that reaches a finite limit has a square beyond a smaller
  // radius's: the radius's test finds it.
  const double limit = core::MapRowOf(function_id)->limit;
  const bool radius_finds_limit = std::isinf(limit) || radius_squared < limit * limit;
  const lanes::GroupKernel kernel = (radius_finds_limit ? set.within_limit_by_id : set.by_id)[function_id];
  const int count = int(params.size());
  lanes::Group group;
  for (int first = 0; first < count; first += set.pixels) {
    // A last run short of pixels repeats its last one.
    for (int i = 0; i < set.pixels; ++i) {
      const core::maps::MapParams& v = params[size_t(std::min(first + i, count - 1))];
      group.a[i] = v.a, group.b[i] = v.b, group.c[i] = v.c, group.d[i] = v.d;
      group.mu[i] = v.mu, group.cos_mu[i] = v.cos_mu, group.sin_mu[i] = v.sin_mu;
    }
    kernel(run, group, start.x, start.y, iterations, radius_squared);
    for (int i = 0; i < std::min(set.pixels, count - first); ++i)
      orbits[first + i] = {group.escaped_at[i],
                           {core::Real48::Held(group.end_x[i]), core::Real48::Held(group.end_y[i])}};
  }
}

}  // namespace render
