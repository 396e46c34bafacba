// Function U: evaluations per second of compiled user functions (both
// coordinates of one point, as each iterate of a batch asks), beside two
// baselines measured in the same run on the same points: the same two
// expressions in muparser with the same guards (its own + and -, the guarded
// operators as functions, the guarded routines in place of its own; they call
// the program's routines where there is one), and the same map written out in
// C++ with the same guards on plain doubles. vs_muparser and vs_native are
// Function U's rate over theirs.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/user_function.h"

namespace {

// The guards, once, for muparser's callbacks and the C++ maps alike.
double Multiply(double l, double r) {
  return std::fabs(l) >= core::kOverflowValue || std::fabs(r) >= core::kOverflowValue ? core::kOverflowValue : l * r;
}
double Divide(double l, double r) { return r == 0 ? l / 0.00001 : l / r; }
double IntegerDivide(double l, double r) { return r == 0 ? 99999.0 : double(core::SaturatingRound(l / r)); }
double Remainder(double l, double r) {
  if (r == 0) return 0;
  const double q = l / r;
  return (q - std::trunc(q)) * r;
}
double Sqrt(double v) { return v <= 0 ? 0.0 : std::sqrt(v); }
double Tan(double v) { return std::cos(v) == 0 ? core::kOverflowValue : std::sin(v) / std::cos(v); }
double Int(double v) { return std::trunc(v); }

// One generator for muparser's and the C++ maps' random numbers.
core::RandomGenerator random_numbers;
double Rn() { return random_numbers.Random(); }
double Intran(double v) { return double(random_numbers.RandomInt(int32_t(uint32_t(core::SaturatingRound(v)) & 0xFFFF))); }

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

const Case kCases[] = {
    {"FileExample", "x = a*exp(x) + cos(sqrt(x*y) + b*rn)", "y = y^c + int(tan(x#d)) - y + intran(6)",
     "mul(a,exp(x)) + cos(sqrt(mul(x,y)) + mul(b,rn()))", "spow(y,c) + int(tan(idiv(x,d))) - y + intran(6)",
     [](const Params& p, double& x, double& y) {
       const double nx = Multiply(p.a, core::SafeExp(x)) + std::cos(Sqrt(Multiply(x, y)) + Multiply(p.b, Rn()));
       const double ny = core::SafePower(y, p.c) + Int(Tan(IntegerDivide(x, p.d))) - y + Intran(6);
       x = nx, y = ny;
     },
     {2, 1, 1, 1, 0}, true},
    {"Henon", "x = a - b*y - x*x", "y = x", "a - mul(b,y) - mul(x,x)", "x",
     [](const Params& p, double& x, double& y) {
       const double nx = p.a - Multiply(p.b, y) - Multiply(x, x);
       y = x, x = nx;
     },
     {1.4, -0.3, 1, 1, 0}, false},
    {"Polynomial", "x = x*x*x - 3*x*y*y + a", "y = 3*x*x*y - y*y*y + b",
     "mul(mul(x,x),x) - mul(mul(mul(3,x),y),y) + a", "mul(mul(mul(3,x),x),y) - mul(mul(y,y),y) + b",
     [](const Params& p, double& x, double& y) {
       const double nx = Multiply(Multiply(x, x), x) - Multiply(Multiply(Multiply(3, x), y), y) + p.a;
       const double ny = Multiply(Multiply(Multiply(3, x), x), y) - Multiply(Multiply(y, y), y) + p.b;
       x = nx, y = ny;
     },
     {0.4, 0.1, 1, 1, 0}, false},
    {"Trigonometric", "x = sin(a*y) - cos(b*x)", "y = sin(c*x) - cos(d*y)", "sin(mul(a,y)) - cos(mul(b,x))",
     "sin(mul(c,x)) - cos(mul(d,y))",
     [](const Params& p, double& x, double& y) {
       const double nx = std::sin(Multiply(p.a, y)) - std::cos(Multiply(p.b, x));
       const double ny = std::sin(Multiply(p.c, x)) - std::cos(Multiply(p.d, y));
       x = nx, y = ny;
     },
     {1.4, -2.3, 2.4, -2.1, 0}, false},
};

// The points evaluated, over and over: a grid over -1 .. 1 in both coordinates.
constexpr int kGrid = 8;
std::vector<core::WorldPoint> Points() {
  std::vector<core::WorldPoint> points;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) points.push_back({-1 + (i + 0.5) * 2 / kGrid, -1 + (j + 0.5) * 2 / kGrid});
  return points;
}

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

core::UserFunction Compiled(const Case& c) {
  core::UserFunction f;
  for (int i = 0; i < 2; ++i) {
    std::string line;
    for (char ch : std::string(i == 0 ? c.x_line : c.y_line))
      if (ch != ' ') line += char(std::toupper(static_cast<unsigned char>(ch)));
    core::CompileExpressionLine(line, i, f);
  }
  return f;
}

// Out of line, each of the three, so that none depends on what the loop
// around it inlines.
[[gnu::noinline]] double RunUser(const core::UserFunction& f, const core::UserParameters& p,
                                 core::RandomGenerator& random, const std::vector<core::WorldPoint>& points,
                                 int rounds) {
  double sink = 0;
  for (int r = 0; r < rounds; ++r)
    for (const core::WorldPoint& start : points) {
      core::WorldPoint q = start;
      core::EvaluateUserFunction(f, p, random, q);
      sink += q.x + q.y;
    }
  return sink;
}
[[gnu::noinline]] double RunMuParser(MuParserMap& m, const std::vector<core::WorldPoint>& points, int rounds) {
  double sink = 0;
  for (int r = 0; r < rounds; ++r)
    for (const core::WorldPoint& start : points) {
      double x = start.x, y = start.y;
      m.Evaluate(x, y);
      sink += x + y;
    }
  return sink;
}
[[gnu::noinline]] double RunNative(NativeMap map, const Params& p, const std::vector<core::WorldPoint>& points,
                                   int rounds) {
  double sink = 0;
  for (int r = 0; r < rounds; ++r)
    for (const core::WorldPoint& start : points) {
      double x = start.x, y = start.y;
      map(p, x, y);
      sink += x + y;
    }
  return sink;
}

constexpr int kRounds = 64;  // 4096 evaluations a chunk

void BM_UserFunction(benchmark::State& state, const Case& c) {
  using Clock = std::chrono::steady_clock;
  const core::UserFunction f = Compiled(c);
  if (f.expressions[0].code_count == 0 || f.expressions[1].code_count == 0) {
    state.SkipWithError("the expressions did not compile");
    return;
  }
  const core::UserParameters up{c.params.a, c.params.b, c.params.c, c.params.d, c.params.mu};
  core::RandomGenerator random;
  MuParserMap mu_map(c, c.params);
  const std::vector<core::WorldPoint> points = Points();

  // The three compute the same map: checked on every point first (Function U
  // holds its values in the 6-byte real, the others in double).
  if (!c.random) {
    for (const core::WorldPoint& start : points) {
      core::WorldPoint q = start;
      core::EvaluateUserFunction(f, up, random, q);
      double mx = start.x, my = start.y, nx = start.x, ny = start.y;
      mu_map.Evaluate(mx, my);
      c.native(c.params, nx, ny);
      auto near = [](double u, double v) { return std::fabs(u - v) <= 1e-9 * (1 + std::fabs(v)); };
      if (!near(q.x, nx) || !near(q.y, ny) || !near(mx, nx) || !near(my, ny)) {
        state.SkipWithError("the three do not give the same values");
        return;
      }
    }
  }

  double user_s = 0, mu_s = 0, native_s = 0, sink = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sink += RunUser(f, up, random, points, kRounds);
    const auto t1 = Clock::now();
    sink += RunMuParser(mu_map, points, kRounds);
    const auto t2 = Clock::now();
    sink += RunNative(c.native, c.params, points, kRounds);
    const auto t3 = Clock::now();
    const double user = std::chrono::duration<double>(t1 - t0).count();
    user_s += user;
    mu_s += std::chrono::duration<double>(t2 - t1).count();
    native_s += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(user);
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * kRounds * int64_t(points.size()));
  state.counters["vs_muparser"] = user_s > 0 ? mu_s / user_s : 0;
  state.counters["vs_native"] = user_s > 0 ? native_s / user_s : 0;
}

const bool registered = [] {
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark((std::string("BM_UserFunction/") + c.name).c_str(), BM_UserFunction, c)
        ->UseManualTime();
  return true;
}();

}  // namespace
