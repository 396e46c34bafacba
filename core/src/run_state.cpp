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

RunState::RunState(pc::Machine& m) : machine(m) {
  vital.working_window = vital.window;
  // Seeded once from the time of day: a script's fixed clock repeats a run exactly.
  random.Seed(machine.scheduler.ClockMs());
}

}  // namespace core
