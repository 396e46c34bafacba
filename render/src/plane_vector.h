#pragma once
// The parameter plane of a map with a lanes step several pixels at a time
// through the vector unit: the same arithmetic as the map one pixel at a
// time, to the bit.
#include <span>

#include "render/parameter_render.h"

namespace render {

// The orbit of each pixel from `start` under the map with the pixel's
// parameters, through the kernel of `path` (not kOnePixel), as PlaneOrbits.
void PlaneOrbitsInLanes(PlanePath path, int16_t function_id, core::RunState& run,
                        std::span<const core::maps::MapParams> params, core::WorldPoint start, int32_t iterations,
                        double radius_squared, PlaneOrbit* orbits);

}  // namespace render
