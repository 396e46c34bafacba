/*
 * Keeps mu in degrees beside the cosine and sine of the same angle, and starts a run with its
 * generator seeded from the caller's seed.
 */
#include "core/run_state.h"

#include <cmath>
#include <numbers>

namespace core {

void SetMu(VitalInfo& vital, double mu_degrees) {
  vital.mu = mu_degrees;
  double radians = (vital.mu * std::numbers::pi) / 180;
  vital.cos_mu = std::cos(radians);
  vital.sin_mu = std::sin(radians);
}

int16_t StartJuliaColour(int palette_size) { return palette_size <= 2 ? 15 : 14; }

RunState::RunState(uint64_t seed) {
  vital.working_window = vital.window;
  random.Seed(seed);
}

}  // namespace core
