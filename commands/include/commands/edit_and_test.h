#pragma once
// The user function file edited (E: the picker, then the external editor of
// the settings or the built-in one, then the file reloaded as Function U)
// and the user function tried on typed points (U).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "program/program.h"

namespace commands {

// The file while the built-in editor works on it: the first 22 lines, each
// cut to 76 characters for its field; what the form cannot show (a line's
// tail, the lines after the 22nd) is kept aside and written back as it was.
struct EditorLines {
  static constexpr int kMaxLines = 22;
  static constexpr size_t kMaxLength = 76;
  std::array<std::string, kMaxLines> lines;
  int16_t count = 0;
  std::array<std::string, kMaxLines> whole;  // each shown line as the file holds it
  std::vector<std::string> rest;              // the lines after the 22nd
};

// E: the picker on the user function file's folder, then EditUserFunctionFileFrom.
void EditUserFunctionFile(program::Program& p);
// What E does with the path the picker gave: the path upper-cased with the
// extension ".FRM" (in place of its file's own) and without blanks becomes
// the user function file, made when it is not there; it is edited, reloaded
// and Function U is put in use with the file's parameters and window. Escape
// in the built-in editor, or a file it cannot write, changes nothing.
void EditUserFunctionFileFrom(program::Program& p, std::string chosen_path);

// The three steps of the built-in editor; each false when it failed (its
// box was shown) or was left with Escape.
bool ReadEditorLines(program::Program& p, const std::string& name, EditorLines& lines);
bool BuiltInEditor(program::Program& p, const std::string& name, EditorLines& lines);
bool WriteEditorLines(program::Program& p, const std::string& name, const EditorLines& lines);

// The editor of the settings started on the file, with it as its one
// argument; a failure to start it, or an abnormal end, shows a box. False
// (after a box saying so) on a machine that runs no other programs, where
// the built-in editor is to be used instead.
bool RunExternalEditor(program::Program& p, const std::string& name, const std::string& editor);

// U.
void TestUserFunction(program::Program& p);

}  // namespace commands
