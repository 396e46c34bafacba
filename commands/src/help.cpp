/*
 * Builds two full-screen help pages as rows of text and shows them. Each page is first put
 * together as a vector of strings, with small helpers placing the text at fixed columns, and is
 * then handed to one shared routine that switches to text mode, prints the rows and waits for a
 * key. Both pages come to 24 rows by the time they are shown, so the prompt lands on the 25th
 * line; on a 25-line screen, a longer page would scroll its top away.
 */
#include "commands/help.h"

#include <utility>

#include "pc/command_words.h"
#include "program/switching.h"

namespace commands {
namespace {

// One row of 79 characters, each piece at its column (counted from 0).
std::string Row(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row(79, ' ');
  // Pieces are written in the order given, so a later one covers whatever an earlier one left in
  // its columns. Text that runs past the end makes the string grow, and the cut below brings it
  // back to 79. A column above 79 would make replace throw.
  for (const auto& [column, text] : pieces) row.replace(size_t(column), text.size(), text);
  return row.substr(0, 79);
}

// Text at column 0 and, where given, more at other columns (0-based).
std::string Columns(std::string first, std::initializer_list<std::pair<size_t, std::string>> more = {}) {
  for (const auto& [column, text] : more) {
    // replace throws when its position lies beyond the end, so a short string is padded with
    // blanks first: "W" after 8 blanks is 9 characters long and grows to 18 before its text goes
    // in. Unlike Row, nothing is cut at the right.
    if (first.size() < column) first.resize(column, ' ');
    first.replace(column, text.size(), text);
  }
  return first;
}

// The graphics words as the summary lists them, joined by commas.
std::string GraphicsWords() {
  std::string words;
  for (const pc::CommandWord& row : pc::kCommandWords) {
    // Rows without a summary are passed over before the comma is added, so the list has no empty
    // items and no comma at either end.
    if (row.summary.empty()) continue;
    if (!words.empty()) words += ',';
    words += row.summary;
  }
  return words;
}

}  // namespace

std::vector<std::string> QuickCommandSummaryRows() {
  // Dashes at columns 1 to 36 and 40 to 78 reach the row's last column and leave three blanks
  // between the halves.
  const std::string rule = Row({{1, std::string(36, '-')}, {40, std::string(39, '-')}});
  // The left half has columns 1 to 39 where a piece follows at 40, because that piece is written
  // second and covers anything longer. In the title, the version starts at column 15 and has 10
  // characters before the piece at 25.
  return {
      Row({{1, "Zorvane! Ver. " ZORVANE_VERSION}, {25, "Quick Command Summary"}}),
      Row({{10, "KEYBOARD COMMANDS"}, {52, "MOUSE COMMANDS"}}),
      rule,
      Row({{1, "Arrows"}, {17, "move"}, {40, "Left Button"}, {58, "iterates a point"}}),
      Row({{1, "CapsLock, Shift change size of steps"}, {40, "Right Button"}, {58, "zooms window in"}}),
      Row({{1, "Space"}, {17, "iterates a point"}, {40, "Ctrl Right Button zooms window out"}}),
      Row({{1, "M"}, {17, "move to next iterate"}, {40, "Middle Button"}, {58, "graphics screen <->"}}),
      Row({{1, "W"}, {17, "zooms window in"}, {58, "command screen"}}),
      Row({{1, "Ctrl-W"}, {17, "zooms window out"}, {40, "L&R Buttons"}, {58, "same as Middle Button"}}),
      Row({{1, "Escape"}, {17, "graphics <-> text"}, {40, "LButton=Yes, RButton=no for all Yes/No"}}),
      Row({{1, "Q"}, {17, "quits"}, {40, "MButton/RButton=Escape most of the time"}}),
      Row({{40, "Zorvane! NoMouse"}, {58, "disables mouse"}}),
      Row({{10, "EDIT MENU COMMANDS"}, {50, "USER FUNCTION COMMANDS"}}),
      rule,
      Row({{1, "<Enter>"}, {13, "accepts all values"}, {40, "E"}, {45, "edit User Function File"}}),
      Row({{1, "<Esc>"}, {13, "aborts"}, {40, "U"}, {45, "test User Function"}}),
      Row({{1, "<F2>"}, {13, "back to original value"}, {40, "Allowed operations in function files:"}}),
      Row({{1, "<Ctrl-End>"}, {13, "delete to end"}, {40, "x,y,a,b,c,d,mu,e,pi,+,-,*,/,^,#,|,sqr,"}}),
      Row({{1, "<Ctrl-Home> delete to beginning"}, {40, "sqrt,sin,cos,tan,cot,sec,csc,arcsin,"}}),
      Row({{1, "<Insert>"}, {13, "Toggle insert/overstrike"}, {40, "arccos,arctan,arccot,arcsec,arccsc,"}}),
      Row({{40, "sinh,tanh,coth,sech,csch,arcsinh,"}}),
      Row({{1, "STARTUP GRAPH MODES: Ex. Zorvane! VGA"}, {40, "arccosh,arctanh,exp,exp10,logn,log,inv,"}}),
      Row({{1, GraphicsWords()}, {40, "neg,abs,int,round,abs,sgn,rn,intran"}}),
  };
}

void ShowHelpScreen(program::Program& p, const std::vector<std::string>& rows) {
  program::LeaveGraphicsMode(p);
  pc::TextOutput& out = p.machine().text;
  // The colours come before ClrScr so that the cleared screen takes the menu background too.
  out.TextBackground(uint8_t(p.run.vital.menu_back_colour));
  out.TextColor(uint8_t(p.run.vital.menu_text_colour));
  out.ClrScr();
  p.text_cursor.HideTextCursor();
  for (const std::string& row : rows) out.WriteLn(row);
  // Write, unlike WriteLn, stays on the line, so the prompt follows the 17 blanks.
  out.Write(std::string(17, ' '));
  p.prompts.PressAnyKey();
  p.text_cursor.RestoreTextCursor();
}

void QuickCommandSummary(program::Program& p) {
  std::vector<std::string> rows = QuickCommandSummaryRows();
  rows.emplace_back();  // an empty line before the prompt
  ShowHelpScreen(p, rows);
}

void StartUpHelpPage(program::Program& p) {
  // Key names start at column 8 and their explanations at column 18. Rows that carry an
  // explanation on begin with 18 blanks to line up with it.
  auto key_line = [](std::string name, std::string text) { return Columns(std::string(8, ' ') + name, {{18, text}}); };
  const std::vector<std::string> rows = {
      " Zorvane! version " ZORVANE_VERSION,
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

}  // namespace commands
