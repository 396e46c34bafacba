/*
 * Puts starting points on the iteration stack, either as an even grid across the window or one at
 * a time from typed numbers. Both ways leave graphics mode, ask through a form, fill in the start
 * of stack entries and set point_count. Neither iterates anything: plotted_count stays as it was
 * unless the user chooses to erase, so the new points wait for a later batch.
 */
#include "commands/adding_points.h"

#include <algorithm>
#include <string>

#include "core/numeric.h"
#include "program/switching.h"
#include "tui/char_set.h"

namespace commands {
namespace {

// A one-letter answer field that takes only the two letters, in either case.
tui::FormField AnswerField(std::string label, char first, char second, char start) {
  // Adding 32 gives the lower-case ASCII letter, so both letters must be passed as capitals.
  return tui::FormField::Text(std::move(label), std::string(1, start), 1,
                              tui::CharSet::AllBut(std::string{first, second, char(first + 32), char(second + 32)}));
}

// Just the counts go to 0; old entries stay until new points overwrite them.
void EraseStack(core::IterationStack& st) { st.point_count = st.plotted_count = 0; }

int16_t GridSize(const core::Real48& field) {
  // Limited on the whole rounded value: its low 16 bits would wrap 65536 round to 0.
  return int16_t(std::clamp<int32_t>(core::SaturatingRound(field), 1, 999));
}

}  // namespace

void AddPointsGrid(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  core::IterationStack& st = v.stack;
  program::LeaveGraphicsMode(p);
  tui::Form form{.title = "Automatically Add Points to the Iteration Stack",
                 .fields = {tui::FormField::Number("Number of points in X direction ", v.grid_x, 0),
                            tui::FormField::Number("Number of points in Y direction ", v.grid_y, 0),
                            AnswerField("Erase Iteration Stack, or Add points (E/A) ", 'E', 'A', 'A')}};
  // The choice to erase is offered only when there is a stack to erase.
  if (st.point_count == 0) form.fields.pop_back();
  if (!p.forms.RunForm(form)) return;
  v.grid_x = GridSize(form.number(0));
  v.grid_y = GridSize(form.number(1));
  // The third field exists only when there were points, so its text is read only then.
  if (form.fields.size() == 3 && tui::FirstLetter(form.text(2)) == 'E') EraseStack(st);
  const int64_t nx = v.grid_x, ny = v.grid_y, n = st.point_count;
  const core::GraphicsWindow& w = v.window;
  for (int64_t i = 1; i <= nx; ++i) {
    for (int64_t j = 1; j <= ny; ++j) {
      // The X index runs fastest in the stack: with n = 10 and nx = 3, i = 2 and j = 2 is entry
      // 15. The 64-bit sum cannot overflow, and entries past kMaxPoints are skipped.
      const int64_t k = n + i + (j - 1) * nx;
      if (k < 1 || k > core::IterationStack::kMaxPoints) continue;
      const core::Real48 x_span = w.xmax - w.xmin, y_span = w.ymax - w.ymin;
      // Dividing by nx + 1 keeps the points off the window's edges: 0 to 4 with nx = 3 gives 1, 2
      // and 3.
      const core::Real48 x_step = x_span * double(i), y_step = y_span * double(j);
      const core::Real48 x_part = x_step / double(nx + 1), y_part = y_step / double(ny + 1);
      st.entry(int(k)).start = {x_part + w.xmin, y_part + w.ymin};
    }
  }
  st.point_count = int16_t(std::min<int64_t>(n + nx * ny, core::IterationStack::kMaxPoints));
}

void AddPointsTyped(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  core::IterationStack& st = v.stack;
  program::LeaveGraphicsMode(p);
  if (st.point_count > 0) {
    tui::Form ask{.title = "Numerically Add Points to the Iteration Stack",
                  .fields = {AnswerField("Add to the Iteration Stack, or erase it first? (A or E)", 'A', 'E', 'A')}};
    if (!p.forms.RunForm(ask)) return;
    if (tui::FirstLetter(ask.text(0)) == 'E') EraseStack(st);
  }
  for (;;) {
    core::WorldPoint last;
    if (st.point_count > 0) last = st.entry(st.point_count).start;
    tui::Form form{.title = "Point #" + std::to_string(st.point_count + 1),
                   .help_line = "<Enter> adds a point, <Esc> aborts",
                   .fields = {tui::FormField::Number("X value ", last.x, -1),
                              tui::FormField::Number("Y value ", last.y, -1),
                              AnswerField("Add another point, or done? (A/D) ", 'A', 'D', 'A')}};
    if (!p.forms.RunForm(form)) return;
    // On a full stack the count stays put and the new point replaces the last one.
    st.point_count = int16_t(std::min(st.point_count + 1, int(core::IterationStack::kMaxPoints)));
    st.entry(st.point_count).start = {form.number(0), form.number(1)};
    if (tui::FirstLetter(form.text(2)) == 'D') return;
  }
}

}  // namespace commands
