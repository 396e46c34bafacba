// The orbit's exponents with the map's tangent step inlined in its loop.
#include "core/lyapunov.h"

#include <algorithm>

namespace core {
namespace {

// The stop flag is read at step 0 and then every 4096 steps, so a stop takes effect within that
// many.
constexpr int32_t kStepsBetweenLooks = 4096;

template <class Map>
[[gnu::flatten]] OrbitMeasure ExponentsOf(RunState& run, int32_t transient, int32_t iterations,
                                          const std::atomic<bool>& stop, std::atomic<uint64_t>& iterates_done) {
  const Map map;
  const maps::MapParams params(run);
  WorldPoint point = run.vital.current;
  TangentFrame frame;
  // Summed in 64 bits, as two int32_t counts can add up to more than 32 bits hold; a negative
  // count is taken as 0.
  const int64_t total = int64_t(std::max(transient, 0)) + std::max(iterations, 0);
  int64_t steps = 0, counted = 0;  // taken, and added to iterates_done
  bool escaped = false;
  while (steps < total && !escaped) {
    // The steps taken are added at each look, never at each step.
    if (steps % kStepsBetweenLooks == 0) {
      iterates_done.fetch_add(uint64_t(steps - counted), std::memory_order_relaxed);
      counted = steps;
      if (stop.load(std::memory_order_relaxed)) return {.stopped = true, .steps = steps};
    }
    if (steps < transient) {
      map(run, params, point);
    } else {
      // Tangent also moves the point, so it stands in for map() once the transient is over; only
      // these steps enter the frame.
      frame.Apply(map.Tangent(run, params, point));
    }
    ++steps;
    escaped = HasEscaped<Map>(point);
  }
  // The steps since the last look: of 5000, the looks added 4096 and this adds 904.
  iterates_done.fetch_add(uint64_t(steps - counted), std::memory_order_relaxed);
  // An escaped orbit gives no exponents and, like a stopped one, does not write its point back to
  // run.vital.current.
  if (escaped) return {.steps = steps};
  run.vital.current = point;
  return {.exponents = frame.Exponents(), .steps = steps};
}

}  // namespace

OrbitMeasure OrbitExponents(RunState& run, int16_t function_id, int32_t transient, int32_t iterations,
                            const std::atomic<bool>& stop, std::atomic<uint64_t>& iterates_done) {
  return WithMap(function_id, [&](auto map) {
    return ExponentsOf<decltype(map)>(run, transient, iterations, stop, iterates_done);
  });
}

}  // namespace core
