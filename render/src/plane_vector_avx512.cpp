// The plane's kernels in the 8 lanes of AVX-512 (-march=x86-64-v4, CMakeLists.txt).
#include "plane_lanes.h"

namespace render::lanes {

KernelSet KernelsAvx512() { return Kernels<8, 4>(); }

}  // namespace render::lanes
