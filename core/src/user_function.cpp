// Function U: the words of the postfix text compiled to codes and constants,
// and the evaluator that runs them (the conversion to postfix is postfix.cpp).
#include "core/user_function.h"

#include <cstdlib>

#include "core/run_state.h"
#include "guarded_math.h"

namespace core {
namespace {

struct WordCode {
  std::string_view word;
  int16_t code;
};
constexpr WordCode kWords[] = {
    {"X", kOpX}, {"Y", kOpY}, {"A", kOpA}, {"B", kOpB}, {"C", kOpC}, {"D", kOpD}, {"MU", kOpMu},
    {"PI", kOpPi}, {"RN", kOpRn}, {"E", kOpE}, {"+", kOpAdd}, {"-", kOpSubtract}, {"*", kOpMultiply},
    {"/", kOpDivide}, {"^", kOpPower}, {"#", kOpIntegerDivide}, {"|", kOpRemainder}, {"COS", kOpCos},
    {"SIN", kOpSin}, {"TAN", kOpTan}, {"COT", kOpCot}, {"INV", kOpInv}, {"NEG", kOpNeg},
    {"ARCTAN", kOpArctan}, {"ARCCOT", kOpArccot}, {"ARCSIN", kOpArcsin}, {"ARCCOS", kOpArccos},
    {"ARCSEC", kOpArcsec}, {"ARCCSC", kOpArccsc}, {"SEC", kOpSec}, {"CSC", kOpCsc}, {"SINH", kOpSinh},
    {"COSH", kOpCosh}, {"TANH", kOpTanh}, {"COTH", kOpCoth}, {"SECH", kOpSech}, {"CSCH", kOpCsch},
    {"ARCSINH", kOpArcsinh}, {"ARCCOSH", kOpArccosh}, {"ARCTANH", kOpArctanh}, {"FRAC", kOpFrac},
    {"INT", kOpInt}, {"ROUND", kOpRound}, {"ABS", kOpAbs}, {"INTRAN", kOpIntran}, {"LOGN", kOpLogn},
    {"EXP", kOpExp}, {"EXP10", kOpExp10}, {"LOG", kOpLog}, {"SQR", kOpSqr}, {"SQRT", kOpSqrt},
    {"SGN", kOpSgn},
};

constexpr int kMaxWords = 255;  // of one line's postfix text

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int16_t OpcodeOfWord(std::string_view word) {
  for (const WordCode& w : kWords)
    if (w.word == word) return w.code;
  return 0;
}

// Digits with an optional point and an optional exponent: no hexadecimal, no
// infinity, no NaN, nothing after the number.
bool ReadsAsNumber(std::string_view text, double* value) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (i != text.size()) return false;
  if (value != nullptr) *value = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

bool ParenthesesBalanced(std::string_view text) {
  int count = 0;
  for (char c : text) {
    if (c == '(') ++count;
    if (c == ')' && --count < 0) return false;
  }
  return count == 0;
}

std::vector<CompileMessage> CompileExpressionLine(std::string_view line, int coordinate, UserFunction& function) {
  std::vector<CompileMessage> messages;
  const std::string_view rest = line.substr(std::min<size_t>(2, line.size()));
  if (!ParenthesesBalanced(rest)) messages.push_back({CompileMessage::Kind::kUnbalancedParentheses, ""});
  const std::string postfix = ConvertToPostfix(rest);

  std::vector<std::string_view> words;
  for (size_t i = 0; i < postfix.size() && words.size() < size_t(kMaxWords);) {
    while (i < postfix.size() && postfix[i] == ' ') ++i;
    if (i == postfix.size()) break;
    const size_t start = i;
    while (i < postfix.size() && postfix[i] != ' ') ++i;
    words.push_back(std::string_view(postfix).substr(start, i - start));
  }
  // An expression with nothing in it is one empty symbol, named as such.
  if (words.empty()) words.push_back("");

  CompiledExpression& compiled = function.expressions[size_t(coordinate & 1)];
  function.machine_code = {};
  for (std::string_view word : words) {
    const int16_t code = OpcodeOfWord(word);
    double value = 0;
    const bool number = code == 0 && ReadsAsNumber(word, &value);
    if (code == 0 && !number) {
      messages.push_back({CompileMessage::Kind::kUnrecognisedSymbol, std::string(word)});
      continue;
    }
    const bool room = compiled.code_count < CompiledExpression::kMaxCodes &&
                      (!number || compiled.constant_count < CompiledExpression::kMaxCodes);
    if (!room) {
      // Thousands of X= lines would otherwise ask for thousands of keys.
      if (!compiled.dropped) messages.push_back({CompileMessage::Kind::kTooManyCodes, std::string(word)});
      compiled.dropped = true;
      continue;
    }
    compiled.codes[size_t(++compiled.code_count)] = number ? int16_t(kOpNumber) : code;
    if (number) compiled.constants[size_t(++compiled.constant_count)] = Real48(value);
  }
  return messages;
}

namespace {

// Slot 0 is the bottom: it holds 0 and never receives a value, so an
// operator short of operands reads 0 there and the index stays at 0. One
// slot per code above it cannot overflow. The value at the top index is held
// apart (in a register) and goes to its slot only when a push covers it, so
// that an operation's result does not go through memory on its way to the
// next; the slots below the top are in memory, those above are never read.
// Every value pushed is one the 6-byte real holds.
struct EvaluationStack {
  double slots[CompiledExpression::kMaxCodes + 1];
  int top = 0;
  double top_value = 0;  // slot 0's value while top is 0

  // At top 0 this stores slot 0's own 0 back.
  [[gnu::always_inline]] void PushHeld(double v) {
    slots[top] = top_value;
    ++top;
    top_value = v;
  }
  [[gnu::always_inline]] void Push(double v) { PushHeld(Real48(v)); }
  [[gnu::always_inline]] double Pop() {
    const double v = top_value;
    top -= top > 0;
    top_value = slots[top];
    return v;
  }
  // A pop of both operands (the missing ones read 0) and a push of the result.
  template <class F>
  [[gnu::always_inline]] void Binary(F f) {
    const double right = top_value;
    const double left = slots[top > 0 ? top - 1 : 0];
    top = top > 1 ? top - 1 : 1;
    top_value = Real48(f(left, right));
  }
  // A pop and a push of one value.
  [[gnu::always_inline]] void ApplyFunction(int16_t code, RandomGenerator& random) {
    const double v = top_value;
    top += top == 0;
    top_value = Real48(guarded::Function(code, v, random));
  }
};

template <int16_t kCode>
[[gnu::always_inline]] inline void Binary(EvaluationStack& stack) {
  stack.Binary([](double left, double right) { return guarded::Binary(kCode, left, right); });
}

// The run of one code list; the values pushed as they are (x, y, the
// parameters, the constants) are held values already.
[[gnu::always_inline]] inline double Run(const CompiledExpression& compiled, const double (&operands)[kOpE + 1],
                                         RandomGenerator& random, EvaluationStack& stack) {
  stack.top = 0;
  stack.top_value = 0;
  int constant = 0;
  const int count = std::min<int>(compiled.code_count, CompiledExpression::kMaxCodes);
  for (int position = 1; position <= count; ++position) {
    const int16_t code = compiled.codes[size_t(position)];
    switch (code) {
      case kOpX: case kOpY: case kOpA: case kOpB: case kOpC: case kOpD: case kOpMu: case kOpPi: case kOpE:
        stack.PushHeld(operands[code]);
        break;
      case kOpNumber:
        if (constant < CompiledExpression::kMaxCodes) ++constant;
        stack.PushHeld(compiled.constants[size_t(constant)]);
        break;
      case kOpRn: stack.Push(random.Random()); break;
      case kOpAdd: Binary<kOpAdd>(stack); break;
      case kOpSubtract: Binary<kOpSubtract>(stack); break;
      case kOpMultiply: Binary<kOpMultiply>(stack); break;
      case kOpDivide: Binary<kOpDivide>(stack); break;
      case kOpPower: Binary<kOpPower>(stack); break;
      case kOpIntegerDivide: Binary<kOpIntegerDivide>(stack); break;
      case kOpRemainder: Binary<kOpRemainder>(stack); break;
      case kOpCos: case kOpSin: case kOpTan: case kOpCot: case kOpInv: case kOpNeg: case kOpArctan: case kOpArccot:
      case kOpArcsin: case kOpArccos: case kOpArcsec: case kOpArccsc: case kOpSec: case kOpCsc: case kOpSinh: case
      kOpCosh: case kOpTanh: case kOpCoth: case kOpSech: case kOpCsch: case kOpArcsinh: case kOpArccosh: case
      kOpArctanh: case kOpFrac: case kOpInt: case kOpRound: case kOpAbs: case kOpIntran: case kOpLogn: case kOpExp:
      case kOpExp10: case kOpLog: case kOpSqr: case kOpSqrt: case kOpSgn:
        stack.ApplyFunction(code, random);
        break;
      default: break;  // an unassigned code has no effect
    }
  }
  return stack.Pop();
}

}  // namespace

void InterpretUserFunction(const UserFunction& function, const UserParameters& parameters, RandomGenerator& random,
                           WorldPoint& point) {
  const double x = point.x, y = point.y;
  if (std::fabs(x) > kOverflowValue || std::fabs(y) > kOverflowValue) {
    point = {kEscapeValue, kEscapeValue};
    return;
  }
  // Only the operand codes' entries are ever read.
  double operands[kOpE + 1];
  operands[kOpX] = x;
  operands[kOpY] = y;
  operands[kOpA] = parameters.a;
  operands[kOpB] = parameters.b;
  operands[kOpC] = parameters.c;
  operands[kOpD] = parameters.d;
  operands[kOpMu] = parameters.mu;
  operands[kOpPi] = guarded::kPi;
  operands[kOpE] = guarded::kE;
  EvaluationStack stack;
  stack.slots[0] = 0;
  const double new_x = Run(function.expressions[0], operands, random, stack);
  const double new_y = Run(function.expressions[1], operands, random, stack);
  point = {Real48::Held(new_x), Real48::Held(new_y)};
}

void EvaluateUserFunction(const UserFunction& function, const UserParameters& parameters, RandomGenerator& random,
                          WorldPoint& point) {
  if (const UserMachineEntry entry = function.machine_code.entry) {
    const UserPoint image = entry(point.x, point.y, &parameters, &random);
    point = {Real48::Held(image.x), Real48::Held(image.y)};
  } else {
    InterpretUserFunction(function, parameters, random, point);
  }
}

void EvaluateUserFunction(RunState& run, WorldPoint& point) {
  const VitalInfo& v = run.vital;
  EvaluateUserFunction(run.user_function, UserParameters{v.a, v.b, v.c, v.d, v.mu}, run.random, point);
}

}  // namespace core
