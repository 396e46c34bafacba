// Reading the user function file a line at a time, and the program's boxes
// of what it found.
#include "commands/user_function.h"

#include <string_view>

#include "core/user_function.h"
#include "pc/dos.h"
#include "program/places.h"
#include "tui/key_codes.h"
#include "tui/number_text.h"
#include "tui/string_tools.h"

namespace commands {
namespace {

constexpr size_t kBoxLineLength = 74;
// No user function file comes near this; a larger one, or a device that
// never ends, is no user function, and is read this far and no further.
constexpr uint64_t kLongestFileMiB = 64;
constexpr uint64_t kLongestFile = kLongestFileMiB << 20;
constexpr const char* kContinue = "Press <Enter> to continue";
constexpr const char* kContinueOrStop = "Press <Enter> to continue, <Esc> to stop reading this file";
constexpr const char* kNotAvailable = "User Function not available";

bool Begins(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// The key that closed the box.
tui::KeyCode ShowFileError(program::Program& p, const UserFunctionFileMessage& message) {
  p.prompts.set_last_edit_key(tui::key::kNone);  // a button leaves it: not an earlier Escape
  // Only a line it cannot understand lets the user stop reading the file.
  const bool at_a_line = !message.compiled && !message.file_too_large;
  p.boxes.ShowTextBox({.title = kUserFunctionFileErrorTitle,
                       .lines = {UserFunctionMessagePlace(message).substr(0, kBoxLineLength),
                                 UserFunctionMessageText(message).substr(0, kBoxLineLength)},
                       .help_line = at_a_line ? kContinueOrStop : kContinue});
  return p.prompts.last_edit_key();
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

std::string UserFunctionMessagePlace(const UserFunctionFileMessage& message) {
  return (message.file_too_large ? "File:  " : "Line:  ") + message.line;
}

std::string UserFunctionMessageText(const UserFunctionFileMessage& message) {
  if (message.file_too_large)
    return "Error: File larger than " + std::to_string(kLongestFileMiB) + " MiB; " + kNotAvailable;
  if (!message.compiled) return "Error: Unable to understand this line";
  switch (message.compiled->kind) {
    case core::CompileMessage::Kind::kUnbalancedParentheses: return "Error: Unbalanced Parentheses";
    case core::CompileMessage::Kind::kUnrecognisedSymbol:
      return "Error is at (or near) the symbol: " + message.compiled->word;
    case core::CompileMessage::Kind::kTooManyCodes:
      return "Error: More than 150 symbols for one coordinate; the rest is dropped";
  }
  return {};
}

UserFunctionParse::UserFunctionParse(core::UserFunction& function) : function_(function) {
  function = core::UserFunction{};
}

std::vector<UserFunctionFileMessage> UserFunctionParse::TakeLine(std::string raw_line) {
  const std::string line = PrepareUserFunctionLine(std::move(raw_line));
  std::vector<UserFunctionFileMessage> said;
  core::UserFunction& f = function_;
  auto compile = [&](int coordinate) {
    for (core::CompileMessage& m : core::CompileExpressionLine(line, coordinate, f))
      said.push_back({line, std::move(m)});
  };
  bool done = false;
  if (Begins(line, "N")) {
    f.title = line.substr(1);
    tui::TrimLeft(f.title);
  }
  if (Begins(line, "X=")) {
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
    std::string rest = line;
    f.defaults.*k.value = tui::ValueAfter(rest, int(k.key.size()));
    done = true;
  }
  if (done || line.empty() || Begins(line, "D") || Begins(line, "N") || Begins(line, ";")) return said;
  said.push_back({line, std::nullopt});
  return said;
}

void UserFunctionParse::Finish(bool read_whole) {
  if (!read_whole) {
    function_.title = kNotAvailable;
    return;
  }
  if (function_.title.empty()) function_.title = UserFunctionTitleOf(x_line_, y_line_);
}

UserFunctionFileReader::UserFunctionFileReader(core::UserFunction& function, const std::string& path,
                                               std::string_view machine_code_word)
    : function_(function), parse_(function), machine_code_(machine_code_word != "0"), path_(path) {
  opened_ = file_.Open(path_) == 0;
  if (!opened_) {
    parse_.Finish(false);
    return;
  }
  file_.LimitReading(kLongestFile);
  uint64_t size = 0;
  too_large_ = file_.Size(size) == 0 && size > kLongestFile;
}

// The name whole, however long: the DOS program opened only its first 35
// characters.
UserFunctionFileReader::UserFunctionFileReader(program::Program& p)
    : UserFunctionFileReader(p.run.user_function,
                             program::UserFunctionFileToOpen(p.machine(), p.run.vital.user_function_file),
                             p.machine().dos.GetEnv(kMachineCodeVariable)) {}

std::vector<UserFunctionFileMessage> UserFunctionFileReader::ReadOn() {
  std::vector<UserFunctionFileMessage> said;
  while (said.empty() && opened_ && readable_ && !too_large_ && !file_.Eof()) {
    std::string line;
    if (file_.ReadLine(line, pc::DosFile::kMaxLineLength) != 0) {
      // A file that cannot be read to its end counts as one that cannot be closed.
      readable_ = false;
      break;
    }
    said = parse_.TakeLine(std::move(line));
  }
  // A file larger than that (its size says so at once; a device once read
  // that far) is told once, and counts as one that cannot be read.
  if (said.empty() && opened_ && readable_ && (too_large_ || file_.GoesOnPastLimit())) {
    readable_ = false;
    said.push_back({.line = path_, .file_too_large = true});
  }
  return said;
}

void UserFunctionFileReader::Finish() {
  if (!opened_) return;  // not available from the start, or finished
  opened_ = false;
  // The codes as far as they were compiled, also of a file not available.
  if (machine_code_) core::CompileToMachineCode(function_);
  parse_.Finish(file_.Close() == 0 && readable_);
}

std::vector<UserFunctionFileMessage> LoadUserFunctionFile(UserFunctionFileReader& reader) {
  std::vector<UserFunctionFileMessage> all;
  for (std::vector<UserFunctionFileMessage> said = reader.ReadOn(); !said.empty(); said = reader.ReadOn())
    all.insert(all.end(), std::make_move_iterator(said.begin()), std::make_move_iterator(said.end()));
  reader.Finish();
  return all;
}

std::vector<UserFunctionFileMessage> LoadUserFunctionFile(program::Program& p) {
  UserFunctionFileReader reader(p);
  return LoadUserFunctionFile(reader);
}

void LoadUserFunctionFileShowingBoxes(program::Program& p) {
  UserFunctionFileReader reader(p);
  for (std::vector<UserFunctionFileMessage> said = reader.ReadOn(); !said.empty(); said = reader.ReadOn()) {
    bool stop = false;
    for (const UserFunctionFileMessage& m : said) stop = ShowFileError(p, m) == tui::key::kEscape && !m.compiled;
    if (stop) break;
  }
  reader.Finish();
}

}  // namespace commands
