#pragma once
// Function U's benchmark cases, shared by the benchmarks that measure it:
// each map as a user function file writes it, in muparser's words with the
// same guards, and written out in C++ with the same guards on doubles.
#include <muParser.h>

#include <cctype>
#include <cmath>
#include <string>

#include "core/user_function.h"

namespace user_cases {

// The guards, once, for muparser's callbacks and the C++ maps alike.
inline double Multiply(double l, double r) {
  return std::fabs(l) >= core::kOverflowValue || std::fabs(r) >= core::kOverflowValue ? core::kOverflowValue : l * r;
}
inline double Divide(double l, double r) { return r == 0 ? l / 0.00001 : l / r; }
inline double IntegerDivide(double l, double r) { return r == 0 ? 99999.0 : double(core::SaturatingRound(l / r)); }
inline double Remainder(double l, double r) {
  if (r == 0) return 0;
  const double q = l / r;
  return (q - std::trunc(q)) * r;
}
inline double Sqrt(double v) { return v <= 0 ? 0.0 : std::sqrt(v); }
inline double Tan(double v) { return std::cos(v) == 0 ? core::kOverflowValue : std::sin(v) / std::cos(v); }
inline double Int(double v) { return std::trunc(v); }

// One generator for muparser's and the C++ maps' random numbers.
inline core::RandomGenerator random_numbers;
inline double Rn() { return random_numbers.Random(); }
inline double Intran(double v) { return double(random_numbers.RandomInt(int32_t(uint32_t(core::SaturatingRound(v)) & 0xFFFF))); }

struct Params {
  double a, b, c, d, mu;
};
using NativeMap = void (*)(const Params&, double& x, double& y);

struct Case {
  const char* name;
  const char* x_line;  // as in the file
  const char* y_line;
  const char* mu_x;    // the same in muparser's words: the guarded operators as functions
  const char* mu_y;
  NativeMap native;
  Params params;
  bool random;  // draws random numbers: the three are not compared value for value
};

// The maps in C++, each a constant, so that a loop made for one inlines it.
inline constexpr NativeMap kFileExampleNative = [](const Params& p, double& x, double& y) {
  const double nx = Multiply(p.a, core::SafeExp(x)) + std::cos(Sqrt(Multiply(x, y)) + Multiply(p.b, Rn()));
  const double ny = core::SafePower(y, p.c) + Int(Tan(IntegerDivide(x, p.d))) - y + Intran(6);
  x = nx, y = ny;
};
inline constexpr NativeMap kHenonNative = [](const Params& p, double& x, double& y) {
  const double nx = p.a - Multiply(p.b, y) - Multiply(x, x);
  y = x, x = nx;
};
inline constexpr NativeMap kPolynomialNative = [](const Params& p, double& x, double& y) {
  const double nx = Multiply(Multiply(x, x), x) - Multiply(Multiply(Multiply(3, x), y), y) + p.a;
  const double ny = Multiply(Multiply(Multiply(3, x), x), y) - Multiply(Multiply(y, y), y) + p.b;
  x = nx, y = ny;
};
inline constexpr NativeMap kTrigonometricNative = [](const Params& p, double& x, double& y) {
  const double nx = std::sin(Multiply(p.a, y)) - std::cos(Multiply(p.b, x));
  const double ny = std::sin(Multiply(p.c, x)) - std::cos(Multiply(p.d, y));
  x = nx, y = ny;
};

inline const Case kCases[] = {
    {"FileExample", "x = a*exp(x) + cos(sqrt(x*y) + b*rn)", "y = y^c + int(tan(x#d)) - y + intran(6)",
     "mul(a,exp(x)) + cos(sqrt(mul(x,y)) + mul(b,rn()))", "spow(y,c) + int(tan(idiv(x,d))) - y + intran(6)", kFileExampleNative,
     {2, 1, 1, 1, 0}, true},
    {"Henon", "x = a - b*y - x*x", "y = x", "a - mul(b,y) - mul(x,x)", "x", kHenonNative,
     {1.4, -0.3, 1, 1, 0}, false},
    {"Polynomial", "x = x*x*x - 3*x*y*y + a", "y = 3*x*x*y - y*y*y + b",
     "mul(mul(x,x),x) - mul(mul(mul(3,x),y),y) + a", "mul(mul(mul(3,x),x),y) - mul(mul(y,y),y) + b", kPolynomialNative,
     {0.4, 0.1, 1, 1, 0}, false},
    {"Trigonometric", "x = sin(a*y) - cos(b*x)", "y = sin(c*x) - cos(d*y)", "sin(mul(a,y)) - cos(mul(b,x))",
     "sin(mul(c,x)) - cos(mul(d,y))", kTrigonometricNative,
     {1.4, -2.3, 2.4, -2.1, 0}, false},
};

// Both expressions, each in a parser of its own, on the variables x and y.
struct MuParserMap {
  MuParserMap(const Case& c, const Params& p) : params(p) {
    for (int i = 0; i < 2; ++i) {
      mu::Parser& parser = parsers[i];
      // Its own + and - (no guard), the guarded operators as functions
      // (muparser's own * / ^ have no guard, and the built-in operators
      // cannot be redefined beside the others).
      parser.DefineFun("mul", Multiply);
      parser.DefineFun("div", Divide);
      parser.DefineFun("idiv", IntegerDivide);
      parser.DefineFun("rem", Remainder);
      parser.DefineFun("spow", core::SafePower);
      parser.DefineFun("exp", core::SafeExp);
      parser.DefineFun("sqrt", Sqrt);
      parser.DefineFun("tan", Tan);
      parser.DefineFun("int", Int);
      parser.DefineFun("rn", Rn, false);
      parser.DefineFun("intran", Intran, false);
      parser.DefineVar("x", &x);
      parser.DefineVar("y", &y);
      parser.DefineVar("a", &params.a);
      parser.DefineVar("b", &params.b);
      parser.DefineVar("c", &params.c);
      parser.DefineVar("d", &params.d);
      parser.SetExpr(i == 0 ? c.mu_x : c.mu_y);
      parser.Eval();  // compiles it to its byte code
    }
  }
  void Evaluate(double& px, double& py) {
    x = px, y = py;
    const double nx = parsers[0].Eval();
    py = parsers[1].Eval();
    px = nx;
  }
  Params params;
  double x = 0, y = 0;
  mu::Parser parsers[2];
};

// As a load compiles the file: the codes, and machine code unless asked not to.
inline core::UserFunction Compiled(const Case& c, bool machine_code = true) {
  core::UserFunction f;
  for (int i = 0; i < 2; ++i) {
    std::string line;
    for (char ch : std::string(i == 0 ? c.x_line : c.y_line))
      if (ch != ' ') line += char(std::toupper(static_cast<unsigned char>(ch)));
    core::CompileExpressionLine(line, i, f);
  }
  if (machine_code) core::CompileToMachineCode(f);
  return f;
}

}  // namespace user_cases
