/*
 * Carries out the smaller commands: quitting, the DOS shell, listing the stack's points, printing
 * the window, hiding text and opening a new graphics screen. Those that show text leave graphics
 * mode before they write. The questions about an unsaved picture rest on two flags in the vital
 * info, picture_saved and screen_blank: either one being set means that nothing is asked. A
 * printer error, or a machine that runs no other programs, is told in a box and the run goes on.
 */
#include "commands/auxiliary.h"

#include <cstdio>

#include "commands/errors.h"
#include "commands/graph_files.h"
#include "commands/user_function.h"
#include "core/maps.h"
#include "program/switching.h"
#include "tui/key_codes.h"
#include "tui/number_text.h"
#include "tui/string_tools.h"

namespace commands {
namespace {

namespace key = tui::key;

}  // namespace

// Gives 'Y', 'N' or Escape; another answer brings the question back. A saved picture or a blank
// screen counts as 'Y' without asking. The quitting itself is left to the caller.
uint8_t ReallyQuit(program::Program& p) {
  if (p.run.vital.picture_saved || p.run.vital.screen_blank) return 'Y';
  if (p.screen.graphics_active) program::LeaveGraphicsMode(p);
  uint8_t answer = 0;
  do {
    p.text_cursor.BiosGotoXY(1, 9);
    answer = p.boxes.AskYesNoBox("Really quit? (Current Graphics Screen has not been saved.) (Y/N)", 'Y');
  } while (answer != key::kEscape && answer != 'N' && answer != 'Y');
  return answer;
}

void ShellToDos(program::Program& p) {
  program::LeaveGraphicsMode(p);
  p.boxes.DrawTextBox({.title = "Shell to DOS",
                       .lines = {"You won't be able to shell to DOS unless you had",
                                 "425K or more memory free when you started Zorvane!, and",
                                 "the 'ComSpec' variable is defined the the DOS environment.",
                                 "('ComSpec' is automatically defined in later versions of DOS.)",
                                 "If there isn't sufficient memory, you will just be thrown ",
                                 "right back into Zorvane! (no harm done).", "", "Now attempting to shell to DOS."},
                       .help_line = "Type 'Exit' to return to Zorvane!",
                       .top = 1});
  p.text_cursor.BiosGotoXY(1, 14);
  pc::Machine& m = p.machine();
  // The shell is started directly, without a shell of its own around it; a
  // failure to start it is not reported, but a machine that runs no other
  // programs at all (DOS error 1) says so.
  if (m.dos.Exec(m.dos.GetEnv("COMSPEC"), "") == pc::dos_error::kInvalidFunction) {
    ShowMessageBox(p, "Shell to DOS", "Other programs cannot be run here: there is no shell to go to.");
    return;
  }
  m.text.WriteLn();
  m.text.WriteLn("Returning to Zorvane!");
  p.prompts.PressAnyKey();
  // The user function file may have been changed from the shell, so Function U is read again.
  LoadUserFunctionFileShowingBoxes(p);
}

void ListPoints(program::Program& p) {
  const core::IterationStack& st = p.run.vital.stack;
  program::LeaveGraphicsMode(p);
  pc::TextOutput& out = p.machine().text;
  out.WriteLn("List Points on the Iteration Stack");
  out.WriteLn();
  out.WriteLn(std::to_string(st.point_count) + " total iteration points");
  out.WriteLn("The first " + std::to_string(st.plotted_count) + " have already been plotted");
  // last_batch_start counts the points before the batch: 5, with 8 plotted, prints "Points 6 to
  // 8".
  out.WriteLn("Points " + std::to_string(st.last_batch_start + 1) + " to " + std::to_string(st.plotted_count) +
              " were iterated in the last batch");
  out.WriteLn();
  out.WriteLn(" #                Point                           Last iteration (endpoint)    ");
  out.WriteLn("---  -----------------------------------    -----------------------------------");
  // From here on rows are counted within this window, below the headings, which therefore stay
  // while the pages change. Its 17 rows hold 15 points and the prompt; its row 17 is row 25 of the
  // screen. Each way out must set the full window again.
  out.Window(1, 9, 80, 25);
  if (st.point_count == 0) out.Write(">>No points on the stack<<");
  for (int i = 1; i <= st.point_count; ++i) {
    const core::IterationPoint& e = p.run.vital.stack.entries[size_t(i - 1)];
    std::string line = tui::PadLeft(std::to_string(i), 3) + "  " + tui::FormatRealWide(e.start.x) + " " + tui::FormatRealWide(e.start.y);
    // Points past plotted_count have no endpoint yet.
    if (i > st.plotted_count) line += "                  (none)";
    else line += "    " + tui::FormatRealWide(e.end.x) + " " + tui::FormatRealWide(e.end.y);
    out.WriteLn(line);
    if (i % 15 == 0) {
      out.WriteLn();
      out.GotoXY(1, 17);
      p.prompts.PressAnyKey();
      if (p.prompts.last_edit_key() == key::kEscape) {
        out.Window(1, 1, 80, 25);
        return;
      }
      out.ClrScr();
    }
  }
  if (p.mouse.MouseAnyButton()) p.mouse.WaitButtonRelease(100);
  out.WriteLn();
  out.GotoXY(1, 17);
  p.prompts.PressAnyKey();
  out.Window(1, 1, 80, 25);
}

void DumpVitalInfo(program::Program& p) {
  program::LeaveGraphicsMode(p);
  p.boxes.DrawTextBox({.title = "Dump Vital Info to Printer",
                       .lines = {"Note: Program will hang unless a printer is on-line!"},
                       .left = 1,
                       .top = 1,
                       .label_width = 78});
  p.text_cursor.BiosGotoXY(1, 8);
  uint8_t answer = p.boxes.AskYesNoBox("Print the information on your printer? (Y/N)", 'N');
  if (answer == 'Y') {
    const core::VitalInfo& v = p.run.vital;
    pc::Printer& printer = p.machine().printer;
    std::string text = core::DescribeFunction(p.run, v.function_id) + "\r\n";
    text += "x= " + tui::FormatRealWide(v.window.xmin) + " to " + tui::FormatRealWide(v.window.xmax) + "\r\n";
    text += "y= " + tui::FormatRealWide(v.window.ymin) + " to " + tui::FormatRealWide(v.window.ymax) + "\r\n";
    uint16_t code = printer.Write(text);
    // The job is ended only after a good write, so the box names the first error.
    if (code == 0) code = printer.EndJob();
    if (code != 0) {
      // The run goes on and the picture stays: a box says what failed.
      ShowMessageBox(p, "Dump Vital Info to Printer", ErrorCodeText(int16_t(code)));
    }
  }
  p.text_cursor.BiosGotoXY(1, 1);
}

// The old value of text_hidden chooses the step, so it is flipped last: the picture is saved when
// text is about to be hidden and restored when text comes back. Outside graphics mode only the
// flag changes.
void ToggleText(program::Program& p) {
  if (p.screen.graphics_active) {
    if (!p.screen.text_hidden) program::RestorePicture(p);
    else program::SavePicture(p);
  }
  p.screen.text_hidden = !p.screen.text_hidden;
}

void NewGraphicsScreen(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  uint8_t answer = 0;
  // A save that succeeds, or 'N', ends the questions: after 'Y' with the save given up, SaveGraph
  // returns false and the question comes again. Escape is not an answer here, unlike in
  // ReallyQuit.
  while (!v.picture_saved && !v.screen_blank && answer != 'N') {
    if (p.screen.graphics_active) program::LeaveGraphicsMode(p);
    do {
      p.text_cursor.BiosGotoXY(1, 9);
      answer = p.boxes.AskYesNoBox("Current Graphics Screen has not been saved. Save it? (Y/N)",
                                 uint8_t(v.save_screen_default));
    } while (answer != 'Y' && answer != 'N');
    if (answer == 'Y' && SaveGraph(p)) v.picture_saved = true;
  }
  program::OpenBlankGraphicsScreen(p);
}

}  // namespace commands
