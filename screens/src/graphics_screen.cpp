/*
 * Runs the graphics screen, where a cursor moves over the picture and keys or mouse buttons give
 * commands until Q or Escape. GraphicsScreenLoop waits in WaitForCommand, which either moves the
 * shared p.cursor or returns a key for the switch; Zoom runs a loop of its own around the same
 * wait while a band is stretched. The cursor's marks are drawn by inverting pixels, so a second
 * drawing at the same place removes them. The status line covers part of the picture, so commands
 * run through Wrapped restore the picture first and save the result afterwards, unless text_hidden
 * is set.
 */
#include "screens/graphics_screen.h"

#include <cmath>

#include "commands/auxiliary.h"
#include "commands/edit_and_test.h"
#include "commands/function_choice.h"
#include "commands/graph_files.h"
#include "commands/help.h"
#include "commands/julia.h"
#include "commands/stack.h"
#include "commands/window_dialogs.h"
#include "core/maps.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "program/switching.h"
#include "tui/key_codes.h"
#include "tui/number_text.h"
#include "tui/string_tools.h"
#include "tui/wait.h"

namespace screens {
namespace {

namespace key = tui::key;
using tui::KeyCode;

constexpr const char* kPrompt = " <Space> Iterate, <M> Trace, <W> Window";
constexpr const char* kJuliaPrompt = " <Space> Iterate, <M> Trace, <J> Julia";
constexpr const char* kBandPrompt = "  (CTRL) W to complete, or <Esc>";
constexpr KeyCode kCtrlW = 23;

// 15 minus the colour is its own inverse for colours 0 to 15: 4 becomes 11, and 11 becomes 4
// again. Points off the screen are skipped, so a mark may hang over an edge.
void InvertPixel(pc::Graphics& g, int x, int y) {
  if (x < 0 || y < 0 || x > g.GetMaxX() || y > g.GetMaxY()) return;
  g.PutPixel(x, y, uint8_t(15 - g.GetPixel(x, y)));
}

core::WorldPoint CursorWorld(const program::Program& p) {
  return core::CursorToWorld(p.run.vital, p.cursor.column, p.cursor.row);
}

void DrawStatusLine(program::Program& p, const char* prompt) {
  pc::Graphics& g = p.machine().graphics;
  core::WorldPoint w = CursorWorld(p);
  std::string text = "x=" + tui::FormatRealWide(w.x) + " y=" + tui::FormatRealWide(w.y) + prompt;
  g.SetLineStyle(0, 0, 1);
  g.SetFillStyle(0, 0);
  g.Bar(0, 0, g.GetMaxX(), g.TextHeight("M") + 1);
  g.OutTextXY(0, 0, text);
}

// Key moves change only p.cursor, so the pointer is sent after it here; otherwise the TakePointer
// that ends the next wait would undo the move. Without a mouse the cursor stays where the keys
// left it.
void ClampToScreen(program::Program& p) {
  if (!p.mouse.mouse_in_use()) return;
  p.cursor.column = int16_t(std::clamp<int>(p.cursor.column, 0, p.graphics.max_x));
  p.cursor.row = int16_t(std::clamp<int>(p.cursor.row, 0, p.graphics.max_y));
  p.mouse.MouseMoveTo(p.cursor.column, p.cursor.row);
}

void TakePointer(program::Program& p) {
  p.cursor.column = p.mouse.MouseX();
  p.cursor.row = p.mouse.MouseY();
}

// A cursor command: a move already made, or a key code (upper-cased).
struct Command {
  bool moved = false;
  KeyCode key = 0;
};

Command WaitForCommand(program::Program& p, const char* prompt, bool band) {
  const bool mouse = p.mouse.mouse_in_use();
  auto mark = [&] {
    if (band) InvertBand(p, p.cursor.anchor_column, p.cursor.anchor_row, p.cursor.column, p.cursor.row);
    else if (!mouse) InvertCrosshair(p, p.cursor.column, p.cursor.row);
  };
  mark();
  if (band) p.mouse.MouseHide();
  else if (mouse) p.mouse.MouseShow();
  auto unmark = [&] {
    if (!band && mouse) p.mouse.MouseHide();
    else mark();
  };
  try {
    while (!p.keys.KeyWaiting() && !p.mouse.MouseAnyButton()) {
      if (mouse && p.mouse.MouseMoved()) {
        // The first mark() erases the band at the old corner and the second draws it at the new
        // one, so TakePointer has to stand between them.
        if (band) mark();
        TakePointer(p);
        if (band) mark();
        if (!p.screen.text_hidden) DrawStatusLine(p, prompt);
      }
      tui::Wait(p.machine());
    }
  } catch (const tui::CloseRequested&) {
    unmark();  // the cursor's mark must not stay in the picture
    throw;
  }
  // mark() reads p.cursor when it is called, so the mark must go before TakePointer changes the
  // position it was drawn at.
  unmark();
  if (mouse) TakePointer(p);

  Command c;
  const bool left = !p.mouse.MouseButtonUp(pc::mouse_button::kLeft), right = !p.mouse.MouseButtonUp(pc::mouse_button::kRight);
  const bool middle = !p.mouse.MouseButtonUp(pc::mouse_button::kMiddle);
  if (left || right || middle) {
    c.key = left && right ? key::kEscape : left ? key::kSpace : right ? KeyCode('W') : key::kEscape;
    // Waits for the release, since a button still down would end the next wait at once and repeat
    // the command.
    p.mouse.WaitButtonRelease(100);
    return c;
  }
  KeyCode k = p.keys.ReadKeyCode();
  if (k == key::kEnter) {
    p.prompts.Beep();
    return c;
  }
  k = tui::UpCase(k);
  const StepSize step = CursorStep(p);
  int16_t& col = p.cursor.column;
  int16_t& row = p.cursor.row;
  c.moved = true;
  switch (k) {
    case key::kUp: row = int16_t(row - step.rows); break;
    case key::kDown: row = int16_t(row + step.rows); break;
    case key::kLeft:
    case key::kCtrlLeft: col = int16_t(col - step.columns); break;
    case key::kRight:
    case key::kCtrlRight: col = int16_t(col + step.columns); break;
    case '8': --row; break;
    case '2': ++row; break;
    case '4': --col; break;
    case '6': ++col; break;
    default: c.moved = false; c.key = k; break;
  }
  return c;
}

// Commands drawn into the picture take the status line off first and keep
// the result in the held copy.
template <class F>
void Wrapped(program::Program& p, F&& command) {
  if (!p.screen.text_hidden) program::RestorePicture(p);
  command();
  if (!p.screen.text_hidden) program::SavePicture(p);
}

// Entries count from 1. On a full stack the clamp keeps the count at kMaxPoints, and the new start
// replaces that of the last entry.
void AddCursorPoint(program::Program& p) {
  core::IterationStack& st = p.run.vital.stack;
  st.point_count = int16_t(std::clamp(st.point_count + 1, 0, int(core::IterationStack::kMaxPoints)));
  if (st.point_count >= 1) st.entry(st.point_count).start = CursorWorld(p);
  p.prompts.Beep();
}

void IterateCursorPoint(program::Program& p) {
  core::IterationStack& st = p.run.vital.stack;
  if (!p.screen.text_hidden) program::RestorePicture(p);
  // One entry after the last, iterated and taken off again.
  st.entry(st.point_count + 1).start = CursorWorld(p);
  const int16_t plotted = st.plotted_count, count = st.point_count;
  // With every stacked point marked as plotted and one more added, the batch has just the new
  // entry to do: 10 points give plotted_count 10 and point_count 11. Both counts are put back
  // below, which leaves the entry outside the stack again.
  st.plotted_count = st.point_count;
  ++st.point_count;
  commands::IterateStack(p, true);
  if (!p.screen.text_hidden) program::SavePicture(p);
  st.plotted_count = plotted;
  st.point_count = count;
}

void TraceToNextIterate(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  core::WorldPoint point = CursorWorld(p);
  const double two_pixels = 2 * (v.window.xmax - v.window.xmin) / v.x_axis_span_px;
  // A cursor still on the pixel of the last trace goes on from the exact last_trace, so rounding
  // to pixels does not build up over repeated traces. The distance test drops a last_trace that no
  // longer fits the window: with 4 units over 400 pixels it must lie within 0.02 in x.
  if (p.cursor.column == p.cursor.trace_column && p.cursor.row == p.cursor.trace_row &&
      std::fabs(v.last_trace.x - point.x) < two_pixels)
    point = v.last_trace;
  v.current = point;
  bool inside = false;
  // The counter goes up before each map, so an iteration count of 100 allows 99 maps, and one is
  // applied even for a count of 0 or 1.
  for (int32_t counter = 1;;) {
    ++counter;
    core::ApplyMap(p.run, program::ScreenCanvas(p.machine().graphics), v.function_id);
    inside = core::StrictlyInside(v.window, v.current.x, v.current.y);
    if (inside || counter >= v.iteration_count) break;
  }
  if (!inside) {
    p.prompts.Beep();
    return;
  }
  core::Pixel pixel = core::WorldToPixel(v, v.current.x, v.current.y);
  p.cursor.column = p.cursor.trace_column = pixel.column;
  p.cursor.row = p.cursor.trace_row = pixel.row;
  v.last_trace = v.current;
}

void Zoom(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  p.prompts.Beep();
  const core::WorldPoint corner1 = CursorWorld(p);
  p.cursor.anchor_column = p.cursor.column;
  p.cursor.anchor_row = p.cursor.row;
  KeyCode k = 0;
  for (;;) {
    if (!p.screen.text_hidden) DrawStatusLine(p, kBandPrompt);
    ClampToScreen(p);
    Command c = WaitForCommand(p, kBandPrompt, true);
    if (c.moved) continue;
    k = c.key;
    if (k == key::kEscape || k == key::kSpace || k == 'W' || k == kCtrlW) break;
  }
  if (k == key::kEscape) {
    ClampToScreen(p);
    p.mouse.MouseShow();
    return;
  }
  p.mouse.MouseHide();
  if (!p.screen.text_hidden) program::RestorePicture(p);
  // Ctrl is read before the questions below, which may wait for keys while it is let go.
  const bool zoom_out = p.keys.CtrlDown();
  commands::NewGraphicsScreen(p);
  commands::AskClearStack(p);
  // Corners on the same column or row are moved one pixel apart, 100 and 100 to 100 and 101, so
  // that the new window has some width and height.
  if (p.cursor.column == p.cursor.anchor_column) ++p.cursor.column;
  if (p.cursor.row == p.cursor.anchor_row) ++p.cursor.row;
  // The second corner is converted while v.window still holds the old window, as corner1 was; the
  // new window goes in only below.
  const core::Zoomed zoomed = core::ZoomWindow(v.window, corner1, CursorWorld(p), zoom_out);
  core::SetOrientation(v, zoomed.horizontal, program::ScreenExtentOf(p.machine().graphics));
  v.working_window = zoomed.window;
  if (!p.screen.text_hidden) program::RestorePicture(p);
  v.window = v.working_window;
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
  program::LeaveGraphicsMode(p);
  program::EnterGraphicsMode(p);
}

}  // namespace

// Shift wins over Caps Lock. With max_x 639 a plain arrow key moves 15 columns, with Caps Lock 63
// and with Shift 1.
StepSize CursorStep(program::Program& p) {
  if (p.keys.ShiftDown()) return {1, 1};
  int16_t max_x = p.graphics.max_x, max_y = p.graphics.max_y;
  if (p.keys.CapsLockOn()) return {int16_t(max_x / 10), int16_t(max_y / 10)};
  return {int16_t(max_x / 40), int16_t(max_y / 40)};
}

void InvertCrosshair(program::Program& p, int column, int row) {
  pc::Graphics& g = p.machine().graphics;
  for (int x = column - 6; x <= column + 6; ++x) InvertPixel(g, x, row);
  for (int y = row - 7; y <= row + 7; ++y) InvertPixel(g, column, y);
  // Both strokes have inverted the centre, which gave it back its own colour; a third time makes
  // it show.
  InvertPixel(g, column, row);
}

void InvertBand(program::Program& p, int x1, int y1, int x2, int y2) {
  pc::Graphics& g = p.machine().graphics;
  // Puts about one dot on every four pixels: from 0 to 10, nx is 2 and the dots fall on 0, 5 and
  // 10. A side shorter than 4 has nx 0, and the divisor 1 then avoids a division by zero.
  const int nx = std::abs(x2 - x1) / 4, ny = std::abs(y2 - y1) / 4;
  const int dx = nx == 0 ? 1 : nx, dy = ny == 0 ? 1 : ny;
  for (int i = 0; i <= nx; ++i) {
    int x = core::SaturatingRound(x1 + core::Real48(double(x2 - x1) * i / dx));
    InvertPixel(g, x, y1);
    // On a flat band the two sides coincide, and inverting twice would wipe them out.
    if (y2 != y1) InvertPixel(g, x, y2);
  }
  for (int i = 1; i <= dy - 1; ++i) {
    int y = core::SaturatingRound(y1 + core::Real48(double(y2 - y1) * i / dy));
    InvertPixel(g, x1, y);
    if (x2 != x1) InvertPixel(g, x2, y);
  }
}

void GraphicsScreenLoop(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  v.working_window = v.window;
  program::EnterGraphicsMode(p);
  p.screen.status_line_mode = true;
  program::SavePicture(p);
  if (p.cursor.column < 0 || p.cursor.column > v.x_axis_span_px) p.cursor.column = int16_t(v.x_axis_span_px / 2);
  if (p.cursor.row < 0 || p.cursor.row > v.y_axis_span_px) p.cursor.row = int16_t(v.y_axis_span_px / 2);
  if (p.mouse.mouse_in_use()) TakePointer(p);

  for (KeyCode last = 0; last != 'Q' && last != key::kEscape;) {
    if (!p.screen.status_line_mode) {
      program::EnterGraphicsMode(p);
      p.screen.status_line_mode = true;
    }
    ClampToScreen(p);
    const char* prompt = v.function_id == core::kFunctionE ? kJuliaPrompt : kPrompt;
    if (!p.screen.text_hidden) DrawStatusLine(p, prompt);
    Command c = WaitForCommand(p, prompt, false);
    last = c.moved ? 0 : c.key;
    switch (last) {
      case 'P': AddCursorPoint(p); break;
      case 'W':
      case kCtrlW: Zoom(p); break;
      case key::kSpace: IterateCursorPoint(p); break;
      case 'M':
        TraceToNextIterate(p);
        p.keys.FlushKeyboard();
        break;
      case 'I':
        if (!p.screen.text_hidden) program::RestorePicture(p);
        commands::RunBatch(p);
        break;
      case 'C': commands::AddEndpointsBack(p); break;
      case 'J': commands::DrawJuliaSet(p); break;
      case 'N': Wrapped(p, [&] { commands::EraseGraphics(p); }); break;
      case 'F': Wrapped(p, [&] { commands::ChooseFunction(p); }); break;
      case 'Z': Wrapped(p, [&] { commands::ZippyParameterSet(p); }); break;
      case 'T': commands::SetIterationCount(p); break;
      case 'L': commands::ListPoints(p); break;
      case 'D': commands::DumpVitalInfo(p); break;
      case 'G': commands::AdjustSettings(p); break;
      case 'S': Wrapped(p, [&] { commands::SaveGraph(p); }); break;
      case 'R': Wrapped(p, [&] { commands::RetrieveGraph(p); }); break;
      case 'X': commands::DirectoryListing(p); break;
      case 'E': Wrapped(p, [&] { commands::EditUserFunctionFile(p); }); break;
      case 'U': commands::TestUserFunction(p); break;
      case 'O': commands::ShellToDos(p); break;
      case 'H': commands::ToggleText(p); break;
      case key::kF1: commands::QuickCommandSummary(p); break;
      case 'Q':
        Wrapped(p, [&] {
          // Q ends this loop whatever the answer; only Y also clears p.running.
          if (commands::ReallyQuit(p) == 'Y') p.running = false;
        });
        break;
      default: break;  // Escape ends the loop; other keys are not commands here
    }
  }
}

}  // namespace screens
