/*
 * Runs the orbits of the points on the iteration stack and manages that stack. Entries are
 * numbered from 1: those up to plotted_count are done, and those after it up to point_count are
 * still waiting. A batch works through the waiting entries, storing where each orbit ended, and
 * these end points can be appended as new starts so that a later batch carries the orbits on. The
 * stack and the picture can also be cleared, each after its own question.
 */
#include "commands/stack.h"

#include <algorithm>

#include "commands/auxiliary.h"
#include "core/orbit.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "program/switching.h"
#include "tui/key_codes.h"
#include "tui/string_tools.h"

namespace commands {
namespace {

namespace key = tui::key;

}  // namespace

// Polled while an orbit is drawn; true stops the batch. Space, the arrow keys and the left button
// let it go on, while another key or the right or middle button ends it.
bool CheckIterationAbort(program::Program& p) {
  const bool key_waiting = p.keys.KeyWaiting();
  const bool button = p.mouse.MouseAnyButton();
  // The window's close button stops the batch as a key does; the request
  // stays for the screen's next wait, which asks as Q does.
  if (!key_waiting && !button) [[likely]] return p.machine().exit_requested();
  // A button counts as Space, so the left button alone passes the test below. The waiting key is
  // read only when no button is down; reading it keeps an ignored arrow key from being found again
  // at the next poll.
  tui::KeyCode k = key::kSpace;
  if (!button) k = tui::UpCase(p.keys.ReadKeyCode());
  const bool right_or_middle = !p.mouse.MouseButtonUp(pc::mouse_button::kRight | pc::mouse_button::kMiddle);
  if (!right_or_middle && (k == key::kSpace || k == key::kUp || k == key::kLeft || k == key::kRight || k == key::kDown))
    return false;
  // Waits for the release so that the press that stopped the batch is not still down for whatever
  // looks at the mouse next.
  if (p.mouse.MouseAnyButton()) p.mouse.WaitButtonRelease(100);
  return true;
}

void IterateStack(program::Program& p, bool quiet) {
  core::VitalInfo& v = p.run.vital;
  core::IterationStack& st = v.stack;
  // True when no entry is waiting, also when all have been plotted already. A quiet call skips the
  // message and goes on with a loop that does nothing.
  if (st.plotted_count + 1 > st.point_count && !quiet) {
    program::LeaveGraphicsMode(p);
    p.boxes.ShowTextBox({.title = "Iterate Points",
                         .lines = {"Before you can iterate the points on the iteration stack, you have to enter",
                                   "some.  Use 'A' or 'P' to do this ('A' is the easier option to use). "},
                         .help_line = "Press any key or mouse button to continue . . ."});
    return;
  }
  program::EnterGraphicsMode(p);
  v.picture_saved = false;
  p.screen.picture_held = false;
  v.screen_blank = false;
  // Kept for AddEndpointsBack, whose last batch begins one entry later. With 3 of 5 points
  // plotted, this becomes 3 and the loop runs entries 4 and 5.
  st.last_batch_start = st.plotted_count;
  for (int32_t i = int32_t(st.plotted_count) + 1; i <= st.point_count; ++i) {
    core::IterationPoint& entry = st.entry(i);
    v.current = entry.start;
    const core::Canvas screen = program::ScreenCanvas(p.machine().graphics);
    if (core::StrictlyInside(v.window, v.current.x, v.current.y)) core::PlotPoint(v, screen, v.current.x, v.current.y);
    bool stopped = false;
    // The lambda notes its answer in stopped, which is how the loop learns after IterateOrbit
    // whether the orbit was interrupted.
    program::MachinePoll poll(p.machine(), [&] { return stopped = CheckIterationAbort(p); });
    core::IterateOrbit(p.run, screen, poll, v.function_id, v.iteration_count);
    // Stored before the test for a stop, so an interrupted point also has an end from which it can
    // be continued.
    entry.end = v.current;
    if (stopped) {
      // The interrupted point counts as iterated with what was drawn of it.
      program::SavePicture(p);
      st.plotted_count = int16_t(i);
      return;
    }
  }
  st.plotted_count = st.point_count;
  program::SavePicture(p);
  p.text_cursor.BiosGotoXY(1, 1);
  if (quiet) return;
  for (int group = 0; group < 3; ++group) {
    if (group > 0) p.machine().Delay(50);
    p.prompts.Beep();
    p.prompts.Beep();
  }
}

void RunBatch(program::Program& p) {
  if (p.run.vital.screen_blank) NewGraphicsScreen(p);
  IterateStack(p, false);
}

void AddEndpointsBack(program::Program& p) {
  core::IterationStack& st = p.run.vital.stack;
  program::LeaveGraphicsMode(p);
  const int choice =
      p.forms.PickMenu({.title = "Add endpoints back onto Iteration Stack",
                        .help_line = "<Enter> accepts, <Esc> aborts",
                        .lines = {{'L', "Continue iteration only the last batch of points on the iterations stack"},
                                  {'A', "Continue iterating all points on the iteration stack"},
                                  {'S', "Specify which points to continue iterating"}}});
  if (choice == 0) return;
  int first = 1, last = st.point_count;
  if (choice == 1) first = st.last_batch_start + 1;
  if (choice == 3) {
    tui::Form form{
        .title = "Specify points to continue iterating",
        .fields = {tui::FormField::Number("First point to continue iterating ",
                                          st.point_count > st.last_batch_start + 1 ? 1 : st.last_batch_start + 1, 0),
                   tui::FormField::Number("Last point to continue iterating ", st.point_count > 0 ? st.point_count : 1, 0)}};
    if (!p.forms.RunForm(form)) return;
    first = core::Low16(core::SaturatingRound(form.number(0)));
    last = core::Low16(core::SaturatingRound(form.number(1)));
    // The order of these limits matters: last is settled first, then first is fitted to it. With 5
    // points, typing 9 and 12 gives last 5 and then first 5.
    if (last > st.point_count) last = st.point_count;
    if (last < 1) last = 1;
    if (first < 1) first = 1;
    if (first > last) first = last;
  }
  // The form's last point is raised to 1 even on an empty stack: there is no
  // point 1 to copy then.
  last = std::min(last, int(st.point_count));
  // Appends the ends behind the existing entries. Taking points 2 to 3 of 5 fills entries 6 and 7.
  // point_count stays fixed during the loop, so no source is overwritten, and copies beyond
  // kMaxPoints are dropped. plotted_count is not touched, so the new entries are waiting ones.
  for (int i = first; i <= last; ++i) {
    int k = st.point_count + (i - first + 1);
    if (k >= 1 && k <= core::IterationStack::kMaxPoints) st.entry(k).start = st.entry(i).end;
  }
  if (first <= last) st.point_count = int16_t(std::min(st.point_count + (last - first + 1), int(core::IterationStack::kMaxPoints)));
}

void AskClearStack(program::Program& p) {
  core::IterationStack& st = p.run.vital.stack;
  if (st.point_count == 0) return;
  if (p.screen.graphics_active) program::LeaveGraphicsMode(p);
  p.text_cursor.BiosGotoXY(1, 9);
  // Both counts go to 0 together, since a plotted_count left above point_count would make later
  // points look done.
  if (p.boxes.AskYesNoBox("Clear Iteration Stack? (Y/N)", 'Y') == 'Y') st.point_count = st.plotted_count = 0;
}

void EraseGraphics(program::Program& p) {
  if (p.screen.graphics_active) program::LeaveGraphicsMode(p);
  // Stays 0 on a blank screen: the picture question is skipped, the stack question still comes,
  // and no new screen is made.
  uint8_t answer = 0;
  if (!p.run.vital.screen_blank) {
    p.text_cursor.BiosGotoXY(1, 9);
    answer = p.boxes.AskYesNoBox("Erase current graphics screen? (Y/N)", 'Y');
    // Escape here gives up the whole command, whereas N keeps the picture and still goes on to the
    // stack.
    if (answer == key::kEscape) return;
  }
  AskClearStack(p);
  if (answer == 'Y') commands::NewGraphicsScreen(p);
}

}  // namespace commands
