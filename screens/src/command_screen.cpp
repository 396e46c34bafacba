/*
 * Draws a 25-row text menu, waits for a key or a click, and runs the chosen command until one ends
 * the screen or the run stops. One table drives all of it: the row builder takes texts and
 * positions from it, the click lookup turns a text cell into a key, and the key lookup finds the
 * function to run and what must happen afterwards. Clicks become keys first, so both kinds of
 * input share one path. The commands work on the same Program, and the menu is rebuilt from it on
 * each pass, so a changed function or colour shows at the next drawing.
 */
#include "screens/command_screen.h"


#include "commands/adding_points.h"
#include "commands/auxiliary.h"
#include "commands/edit_and_test.h"
#include "commands/function_choice.h"
#include "commands/graph_files.h"
#include "commands/help.h"
#include "commands/julia.h"
#include "commands/stack.h"
#include "commands/window_dialogs.h"
#include "core/maps.h"
#include "program/switching.h"
#include "screens/graphics_screen.h"
#include "tui/key_codes.h"
#include "tui/string_tools.h"

namespace screens {
namespace {

namespace key = tui::key;
using program::Program;
using tui::KeyCode;

void IterateAndShow(Program& p) {
  commands::RunBatch(p);
  GraphicsScreenLoop(p);
}

void EraseAndLeave(Program& p) {
  commands::EraseGraphics(p);
  program::LeaveGraphicsMode(p);
}

void Save(Program& p) { commands::SaveGraph(p); }

void Quit(Program& p) {
  // Any answer but Y leaves the run going, yet the command screen ends either way, because the
  // table marks Q with kEnd.
  if (commands::ReallyQuit(p) == 'Y') p.running = false;
}

// What a command leaves behind before the screen text is written again.
enum class After : uint8_t {
  // Carried only by the two text lines, whose blank key LineOf never matches.
  kNothing,
  kTextScreen,  // LeaveGraphicsMode: the next screen text starts on a cleared text screen
  kScreenEnds,  // the command screen ends: the run goes on with the graphics screen, or stops
};

// One command of the screen: its text and where it stands, where a click on
// its row starts to mean it (up to where the row's next command starts), and
// what it runs. A command without an operation yet does nothing.
struct CommandLine {
  // Counted from 0 and used directly as an index into the rows, so it must stay below kRows.
  int row;
  int column;
  int click_from;
  KeyCode key;  // a blank for a line that is only text
  const char* text;  // none: the description of the function in use
  // May be null; the loop tests it before the call.
  void (*run)(Program&);
  After after;
};

constexpr After kLeave = After::kTextScreen;
constexpr After kStay = After::kNothing;
constexpr After kEnd = After::kScreenEnds;

// Within a row, entries must stand left to right with rising click_from, since CommandAt lets the
// last match win and CommandScreenRows pads towards the right. Letter keys are capitals because
// the loop folds input to upper case before the lookup.
constexpr CommandLine kCommandLines[] = {
    {0, 0, 0, 'F', "Function in use:", commands::ChooseFunction, kLeave},
    {1, 0, 0, 'F', nullptr, commands::ChooseFunction, kLeave},
    {3, 0, 0, key::kSpace, "KEYBOARD: Arrows move, Space iterates, M traces, Shift/Caps change step size", nullptr, kStay},
    {4, 0, 0, key::kSpace, "MOUSE: LButton iterates, RButton sets window, MidButton=Escape", nullptr, kStay},
    {6, 0, 0, 'F', "F chooses the function to iterate and sets parameters", commands::ChooseFunction, kLeave},
    {6, 58, 55, 'Z', "Z Zippy parameter set", commands::ZippyParameterSet, kLeave},
    {7, 0, 0, 'E', "E edits the User Function File", commands::EditUserFunctionFile, kLeave},
    {8, 0, 0, 'T', "T sets the number of iterations to be performed", commands::SetIterationCount, kLeave},
    {9, 0, 0, 'W', "W changes graphics window (viewport)", commands::SetGraphicsWindow, kLeave},
    {11, 0, 0, 'S', "S saves the graph and vital info to disk", Save, kLeave},
    {12, 0, 0, 'R', "R retrieves the graph and vital info from disk", commands::RetrieveGraph, kLeave},
    {13, 0, 0, 'N', "N erases graphics screen and/or iteration stack so you can make a new graph", EraseAndLeave, kLeave},
    {15, 0, 0, 'I', "I calculates and plots iterations, for points on the iteration stack", IterateAndShow, kEnd},
    {16, 0, 0, 'C', "C adds points back onto the stack, so you can continue iterating them", commands::AddEndpointsBack, kLeave},
    {17, 0, 0, 'A', "A automatically figures points, and adds them to the iteration stack", commands::AddPointsGrid, kLeave},
    {18, 0, 0, 'P', "P manually enters iteration points to the stack (you type the numbers)", commands::AddPointsTyped, kLeave},
    {20, 0, 0, 'G', "G adjusts graphics and program parameters", commands::AdjustSettings, kLeave},
    {20, 42, 40, 'U', "U tests the user function", commands::TestUserFunction, kLeave},
    {21, 0, 0, 'O', "O shells to DOS", commands::ShellToDos, kLeave},
    {21, 42, 40, 'L', "L lists iteration points to screen", commands::ListPoints, kLeave},
    {22, 0, 0, 'X', "X gives a directory listing", commands::DirectoryListing, kLeave},
    {22, 42, 40, 'D', "D dumps vital info to your printer", commands::DumpVitalInfo, kLeave},
    {23, 0, 0, 'H', "H hides/shows text on graphics screen", commands::ToggleText, kLeave},
    {23, 42, 40, 'J', "J Julia Set (works w/Function E only)", commands::DrawJuliaSet, kLeave},
    {24, 0, 0, key::kF1, "F1 shows a help screen", commands::QuickCommandSummary, kLeave},
    {24, 42, 40, key::kEscape, "Esc switches to graphics", GraphicsScreenLoop, kLeave},
    {24, 72, 68, 'Q', "Q quits", Quit, kEnd},
};
constexpr int kRows = 25;

// The first match is enough even for F, which has three lines: all of them run the same function
// with the same follow-up. A blank gives null, so the text lines can't be chosen.
const CommandLine* LineOf(KeyCode command) {
  for (const CommandLine& line : kCommandLines)
    if (line.key == command && command != key::kSpace) return &line;
  return nullptr;
}

}  // namespace

std::vector<std::string> CommandScreenRows(const Program& p) {
  std::vector<std::string> rows(kRows);
  for (const CommandLine& line : kCommandLines) {
    std::string text = line.text ? line.text : core::DescribeFunction(p.run, p.run.vital.function_id);
    std::string& row = rows[size_t(line.row)];
    // Padding comes first because replace throws when its position is past the end. In row 24 the
    // 22 characters of the F1 text are padded to 42, the Esc text brings the row to 66, and
    // padding to 72 makes room for Q.
    if (row.size() < size_t(line.column)) row.resize(size_t(line.column), ' ');
    row.replace(size_t(line.column), text.size(), text);
  }
  return rows;
}

KeyCode CommandAt(int column, int row) {
  KeyCode command = key::kSpace;
  // No early exit: later entries in the row override earlier ones. In row 24, column 67 gives
  // Escape and column 68 gives Q; a row without entries keeps the blank.
  for (const CommandLine& line : kCommandLines)
    if (line.row == row && column >= line.click_from) command = line.key;
  return command;
}

void CommandScreen(Program& p) {
  pc::TextOutput& out = p.machine().text;
  // The graphics mode may still be open when the graphics screen hands over, so it is closed
  // before any text is written.
  program::LeaveGraphicsMode(p);
  while (p.running) {
    out.TextColor(uint8_t(p.run.vital.menu_text_colour));
    out.GotoXY(1, 1);
    std::vector<std::string> rows = CommandScreenRows(p);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i + 1 < rows.size()) out.WriteLn(rows[i]);
      else out.Write(rows[i]);  // the last row without a line end: no scrolling
    }
    if (p.mouse.mouse_in_use()) {
      p.mouse.MouseSetHardwareCursor(1, 13);
      p.mouse.MouseShow();
      p.mouse.MouseMoveTo(p.mouse.MouseX(), p.mouse.MouseY());
    } else {
      p.text_cursor.HideTextCursor();
    }
    KeyCode command = key::kSpace;
    bool clicked = false;
    int column = 0, row = 0;
    p.prompts.ReadCommand(key::kSpace, command, clicked, column, row);
    out.GotoXY(1, 24);
    // Undone before the command runs, so that it doesn't start with the menu's pointer showing or
    // the text cursor hidden.
    if (p.mouse.mouse_in_use()) p.mouse.MouseHide();
    else p.text_cursor.RestoreTextCursor();
    if (clicked) command = CommandAt(column, row);
    command = tui::UpCase(command);
    // Other control codes become a blank, which finds no line, so the menu is simply drawn again.
    // Escape is also below 32 and needs the exception to reach its own line.
    if (command < 32 && command != key::kEscape) command = key::kSpace;

    const CommandLine* line = LineOf(command);
    if (!line) continue;
    if (line->run) line->run(p);
    if (line->after == After::kTextScreen) program::LeaveGraphicsMode(p);
    // Returns without leaving graphics mode, unlike the kTextScreen case.
    if (line->after == After::kScreenEnds) return;
  }
}

}  // namespace screens
