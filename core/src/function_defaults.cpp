// Each function's defaults, as the map catalogue and the user function file
// give them, written into a dialog's working copies.
#include "core/function_defaults.h"

#include <cmath>

#include "core/maps.h"

namespace core {
namespace {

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
  const MapRow* row = MapRowOf(function_id);
  if (row == nullptr) return;
  MapDefaults d = function_id == kUserFunction ? MapDefaults{user.a, user.b, user.c, user.d, user.mu,
                                                              user.xmin, user.xmax, user.ymin, user.ymax}
                                               : row->defaults;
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
