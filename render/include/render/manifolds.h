#pragma once
// The invariant manifolds of a map's saddle orbits over the saved graph's
// picture: each unstable manifold grown from a short segment along its
// unstable direction and mapped forward, each stable one (where the map has
// an inverse) mapped back, a point put in wherever two neighbours' images
// lie more than a pixel apart. In plain doubles, as the orbits are found.
#include <cstdint>
#include <vector>

#include "core/periodic_orbits.h"
#include "render/render.h"

namespace render {

struct ManifoldJob {
  RenderJob picture;  // the plain render underneath, its size and threads
  pc::Rgb plot_colour{255, 255, 255};
  int max_period = 1;  // the saddles of prime period 1 .. max_period
  // The arc length of each branch of a manifold, in the map's coordinates;
  // 0 for kDefaultLengthSides times the larger side of the fitted window.
  double length = 0;
};
constexpr double kDefaultLengthSides = 10;
// The picture's palette: black, the plot colour, then the unstable and the
// stable manifolds' colours (neither of them the plot colour).
constexpr uint8_t kUnstableIndex = 2, kStableIndex = 3;
std::vector<pc::Rgb> ManifoldPalette(pc::Rgb plot_colour);

// The plain render, then the manifolds over it: the stable ones, then the
// unstable ones over those. The same bytes for any thread count; stopped,
// the picture so far.
RenderCanvas RenderManifolds(const ManifoldJob& job, RenderProgress& progress);

// The canvas pixels (row by row from the top) of one branch pair of a
// manifold: of the saddle point `at` of an orbit of this period, along
// `direction` (a unit eigenvector of its cycle's Jacobian), grown under f^n,
// or under its inverse for a stable manifold, until each branch is `length`
// long, in the window of `fitted` (its scales those of a picture of `size`).
// Nothing where the map has no inverse and a stable one is asked for.
std::vector<uint32_t> ManifoldPixels(core::RunState& run, const core::VitalInfo& fitted, RenderSize size,
                                     core::PlainPoint at, core::PlainPoint direction, int period, bool stable,
                                     double length);

}  // namespace render
