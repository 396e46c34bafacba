/*
 * Edits the user function file and tries Function U on typed points. An edit goes from the picked
 * path, whose file is made when it is not there, through the external editor or the built-in form,
 * and ends by loading the file and taking over its parameters and window. The built-in way reads
 * the file into EditorLines, shows one form field per line and writes the lines back; giving up or
 * a failed write ends the command before the load. The test evaluates Function U once per round
 * and carries each result into the next.
 */
#include "commands/edit_and_test.h"

#include <cstdint>

#include "commands/errors.h"
#include "commands/graph_files.h"
#include "commands/path_names.h"
#include "commands/stack.h"
#include "commands/user_function.h"
#include "core/function_defaults.h"
#include "core/window.h"
#include "program/places.h"
#include "program/switching.h"
#include "tui/char_set.h"
#include "tui/string_tools.h"

namespace commands {
namespace {

constexpr const char* kDefaultFile = "ZORVANE!.FRM";
constexpr const char* kTestTitle = "Test the User Function (Function U)";

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// The file exists afterwards, made empty when it was not there; else the default name.
std::string MakeSureItExists(std::string name) {
  std::string host;
  if (pc::ResolveDosPath(name, true, host) != 0) return kDefaultFile;
  pc::DosFile file;
  // Create is tried only when Open fails, so a file that is there is not emptied.
  if (file.Open(name) != 0 && file.Create(name) != 0) return kDefaultFile;
  file.Close();
  return name;
}

// Tells two failures apart: a code other than 0 means that the editor could not be started, while
// 0 means that it ran and the high byte of its status says how it ended. A status of 0x0200 reads
// "error #2: Device error". The same advice follows in both cases.
void ShowEditorErrorBox(program::Program& p, uint16_t code, const std::string& editor) {
  const uint16_t status = p.machine().dos.DosExitCode();
  std::vector<std::string> lines;
  if (code != 0) {
    lines = {"Dos Error #" + std::to_string(code) + ": " + ErrorCodeText(int16_t(code)),
             "occurred when Zorvane! tried to run your text editor", editor};
  } else {
    lines = {"When Zorvane! attempted to run your text editor", editor + ",",
             "it returned error #" + std::to_string(status >> 8) + ": " + ChildEndText(status)};
  }
  for (const char* line : {"",
                           "If the problem is insufficient memory, try using a smaller text editor,",
                           "removing some TSRs from memory before starting Zorvane!, or running",
                           "Zorvane! in a lower resolution text mode.",
                           "",
                           "If the problem is that Zorvane! can't find the file, remember that you",
                           "must specify the full pathname and filename, i.e.: C:\\dos\\edit.exe",
                           "If you leave out any part of the pathname, or the extension, it won't work.",
                           "Use the <G> command to specify the full pathname and filename,",
                           "and it should work properly.",
                           "",
                           "If none of these solutions works, use the <G> command to erase the",
                           "Text Editor Name and you will be able to use Zorvane!'s built",
                           "text editor."})
    lines.push_back(line);
  p.boxes.ShowTextBox(
      {.title = "Error Running Editor", .lines = lines, .help_line = "Press any key or mouse button to continue . . ."});
  p.text_cursor.BiosGotoXY(1, 14);
}

// The two forms of U share their place and widths.
tui::Form TestForm(std::vector<tui::FormField> fields) {
  return {.title = kTestTitle,
          .help_line = "",
          .fields = std::move(fields),
          .left = 11,
          .top = 9,
          .label_width = 36,
          .value_width = 21};
}

}  // namespace

void EditUserFunctionFile(program::Program& p) {
  program::LeaveGraphicsMode(p);
  // The picker lists the folder of the file in use: for the default name,
  // the one of its places where it was found.
  const std::string in_use = program::UserFunctionFileToOpen(p.machine(), p.run.vital.user_function_file);
  const picker::PickResult picked = PickFileBeside(p, in_use, "frm");
  if (picked.status != 0) return;
  EditUserFunctionFileFrom(p, picked.path);
}

// The load comes after the edit, and the parameters after the load, which fills in the defaults
// they are copied from. With an external editor the load follows even when its error box was
// shown.
void EditUserFunctionFileFrom(program::Program& p, std::string chosen_path) {
  core::VitalInfo& v = p.run.vital;
  tui::UpperCase(chosen_path);
  tui::RemoveSpaces(chosen_path);
  // Whatever extension was picked becomes .FRM: "C:\MAPS\SPIRAL.TXT" gives "C:\MAPS\SPIRAL.FRM".
  std::string name = chosen_path.empty() ? kDefaultFile : WithoutExtension(chosen_path) + ".FRM";
  name = MakeSureItExists(std::move(name));
  // The load below reads the file the settings name, so this is set first; it stays set when the
  // edit is given up.
  v.user_function_file = program::UserFunctionFileName(p.machine(), name);

  tui::RemoveSpaces(v.text_editor);
  tui::UpperCase(v.text_editor);
  const std::string& editor = v.text_editor;
  // Compared after the upper-casing above, so "none" in small letters also picks the built-in
  // editor.
  const bool external = !editor.empty() && editor != "NONE" && editor != "(NONE)";
  if (!external || !RunExternalEditor(p, name, editor)) {
    EditorLines lines;
    if (!ReadEditorLines(p, name, lines) || !BuiltInEditor(p, name, lines) || !WriteEditorLines(p, name, lines)) return;
  }
  LoadUserFunctionFileShowingBoxes(p);
  v.function_id = core::kUserFunction;
  EraseGraphics(p);
  if (p.screen.graphics_active) program::LeaveGraphicsMode(p);
  const core::UserFunctionDefaults& d = p.run.user_function.defaults;
  v.a = d.a;
  v.b = d.b;
  v.c = d.c;
  v.d = d.d;
  core::SetMu(v, d.mu);
  // A file that proposes no window leaves the current one. The scale is computed after the fit, so
  // that it belongs to the final window.
  if (core::ProposesWindow(d)) v.window = {d.xmin, d.xmax, d.ymin, d.ymax};
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
}

// A file that cannot be opened counts as an empty one. Each line that gets a field is kept twice:
// whole, and cut to kMaxLength for the form. Lines beyond kMaxLines go to rest, which the form
// does not show. Only count is reset here, so the caller passes a fresh EditorLines.
bool ReadEditorLines(program::Program&, const std::string& name, EditorLines& lines) {
  lines.count = 0;
  pc::DosFile file;
  if (file.Open(name) != 0) return true;
  std::string line;
  while (!file.Eof() && file.ReadLine(line, SIZE_MAX) == 0) {
    if (lines.count == EditorLines::kMaxLines) {
      lines.rest.push_back(line);
      continue;
    }
    lines.whole[size_t(lines.count)] = line;
    lines.lines[size_t(lines.count++)] = line.substr(0, EditorLines::kMaxLength);
  }
  file.Close();
  return true;
}

// Runs a form of kMaxLines fields, the spare ones holding one blank, then turns the fields back
// into lines. That happens on Escape too; the result tells the caller whether to write them.
bool BuiltInEditor(program::Program& p, const std::string& name, EditorLines& lines) {
  tui::Form form{
      .title = "Edit User Function File " + name, .help_line = "", .help = tui::HelpBox::kUserFunction, .top = 1};
  if (form.title.size() < 65) form.title += "   <F1> Help";
  for (int i = 0; i < EditorLines::kMaxLines; ++i)
    form.fields.push_back(tui::FormField::Text("", i < lines.count ? lines.lines[size_t(i)] : " ",
                                               int16_t(EditorLines::kMaxLength)));
  const bool accepted = p.forms.RunForm(form);
  const int16_t read_count = lines.count;
  for (int i = 0; i < EditorLines::kMaxLines; ++i) {
    const std::string& text = form.text(i);
    // A field left as it was shown is its whole line, tail and all.
    const bool unchanged = i < read_count && text == lines.lines[size_t(i)];
    // An edited field replaces the whole line, including a part past kMaxLength that was not
    // shown.
    lines.lines[size_t(i)] = unchanged ? lines.whole[size_t(i)] : text;
  }
  // Fields that were only ever a blank are not lines of the file; with lines
  // after the form's, every field is one.
  lines.count = EditorLines::kMaxLines;
  while (lines.rest.empty() && lines.count > 1 && IsBlankLine(lines.lines[size_t(lines.count - 1)])) --lines.count;
  return accepted;
}

bool WriteEditorLines(program::Program& p, const std::string& name, const EditorLines& lines) {
  // Written beside the file and put in its place: a failed write keeps the old one.
  pc::DosFile file;
  // Each step runs only while code is 0, so the first error is the one reported. The file takes
  // its place at Close, which is therefore checked like a write; after a failure the error box
  // closes it.
  uint16_t code = file.Replace(name);
  for (int i = 0; i < lines.count && code == 0; ++i) code = file.WriteLine(lines.lines[size_t(i)]);
  for (size_t i = 0; i < lines.rest.size() && code == 0; ++i) code = file.WriteLine(lines.rest[i]);
  if (code == 0) code = file.Close();
  if (code != 0) {
    ShowDosErrorBox(p, int16_t(code), name, &file, ErrorBoxFile::kEditorFile);
    return false;
  }
  return true;
}

// False is returned only when this machine runs no other programs, and sends the caller to the
// built-in editor. After the editor's error box the result is still true, so the file is loaded as
// it stands.
bool RunExternalEditor(program::Program& p, const std::string& name, const std::string& editor) {
  program::LeaveGraphicsMode(p);
  pc::Dos& dos = p.machine().dos;
  // The editor is given the file as it lies on the disk (the name is
  // upper-cased, the disk's may not be), never as an option.
  std::string argument = name;
  pc::ResolveDosPath(name, false, argument);
  if (!argument.empty() && argument[0] == '-') argument = "./" + argument;
  const uint16_t code = dos.Exec(editor, argument);
  if (code == 0 && (dos.DosExitCode() >> 8) == 0) return true;
  if (code == pc::dos_error::kInvalidFunction) {
    // A machine that runs no other programs at all: the built-in editor does the job.
    ShowMessageBox(p, "Edit User Function File", "Other programs cannot be run here: the built-in editor edits the file.");
    return false;
  }
  if (code != 0) {
    // The box tells a DOS user's story; the line tells where this one looked.
    dos.WriteErrorLine("zorvane: the text editor could not be started (DOS error " + std::to_string(code) + ": " +
                       ErrorCodeText(int16_t(code)) + "): looked for " + pc::Dos::ProgramSearch(editor));
  }
  ShowEditorErrorBox(p, code, editor);
  return true;
}

void TestUserFunction(program::Program& p) {
  program::LeaveGraphicsMode(p);
  for (;;) {
    p.boxes.DrawTextBox({.title = "The Current User Function is:", .lines = {p.run.user_function.title}, .top = 4});

    tui::Form ask = TestForm({tui::FormField::Number("X value", p.last_test_point.x, -1),
                              tui::FormField::Number("Y value", p.last_test_point.y, -1)});
    ask.help_line = "Press <Enter> for the result, <Esc> to abort";
    if (!p.forms.RunForm(ask)) return;

    const core::WorldPoint typed{ask.number(0), ask.number(1)};
    // Evaluated in place, so a copy is used and the typed values can still be shown beside the
    // result.
    core::WorldPoint result = typed;
    core::EvaluateUserFunction(p.run, result);
    // The next round proposes this result: when (1, 2) gives (3, 4), the next form starts at (3,
    // 4), so accepting it unchanged follows an orbit step by step.
    p.last_test_point = result;

    using tui::FormField;
    tui::Form show = TestForm({FormField::Number("X value", typed.x, -1), FormField::Number("Y value", typed.y, -1),
                               FormField::Number("X result", result.x, -1), FormField::Number("Y result", result.y, -1),
                               FormField::Text("Test another point, or Done? (T/D)", "T", 1, tui::CharSet::AllBut("TDtd"))});
    // The form opens on its fifth field, the question; text(4) reads the same field, counted from
    // 0.
    show.initial = 5;
    if (!p.forms.RunForm(show) || tui::FirstLetter(show.text(4)) == 'D') return;
  }
}

}  // namespace commands
