// The user function's expression turned into postfix text: a tokeniser, one
// small reader per kind of token, and the step that orders the operators.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "core/user_function.h"

namespace core {
namespace {

constexpr size_t kMaxWord = 10;     // one word of the text, one operator stack entry
constexpr size_t kMaxPostfix = 255;
constexpr size_t kMaxStack = 500;   // operators, and each parenthesis save stack

constexpr std::string_view kDelimiters = "#()*+-/^|";
// After one of these a "-" is a sign, not a subtraction.
constexpr std::string_view kBeforeASign = "#(*+-/^|";
constexpr std::string_view kOperandLetters = "XYABCDE";

bool IsDelimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

// A lower priority binds tighter: an operator pops the entries whose priority
// is at most its own before it is pushed.
enum Priority : int {
  kFunctionPriority = 0,  // functions and the sign: tighter than any operator
  kPowerPriority = 1,     // ^
  kProductPriority = 2,   // * / # |
  kSumPriority = 3,       // + -
  kBarrier = 50,          // the bottom entry, and the top one while a "(" is open: no operator pops it
};

// The priority of a one-character binary operator, kFunctionPriority for any
// other character.
Priority PriorityOf(char c) {
  if (c == '^') return kPowerPriority;
  if (std::string_view("*/#|").find(c) != std::string_view::npos) return kProductPriority;
  if (c == '+' || c == '-') return kSumPriority;
  return kFunctionPriority;
}

// The tokens of an expression that has no blanks and is upper-cased, from the
// left. Each token is the "-" of a sign, a delimiter, or a run of the
// characters between delimiters.
class Tokeniser {
 public:
  explicit Tokeniser(std::string_view expression) : e_(expression) {}

  bool Next(std::string& token) {
    if (i_ == e_.size()) return false;
    token = AtSign() ? ReadSign() : IsDelimiter(e_[i_]) ? ReadDelimiter() : ReadRun();
    previous_ = token.back();
    return true;
  }

 private:
  bool AtSign() const { return e_[i_] == '-' && kBeforeASign.find(previous_) != std::string_view::npos; }

  // The sign glued to the run after it (-X, -2.5, -SIN); alone when a
  // delimiter follows at once, and then NEG before a "(".
  std::string ReadSign() {
    const size_t sign = i_++;
    const size_t run_end = RunEnd();
    if (run_end == i_ && i_ < e_.size() && e_[i_] == '(') return "NEG";
    i_ = run_end;
    return std::string(e_.substr(sign, run_end - sign));
  }

  std::string ReadDelimiter() { return std::string(1, e_[i_++]); }

  std::string ReadRun() {
    const size_t start = i_;
    i_ = RunEnd();
    return std::string(e_.substr(start, i_ - start));
  }

  size_t RunEnd() const {
    size_t j = i_;
    while (j < e_.size() && !IsDelimiter(e_[j])) ++j;
    return j;
  }

  std::string_view e_;
  size_t i_ = 0;
  char previous_ = '(';
};

// The operator stack and the output text. Every piece appended is cut to a
// word's 10 characters, and the text to its 255; a push beyond the stack's
// room is lost.
class OperatorOrder {
 public:
  // Each token by the first rule that fits.
  void Take(const std::string& token) {
    const bool number = ReadsAsNumber(token);
    if (token.size() == 1 && !number) return TakeCharacter(token[0]);
    if (number) return Append(token);
    TakeWord(token);
  }

  std::string Finish() {
    while (Height() > 0) PopToOutput();
    Append(" ");
    return output_;
  }

 private:
  struct Entry {
    std::string word;
    int priority;
  };

  void TakeCharacter(char c) {
    if (c == ')') return CloseParenthesis();
    if (const Priority p = PriorityOf(c); p != kFunctionPriority) return TakeOperator(c, p);
    if (c == '(') return OpenParenthesis();
    if (kOperandLetters.find(c) != std::string_view::npos) Append(std::string_view(&c, 1));
    // Any other single character is dropped without a word.
  }

  void TakeOperator(char c, Priority p) {
    while (Height() > 0 && operators_.back().priority <= p) PopToOutput();
    Push(std::string_view(&c, 1), p);
    Append(" ");
  }

  void OpenParenthesis() {
    if (height_save_.size() >= kMaxStack) return;
    priority_save_.push_back(operators_.back().priority);
    height_save_.push_back(Height());
    operators_.back().priority = kBarrier;
  }

  // One without its "(" (already reported as unbalanced) is passed over.
  void CloseParenthesis() {
    if (height_save_.empty()) return;
    const int saved_height = height_save_.back();
    height_save_.pop_back();
    while (Height() > saved_height) PopToOutput();
    operators_.back().priority = priority_save_.back();
    priority_save_.pop_back();
  }

  // A word of up to two characters is an operand (X, MU, PI, 1E...): its
  // sign follows it. A longer one is a function, applied after what follows.
  void TakeWord(std::string_view token) {
    const bool signed_word = token[0] == '-';
    const std::string_view word = token.substr(signed_word ? 1 : 0);
    if (word.size() <= 2) {
      Append(word);
      if (signed_word) {
        Append(" ");
        Push("NEG", kFunctionPriority);
      }
      return;
    }
    if (signed_word) {
      Push("NEG", kFunctionPriority);
      Append(" ");
    }
    Push(word, kFunctionPriority);
  }

  void Append(std::string_view piece) {
    piece = piece.substr(0, kMaxWord);
    output_.append(piece.substr(0, kMaxPostfix - output_.size()));
  }
  void Push(std::string_view word, int priority) {
    if (operators_.size() < kMaxStack) operators_.push_back({std::string(word.substr(0, kMaxWord)), priority});
  }
  void PopToOutput() {
    Append(" ");
    Append(operators_.back().word);
    operators_.pop_back();
  }
  // Entry 0, the bottom, is never popped.
  int Height() const { return int(operators_.size()) - 1; }

  std::vector<Entry> operators_{{"", kBarrier}};
  std::vector<int> priority_save_, height_save_;
  std::string output_;
};

}  // namespace

std::string ConvertToPostfix(std::string_view expression) {
  std::string prepared;
  for (char c : expression)
    if (c != ' ') prepared += char(std::toupper(static_cast<unsigned char>(c)));
  Tokeniser tokens(prepared);
  OperatorOrder order;
  for (std::string token; tokens.Next(token);) order.Take(token);
  return order.Finish();
}

}  // namespace core
