#pragma once
// Function E's parameter plane several pixels at a time through the vector
// unit: the same arithmetic as the map one pixel at a time, to the bit.
#include <cstdint>

#include "render/parameter_render.h"

namespace render {

// For each i < count: the iterate (1 .. iterations) at which the orbit of
// (x0, y0) under z^2 + (a[i], b[i]) first lies farther than the radius from
// the origin or reaches E's escape limit, every iterate held as a 6-byte
// real; 0 for an orbit that does neither. `path` names the kernel (not
// kOnePixel).
void EscapeIteratesOfE(PlanePath path, const double* a, const double* b, int count, double x0, double y0,
                       int32_t iterations, double radius_squared, int32_t* escaped_at);

}  // namespace render
