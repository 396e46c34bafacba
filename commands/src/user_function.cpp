#include "commands/user_function.h"

#include <string_view>

#include "core/user_function.h"
#include "pc/dos.h"
#include "program/places.h"
#include "tui/text_tools.h"
#include "tui/tui.h"

namespace commands {
namespace {

constexpr size_t kFileNameLength = 35;
constexpr size_t kBoxLineLength = 74;
// No user function file comes near this; a device that never ends (one with
// no line ends at all) is read this far and no further.
constexpr uint64_t kLongestFile = 1 << 20;
constexpr const char* kContinue = "Press <Enter> to continue";

bool Begins(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// The key that closed the box.
tui::KeyCode ShowFileError(program::Program& p, const std::string& line, const std::string& error,
                           const char* footer) {
  tui::EditMenu box = tui::MenuIn(p.run.vital);
  box.title = "Error In User Function File";
  box.labels[0] = ("Line:  " + line).substr(0, kBoxLineLength);
  box.labels[1] = error.substr(0, kBoxLineLength);
  box.count = 2;
  box.help_line = footer;
  p.tui.set_last_edit_key(tui::key::kNone);  // a button leaves it: not an earlier Escape
  p.tui.ShowCentredTextBox(box);
  return p.tui.last_edit_key();
}

void CompileLine(program::Program& p, const std::string& line, int coordinate) {
  for (const core::CompileMessage& m : core::CompileExpressionLine(line, coordinate, p.run.user_function)) {
    switch (m.kind) {
      case core::CompileMessage::Kind::kUnbalancedParentheses:
        ShowFileError(p, line, "Error: Unbalanced Parentheses", kContinue);
        break;
      case core::CompileMessage::Kind::kUnrecognisedSymbol:
        ShowFileError(p, line, "Error is at (or near) the symbol: " + m.word, kContinue);
        break;
      case core::CompileMessage::Kind::kTooManyCodes:
        ShowFileError(p, line, "Error: More than 150 symbols for one coordinate; the rest is dropped", kContinue);
        break;
    }
  }
}

struct ValueKey {
  std::string_view key;
  core::Real48 core::UserFunctionDefaults::*value;
};
constexpr ValueKey kValueKeys[] = {
    {"A=", &core::UserFunctionDefaults::a},       {"B=", &core::UserFunctionDefaults::b},
    {"C=", &core::UserFunctionDefaults::c},       {"D=", &core::UserFunctionDefaults::d},
    {"MU=", &core::UserFunctionDefaults::mu},     {"XMAX=", &core::UserFunctionDefaults::xmax},
    {"YMAX=", &core::UserFunctionDefaults::ymax}, {"XMIN=", &core::UserFunctionDefaults::xmin},
    {"YMIN=", &core::UserFunctionDefaults::ymin},
};

}  // namespace

std::string PrepareUserFunctionLine(std::string line) {
  tui::TrimLeft(line);
  tui::TrimRight(line);
  tui::UpperCase(line);
  if (!Begins(line, "N")) tui::RemoveSpaces(line);
  return line;
}

std::string UserFunctionTitleOf(const std::string& x_line, const std::string& y_line) {
  std::string title = x_line.substr(0, 25);
  title.resize(27, ' ');
  title += y_line.substr(0, 39);
  tui::TrimRight(title);
  if (title.size() < 57) title.resize(57, ' ');
  title += "  (user function";
  title.resize(std::min<size_t>(title.size(), 73));
  return title + ")";
}

namespace {

void ReadUserFunctionFile(program::Program& p) {
  core::UserFunction& f = p.run.user_function;
  f = core::UserFunction{};
  std::string x_line, y_line;

  pc::DosFile file;
  const std::string name = p.run.vital.user_function_file.substr(0, kFileNameLength);
  if (file.Open(program::UserFunctionFileToOpen(p.machine(), name)) != 0) {
    f.title = "User Function not available";
    return;
  }
  file.LimitReading(kLongestFile);
  bool readable = true;
  while (!file.Eof()) {
    std::string line;
    if (file.ReadLine(line, pc::DosFile::kMaxLineLength) != 0) {
      // A file that cannot be read to its end counts as one that cannot be closed.
      readable = false;
      break;
    }
    line = PrepareUserFunctionLine(std::move(line));
    bool done = false;
    if (Begins(line, "N")) {
      f.title = line.substr(1);
      tui::TrimLeft(f.title);
    }
    if (Begins(line, "X=")) {
      x_line = line;
      CompileLine(p, line, 0);
      done = true;
    }
    if (Begins(line, "Y=")) {
      y_line = line;
      CompileLine(p, line, 1);
      done = true;
    }
    for (const ValueKey& k : kValueKeys) {
      if (!Begins(line, k.key)) continue;
      std::string rest = line;
      f.defaults.*k.value = p.tui.ValueAfter(rest, int(k.key.size()));
      done = true;
    }
    if (done || line.empty() || Begins(line, "D") || Begins(line, "N") || Begins(line, ";")) continue;
    const tui::KeyCode key = ShowFileError(p, line, "Error: Unable to understand this line",
                                           "Press <Enter> to continue, <Esc> to stop reading this file");
    if (key == tui::key::kEscape) break;
  }
  if (file.Close() != 0 || !readable) {
    f.title = "User Function not available";
    return;
  }
  if (f.title.empty()) f.title = UserFunctionTitleOf(x_line, y_line);
}

}  // namespace

void LoadUserFunctionFile(program::Program& p) {
  ReadUserFunctionFile(p);
  // The codes as far as they were compiled, also of a file not available.
  if (p.machine().dos.GetEnv("ZORVANE_JIT") != "0") core::CompileToMachineCode(p.run.user_function);
}

}  // namespace commands
