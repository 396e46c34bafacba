// Function U with its derivatives: the interpreter's code lists run on dual
// numbers, each value carried with its two partial derivatives by x and y.
#include <numbers>

#include "core/run_state.h"
#include "guarded_math.h"

namespace core {
namespace {

// A value and its derivatives by the old x and y. The value is rounded to
// the 6-byte real wherever the interpreter rounds it, so it stays the
// interpreter's value to the bit; the derivatives are not rounded.
struct Dual {
  double v = 0, dx = 0, dy = 0;
};
Dual Scaled(const Dual& d, double value, double factor) { return {value, d.dx * factor, d.dy * factor}; }

// The guarded exponential's derivative: 0 where it is held at its bounds.
double ExpSlope(double x) { return x > 36 || x < -36 ? 0.0 : std::exp(x); }

// d/dv of the function code at v (its value r); each guard's branch is
// constant, so its derivative is 0.
double FunctionSlope(int16_t code, double v, double r) {
  using namespace guarded;
  switch (code) {
    case kOpNeg: return -1;
    case kOpAbs: return RealSign(v);
    case kOpInv: return v == 0 ? 0.0 : -1 / (v * v);
    case kOpFrac: return 1;
    case kOpSqr: return 2 * v;
    case kOpSqrt: return v <= 0 ? 0.0 : 0.5 / std::sqrt(v);
    case kOpExp: return ExpSlope(v);
    case kOpExp10: return ExpSlope(std::log(10.0) * v) * std::log(10.0);
    case kOpLogn: return v <= 0 ? 0.0 : 1 / v;
    case kOpLog: return v <= 0 ? 0.0 : 1 / (v * kLn10);
    case kOpCos: return -std::sin(v);
    case kOpSin: return std::cos(v);
    case kOpTan: return std::cos(v) == 0 ? 0.0 : 1 / (std::cos(v) * std::cos(v));
    case kOpCot: return std::sin(v) == 0 ? 0.0 : -1 / (std::sin(v) * std::sin(v));
    case kOpSec: return std::cos(v) == 0 ? 0.0 : std::sin(v) / (std::cos(v) * std::cos(v));
    case kOpCsc: return std::sin(v) == 0 ? 0.0 : -std::cos(v) / (std::sin(v) * std::sin(v));
    case kOpArctan: return 1 / (1 + v * v);
    case kOpArccot: return std::fabs(v) < kTiny ? 0.0 : -1 / (1 + v * v);
    case kOpArcsin: return std::fabs(v) > kArcsinLimit ? 0.0 : 1 / std::sqrt(1 - v * v);
    case kOpArccos: return std::fabs(v) > 1 || std::fabs(v) < kTiny ? 0.0 : -1 / std::sqrt(1 - v * v);
    case kOpArcsec: case kOpArccsc: {
      if (v == 0) return 0;
      const double w = 1 / v;
      const double inner = code == kOpArcsec ? FunctionSlope(kOpArccos, w, r) : FunctionSlope(kOpArcsin, w, r);
      return -inner / (v * v);
    }
    case kOpSinh: return (ExpSlope(v) + ExpSlope(-v)) / 2;
    case kOpCosh: return (ExpSlope(v) - ExpSlope(-v)) / 2;
    case kOpTanh: case kOpCoth: {
      const double p = Exp(v), m = Exp(-v), dp = ExpSlope(v), dm = -ExpSlope(-v);
      if (code == kOpTanh) return p + m <= kTiny ? 1.0 : ((dp - dm) * (p + m) - (p - m) * (dp + dm)) / ((p + m) * (p + m));
      return std::fabs(p - m) < kTiny ? 0.0 : ((dp + dm) * (p - m) - (p + m) * (dp - dm)) / ((p - m) * (p - m));
    }
    case kOpSech: {
      const double c = Cosh(v);
      return -FunctionSlope(kOpCosh, v, c) / (c * c);
    }
    case kOpCsch: {
      const double s = Sinh(v);
      return s == 0 ? 0.0 : -FunctionSlope(kOpSinh, v, s) / (s * s);
    }
    case kOpArcsinh: {
      const double root = std::sqrt(v * v + 1), g = v + root;
      return g > 0 ? (1 + v / root) / g : 0.0;
    }
    case kOpArccosh: {
      if (std::fabs(v) < 1) return 0;
      const double root = std::sqrt(v * v - 1), g = v + root;
      return g > 0 && root > 0 ? (1 + v / root) / g : 0.0;
    }
    case kOpArctanh: return std::fabs(v) >= 1 ? 0.0 : 2 / (1 - v * v);
    default: return 0;  // SGN, INT, ROUND and INTRAN are steps; an unknown code is constant
  }
}

// The derivative of the guarded power l^r by the derivatives of l and r.
Dual PowerSlope(const Dual& l, const Dual& r, double value) {
  const double magnitude = l.v >= 0 ? l.v : -l.v;
  const double ln = guarded::Ln(magnitude);
  const double e = ln * r.v;
  // Ln of a base 0 is a constant guard value.
  const double dln = magnitude > 0 ? 1 / l.v : 0.0;
  const double slope = ExpSlope(e) * (value < 0 ? -1.0 : 1.0);
  return {value, slope * (dln * l.dx * r.v + ln * r.dx), slope * (dln * l.dy * r.v + ln * r.dy)};
}

Dual BinaryDual(int16_t code, const Dual& l, const Dual& r) {
  const double value = Real48(guarded::Binary(code, l.v, r.v));
  switch (code) {
    case kOpAdd: return {value, l.dx + r.dx, l.dy + r.dy};
    case kOpSubtract: return {value, l.dx - r.dx, l.dy - r.dy};
    case kOpMultiply:
      if (std::fabs(r.v) >= kOverflowValue || std::fabs(l.v) >= kOverflowValue) return {value};
      return {value, l.dx * r.v + l.v * r.dx, l.dy * r.v + l.v * r.dy};
    case kOpDivide:
      if (r.v == 0) return Scaled(l, value, 1 / guarded::kZeroDivisor);
      return {value, (l.dx * r.v - l.v * r.dx) / (r.v * r.v), (l.dy * r.v - l.v * r.dy) / (r.v * r.v)};
    case kOpPower: return PowerSlope(l, r, value);
    case kOpRemainder: {
      // (q - int q) r with q = l / r is l - (int q) r.
      if (r.v == 0) return {value};
      const double whole = std::trunc(double(Real48(l.v / r.v)));
      return {value, l.dx - whole * r.dx, l.dy - whole * r.dy};
    }
    default: return {value};  // #: a step
  }
}

// The stack of the interpreter (see user_function.cpp), on duals: slot 0 is
// the bottom that reads 0, an operator short of operands reads it.
struct DualStack {
  Dual slots[CompiledExpression::kMaxCodes + 2];
  int top = 0;
  void Push(const Dual& d) {
    if (top <= CompiledExpression::kMaxCodes) slots[++top] = d;
  }
  Dual Pop() {
    const Dual d = slots[top];
    top -= top > 0;
    return d;
  }
};

Dual RunDual(const CompiledExpression& compiled, const Dual (&operands)[kOpE + 1], RandomGenerator& random) {
  DualStack stack;
  int constant = 0;
  const int count = std::min<int>(compiled.code_count, CompiledExpression::kMaxCodes);
  for (int position = 1; position <= count; ++position) {
    const int16_t code = compiled.codes[size_t(position)];
    switch (code) {
      case kOpX: case kOpY: case kOpA: case kOpB: case kOpC: case kOpD: case kOpMu: case kOpPi: case kOpE:
        stack.Push(operands[code]);
        break;
      case kOpNumber:
        if (constant < CompiledExpression::kMaxCodes) ++constant;
        stack.Push({compiled.constants[size_t(constant)]});
        break;
      case kOpRn: stack.Push({Real48(random.Random())}); break;
      case kOpAdd: case kOpSubtract: case kOpMultiply: case kOpDivide: case kOpPower: case kOpIntegerDivide:
      case kOpRemainder: {
        const Dual right = stack.Pop();
        const Dual left = stack.Pop();
        stack.Push(BinaryDual(code, left, right));
        break;
      }
      case kOpCos: case kOpSin: case kOpTan: case kOpCot: case kOpInv: case kOpNeg: case kOpArctan: case kOpArccot:
      case kOpArcsin: case kOpArccos: case kOpArcsec: case kOpArccsc: case kOpSec: case kOpCsc: case kOpSinh: case
      kOpCosh: case kOpTanh: case kOpCoth: case kOpSech: case kOpCsch: case kOpArcsinh: case kOpArccosh: case
      kOpArctanh: case kOpFrac: case kOpInt: case kOpRound: case kOpAbs: case kOpIntran: case kOpLogn: case kOpExp:
      case kOpExp10: case kOpLog: case kOpSqr: case kOpSqrt: case kOpSgn: {
        const Dual v = stack.Pop();
        const double r = Real48(guarded::Function(code, v.v, random));
        stack.Push(Scaled(v, r, FunctionSlope(code, v.v, r)));
        break;
      }
      default: break;  // an unassigned code has no effect
    }
  }
  return stack.Pop();
}

}  // namespace

Jacobian EvaluateUserFunctionTangent(const UserFunction& function, const UserParameters& parameters,
                                     RandomGenerator& random, WorldPoint& point) {
  const double x = point.x, y = point.y;
  if (std::fabs(x) > kOverflowValue || std::fabs(y) > kOverflowValue) {
    point = {kEscapeValue, kEscapeValue};
    return {};
  }
  Dual operands[kOpE + 1];
  operands[kOpX] = {x, 1, 0};
  operands[kOpY] = {y, 0, 1};
  operands[kOpA] = {parameters.a};
  operands[kOpB] = {parameters.b};
  operands[kOpC] = {parameters.c};
  operands[kOpD] = {parameters.d};
  operands[kOpMu] = {parameters.mu};
  operands[kOpPi] = {R48(std::numbers::pi)};
  operands[kOpE] = {R48(2.718281828)};
  const Dual new_x = RunDual(function.expressions[0], operands, random);
  const Dual new_y = RunDual(function.expressions[1], operands, random);
  point = {Real48::Held(new_x.v), Real48::Held(new_y.v)};
  return {new_x.dx, new_x.dy, new_y.dx, new_y.dy};
}

}  // namespace core
