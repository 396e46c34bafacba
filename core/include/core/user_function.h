#pragma once
// Function U: the map the user writes as two expressions in a user function
// file, compiled to postfix codes and run on a small stack of reals.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric.h"
#include "core/real48.h"

namespace core {

struct RunState;
struct WorldPoint;

// The derivatives of a map's new point (x', y') by its old one (x, y).
struct Jacobian {
  double xx = 0, xy = 0;  // dx'/dx, dx'/dy
  double yx = 0, yy = 0;  // dy'/dx, dy'/dy
};

enum UserOpcode : int16_t {
  kOpX = 1, kOpY = 2, kOpAdd = 3, kOpSubtract = 4, kOpMultiply = 5, kOpDivide = 6,
  kOpCos = 7, kOpSin = 8, kOpTan = 9, kOpCot = 10, kOpInv = 11, kOpNeg = 12,
  kOpA = 16, kOpB = 17, kOpC = 18, kOpD = 19, kOpMu = 20, kOpNumber = 21,
  kOpArctan = 28, kOpArccot = 29, kOpArcsin = 30, kOpArccos = 31, kOpArcsec = 32, kOpArccsc = 33,
  kOpSec = 34, kOpCsc = 35, kOpSinh = 37, kOpCosh = 38, kOpTanh = 39, kOpCoth = 40,
  kOpSech = 41, kOpCsch = 42, kOpArcsinh = 43, kOpArccosh = 44, kOpArctanh = 45, kOpPi = 46,
  kOpFrac = 47, kOpInt = 48, kOpRound = 49, kOpAbs = 50, kOpRn = 51, kOpIntran = 52,
  kOpLogn = 53, kOpExp = 54, kOpExp10 = 55, kOpPower = 56, kOpLog = 57, kOpSqr = 58,
  kOpSqrt = 59, kOpIntegerDivide = 62, kOpRemainder = 63, kOpSgn = 64, kOpE = 65,
};

// The code of a word of the postfix text, 0 for a word that is no code's
// (numbers included: they are code 21 with a constant).
int16_t OpcodeOfWord(std::string_view word);

// True when the whole text reads as a decimal real number (sign allowed);
// its value goes to `value` when given.
bool ReadsAsNumber(std::string_view text, double* value = nullptr);

// Codes and constants of one coordinate, numbered from 1 as the file format
// counts them; the k-th number code uses constant k.
struct CompiledExpression {
  static constexpr int16_t kMaxCodes = 150;
  std::array<int16_t, kMaxCodes + 1> codes{};
  int16_t code_count = 0;
  std::array<Real48, kMaxCodes + 1> constants{};
  int16_t constant_count = 0;
  // A word was dropped for want of room: told once, not for every line after.
  bool dropped = false;
};

// As written in the file: mu in degrees.
struct UserFunctionDefaults {
  Real48 a, b, c, d, mu, xmin, xmax, ymin, ymax;
};

// As the run holds them (rounded once here, not at each evaluation).
struct UserParameters {
  Real48 a, b, c, d, mu;  // mu in degrees
};

// The image of a point as the machine code returns it, in two registers.
struct UserPoint {
  double x, y;
};
// Both code lists as machine code: what EvaluateUserFunction does, for a
// point whose coordinates are held values, the image not yet stored.
using UserMachineEntry = UserPoint (*)(double x, double y, const UserParameters* parameters, RandomGenerator* random);
// The batch kernel's steps of Function U as machine code: `count` iterates
// from (x, y), each strictly inside the window plotted, the last one left in
// (x, y) (see core/orbit.h and InsideMapping).
struct UserSteps {
  double x, y;
  const UserParameters* parameters;
  RandomGenerator* random;
  double xmin, xmax, ymin, ymax, scale_x, scale_y;
  uint8_t* pixels;
  uint32_t width, height;
  int32_t count;
  uint8_t colour;  // masked already
  bool x_horizontal;
};
using UserStepsEntry = void (*)(UserSteps* steps);
// Two orbits at once, one in each lane of a vector register, each lane's
// bits those of the steps above: up to `count` iterates from the points
// (x[k], y[k]) of lanes k = 0 and 1, each iterate's four coordinates
// (x[0], x[1], y[0], y[1]) written to `images` in turn, the last ones left
// in x and y. The steps end early, before an iterate, where either point
// or a parameter the lists read reaches the overflow value (the guarded
// code's inputs: one step of each orbit on its own then); the return is
// the number of iterates made.
struct UserLanesSteps {
  alignas(16) double x[2];
  alignas(16) double y[2];
  const UserParameters* parameters;
  double* images;
  int32_t count;
};
using UserLanesStepsEntry = int32_t (*)(UserLanesSteps* steps);
struct UserMachineCode {
  UserMachineEntry entry = nullptr;
  UserStepsEntry steps = nullptr;
  // Only for lists of arithmetic and the functions computed in place (no
  // call out of the code, no random numbers); else null.
  UserLanesStepsEntry lanes_steps = nullptr;
  std::shared_ptr<const void> memory;  // where the code lives, shared by copies
};

struct UserFunction {
  std::string title;
  std::array<CompiledExpression, 2> expressions;  // x', y'
  UserFunctionDefaults defaults;
  // Made from the two lists by CompileToMachineCode; a change of the lists
  // (CompileExpressionLine) drops it.
  UserMachineCode machine_code;
};

// What compiling a line found, for the caller to show, in the order found.
struct CompileMessage {
  enum class Kind : uint8_t {
    kUnbalancedParentheses,
    kUnrecognisedSymbol,  // `word` names it
    kTooManyCodes,        // the coordinate's 150 codes or constants were full: the rest is dropped (told once)
  };
  Kind kind;
  std::string word;
  bool operator==(const CompileMessage&) const = default;
};

bool ParenthesesBalanced(std::string_view text);
std::string ConvertToPostfix(std::string_view expression);
// `line` is prepared and starts with "X=" or "Y="; coordinate 0 or 1.
std::vector<CompileMessage> CompileExpressionLine(std::string_view line, int coordinate, UserFunction& function);

// Guard values and the guarded routines of the evaluator.
constexpr double kOverflowValue = R48(1e16);
constexpr double kEscapeValue = R48(1e8);
double SafeExp(double x);
double SafeLn(double x);
double SafePower(double base, double exponent);
// Applies a function code to one value (a code that is no function's
// returns the value as it is).
double ApplyFunctionCode(int16_t code, double v, RandomGenerator& random);
// Applies a binary operator code to its left and right operands.
double ApplyBinaryCode(int16_t code, double left, double right);

// Compiles both code lists to machine code where this build has a compiler
// for this processor (x86-64, not the web page), giving the interpreter's
// bits for every list and point, RN and INTRAN drawing in the same order;
// elsewhere, or when the compiler fails, the function keeps none and is
// interpreted.
void CompileToMachineCode(UserFunction& function);
// True when this build can make machine code on this processor.
bool MachineCodeAvailable();

// Replaces the point by Function U's image of it: the machine code where the
// function has one, else the interpreter.
void EvaluateUserFunction(const UserFunction& function, const UserParameters& parameters, RandomGenerator& random,
                          WorldPoint& point);
// The same, and the derivatives of the new point by the old one: forward
// differentiation of every code (a piecewise guard as the branch it takes).
// The new point is the one EvaluateUserFunction gives, to the bit.
Jacobian EvaluateUserFunctionTangent(const UserFunction& function, const UserParameters& parameters,
                                     RandomGenerator& random, WorldPoint& point);
// The same by the interpreter alone.
void InterpretUserFunction(const UserFunction& function, const UserParameters& parameters, RandomGenerator& random,
                           WorldPoint& point);
// The same with the run's function, parameters and generator.
void EvaluateUserFunction(RunState& run, WorldPoint& point);

}  // namespace core
