/*
 * Shows the text-mode menu and carries out the command picked from it. Each turn writes the rows,
 * waits for a key or click, turns a click into the code the matching key would give, and passes it
 * through two switches: one does the work, the other brings the text screen back. The click map
 * relies on the order and columns of the menu's rows, so a row moved in one must be moved in the
 * other. The menu and the graphics loop share p.running, through which a quit confirmed in either
 * one ends both.
 */
#include "shell/command_screen.h"

#include "core/iteration.h"
#include "core/maps.h"
#include "screen/graphics_screen.h"
#include "screen/screen.h"
#include "shell/auxiliary.h"
#include "shell/help.h"

namespace shell {
namespace {

namespace key = tui::key;
using tui::KeyCode;

// Text at column 0 and, where given, more at other columns (0-based).
std::string Columns(std::string first, std::initializer_list<std::pair<size_t, std::string>> more = {}) {
  // Pads with blanks up to the column, then writes the text there: "O shells to DOS" has 15
  // characters and grows to 42 before its second text is added. A first text that reaches past the
  // column is overwritten from there on.
  for (const auto& [column, text] : more) {
    if (first.size() < column) first.resize(column, ' ');
    first.replace(column, text.size(), text);
  }
  return first;
}

}  // namespace

// Built anew for each showing, so that row 1 follows a change of function or parameters.
std::vector<std::string> CommandScreenRows(const screen::Program& p) {
  return {
      "Function in use:",
      core::DescribeFunction(p.run, p.run.vital.function_id),
      "",
      "KEYBOARD: Arrows move, Space iterates, M traces, Shift/Caps change step size",
      "MOUSE: LButton iterates, RButton sets window, MidButton=Escape",
      "",
      Columns("F chooses the function to iterate and sets parameters", {{58, "Z Zippy parameter set"}}),
      "E edits the User Function File",
      "T sets the number of iterations to be performed",
      "W changes graphics window (viewport)",
      "",
      "S saves the graph and vital info to disk",
      "R retrieves the graph and vital info from disk",
      "N erases graphics screen and/or iteration stack so you can make a new graph",
      "",
      "I calculates and plots iterations, for points on the iteration stack",
      "C adds points back onto the stack, so you can continue iterating them",
      "A automatically figures points, and adds them to the iteration stack",
      "P manually enters iteration points to the stack (you type the numbers)",
      "",
      Columns("G adjusts graphics and program parameters", {{42, "U tests the user function"}}),
      Columns("O shells to DOS", {{42, "L lists iteration points to screen"}}),
      Columns("X gives a directory listing", {{42, "D dumps vital info to your printer"}}),
      Columns("H hides/shows text on graphics screen", {{42, "J Julia Set (works w/Function E only)"}}),
      Columns("F1 shows a help screen", {{42, "Esc switches to graphics"}, {72, "Q quits"}}),
  };
}

// Rows and columns count from 0. Each split lies in the gap before the second text: on row 6 that
// text starts at column 58 and the split is at 55, so column 60 gives Z and column 50 gives F.
// Rows without a command give Space, which neither switch of CommandScreen acts on, so the menu is
// just written again.
KeyCode CommandAt(int column, int row) {
  const bool right = column >= 40;
  switch (row) {
    case 0:
    case 1: return 'F';
    case 6: return column < 55 ? 'F' : 'Z';
    case 7: return 'E';
    case 8: return 'T';
    case 9: return 'W';
    case 11: return 'S';
    case 12: return 'R';
    case 13: return 'N';
    case 15: return 'I';
    case 16: return 'C';
    case 17: return 'A';
    case 18: return 'P';
    case 20: return right ? 'U' : 'G';
    case 21: return right ? 'L' : 'O';
    case 22: return right ? 'D' : 'X';
    case 23: return right ? 'J' : 'H';
    case 24: return column < 40 ? key::kF1 : column < 68 ? key::kEscape : KeyCode('Q');
    default: return key::kSpace;
  }
}

void CommandScreen(screen::Program& p) {
  tui::Tui& t = p.tui;
  pc::TextOutput& out = p.machine().text;
  screen::LeaveGraphicsMode(p);
  KeyCode command = key::kSpace;
  while (command != 'Q' && command != 'I' && p.running) {
    out.TextColor(uint8_t(p.run.vital.menu_text_colour));
    out.GotoXY(1, 1);
    std::vector<std::string> rows = CommandScreenRows(p);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i + 1 < rows.size()) out.WriteLn(rows[i]);
      else out.Write(rows[i]);  // the last row without a line end: no scrolling
    }
    if (t.mouse_in_use()) {
      t.MouseSetHardwareCursor(1, 13);
      t.MouseShow();
      t.MouseMoveTo(t.MouseX(), t.MouseY());
    } else {
      t.HideTextCursor();
    }
    bool clicked = false;
    int column = 0, row = 0;
    t.ReadCommand(key::kSpace, command, clicked, column, row);
    out.GotoXY(1, 24);
    if (t.mouse_in_use()) t.MouseHide();
    else t.RestoreTextCursor();
    if (clicked) command = CommandAt(column, row);
    command = tui::UpCase(command);
    // Control codes other than Escape count as no command, so Ctrl-W (23), which sets a window on
    // the graphics screen, does nothing here.
    if (command < 32 && command != key::kEscape) command = key::kSpace;

    switch (command) {
      case key::kEscape: screen::GraphicsScreenLoop(p); break;
      case 'I':
        // Iterations are added to the picture there is; only a blank one is started anew first.
        if (p.run.vital.screen_blank) screen::NewGraphicsScreen(p);
        core::IterateStack(p, false);
        // When the graphics screen is left, command is still I, so control goes back to the caller
        // and not to the menu.
        screen::GraphicsScreenLoop(p);
        break;
      case 'C': core::AddEndpointsBack(p); break;
      case 'D': DumpVitalInfo(p); break;
      case 'H': screen::ToggleText(p); break;
      case 'L': ListPoints(p); break;
      case 'N':
        core::EraseGraphics(p);
        screen::LeaveGraphicsMode(p);
        break;
      case 'O': ShellToDos(p); break;
      case 'Q':
        // Without a Y the menu is left too, but p.running stays true, and the caller can tell the
        // two apart.
        if (ReallyQuit(p) == 'Y') p.running = false;
        break;
      case key::kF1: QuickCommandSummary(p); break;
      default: break;  // A, E, F, G, J, P, R, S, T, U, W, X, Z: with their commands
    }
    switch (command) {
      case key::kEscape: case 'A': case 'C': case 'D': case 'F': case 'G': case 'H': case 'J': case 'L':
      case 'N': case 'O': case 'P': case 'R': case 'S': case 'T': case 'U': case 'W': case 'X': case 'Z':
      case key::kF1:
        screen::LeaveGraphicsMode(p);
        break;
      default: break;
    }
  }
}

void StartUpHelpPage(screen::Program& p) {
  // The key's name starts at column 8 and its text at column 18, so a name of up to 9 characters
  // keeps a blank between them; beyond 10 its end would be overwritten.
  auto key_line = [](std::string name, std::string text) { return Columns(std::string(8, ' ') + name, {{18, text}}); };
  const std::vector<std::string> rows = {
      " Zorvane! version 3.11",
      "",
      "",
      std::string(8, ' ') + "Use these keys to move around the screen and iterate points:",
      "",
      key_line("Arrows", "to move"),
      key_line("Capslock", "to switch between medium and giant steps"),
      key_line("Shift", "for baby steps"),
      key_line("Space", "to iterate a point"),
      key_line("M", "to move cursor to the next iterate"),
      "",
      key_line("W", "to set a new graphics window"),
      key_line("P", "to add an iteration point to the stack"),
      "",
      key_line("Escape", "to switch to the command screen, with more options"),
      key_line("Q", "to quit"),
      "",
      key_line("Mouse:", "LButton iterates, RButton sets window, MidButton=escape"),
      std::string(18, ' ') + "LButton=\"Yes\" and RButton=\"No\" for all Yes/No Questions",
      "",
      key_line("Note:", "If the mouse was moving when you started Zorvane!,"),
      std::string(18, ' ') + "the mouse won't be recognized and you won't be ",
      std::string(18, ' ') + "able to use it.",
      "",
  };
  ShowHelpScreen(p, rows);
}

}  // namespace shell
