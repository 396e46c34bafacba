/*
 * Tells the user about a run-time error that ended the run, then offers to save the picture. It
 * needs the error place and exit code recorded in the machine, and does nothing when no place is
 * set. Text mode comes first, so that the report can be written.
 */
#include "commands/abnormal_end.h"

#include "commands/errors.h"
#include "commands/graph_files.h"
#include "program/switching.h"
#include "tui/key_codes.h"
#include "tui/string_tools.h"
#include "tui/wait.h"

namespace commands {

void ReportAbnormalEnd(program::Program& p) {
  pc::Machine& m = p.machine();
  if (!m.error_place()) return;
  const int code = m.exit_code();
  // High word segment, low word offset: 0x12340010 prints as 4660 and 16.
  const uint32_t place = *m.error_place();
  try {
    program::LeaveGraphicsMode(p);
    pc::TextOutput& out = m.text;
    out.WriteLn("The program is terminating abnormally as a result of runtime");
    out.WriteLn("error " + tui::PadLeft(std::to_string(code), 3) + ": " + ErrorCodeText(int16_t(code)));
    out.WriteLn();
    out.WriteLn("The error was encountered at segment: " + std::to_string(place >> 16));
    out.WriteLn("                              offset: " + std::to_string(place & 0xFFFF));
    out.WriteLn();
    out.WriteLn("Please report to the programmer these numbers, the version number");
    out.WriteLn("of the program, and what you were doing when the error happened.");
    out.WriteLn();
    // After a heap overflow (203) no save is offered.
    if (code != 203) {
      out.WriteLn("Zorvane! can attempt to save the current graphics screen.");
      out.Write("Do you want to do this? (Y/N) ");
      while (!p.keys.KeyWaiting()) tui::Wait(p.machine());
      out.WriteLn();
      tui::KeyCode k = p.keys.ReadKeyCode();
      if (k == 'Y' || k == 'y') SaveGraph(p);
    }
  } catch (const tui::CloseRequested&) {
    // Closing the window here is a "no".
  }
  m.text.WriteLn();
}


}  // namespace commands
