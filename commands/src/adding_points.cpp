#include "commands/adding_points.h"

#include <algorithm>
#include <string>

#include "core/numeric.h"
#include "program/switching.h"
#include "tui/char_set.h"
#include "tui/key_codes.h"

namespace commands {
namespace {

namespace key = tui::key;

// A one-letter answer field that takes only the two letters, in either case.
void SetAnswerField(tui::EditMenuValues& values, int field, char first, char second, char start) {
  tui::SetTextField(values, field, std::string(1, start), 1,
                    tui::CharSet::AllBut(std::string{first, second, char(first + 32), char(second + 32)}));
}

void Place(tui::EditMenu& form, tui::EditMenuValues& values, program::Program& p) {
  values.help = tui::HelpBox::kEditMenu;
  tui::FitFormWidths(form, values);
  tui::CenterForm(form);
  tui::CenterVertically(form);
}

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
  tui::EditMenu form = tui::MenuIn(v);
  tui::EditMenuValues values;
  form.title = "Automatically Add Points to the Iteration Stack";
  form.help_line = tui::kFormHelpLine;
  form.labels[0] = "Number of points in X direction ";
  form.labels[1] = "Number of points in Y direction ";
  form.labels[2] = "Erase Iteration Stack, or Add points (E/A) ";
  form.count = st.point_count > 0 ? 3 : 2;
  tui::SetAllKinds(values, tui::FieldKind::kNumber);
  values.widths[0] = values.widths[1] = 0;
  values.numbers[0] = v.grid_x;
  values.numbers[1] = v.grid_y;
  SetAnswerField(values, 2, 'E', 'A', 'A');
  Place(form, values, p);
  p.forms.RunEditMenu(form, values);
  if (p.prompts.last_edit_key() == key::kEscape) return;
  v.grid_x = GridSize(values.numbers[0]);
  v.grid_y = GridSize(values.numbers[1]);
  if (form.count == 3 && tui::FirstLetter(values.texts[2]) == 'E') EraseStack(st);
  const int64_t nx = v.grid_x, ny = v.grid_y, n = st.point_count;
  const core::GraphicsWindow& w = v.window;
  for (int64_t i = 1; i <= nx; ++i) {
    for (int64_t j = 1; j <= ny; ++j) {
      const int64_t k = n + i + (j - 1) * nx;
      if (k < 1 || k > core::IterationStack::kMaxPoints) continue;
      const core::Real48 x_span = w.xmax - w.xmin, y_span = w.ymax - w.ymin;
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
    tui::EditMenu ask = tui::MenuIn(v);
    tui::EditMenuValues values;
    ask.title = "Numerically Add Points to the Iteration Stack";
    ask.help_line = tui::kFormHelpLine;
    ask.labels[0] = "Add to the Iteration Stack, or erase it first? (A or E)";
    ask.count = 1;
    SetAnswerField(values, 0, 'A', 'E', 'A');
    Place(ask, values, p);
    p.forms.RunEditMenu(ask, values);
    if (p.prompts.last_edit_key() == key::kEscape) return;
    if (tui::FirstLetter(values.texts[0]) == 'E') EraseStack(st);
  }
  for (;;) {
    tui::EditMenu form = tui::MenuIn(v);
    tui::EditMenuValues values;
    form.title = "Point #" + std::to_string(st.point_count + 1);
    form.help_line = "<Enter> adds a point, <Esc> aborts";
    form.labels[0] = "X value ";
    form.labels[1] = "Y value ";
    form.labels[2] = "Add another point, or done? (A/D) ";
    form.count = 3;
    tui::SetAllKinds(values, tui::FieldKind::kNumber);
    values.widths[0] = values.widths[1] = -1;
    if (st.point_count > 0) {
      values.numbers[0] = st.entry(st.point_count).start.x;
      values.numbers[1] = st.entry(st.point_count).start.y;
    }
    SetAnswerField(values, 2, 'A', 'D', 'A');
    Place(form, values, p);
    p.forms.RunEditMenu(form, values);
    if (p.prompts.last_edit_key() == key::kEscape) return;
    st.point_count = int16_t(std::min(st.point_count + 1, int(core::IterationStack::kMaxPoints)));
    st.entry(st.point_count).start = {values.numbers[0], values.numbers[1]};
    if (tui::FirstLetter(values.texts[2]) == 'D') return;
  }
}

}  // namespace commands
