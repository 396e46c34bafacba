#include "core/orbit.h"

#include <algorithm>

#include "core/maps.h"
#include "core/window.h"

namespace core {
namespace {

// Function U's steps in the machine code of its function, where it has
// some: the loop below with the map and the plot made one.
bool UserMachineSteps(RunState& run, const Canvas& screen, int32_t count) {
  const UserStepsEntry steps = run.user_function.machine_code.steps;
  if (steps == nullptr) return false;
  const maps::MapParams params(run);
  const InsideMapping window(run.vital);
  UserSteps record{run.vital.current.x, run.vital.current.y, &params.user, &run.random,
                   window.xmin, window.xmax, window.ymin, window.ymax, window.scale_x, window.scale_y,
                   screen.pixels, screen.width, screen.height, count,
                   uint8_t(uint8_t(run.vital.plot_colour) & screen.colour_mask), window.x_horizontal};
  steps(&record);
  run.vital.current = {Real48::Held(record.x), Real48::Held(record.y)};
  return true;
}

// `count` steps of one map, each iterate plotted, with no poll in between. A
// function of its own for each map (noinline), so that no caller's inlining
// budget reaches it, with everything it calls inlined (flatten) whatever its
// size, and no call in its loop but those of the map itself (the libm
// functions, F's roots, the user's function).
template <class Map>
[[gnu::noinline, gnu::flatten]] void Steps(RunState& run, const Canvas& picture, int32_t count) {
  if constexpr (kIsUser<Map>)
    if (UserMachineSteps(run, picture, count)) return;
  constexpr bool mirror = Map::kMirrored;
  const Map map;
  // The point, the parameters, the window and the screen are kept here, out
  // of memory that a plotted pixel might share as far as the compiler knows.
  // (The loop changes neither the mode nor the window.)
  WorldPoint point = run.vital.current;
  const Canvas screen = picture;
  const maps::MapParams params(run, screen);
  const InsideMapping window(run.vital);
  const uint8_t colour = uint8_t(run.vital.plot_colour) & screen.colour_mask;
  auto plot = [&](double x, double y) {
    if (!window.StrictlyInside(x, y)) return;
    Pixel p = window.PixelInside(x, y);
    screen.PutPixel(p.column, p.row, colour);
  };
  for (int32_t n = 0; n < count; ++n) {
    map(run, params, point);
    plot(point.x, point.y);
    if constexpr (mirror) plot(-point.x, -point.y);
  }
  run.vital.current = point;
}

// The polls that would find nothing are counted for a run of steps at once:
// what they find changes only when the host is called, and no map polls. The
// others are the stop test's, after their step.
template <class Map>
int32_t OrbitOf(RunState& run, const Canvas& picture, OrbitPoll& poll, int32_t count) {
  int32_t made = 0;
  while (made < count) {
    const uint32_t quiet = std::min(poll.QuietPolls(), uint32_t(count - made));
    if (quiet > 0) {
      Steps<Map>(run, picture, int32_t(quiet));
      poll.CountQuietPolls(quiet);
      made += int32_t(quiet);
    } else {
      Steps<Map>(run, picture, 1);
      ++made;
      if (poll.Stop()) break;
    }
  }
  return made;
}

}  // namespace

int32_t IterateOrbit(RunState& run, const Canvas& picture, OrbitPoll& poll, int16_t function_id, int32_t count) {
  return WithMap(function_id, [&](auto map) { return OrbitOf<decltype(map)>(run, picture, poll, count); });
}

}  // namespace core
