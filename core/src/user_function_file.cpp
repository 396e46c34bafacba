// The user function file's lines: keys matched, expressions compiled, values read.
#include "core/user_function_file.h"

#include <algorithm>
#include <string_view>

namespace core {
namespace {

bool Begins(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

void TrimLeft(std::string& text) { text.erase(0, std::min(text.find_first_not_of(' '), text.size())); }

void TrimRight(std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
}

// The number after the key and the blanks after it; 0 where there is none.
double ValueAfter(std::string text, size_t key_length) {
  text.erase(0, std::min(key_length, text.size()));
  TrimLeft(text);
  double value = 0;
  // ReadsAsNumber must accept the whole remaining text, so "A=1.5E2" gives 150 but "A=2X" gives 0,
  // and no message tells of it.
  return ReadsAsNumber(text, &value) ? value : 0;
}

struct ValueKey {
  std::string_view key;
  Real48 UserFunctionDefaults::*value;
};
// Each key ends in "=", and none begins another, so a line sets at most one value.
constexpr ValueKey kValueKeys[] = {
    {"A=", &UserFunctionDefaults::a},       {"B=", &UserFunctionDefaults::b},
    {"C=", &UserFunctionDefaults::c},       {"D=", &UserFunctionDefaults::d},
    {"MU=", &UserFunctionDefaults::mu},     {"XMAX=", &UserFunctionDefaults::xmax},
    {"YMAX=", &UserFunctionDefaults::ymax}, {"XMIN=", &UserFunctionDefaults::xmin},
    {"YMIN=", &UserFunctionDefaults::ymin},
};

}  // namespace

std::string PrepareUserFunctionLine(std::string line) {
  TrimLeft(line);
  TrimRight(line);
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  // Tested after the upper-casing, so a title line typed with a small n keeps its inner blanks
  // too; "x = a + b" becomes "X=A+B".
  if (!Begins(line, "N")) std::erase(line, ' ');
  return line;
}

// The result is 74 characters long whatever the lines hold: a short title is padded to 57, and the
// 16 of the suffix make 73 before the ")". The longest, 25 + 2 + 39 = 66, leaves room for 7 of the
// suffix and ends in "  (user)".
std::string UserFunctionTitleOf(const std::string& x_line, const std::string& y_line) {
  std::string title = x_line.substr(0, 25);
  title.resize(27, ' ');
  title += y_line.substr(0, 39);
  TrimRight(title);
  if (title.size() < 57) title.resize(57, ' ');
  title += "  (user function";
  title.resize(std::min<size_t>(title.size(), 73));
  return title + ")";
}

std::string UserFunctionMessagePlace(const UserFunctionFileMessage& message) {
  return (message.file_too_large ? "File:  " : "Line:  ") + message.line;
}

std::string UserFunctionMessageText(const UserFunctionFileMessage& message) {
  if (message.file_too_large)
    return "Error: File larger than " + std::to_string(kLongestUserFunctionFileMiB) + " MiB; " +
           kUserFunctionNotAvailable;
  if (!message.compiled) return "Error: Unable to understand this line";
  switch (message.compiled->kind) {
    case CompileMessage::Kind::kUnbalancedParentheses: return "Error: Unbalanced Parentheses";
    case CompileMessage::Kind::kUnrecognisedSymbol:
      return "Error is at (or near) the symbol: " + message.compiled->word;
    case CompileMessage::Kind::kTooManyCodes:
      return "Error: More than 150 symbols for one coordinate; the rest is dropped";
  }
  return {};
}

// The reset matters because CompileExpressionLine adds to the code counts it finds: without it the
// codes of an earlier file would run first.
UserFunctionParse::UserFunctionParse(UserFunction& function) : function_(function) { function = UserFunction{}; }

std::vector<UserFunctionFileMessage> UserFunctionParse::TakeLine(std::string raw_line) {
  const std::string line = PrepareUserFunctionLine(std::move(raw_line));
  std::vector<UserFunctionFileMessage> said;
  UserFunction& f = function_;
  auto compile = [&](int coordinate) {
    for (CompileMessage& m : CompileExpressionLine(line, coordinate, f)) said.push_back({line, std::move(m)});
  };
  bool done = false;
  if (Begins(line, "N")) {
    f.title = line.substr(1);
    TrimLeft(f.title);
  }
  if (Begins(line, "X=")) {
    // A repeated X= line adds its codes after those of the one before, while x_line_, used for the
    // title, keeps the last line only.
    x_line_ = line;
    compile(0);
    done = true;
  }
  if (Begins(line, "Y=")) {
    y_line_ = line;
    compile(1);
    done = true;
  }
  for (const ValueKey& k : kValueKeys) {
    if (!Begins(line, k.key)) continue;
    f.defaults.*k.value = ValueAfter(line, k.key.size());
    done = true;
  }
  // A title line never sets done, so it is let through here, as are blank lines, ";" lines and
  // lines in D other than "D=". Something like "E=5" is reported.
  if (done || line.empty() || Begins(line, "D") || Begins(line, "N") || Begins(line, ";")) return said;
  said.push_back({line, std::nullopt});
  return said;
}

// Call it after the last line, since the title may be built from the X= and Y= lines. An
// incomplete read replaces the title only; codes and values already taken stay.
void UserFunctionParse::Finish(bool read_whole) {
  if (!read_whole) {
    function_.title = kUserFunctionNotAvailable;
    return;
  }
  if (function_.title.empty()) function_.title = UserFunctionTitleOf(x_line_, y_line_);
}

}  // namespace core
