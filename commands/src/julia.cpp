/*
 * Draws a Julia set for function E by running function F through the ordinary stack iteration,
 * from one borrowed stack entry. The live settings are swapped before IterateStack and put back
 * after SavePicture, so an early return between them would leave the swapped values in force. The
 * iteration count and colour typed in the form are kept.
 */
#include "commands/julia.h"

#include <algorithm>

#include "commands/stack.h"
#include "commands/window_dialogs.h"
#include "core/maps.h"
#include "core/numeric.h"
#include "program/switching.h"

namespace commands {

void DrawJuliaSet(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  core::IterationStack& st = v.stack;
  if (v.function_id != core::kFunctionE) return;
  program::LeaveGraphicsMode(p);
  tui::Form form{.title = "Draw a Julia Set Using Current Parameters",
                 .fields = {tui::FormField::Number("Number of iterations to use in making Julia Set",
                                                   double(v.julia_iteration_count), 0),
                            tui::FormField::Number("Color to draw the Julia Set", v.julia_colour, 0)}};
  if (!p.forms.RunForm(form)) return;
  v.julia_iteration_count = IterationCountFrom(form.number(0));
  v.julia_colour = core::Low16(core::SaturatingRound(form.number(1)));

  const int16_t plot_colour = v.plot_colour;
  v.plot_colour = v.julia_colour;
  program::EnterGraphicsMode(p);
  // Entries count from 1: with 3 points on the stack, entry 4 is borrowed.
  const int borrowed = std::min(st.point_count + 1, int(st.entries.size()));
  st.entry(borrowed).start = {v.window.xmin, v.window.ymin};
  const int16_t function_id = v.function_id, plotted_count = st.plotted_count, point_count = st.point_count;
  const int32_t iteration_count = v.iteration_count;
  v.iteration_count = v.julia_iteration_count;
  v.function_id = core::kFunctionF;
  // With 3 points this gives a plotted count of 3 and a point count of 4, so only the borrowed
  // entry is still unplotted.
  st.plotted_count = st.point_count;
  st.point_count = int16_t(borrowed);
  IterateStack(p, true);
  program::SavePicture(p);
  st.plotted_count = plotted_count;
  st.point_count = point_count;
  v.iteration_count = iteration_count;
  v.function_id = function_id;
  v.plot_colour = plot_colour;
}

}  // namespace commands
