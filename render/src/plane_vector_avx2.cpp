// The plane's kernels in the 4 lanes of AVX2 (-march=x86-64-v3, CMakeLists.txt).
#include "plane_lanes.h"

namespace render::lanes {

KernelSet KernelsAvx2() { return Kernels<4, 4>(); }

}  // namespace render::lanes
