// The guarded routines under their public names.
#include "core/user_function.h"

#include "guarded_math.h"

namespace core {

double SafeExp(double x) { return guarded::Exp(x); }
double SafeLn(double x) { return guarded::Ln(x); }
double SafePower(double base, double exponent) { return guarded::Power(base, exponent); }
// The result is not rounded to the 6-byte real here; the evaluator wraps the same guarded call in
// Real48 itself.
double ApplyFunctionCode(int16_t code, double v, RandomGenerator& random) { return guarded::Function(code, v, random); }
// For 7 - 2, left is 7, the operand pushed first.
double ApplyBinaryCode(int16_t code, double left, double right) { return guarded::Binary(code, left, right); }

}  // namespace core
