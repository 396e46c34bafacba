// The orbit's exponents with the map's tangent step inlined in its loop.
#include "core/lyapunov.h"

#include <algorithm>

namespace core {
namespace {

constexpr int32_t kStepsBetweenStopLooks = 4096;

template <class Map>
[[gnu::flatten]] std::optional<LyapunovExponents> ExponentsOf(RunState& run, int32_t transient, int32_t iterations,
                                                              const std::atomic<bool>& stop) {
  const Map map;
  const maps::MapParams params(run);
  // Iterates on a copy: the run's current point changes only when all steps finish, not after a
  // stop or an escape.
  WorldPoint point = run.vital.current;
  TangentFrame frame;
  // Summed in 64 bits, since two large counts could overflow 32. A negative count is taken as 0.
  const int64_t total = int64_t(std::max(transient, 0)) + std::max(iterations, 0);
  for (int64_t n = 0; n < total; ++n) {
    // Looks at the flag at steps 0, 4096, 8192 and so on, so a flag already set ends the run
    // before its first step.
    if (n % kStepsBetweenStopLooks == 0 && stop.load(std::memory_order_relaxed)) return std::nullopt;
    if (n < transient) {
      map(run, params, point);
    } else {
      // Only steps after the transient reach the frame, so the first `transient` steps leave no
      // mark on the exponents.
      frame.Apply(map.Tangent(run, params, point));
    }
    if (HasEscaped<Map>(point)) return std::nullopt;
  }
  run.vital.current = point;
  return frame.Exponents();
}

}  // namespace

std::optional<LyapunovExponents> OrbitExponents(RunState& run, int16_t function_id, int32_t transient,
                                                int32_t iterations, const std::atomic<bool>& stop) {
  return WithMap(function_id, [&](auto map) {
    return ExponentsOf<decltype(map)>(run, transient, iterations, stop);
  });
}

}  // namespace core
