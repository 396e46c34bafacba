// Reading the user function file a line at a time, and the program's boxes
// of what it found.
#include "commands/user_function.h"

#include <string_view>

#include "core/user_function.h"
#include "pc/dos.h"
#include "program/places.h"
#include "tui/key_codes.h"

namespace commands {
namespace {

constexpr size_t kBoxLineLength = 74;
constexpr uint64_t kLongestFile = core::kLongestUserFunctionFile;
constexpr const char* kContinue = "Press <Enter> to continue";
constexpr const char* kContinueOrStop = "Press <Enter> to continue, <Esc> to stop reading this file";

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

}  // namespace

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
    // Plain assignment is enough, though a later message overwrites an earlier one: all messages
    // here come from one line, and one that was not understood comes alone. Escape on a compile
    // message does not stop the reading. After a stop, Finish still runs, so the lines read so far
    // stay in effect.
    for (const UserFunctionFileMessage& m : said) stop = ShowFileError(p, m) == tui::key::kEscape && !m.compiled;
    if (stop) break;
  }
  reader.Finish();
}

}  // namespace commands
