// The group kernel compiled for AVX2 (-march=x86-64-v3, CMakeLists.txt).
#include "plane_vector_kernel.h"

namespace render {

void EscapeGroupsAvx2(const double* a, const double* b, double x0, double y0, int32_t iterations,
                     double radius_squared, int32_t* escaped_at) {
  EscapeGroups(a, b, x0, y0, iterations, radius_squared, escaped_at);
}

}  // namespace render
