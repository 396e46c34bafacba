// Function U's machine code against the interpreter: random functions from
// the file's grammar and random code lists, on random points and the guards'
// edges, the same bits and the same random numbers drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "core/maps.h"
#include "core/orbit.h"
#include "core/run_state.h"
#include "core/user_function.h"
#include "core/window.h"
#include "support/test_picture.h"

namespace {

// A small deterministic generator of its own, so that the cases are the
// same with every standard library.
struct Dice {
  uint64_t state;
  uint64_t Next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return int(Next() % uint64_t(n)); }
  double Uniform(double low, double high) { return low + (high - low) * double(Next() >> 11) * 0x1p-53; }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[size_t(Below(int(N)))];
  }
};

// The values where the guards turn: the words of the file and the values
// of points and parameters.
constexpr const char* kNumberWords[] = {"0", "1", "2", "0.5", "3.5", "1E16", "1E15", "0.9999999", "0.99999995",
                                        "1.0000001", "36", "37", "1E30", "1E38", "2147483648", "65536", "0.001",
                                        "1E5", "1E-5", "1E308", "99999", "7", "1.5"};
constexpr double kEdgeValues[] = {0, 1, -1, 1e16, -1e16, 2e16, 0.9999999, -0.9999999, 0.99999995, 1e15, -3e15,
                                  36, -36, 36.5, 1e-38, 1e38, -1e38, 0.5, -0.5, 2.5, 2147483647.5, 65535.7, 3e9};

constexpr const char* kFunctions[] = {"COS", "SIN", "TAN", "COT", "INV", "NEG", "ARCTAN", "ARCCOT", "ARCSIN",
                                      "ARCCOS", "ARCSEC", "ARCCSC", "SEC", "CSC", "SINH", "COSH", "TANH", "COTH",
                                      "SECH", "CSCH", "ARCSINH", "ARCCOSH", "ARCTANH", "FRAC", "INT", "ROUND",
                                      "ABS", "INTRAN", "LOGN", "EXP", "EXP10", "LOG", "SQR", "SQRT", "SGN"};
constexpr const char* kOperands[] = {"X", "Y", "A", "B", "C", "D", "MU", "PI", "E", "RN"};
constexpr char kOperators[] = {'+', '-', '*', '/', '^', '#', '|'};
// What the lanes' code computes in place: no call, no random numbers.
constexpr const char* kArithmeticFunctions[] = {"INV", "NEG", "ABS", "SQR", "SQRT", "FRAC", "INT"};
constexpr const char* kArithmeticOperands[] = {"X", "Y", "A", "B", "C", "D", "MU", "PI", "E"};
constexpr char kArithmeticOperators[] = {'+', '-', '*', '/'};

// An expression of the file's grammar: operands, numbers, functions of a
// group or an operand, unary minus, the seven operators, parentheses; or
// with `arithmetic` only what the lanes' code computes.
std::string Expression(Dice& dice, int depth, bool arithmetic = false) {
  auto function = [&] { return std::string(arithmetic ? dice.Pick(kArithmeticFunctions) : dice.Pick(kFunctions)); };
  auto operand = [&] { return std::string(arithmetic ? dice.Pick(kArithmeticOperands) : dice.Pick(kOperands)); };
  auto primary = [&]() -> std::string {
    const int kind = depth <= 0 ? dice.Below(2) : dice.Below(6);
    if (kind == 0) return operand();
    if (kind == 1) return dice.Pick(kNumberWords);
    if (kind == 2) return "(" + Expression(dice, depth - 1, arithmetic) + ")";
    if (kind == 3) return "-" + operand();
    if (kind == 4) return function() + operand();
    return function() + "(" + Expression(dice, depth - 1, arithmetic) + ")";
  };
  std::string text = primary();
  for (int terms = dice.Below(4); terms > 0; --terms)
    text += (arithmetic ? dice.Pick(kArithmeticOperators) : dice.Pick(kOperators)) + primary();
  return text;
}

// Any codes at all (unassigned ones, operators short of operands, more
// than ten values on the stack) with constants from the edges.
void RandomCodes(Dice& dice, core::CompiledExpression& e) {
  e.code_count = int16_t(dice.Below(core::CompiledExpression::kMaxCodes + 1));
  const bool deep = dice.Below(2) == 0;  // mostly pushes first, for the stack beyond the registers
  for (int i = 1; i <= e.code_count; ++i) {
    int16_t code = int16_t(dice.Below(core::kOpE + 3) - 1);
    if (deep && i < e.code_count / 2) code = dice.Below(3) == 0 ? int16_t(core::kOpNumber) : int16_t(core::kOpX);
    e.codes[size_t(i)] = code;
  }
  e.constant_count = core::CompiledExpression::kMaxCodes;
  for (int i = 1; i <= e.constant_count; ++i) e.constants[size_t(i)] = dice.Pick(kEdgeValues) * (dice.Below(2) ? 1 : -1);
}

double Coordinate(Dice& dice) {
  switch (dice.Below(3)) {
    case 0: return dice.Pick(kEdgeValues) * (dice.Below(2) ? 1 : -1);
    case 1: return dice.Uniform(-3, 3);
    default: return dice.Uniform(-1, 1) * std::pow(10.0, dice.Below(40) - 20);
  }
}

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// The lanes' steps (where the function has them) from two points against
// the interpreter's steps of each point alone: every iterate of each lane,
// and the points the lanes stop at. They stop early only where an input
// reaches the overflow value (a parameter's counts only when read, so any
// will do as the reason here).
void ExpectSameInLanes(const core::UserFunction& f, const core::UserParameters& params,
                       const core::WorldPoint (&starts)[2], int count, const std::string& what) {
  const core::UserLanesStepsEntry lanes = f.machine_code.lanes_steps;
  if (lanes == nullptr) return;
  std::vector<double> images(size_t(count) * 4);
  core::UserLanesSteps record{};
  for (int k = 0; k < 2; ++k) record.x[k] = starts[k].x, record.y[k] = starts[k].y;
  record.parameters = &params;
  record.images = images.data();
  record.count = count;
  const int made = lanes(&record);
  ASSERT_GE(made, 0) << what;
  ASSERT_LE(made, count) << what;
  double largest = 0;
  for (const double p : {double(params.a), double(params.b), double(params.c), double(params.d), double(params.mu)})
    largest = std::max(largest, std::fabs(p));
  for (int k = 0; k < 2; ++k) {
    core::WorldPoint point = starts[k];
    core::RandomGenerator random;
    const std::string where = what + ", lane " + std::to_string(k) + " from (" + std::to_string(starts[k].x) + ", " +
                              std::to_string(starts[k].y) + ")";
    for (int i = 0; i < made; ++i) {
      core::InterpretUserFunction(f, params, random, point);
      ASSERT_EQ(Bits(images[size_t(i) * 4 + size_t(k)]), Bits(point.x)) << where << ", x of iterate " << i + 1;
      ASSERT_EQ(Bits(images[size_t(i) * 4 + 2 + size_t(k)]), Bits(point.y)) << where << ", y of iterate " << i + 1;
    }
    EXPECT_EQ(Bits(record.x[k]), Bits(point.x)) << where;
    EXPECT_EQ(Bits(record.y[k]), Bits(point.y)) << where;
    largest = std::max({largest, std::fabs(double(point.x)), std::fabs(double(point.y))});
  }
  if (made < count) {
    EXPECT_GE(largest, core::kOverflowValue) << what << ": stopped after " << made << " without cause";
  }
}

// Evaluates the function both ways at a few points from the same generator
// state, and in lanes where it has them; a failure names what differs.
void ExpectSameEverywhere(const core::UserFunction& f, Dice& dice, const std::string& what) {
  ASSERT_NE(f.machine_code.entry, nullptr) << what;
  const core::UserParameters params{Coordinate(dice), Coordinate(dice), Coordinate(dice), Coordinate(dice),
                                    Coordinate(dice)};
  for (int i = 0; i < 6; ++i) {
    const core::WorldPoint start{Coordinate(dice), Coordinate(dice)};
    core::RandomGenerator random_interpreted, random_compiled;
    random_interpreted.Seed(dice.Next());
    random_compiled = random_interpreted;
    core::WorldPoint interpreted = start, compiled = start;
    core::InterpretUserFunction(f, params, random_interpreted, interpreted);
    core::EvaluateUserFunction(f, params, random_compiled, compiled);
    ASSERT_EQ(Bits(compiled.x), Bits(interpreted.x))
        << what << " at (" << double(start.x) << ", " << double(start.y) << "): " << double(compiled.x) << " against "
        << double(interpreted.x);
    ASSERT_EQ(Bits(compiled.y), Bits(interpreted.y))
        << what << " at (" << double(start.x) << ", " << double(start.y) << "): " << double(compiled.y) << " against "
        << double(interpreted.y);
    ASSERT_EQ(random_compiled.Random(), random_interpreted.Random()) << what << ": the draws differ";
  }
  const core::WorldPoint starts[2] = {{Coordinate(dice), Coordinate(dice)}, {Coordinate(dice), Coordinate(dice)}};
  ExpectSameInLanes(f, params, starts, 1 + dice.Below(8), what);
}

TEST(UserFunctionMachineCode, SameBitsAsTheInterpreterForFunctionsOfTheGrammar) {
  if (!core::MachineCodeAvailable()) GTEST_SKIP() << "no machine code on this processor";
  Dice dice{26};
  std::set<int16_t> codes_seen;
  for (int n = 0; n < 3000; ++n) {
    core::UserFunction f;
    std::string lines;
    for (int coordinate = 0; coordinate < 2; ++coordinate)
      for (int line = dice.Below(3) == 0 ? 2 : 1; line > 0; --line) {
        const std::string text = std::string(coordinate == 0 ? "X=" : "Y=") + Expression(dice, 3);
        core::CompileExpressionLine(text, coordinate, f);
        lines += text + "  ";
      }
    for (const core::CompiledExpression& e : f.expressions)
      for (int i = 1; i <= e.code_count; ++i) codes_seen.insert(e.codes[size_t(i)]);
    core::CompileToMachineCode(f);
    ExpectSameEverywhere(f, dice, lines);
    if (HasFatalFailure()) return;
  }
  // Every code of the table came up.
  for (int16_t code = core::kOpX; code <= core::kOpE; ++code)
    if ((code < 13 || code > 15) && (code < 22 || code > 27) && code != 36 && code != 60 && code != 61) {
      EXPECT_TRUE(codes_seen.count(code)) << "code " << code << " never came up";
    }
}

// Functions of arithmetic alone have the lanes' code (where the processor
// rounds in place, for INT and FRAC), each lane the interpreter's bits.
TEST(UserFunctionMachineCode, SameBitsInEachLaneAsTheInterpreter) {
  if (!core::MachineCodeAvailable()) GTEST_SKIP() << "no machine code on this processor";
  const bool rounds_in_place = __builtin_cpu_supports("sse4.1");
  Dice dice{35};
  int in_lanes = 0;
  for (int n = 0; n < 3000; ++n) {
    core::UserFunction f;
    std::string lines;
    for (int coordinate = 0; coordinate < 2; ++coordinate) {
      const std::string text = std::string(coordinate == 0 ? "X=" : "Y=") + Expression(dice, 3, true);
      core::CompileExpressionLine(text, coordinate, f);
      lines += text + "  ";
    }
    core::CompileToMachineCode(f);
    const bool rounds = lines.find("INT") != std::string::npos || lines.find("FRAC") != std::string::npos;
    if (rounds_in_place || !rounds) {
      int deepest = 0;
      for (const core::CompiledExpression& e : f.expressions) deepest = std::max<int>(deepest, e.code_count);
      // A stack of ten or more values keeps the code of one orbit.
      if (deepest < 10) {
        EXPECT_NE(f.machine_code.lanes_steps, nullptr) << lines;
      }
    }
    in_lanes += f.machine_code.lanes_steps != nullptr;
    for (int i = 0; i < 3; ++i) {
      const core::UserParameters params{Coordinate(dice), Coordinate(dice), Coordinate(dice), Coordinate(dice),
                                        Coordinate(dice)};
      const core::WorldPoint starts[2] = {{Coordinate(dice), Coordinate(dice)},
                                          {Coordinate(dice), Coordinate(dice)}};
      ExpectSameInLanes(f, params, starts, 1 + dice.Below(30), lines);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(in_lanes, 2000);
  // What calls out of the code has none.
  core::UserFunction calls;
  core::CompileExpressionLine("X=SIN(X)", 0, calls);
  core::CompileExpressionLine("Y=X+RN", 1, calls);
  core::CompileToMachineCode(calls);
  EXPECT_EQ(calls.machine_code.lanes_steps, nullptr);
}

TEST(UserFunctionMachineCode, SameBitsAsTheInterpreterForAnyCodes) {
  if (!core::MachineCodeAvailable()) GTEST_SKIP() << "no machine code on this processor";
  Dice dice{2026};
  for (int n = 0; n < 2000; ++n) {
    core::UserFunction f;
    RandomCodes(dice, f.expressions[0]);
    RandomCodes(dice, f.expressions[1]);
    core::CompileToMachineCode(f);
    ExpectSameEverywhere(f, dice, "random codes, case " + std::to_string(n));
    if (HasFatalFailure()) return;
  }
}

// The edges of the evaluator itself: no codes at all (0), escaped points and
// those just inside, the rounding of the smallest and largest magnitudes,
// zeros of either sign on the way, parameters at the overflow value.
TEST(UserFunctionMachineCode, SameBitsAtTheEvaluatorsEdges) {
  if (!core::MachineCodeAvailable()) GTEST_SKIP() << "no machine code on this processor";
  const char* lines[][2] = {{"X=X", "Y=Y"},
                            {"X=", "Y="},
                            {"X=X*1E38*1E38", "Y=-Y*1E38*1E38"},
                            {"X=X*1E-30", "Y=Y/1E30/1E30"},
                            {"X=NEG(X)*0", "Y=ABS(Y)*(0-1)*0+0"},
                            {"X=SQRT(X)", "Y=INV(Y)"},
                            {"X=FRAC(X)", "Y=INT(Y)"},
                            {"X=X/0", "Y=Y*Y"},
                            {"X=A*X", "Y=B*Y-C*D"},
                            {"X=X*Y", "Y=X+0"},  // ties of either sign, just below and above them
                            {"X=X*X*1E5", "Y=Y*Y*1E6"}};  // below 2^126 for any input that has no guard, or not
  const double points[][2] = {{0, 0}, {1e16, -1e16}, {core::kOverflowValue, 1}, {2e16, 0}, {1, -3e16},
                              {0x1p-128, -0x1p-127}, {3e38, -3e38}, {-0.5, 0.5},
                              {1 + 0x1p-20, 1 + 0x1p-20}, {-1 - 0x1p-20, 1 + 0x1p-20},
                              {1 + 0x1000p-52, -1 - 0x1000p-52}, {1 + 0xFFFp-52, 1 + 0x1001p-52},
                              {0x1p-64, -0x1p-65}, {std::nextafter(0x1p-128, 0.0), 0x1p-64 * (1 + 0x1p-39)},
                              {9.99e15, -9.99e15}, {9.2e15, 0x1.fffffffffp+52}};
  const core::UserParameters parameters[] = {{2, 3, 5, 7, 30}, {1e16, -1e16, 0, 0, 0}, {0, -2e16, 1e16, 1, 0}};
  for (const auto& l : lines) {
    core::UserFunction f;
    core::CompileExpressionLine(l[0], 0, f);
    core::CompileExpressionLine(l[1], 1, f);
    core::CompileToMachineCode(f);
    ASSERT_NE(f.machine_code.entry, nullptr);
    for (const auto& p : points)
      for (const core::UserParameters& params : parameters) {
        core::RandomGenerator random;
        const core::WorldPoint start{p[0], p[1]};
        core::WorldPoint compiled = start, interpreted = start;
        core::EvaluateUserFunction(f, params, random, compiled);
        core::InterpretUserFunction(f, params, random, interpreted);
        EXPECT_EQ(Bits(compiled.x), Bits(interpreted.x)) << l[0] << " at " << p[0] << ", " << p[1] << " a=" << params.a;
        EXPECT_EQ(Bits(compiled.y), Bits(interpreted.y)) << l[1] << " at " << p[0] << ", " << p[1] << " a=" << params.a;
      }
    // In lanes, each point beside every other (one lane at an edge, the other not).
    for (const auto& p : points)
      for (const auto& q : points)
        for (const core::UserParameters& params : parameters) {
          const core::WorldPoint starts[2] = {{p[0], p[1]}, {q[0], q[1]}};
          ExpectSameInLanes(f, params, starts, 3, std::string(l[0]) + " " + l[1]);
        }
  }
}

// The batch runs Function U in the machine code's own loop of steps and
// plots: the same orbit and the same picture as the interpreter's, in either
// orientation, with random numbers, calls, the stack beyond the registers,
// points that escape, a parameter at the overflow value, which sends every
// point through the guards, and values the rounding makes 0.
TEST(UserFunctionMachineCode, BatchGivesTheInterpretersOrbitAndPicture) {
  if (!core::MachineCodeAvailable()) GTEST_SKIP() << "no machine code on this processor";
  struct Lines {
    const char* x;
    const char* y;
    double c;
  };
  const Lines lines[] = {{"X=A-B*Y-X*X+RN/1000", "Y=X", 0.3},
                         {"X=SIN(A*Y)-COS(B*X)", "Y=SIN(C*X)-COS(D*Y)", 0.3},
                         {"X=X*X-Y*Y+C", "Y=2*X*Y+D", 0.3},  // escapes: (1e8, 1e8) and back
                         {"X=SIN(X+(Y-(X+(Y-(X+(Y-(X+(Y-(X+(Y-(X*0.3)))))))))))", "Y=(X#2+Y|3+INTRAN(3))/4", 0.3},
                         {"X=A-B*Y-X*X+C*X/1E18", "Y=X", 1e16},
                         // a product below the smallest magnitude at every step: 0
                         {"X=A-B*Y-X*X", "Y=X*C/C+X", 1e-38}};
  struct Run {
    std::vector<uint8_t> pixels;
    uint64_t x, y;
    bool operator==(const Run&) const = default;
  };
  for (const auto& l : lines)
    for (const core::Horizontal horizontal : {core::Horizontal::kX, core::Horizontal::kY}) {
      auto batch = [&](bool machine_code) {
        TestPicture picture;
        core::RunState run;
        core::CompileExpressionLine(l.x, 0, run.user_function);
        core::CompileExpressionLine(l.y, 1, run.user_function);
        if (machine_code) core::CompileToMachineCode(run.user_function);
        EXPECT_EQ(run.user_function.machine_code.steps != nullptr, machine_code);
        core::VitalInfo& v = run.vital;
        v.a = 1.4, v.b = -0.3, v.c = l.c, v.d = 0.6;
        v.window = {-1.5, 1.5, -2, 2};
        core::SetOrientation(v, horizontal, TestPicture::kExtent);
        core::FitWindowToAspect(v);
        core::ComputeWindowScale(v);
        v.plot_colour = 14;
        v.current = {0.1, 0.1};
        run.random.Seed(5);
        NeverStops poll;
        core::IterateOrbit(run, picture.canvas(), poll, core::kUserFunction, 50000);
        return Run{picture.pixels, Bits(v.current.x), Bits(v.current.y)};
      };
      const Run compiled = batch(true), interpreted = batch(false);
      EXPECT_EQ(compiled.x, interpreted.x) << l.x;
      EXPECT_EQ(compiled.y, interpreted.y) << l.y;
      EXPECT_TRUE(compiled.pixels == interpreted.pixels) << l.x << " " << l.y;
      EXPECT_NE(std::count(compiled.pixels.begin(), compiled.pixels.end(), 14), 0) << l.x << ": nothing plotted";
    }
}

// The process's mappings as /proc/self/maps lists them: the range and the
// access ("r-xp").
struct Mapping {
  uintptr_t begin, end;
  std::string access;
  std::string line;
};
std::vector<Mapping> Mappings() {
  std::ifstream maps("/proc/self/maps");
  std::vector<Mapping> mappings;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    Mapping m{0, 0, {}, line};
    char dash = 0;
    fields >> std::hex >> m.begin >> dash >> m.end >> m.access;
    mappings.push_back(m);
  }
  return mappings;
}

// The code is written before it runs and never after: while a function's
// code is held (and after it ran) it lies in memory that can be read and
// run and not written, and no memory of the process is both writable and
// executable. Dropping the last copy of the function gives the memory back.
TEST(UserFunctionMachineCode, CodeIsNeverWritableAndExecutableAtOnce) {
  if (!core::MachineCodeAvailable()) GTEST_SKIP() << "no machine code on this processor";
  uintptr_t code = 0;
  {
    core::UserFunction f;
    core::CompileExpressionLine("X=SIN(A*Y)-X*X", 0, f);
    core::CompileExpressionLine("Y=X+RN", 1, f);
    core::CompileToMachineCode(f);
    ASSERT_NE(f.machine_code.entry, nullptr);
    core::RandomGenerator random;
    core::WorldPoint point{0.1, 0.2};
    core::EvaluateUserFunction(f, {1.4, 0.3, 0, 0, 0}, random, point);
    code = reinterpret_cast<uintptr_t>(f.machine_code.entry);
    const std::vector<Mapping> mappings = Mappings();
    ASSERT_FALSE(mappings.empty());
    int holding = 0;
    for (const Mapping& m : mappings) {
      EXPECT_FALSE(m.access.find('w') != std::string::npos && m.access.find('x') != std::string::npos) << m.line;
      if (code >= m.begin && code < m.end) {
        ++holding;
        EXPECT_EQ(m.access.substr(0, 3), "r-x") << m.line;
      }
    }
    EXPECT_EQ(holding, 1);
  }
  for (const Mapping& m : Mappings())
    EXPECT_FALSE(code >= m.begin && code < m.end && m.access.find('x') != std::string::npos)
        << "the code's memory outlived the function: " << m.line;
}

// A change of the lists drops the code made from the earlier ones.
TEST(UserFunctionMachineCode, ANewLineDropsTheCode) {
  core::UserFunction f;
  core::CompileExpressionLine("X=X+1", 0, f);
  core::CompileToMachineCode(f);
  EXPECT_EQ(f.machine_code.entry != nullptr, core::MachineCodeAvailable());
  core::CompileExpressionLine("X=X+2", 0, f);
  EXPECT_EQ(f.machine_code.entry, nullptr);
  EXPECT_EQ(f.machine_code.steps, nullptr);
  EXPECT_EQ(f.machine_code.lanes_steps, nullptr);
}

}  // namespace
