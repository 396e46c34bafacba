#include "core/function_defaults.h"

#include <cmath>
#include <limits>

namespace core {
namespace {

constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();

struct Defaults {
  double a, b, c, d, mu;
  double xmin, xmax, ymin, ymax;
};

constexpr Defaults kDefaults[] = {
    {1.5, 1.5, 1, 1, kKeep, -6, 6, -4, 4},
    {0.3, 0.3, 1, 1, kKeep, -10, 10, -5, 5},
    {kKeep, kKeep, kKeep, kKeep, 77, -1.08, 1.25, -0.95, 0.95},
    {1, 1, kKeep, kKeep, kKeep, -0.8, 1.6, -0.9, 1.5},
    {-0.7537894, 0.0859598, 0.99, 0.8, kKeep, -1.5, 1.5, -1.1, 1.2},
    {0.45, 0.35, 0.8, 0.8, kKeep, -1.6, 1.5, -1.2, 1.2},
    {3, 0.5, kKeep, kKeep, kKeep, -0.106, 1.55, -0.05, 1.2},
    {-1, 1, 0, 0.3, 0, -3.5, 3, -2.5, 2.5},
    {3.5, 3.9, kKeep, kKeep, kKeep, 0, 0.95, 0, 0.9},
    {4.5, 25, kKeep, kKeep, kKeep, -1000, 5000, 0, 5000},
    {0.6, 0.5, kKeep, kKeep, kKeep, -7, 12, -8, 10},
    {1.0 / 3, 4, kKeep, kKeep, kKeep, 0, 1, 0, 1},
    {kKeep, kKeep, kKeep, kKeep, kKeep, -9.33, 16, -7, 12},
};

void Put(Real48& target, double value) {
  if (!std::isnan(value)) target = value;
}

}  // namespace

Parameters ParametersOf(const VitalInfo& vital) { return {vital.a, vital.b, vital.c, vital.d, vital.mu}; }

bool ProposesWindow(const UserFunctionDefaults& user) {
  return user.xmin != 0 || user.xmax != 0 || user.ymin != 0 || user.ymax != 0;
}

void LoadFunctionDefaults(int16_t function_id, const UserFunctionDefaults& user, Parameters& parameters,
                          GraphicsWindow& window) {
  if (function_id < 1 || function_id > kUserFunction) return;
  Defaults d = function_id == kUserFunction
                   ? Defaults{user.a, user.b, user.c, user.d, user.mu, user.xmin, user.xmax, user.ymin, user.ymax}
                   : kDefaults[function_id - 1];
  // A window of 0 by 0 shows nothing: a file without one keeps the window in use.
  if (function_id == kUserFunction && !ProposesWindow(user)) d.xmin = d.xmax = d.ymin = d.ymax = kKeep;
  Put(parameters.a, d.a);
  Put(parameters.b, d.b);
  Put(parameters.c, d.c);
  Put(parameters.d, d.d);
  Put(parameters.mu, d.mu);
  Put(window.xmin, d.xmin);
  Put(window.xmax, d.xmax);
  Put(window.ymin, d.ymin);
  Put(window.ymax, d.ymax);
}

}  // namespace core
