/*
 * These tests follow an expression through its stages: its text becomes postfix words, the words
 * become codes and constants stored per coordinate, and the codes are evaluated on a stack to give
 * the next point. CompileExpressionLine adds to the lists already in a UserFunction, so a test
 * either starts from a fresh one or relies on earlier lines still being there. Nothing here calls
 * CompileToMachineCode; expected values are written out as numbers or taken from a second,
 * equivalent expression. Random draws come from a generator that the caller owns and passes in.
 */
#include "core/user_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/maps.h"
#include "core/run_state.h"

namespace {

using core::CompileMessage;

// The x' of a one-line function, at the point (x, y), with a = 2, b = 3, c = 5, d = 7, mu = 30.
double ValueOf(const std::string& expression, double x = 3, double y = 0.5) {
  // Only the X line is compiled, so Y has no codes and p.y is left unread. The messages from the
  // compiler are dropped as well: a misspelt expression does not fail here but shows up as an
  // unexpected value in the caller. The fixed seed makes any draws repeatable.
  core::UserFunction f;
  core::CompileExpressionLine("X=" + expression, 0, f);
  core::RandomGenerator random;
  random.Seed(7);
  core::WorldPoint p{x, y};
  core::EvaluateUserFunction(f, {2, 3, 5, 7, 30}, random, p);
  return p.x;
}

// The texts are compared exactly, blanks included. Each word ends with a blank, so two blanks in a
// row stand for an empty word, such as the one the lone Z leaves in "2*Z". Operators of equal
// priority group from the left, also for powers: "2^3^2" is (2^3)^2 = 64. The sign binds tighter
// than "^", so "-X^2" squares -X. Words are cut at 10 characters, which turns 3.14159265358979
// into 3.14159265.
TEST(UserFunctionPostfix, TextsOfTheConversion) {
  struct Case {
    const char* expression;
    const char* postfix;
  } cases[] = {
      {"a*exp(x) + cos(sqrt(x*y) + b*rn)", "A X EXP * X Y * SQRT B RN * + COS + "},
      {"x*x - y*y + a", "X X * Y Y * - A + "},
      {"2^3^2", "2 3 ^ 2 ^ "},
      {"1-2-3", "1 2 - 3 - "},
      {"SIN(X)^2", "X SIN 2 ^ "},
      {"-X^2", "X  NEG 2 ^ "},
      {"-(X)^2", "X NEG 2 ^ "},
      {"-SIN(X)^2", " X SIN NEG 2 ^ "},
      {"-2.5*x", "-2.5 X * "},
      {"2*Z", "2  * "},
      {"X-1E-5", "X 1E - 5 - "},
      {"3.14159265358979*X", "3.14159265 X * "},
      {"", " "},
      {"x)+y", "X Y + "},  // a ")" without its "(" is passed over
      {"sin(x", "X SIN "},
      // The sign: glued to what follows it, alone before a delimiter, NEG before "(".
      {"--X", " X  NEG - "},
      {"-(-X)", "X  NEG NEG "},
      {"2*-X", "2 X  NEG * "},
      {"x*-2.5", "X -2.5 * "},
      {"3-(-2)", "3 -2 - "},
      {"2*-(x+1)", "2 X 1 + NEG * "},
      {"-pi*x", "PI  NEG X * "},
      {"2^-x^2", "2 X  NEG ^ 2 ^ "},
      {"-", "  - "},
      {"-sin", "  SIN NEG "},
      // Functions inside functions, and the operators' priorities under parentheses.
      {"-sqrt(abs(-x))", " X  NEG ABS SQRT NEG "},
      {"sin(cos(x*y)^2)", "X Y * COS 2 ^ SIN "},
      {"a-(b-(c-d))", "A B C D - - - "},
      {"x#y|2/a", "X Y # 2 | A / "},
      {"((x)))", "X "},
      {"foo(x)", "X FOO "},  // pushed as a function, rejected by the compiler
      {"arcsinhxyzq(x)", "X ARCSINHXYZ "},
  };
  for (const Case& c : cases) EXPECT_EQ(core::ConvertToPostfix(c.expression), c.postfix) << c.expression;
  // However long the expression, the text stops at 255 characters.
  std::string long_sum = "X";
  // Uncut, the postfix text would have 802 characters: 2 for the first "X " and 4 for each of the
  // 200 repeats of "X + ".
  for (int i = 0; i < 200; ++i) long_sum += "+X";
  EXPECT_EQ(core::ConvertToPostfix(long_sum).size(), 255u);
}

// Equal counts are not enough: ")(" has one of each and still fails, because the closing one comes
// before anything is open.
TEST(UserFunctionPostfix, ParenthesesBalanced) {
  struct Case {
    const char* text;
    bool balanced;
  } cases[] = {{"", true}, {"(x)", true}, {"((x)(y))", true}, {"(x", false}, {")(", false}, {"x)", false}};
  for (const Case& c : cases) EXPECT_EQ(core::ParenthesesBalanced(c.text), c.balanced) << c.text;
}

TEST(UserFunctionCompiler, CodesConstantsAndMessages) {
  core::UserFunction a, b;
  // An empty list of messages means that the line compiled without complaint.
  EXPECT_TRUE(core::CompileExpressionLine("X=2*X", 0, a).empty());
  core::CompileExpressionLine("X=2*X", 0, b);
  const auto& e = a.expressions[0];
  // The postfix text "2 X * " gives three codes. Both lists count from 1, and the number's code
  // holds no value itself; the 2 is found in the constants, which are used in the order of the
  // number codes.
  ASSERT_EQ(e.code_count, 3);
  EXPECT_EQ(e.codes[1], core::kOpNumber);
  EXPECT_EQ(e.codes[2], core::kOpX);
  EXPECT_EQ(e.codes[3], core::kOpMultiply);
  ASSERT_EQ(e.constant_count, 1);
  EXPECT_EQ(double(e.constants[1]), 2.0);
  EXPECT_EQ(a.expressions[1].code_count, 0);

  // The messages must match in number, order, kind and text. A lone unknown letter such as Z is
  // dropped silently, while longer unknown words are reported. "1E-5" is split at its minus, which
  // leaves the unreadable word "1E"; "1E5" stays whole.
  struct Case {
    const char* line;
    std::vector<CompileMessage> messages;
  } cases[] = {
      {"X=2*Z", {}},
      {"X=Q1", {{CompileMessage::Kind::kUnrecognisedSymbol, "Q1"}}},
      {"X=SINX", {{CompileMessage::Kind::kUnrecognisedSymbol, "SINX"}}},
      {"X=X-1E-5", {{CompileMessage::Kind::kUnrecognisedSymbol, "1E"}}},
      {"X=X-1E5", {}},
      {"X=SIN(X", {{CompileMessage::Kind::kUnbalancedParentheses, ""}}},
      {"X=", {{CompileMessage::Kind::kUnrecognisedSymbol, ""}}},
      {"X=Q1+SINX", {{CompileMessage::Kind::kUnrecognisedSymbol, "Q1"}, {CompileMessage::Kind::kUnrecognisedSymbol, "SINX"}}},
      {"X=-Q1", {{CompileMessage::Kind::kUnrecognisedSymbol, "Q1"}}},
      {"X=-FOO(X)", {{CompileMessage::Kind::kUnrecognisedSymbol, "FOO"}}},
      {"X=SIN(COS(Q1))", {{CompileMessage::Kind::kUnrecognisedSymbol, "Q1"}}},
      {"X=X^-1.5E", {{CompileMessage::Kind::kUnrecognisedSymbol, "1.5E"}}},
      // A signed single letter is a word, not a dropped character: it is named.
      {"X=1E-5*-Z", {{CompileMessage::Kind::kUnrecognisedSymbol, "1E"}, {CompileMessage::Kind::kUnrecognisedSymbol, "Z"}}},
      {"X=(X))", {{CompileMessage::Kind::kUnbalancedParentheses, ""}}},
      {"X=)X(", {{CompileMessage::Kind::kUnbalancedParentheses, ""}}},
      {"X=-", {}},
  };
  for (const Case& c : cases) {
    // A fresh function for each case keeps codes of earlier lines from using up the coordinate's
    // room.
    core::UserFunction f;
    EXPECT_EQ(core::CompileExpressionLine(c.line, 0, f), c.messages) << c.line;
  }
  core::UserFunction f;
  core::CompileExpressionLine("X=SIN(X", 0, f);
  // A complaint about parentheses does not stop the compilation: X and SIN are stored all the
  // same.
  EXPECT_EQ(f.expressions[0].code_count, 2);
  EXPECT_EQ(f.expressions[0].codes[2], core::kOpSin);
  core::CompileExpressionLine("X=3.14159265358979*X", 0, f);
  // This line is added behind the first one, which had no numbers, so its constant is still at
  // index 1. The expected value goes through Real48 because a constant is held with that
  // precision, not as the double nearest to 3.14159265.
  EXPECT_EQ(double(f.expressions[0].constants[1]), double(core::Real48(3.14159265)));
}

// Every word of the postfix text gives exactly the code it names, and the
// numbers their constants in order, read back without the compiler's table.
TEST(UserFunctionCompiler, CodesAgreeWithThePostfixText) {
  const char* expressions[] = {"a*exp(x) + cos(sqrt(x*y) + b*rn)", "y^c + int(tan(x#d)) - y + intran(6)",
                               "-1.5*arcsinh(x|2) / -pi + 4e2", "abs(-sin(mu)) ^ -x * e"};
  // The codes are spelled out here so that a renumbering in the compiler is noticed. A function
  // newly used in the expressions above needs its entry too: a word not found counts as a number,
  // and std::stod throws on a word that is not one.
  const std::vector<std::pair<std::string, int16_t>> names = {
      {"X", 1}, {"Y", 2}, {"+", 3}, {"-", 4}, {"*", 5}, {"/", 6}, {"COS", 7}, {"SIN", 8}, {"TAN", 9},
      {"NEG", 12}, {"A", 16}, {"B", 17}, {"C", 18}, {"D", 19}, {"MU", 20}, {"ARCSINH", 43}, {"PI", 46},
      {"INT", 48}, {"ABS", 50}, {"RN", 51}, {"INTRAN", 52}, {"EXP", 54}, {"^", 56}, {"SQRT", 59},
      {"#", 62}, {"|", 63}, {"E", 65}};
  for (const char* expression : expressions) {
    core::UserFunction f;
    EXPECT_TRUE(core::CompileExpressionLine(std::string("X=") + expression, 0, f).empty()) << expression;
    const std::string postfix = core::ConvertToPostfix(expression);
    const auto& e = f.expressions[0];
    int position = 0, constant = 0;
    size_t i = 0;
    while (true) {
      while (i < postfix.size() && postfix[i] == ' ') ++i;
      if (i == postfix.size()) break;
      const size_t end = postfix.find(' ', i);
      const std::string word = postfix.substr(i, end - i);
      // This relies on the blank after the last word. Without it, find would return npos and the
      // next substr would throw.
      i = end;
      ++position;
      ASSERT_LE(position, e.code_count) << expression;
      int16_t expected = 21;
      for (const auto& [name, code] : names)
        if (name == word) expected = code;
      EXPECT_EQ(e.codes[size_t(position)], expected) << expression << ": " << word;
      if (expected == 21) {
        // The index is raised before use because constants start at 1. For the third expression
        // the order is -1.5, 2, 400.
        EXPECT_EQ(double(e.constants[size_t(++constant)]), double(core::Real48(std::stod(word))));
      }
    }
    // Equal totals show that the compiler stored nothing beyond the words read here, so empty
    // words give no code.
    EXPECT_EQ(position, e.code_count) << expression;
    EXPECT_EQ(constant, e.constant_count) << expression;
  }
}

// More than a coordinate's 150 codes or constants: the rest is dropped,
// reported once for the coordinate (not again for each line after), and
// nothing is written outside the lists.
TEST(UserFunctionCompiler, CodeAndConstantLimits) {
  core::UserFunction f;
  std::string line = "X=1";
  for (int i = 0; i < 60; ++i) line += "+1";  // 121 codes, 61 constants
  EXPECT_TRUE(core::CompileExpressionLine(line, 0, f).empty());
  // The same line again finds room for only 150 - 121 = 29 more codes, so this call reports the
  // limit and the next one stays silent.
  auto messages = core::CompileExpressionLine(line, 0, f);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, CompileMessage::Kind::kTooManyCodes);
  EXPECT_EQ(f.expressions[0].code_count, 150);
  EXPECT_LE(f.expressions[0].constant_count, 150);
  EXPECT_EQ(f.expressions[1].code_count, 0);
  EXPECT_TRUE(core::CompileExpressionLine(line, 0, f).empty());
  EXPECT_EQ(core::CompileExpressionLine(line, 1, f).size(), 0u) << "the other coordinate has its own room";
  std::string constants = "X=1";
  for (int i = 0; i < 120; ++i) constants += "|1";
  core::UserFunction g;
  // One line cannot fill the list: at two characters a word, the 255 characters of postfix text
  // hold fewer than 130 codes.
  for (int i = 0; i < 3; ++i) core::CompileExpressionLine(constants, 1, g);
  const auto& e = g.expressions[1];
  EXPECT_EQ(e.code_count, 150);
  int numbers = 0;
  // Each stored number code must have exactly one constant, also where the list was cut off, or
  // numbers and constants would no longer pair up.
  for (int i = 1; i <= 150; ++i) numbers += e.codes[size_t(i)] == core::kOpNumber;
  EXPECT_EQ(e.constant_count, numbers);
  // Still an evaluation that stays inside its stack.
  core::RandomGenerator random;
  core::WorldPoint p{1, 1};
  core::EvaluateUserFunction(g, {1, 1, 1, 1, 0}, random, p);
  EXPECT_TRUE(std::isfinite(p.y));
}

// Values are taken at x = 3, y = 0.5, so x/0 is 3 / 0.00001 = 300000. "#" gives the rounded
// quotient (7#2: 3.5 becomes 4) and "|" a remainder with the sign of the left operand. Inverse
// functions may use another branch than the C library: arccos(-0.5) is -pi/3, not 2pi/3. A
// tolerance of 0 asks for the exact value; 1e5 beside 1e16 is about six steps of a six-byte real,
// which lie 2^14 apart there.
TEST(UserFunctionEvaluator, GuardValues) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* expression;
    double expected;
    double tolerance;
  } cases[] = {
      {"x/0", 300000, 1e-6},         {"5#0", 99999, 0},           {"7#2", 4, 0},
      {"-7#2", -4, 0},               {"7|2", 1, 0},               {"-7|2", -1, 0},
      {"7|-2", 1, 0},                {"5|0", 0, 0},               {"0^0", 1, 0},
      {"0^2", 0, 0},                 {"0^-1", 1e16, 1e5},         {"(-8)^(1/3)", 2, 1e-9},
      {"(-2)^3", -8, 1e-9},          {"(-2)^2.5", -5.656854, 1e-5}, {"log(-1)", 0, 0},
      {"sqrt(-4)", 0, 0},            {"logn(0)", 0, 0},           {"log(100)", 2, 1e-8},
      {"arccos(-0.5)", -1.0471976, 1e-6}, {"arccos(0)", pi / 2, 1e-9}, {"arccos(2)", 1e16, 1e5},
      {"arctanh(0.5)", 1.0986123, 1e-6}, {"arctanh(1)", 1e16, 1e5}, {"arcsin(2)", 1e16, 1e5},
      {"arcsin(0.99999995)", pi / 2, 1e-9}, {"arcsin(0-0.99999995)", -pi / 2, 1e-9},
      {"arccot(0)", pi / 2, 1e-9},   {"arccot(-1)", -pi / 4, 1e-9}, {"arcsec(0)", 1e16, 1e5}, {"arcsec(2)", pi / 3, 1e-9},
      {"arcsec(-2)", -1.0471976, 1e-6}, {"arccsc(0)", 1e16, 1e5}, {"arccsc(2)", pi / 6, 1e-9},
      {"exp(40)", 1e16, 1e5},        {"exp(-40)", 0, 0},          {"sinh(40)", 5e15, 1e5},
      {"cosh(0)", 1, 0},             {"tanh(40)", 1, 1e-12},      {"coth(0)", 1e16, 1e5},
      {"sech(0)", 1, 0},             {"csch(0)", 1e16, 1e5},      {"arcsinh(0)", 0, 1e-12},
      {"arccosh(0.5)", 0, 0},        {"arccosh(-1)", -1e16, 1e5}, {"arccosh(1)", 0, 1e-12},
      {"-1e16*y", 1e16, 1e5},        {"1e16*-y", 1e16, 1e5},      {"sqr(y)", 0.25, 0},
      {"inv(0)", 1e16, 1e5},         {"inv(4)", 0.25, 0},         {"sgn(-3)", -1, 0},
      {"int(-2.7)", -2, 0},          {"frac(-2.75)", -0.75, 0},   {"round(2.5)", 3, 0},
      {"round(-2.5)", -3, 0},        {"round(3e9)", 2147483647, 0}, {"round(-3e9)", -2147483647, 0},
      {"intran(0)", 0, 0},           {"e", 2.718281828, 1e-10},   {"pi", pi, 1e-10},
      {"exp10(2)", 100, 1e-9},       {"tan(0)", 0, 0},            {"cot(pi/2)", 0, 1e-9},
      {"sec(0)", 1, 0},              {"csc(pi/2)", 1, 1e-9},      {"sin(mu)", std::sin(30.0), 1e-9},
      {"a+b*c-d", 10, 0},            {"abs(-x)", 3, 0},           {"neg(0)", 0, 0},
  };
  // (0-0.99999995 because a word keeps 10 characters: -0.99999995 reads as -0.9999999.)
  for (const Case& c : cases) EXPECT_NEAR(ValueOf(c.expression), c.expected, c.tolerance) << c.expression;
  // EXPECT_NEAR takes -0.0 and 0.0 as equal, so the sign of the zero needs a check of its own.
  EXPECT_FALSE(std::signbit(ValueOf("neg(0)")));
  EXPECT_NEAR(ValueOf("sqr(y)", 0, 1e15), 1e30, 1e20);  // SQR has no guard
  // The plain product would be 5e16; with a factor at the limit the result is 1e16.
  EXPECT_NEAR(ValueOf("-1e16*y", 0, -5), 1e16, 1e5);
}

// The limits of the guards are the 6-byte reals nearest to their decimals,
// which differ from the doubles: 0.9999999 lies a little above it, 1e-16,
// 0.00001 and 2.302585093 a little below.
TEST(UserFunctionEvaluator, GuardLimitsAreSixByteReals) {
  const double pi = std::numbers::pi;
  // The limit is taken as the evaluator holds it, with 40 significant bits. Between 0.5 and 1 such
  // reals lie 2^-40 apart, and just above 1 they lie 2^-39 apart, hence the different offsets in
  // the cases.
  const double arcsin_limit = core::R48(0.9999999);
  struct Case {
    const char* expression;
    double x;
    double expected;
    double tolerance;
  } cases[] = {
      {"arcsin(0.9999999)", 0, 1.5703491135, 1e-10},   // at the limit: not yet pi/2
      {"arcsin(-0.9999999)", 0, -1.5703491135, 1e-10},
      {"arcsin(x)", arcsin_limit + 0x1p-40, pi / 2, 1e-12},  // the next real above it
      {"arcsin(-x)", arcsin_limit + 0x1p-40, -pi / 2, 1e-12},
      {"arccsc(1.0000001)", 0, 1.5703491115, 1e-10},  // its inverse lies just under the limit
      {"arccsc(x)", core::R48(1.0000001) - 0x1p-39, pi / 2, 1e-12},
      {"arccos(-x)", 1e-16, -pi / 2, 1e-12},  // 1e-16 itself is not below the limit
      {"arccot(-x)", 1e-16, -pi / 2, 1e-12},
      {"arccot(-x)", 0.99e-16, pi / 2, 1e-12},
      {"log(10)", 0, 1 - 0x1p-39, 0},  // the divisor 2.302585093 as held
  };
  for (const Case& c : cases) EXPECT_NEAR(ValueOf(c.expression, c.x), c.expected, c.tolerance) << c.expression;
  // x/0 divides by the 0.00001 that a constant in the file would be.
  for (double x : {1.1, 1.3, 5.3, -2.2}) EXPECT_EQ(ValueOf("x/0", x), ValueOf("x/0.00001", x)) << x;
  // The inverse of 0.001 is 1000, far outside the range of a cosine, so both sides give the
  // guard's 1e16.
  EXPECT_EQ(ValueOf("arcsec(0)"), ValueOf("arcsec(0.001)"));
}

// INTRAN(6) gives whole numbers from 0 to 5. The bound for Y matches -1 read as an unsigned 16-bit
// word, 65535: at most 65534 from INTRAN, plus an RN below 1.
TEST(UserFunctionEvaluator, RandomValuesInTheirRanges) {
  for (int i = 0; i < 200; ++i) {
    core::UserFunction f;
    core::CompileExpressionLine("X=intran(6)", 0, f);
    core::CompileExpressionLine("Y=intran(-1)+rn", 1, f);
    core::RandomGenerator random;
    random.Seed(uint64_t(i) + 1);
    core::WorldPoint p{0, 0};
    core::EvaluateUserFunction(f, {0, 0, 0, 0, 0}, random, p);
    EXPECT_TRUE(p.x >= 0 && p.x <= 5 && p.x == std::floor(p.x)) << p.x;
    EXPECT_TRUE(p.y >= 0 && p.y < 65535) << p.y;
  }
}

// The pairs are compared for equality without a tolerance, at ValueOf's default point and
// parameters. That is where the plain numbers of the last pair come from: a = 2, b = 3, x = 3 and
// x*y = 1.5.
TEST(UserFunctionEvaluator, SameValuePairs) {
  struct Case {
    const char* first;
    const char* second;
  } cases[] = {
      {"-X^2", "(-X)^2"},   {"-X^2", "-(X)^2"},     {"2^3^2", "64"},  {"1-2-3", "-4"},
      {"SIN(X)^2", "SQR(SIN(X))"}, {"-SIN(X)^2", "SQR(SIN(X))"}, {"2 * x", "2*X"}, {"8/2/2", "2"},
      {"a*exp(x)+cos(sqrt(x*y)+b)", "2*EXP(3)+COS(SQRT(1.5)+3)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueOf(c.first), ValueOf(c.second)) << c.first << " / " << c.second;
}

TEST(UserFunctionEvaluator, PointsAndStack) {
  core::UserFunction f;
  core::RandomGenerator random;
  core::WorldPoint p{3, 4};
  core::EvaluateUserFunction(f, {1, 1, 1, 1, 0}, random, p);  // no codes: the bottom value
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);

  core::CompileExpressionLine("X=Y", 0, f);
  core::CompileExpressionLine("Y=X", 1, f);
  p = {3, 4};
  core::EvaluateUserFunction(f, {1, 1, 1, 1, 0}, random, p);  // both read the old point
  EXPECT_EQ(p.x, 4.0);
  EXPECT_EQ(p.y, 3.0);
  p = {2e16, 0};
  core::EvaluateUserFunction(f, {1, 1, 1, 1, 0}, random, p);
  // One coordinate beyond the overflow value is enough: y was 0, yet both become the escape value.
  EXPECT_EQ(p.x, core::kEscapeValue);
  EXPECT_EQ(p.y, core::kEscapeValue);

  // Two X= lines: the later one's value is on top.
  core::CompileExpressionLine("X=100", 0, f);
  p = {3, 4};
  core::EvaluateUserFunction(f, {1, 1, 1, 1, 0}, random, p);
  EXPECT_EQ(p.x, 100.0);

  // Operators short of operands read the bottom 0 and leave it 0 for the next run.
  core::UserFunction g;
  core::CompileExpressionLine("X=*", 0, g);
  core::CompileExpressionLine("X=+ + - / ^ # | SIN", 0, g);
  core::CompileExpressionLine("Y=2*Z", 1, g);
  // The second pass would show a bottom value that the first one had overwritten.
  for (int i = 0; i < 2; ++i) {
    p = {3, 4};
    core::EvaluateUserFunction(g, {1, 1, 1, 1, 0}, random, p);
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_EQ(p.y, 0.0);  // 2 * (missing 0)
  }
}

TEST(UserFunctionEvaluator, FunctionUInTheRunState) {
  core::RunState run;
  core::CompileExpressionLine("X=X*X-Y*Y+A", 0, run.user_function);
  core::CompileExpressionLine("Y=2*X*Y+B", 1, run.user_function);
  run.vital.a = 0.25;
  run.vital.b = -0.5;
  run.vital.current = {1, 2};
  // The map replaces the current point in place, and both lines must read the old one: y is 2*1*2
  // - 0.5 = 3.5, whereas the new x of -2.75 would give -11.5. The inputs are exact in binary, so
  // equality can be asked for.
  core::ApplyMap(run, core::kUserFunction);
  EXPECT_EQ(run.vital.current.x, 1 - 4 + 0.25);
  EXPECT_EQ(run.vital.current.y, 4 - 0.5);
}

}  // namespace
