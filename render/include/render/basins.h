#pragma once
// Basins of attraction: every pixel of the window a start point, coloured by
// the attractor its orbit settles on, or by its escape. The attractors are
// found on a recurrence grid: an orbit that keeps coming back to cells it has
// visited has reached an attractor, whose cells are then recorded; an orbit
// that keeps landing on a recorded attractor's cells belongs to that one.
#include <cstdint>
#include <vector>

#include "core/run_state.h"
#include "pc/png.h"
#include "render/render.h"

namespace render {

// The recurrence grid's cells along each side of the window by default, and the most.
constexpr int kBasinGridCells = 256;
constexpr int kMostBasinGridCells = 65536;

struct BasinsJob {
  // As read from the information file: function, parameters and the window
  // (fitted to the picture by RenderBasins); the iteration count is the most
  // iterates a pixel's orbit is followed for after its transient.
  core::VitalInfo vital;
  core::UserFunction user_function;
  RenderSize size;
  int thread_count = 1;
  int32_t transient = 100;  // iterates before the grid cells are tracked
  // The recurrence grid's cells along each side of the window: coarse
  // enough that an orbit on a chaotic attractor comes back to its cells
  // within its iterates, fine enough to keep attractors apart.
  int grid_cells = kBasinGridCells;
};
// The longest period that is told as one.
constexpr int kLongestPeriod = 64;

struct Attractor {
  core::WorldPoint point;  // a point on it: the last iterate of the orbit it was found on
  int32_t period = 0;      // 0: no period up to kLongestPeriod
  int64_t cells = 0;       // recurrence grid cells it covers
  pc::Rgb colour;
};

// The palette: escaped orbits black, orbits that settled on nothing in their
// iterates grey, then one colour an attractor. Attractors past the palette's
// last entry are counted as unsettled.
constexpr uint8_t kEscapedIndex = 0;
constexpr uint8_t kUnsettledIndex = 1;
constexpr uint8_t kFirstAttractorIndex = 2;
constexpr int kMostAttractors = 256 - kFirstAttractorIndex;
pc::Rgb AttractorColour(int number);  // number from 0

struct BasinsPicture {
  RenderCanvas canvas;  // a finished picture: palette and indices
  // Numbered in the order of their lowest grid cell (least column, then row
  // from the bottom), which does not depend on the threads.
  std::vector<Attractor> attractors;
};

// The attractors are first found from a fixed lattice of 32 x 32 of the
// pixels, one orbit after another; then every pixel is followed on the
// threads against that list (read only); the few pixels whose orbits came
// back to cells of their own, on no attractor of the list, are followed
// again one after another, each new attractor joining the list. So the
// picture and the list are the same for any thread count. points_done counts
// the rows; a stop leaves the rows not done escaped-black and the picture
// marked stopped.
BasinsPicture RenderBasins(const BasinsJob& job, RenderProgress& progress);

}  // namespace render
