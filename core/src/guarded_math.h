#pragma once
// The guarded routines of Function U: each turns a usual trouble spot (a
// zero divisor, an argument outside the domain, a large exponent) into a value.
// Inline, for the evaluator's loop; math48.cpp gives them their public names.
#include <cmath>
#include <numbers>

#include "core/user_function.h"

namespace core::guarded {

// The limits are the 6-byte reals nearest to their decimal values, as the
// program compares them: 0.9999999 is a little above its decimal.
inline constexpr double kTiny = R48(1e-16);
inline constexpr double kArcsinLimit = R48(0.9999999);
inline constexpr double kZeroDivisor = R48(0.00001);
inline constexpr double kZeroArgument = R48(0.001);  // ARCSEC and ARCCSC of 0
inline constexpr double kLn10 = R48(2.302585093);
inline constexpr double kHalfPi = std::numbers::pi / 2;
// The values of the operands PI and E.
inline constexpr double kPi = R48(std::numbers::pi), kE = R48(2.718281828);

[[gnu::always_inline]] inline double Exp(double x) {
  if (x > 36) return kOverflowValue;
  if (x < -36) return 0;
  return std::exp(x);
}

[[gnu::always_inline]] inline double Ln(double x) { return x > 0 ? std::log(x) : -kOverflowValue; }

inline double Arcsin(double v) {
  if (std::fabs(v) > 1) return kOverflowValue;
  if (v > kArcsinLimit) return kHalfPi;
  if (v < -kArcsinLimit) return -kHalfPi;
  return std::atan(v / std::sqrt(1 - v * v));
}

// Negative for a negative argument: the arctangent form, not the principal value.
inline double Arccos(double v) {
  if (std::fabs(v) > 1) return kOverflowValue;
  if (std::fabs(v) < kTiny) return kHalfPi;
  return std::atan(std::sqrt(1 - v * v) / v);
}

inline double Sinh(double v) { return (Exp(v) - Exp(-v)) / 2; }
inline double Cosh(double v) { return (Exp(v) + Exp(-v)) / 2; }

// The exponent sets the magnitude and only its rounded value the sign, so a
// negative base to a fractional power still has a value.
inline double Power(double base, double exponent) {
  if (base >= 0) return Exp(Ln(base) * exponent);
  const int32_t n = SaturatingRound(exponent);
  const double m = Exp(Ln(-base) * exponent);
  return (n % 2 != 0 && m != 0) ? -m : m;
}

[[gnu::always_inline]] inline double Function(int16_t code, double v, RandomGenerator& random) {
  switch (code) {
    case kOpNeg: return v == 0 ? 0.0 : -v;
    case kOpAbs: return std::fabs(v);
    case kOpInv: return v == 0 ? kOverflowValue : 1 / v;
    case kOpSgn: return RealSign(v);
    case kOpInt: return std::trunc(v);
    case kOpFrac: return v - std::trunc(v);
    case kOpRound: return double(SaturatingRound(v));
    case kOpIntran: {
      const int32_t n = int32_t(uint32_t(SaturatingRound(v)) & 0xFFFF);
      return double(random.RandomInt(n));
    }
    case kOpSqr: return v * v;
    case kOpSqrt: return v <= 0 ? 0.0 : std::sqrt(v);
    case kOpExp: return Exp(v);
    case kOpExp10: return Power(10, v);
    case kOpLogn: return v <= 0 ? 0.0 : std::log(v);
    case kOpLog: return v <= 0 ? 0.0 : Ln(v) / kLn10;
    case kOpCos: return std::cos(v);
    case kOpSin: return std::sin(v);
    case kOpTan: return std::cos(v) == 0 ? kOverflowValue : std::sin(v) / std::cos(v);
    case kOpCot: return std::sin(v) == 0 ? kOverflowValue : std::cos(v) / std::sin(v);
    case kOpSec: return std::cos(v) == 0 ? kOverflowValue : 1 / std::cos(v);
    case kOpCsc: return std::sin(v) == 0 ? kOverflowValue : 1 / std::sin(v);
    case kOpArctan: return std::atan(v);
    case kOpArccot: return std::fabs(v) < kTiny ? kHalfPi : std::atan(1 / v);
    case kOpArcsin: return Arcsin(v);
    case kOpArccos: return Arccos(v);
    case kOpArcsec: return Arccos(1 / (v == 0 ? kZeroArgument : v));
    case kOpArccsc: return Arcsin(1 / (v == 0 ? kZeroArgument : v));
    case kOpSinh: return Sinh(v);
    case kOpCosh: return Cosh(v);
    case kOpTanh: {
      const double p = Exp(v), m = Exp(-v);
      return p + m <= kTiny ? v : (p - m) / (p + m);
    }
    case kOpCoth: {
      const double p = Exp(v), m = Exp(-v);
      return std::fabs(p - m) < kTiny ? kOverflowValue : (p + m) / (p - m);
    }
    case kOpSech: return 1 / Cosh(v);
    case kOpCsch: {
      const double s = Sinh(v);
      return s == 0 ? kOverflowValue : 1 / s;
    }
    case kOpArcsinh: return Ln(v + std::sqrt(v * v + 1));
    case kOpArccosh: return std::fabs(v) < 1 ? 0.0 : Ln(v + std::sqrt(v * v - 1));
    // Twice the inverse hyperbolic tangent: no factor one half.
    case kOpArctanh: return std::fabs(v) >= 1 ? kOverflowValue : Ln((1 + v) / (1 - v));
    default: return v;
  }
}

[[gnu::always_inline]] inline double Binary(int16_t code, double left, double right) {
  switch (code) {
    case kOpAdd: return left + right;
    case kOpSubtract: return left - right;
    // Saturates whatever the signs; + - / and SQR have no guard.
    case kOpMultiply:
      return (std::fabs(right) >= kOverflowValue || std::fabs(left) >= kOverflowValue) ? kOverflowValue : left * right;
    case kOpDivide: return right == 0 ? left / kZeroDivisor : left / right;
    case kOpPower: return Power(left, right);
    case kOpIntegerDivide: return right == 0 ? 99999.0 : double(SaturatingRound(Real48(left / right)));
    case kOpRemainder: {
      if (right == 0) return 0;
      const double q = Real48(left / right);
      return (q - std::trunc(q)) * right;
    }
    default: return left;
  }
}

}  // namespace core::guarded
