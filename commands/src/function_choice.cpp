/*
 * Lets the user change the function, parameters and window held in the run's vital info through
 * two dialogs. Both edit working copies in a form and put them into use only after the form is
 * accepted, so leaving early keeps the current function, parameters and window. A picture that no
 * longer matches the new values is given up first. Each dialog ends by fitting the window to the
 * aspect ratio and then computing the scale, in that order because the scale depends on the fitted
 * window.
 */
#include "commands/function_choice.h"

#include "commands/auxiliary.h"
#include "commands/stack.h"
#include "core/function_defaults.h"
#include "core/maps.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "program/switching.h"
#include "tui/char_set.h"
#include "tui/key_codes.h"

namespace commands {
namespace {

namespace key = tui::key;

constexpr char kArrow = '\x1A';
// Same order as the start values in ParameterFields and the field numbers in ParametersTyped; the
// three must change together.
constexpr const char* kParameterLabels[] = {"Parameter a ", "Parameter b ", "Parameter c ", "Parameter d ",
                                            "Parameter mu (in degrees)"};

std::string PaddedTo(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The box over the list: the heading line and the function's description.
void ShowFunctionInUse(program::Program& p, const std::string& heading, const std::string& description) {
  p.boxes.DrawTextBox(
      {.title = "Choose the Function to Iterate And Set Parameters", .lines = {heading, description}, .left = 1, .top = 1});
}

// The five parameter fields, first in both forms.
std::vector<tui::FormField> ParameterFields(const core::Parameters& w) {
  const core::Real48 start[] = {w.a, w.b, w.c, w.d, w.mu};
  std::vector<tui::FormField> fields;
  for (int i = 0; i < 5; ++i) fields.push_back(tui::FormField::Number(kParameterLabels[i], start[i], -1));
  return fields;
}

core::Parameters ParametersTyped(const tui::Form& form) {
  // Reads fields 0 to 4, so a form passed here must keep the parameter fields first; further
  // fields may only follow them.
  return {form.number(0), form.number(1), form.number(2), form.number(3), form.number(4)};
}

// Puts the parameters into use, mu with its cosine and sine.
void UseParameters(core::VitalInfo& v, const core::Parameters& w) {
  v.a = w.a;
  v.b = w.b;
  v.c = w.c;
  v.d = w.d;
  core::SetMu(v, w.mu);
}

bool SameWindow(const core::GraphicsWindow& x, const core::GraphicsWindow& y) {
  // An exact comparison with no tolerance: the smallest difference in one bound counts as another
  // window.
  return x.xmin == y.xmin && x.xmax == y.xmax && x.ymin == y.ymin && x.ymax == y.ymax;
}

}  // namespace

std::string FunctionListLine(const program::Program& p, int16_t function_id) {
  return core::ListedDescription(p.run, function_id).substr(0, 80);
}

int ChooseFunctionList(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  constexpr int16_t kTop = 8;  // below the function in use
  static_assert(core::kFunctionCount <= tui::LinesShownFrom(kTop, true),
                "the list shows every function below its first row");
  tui::PickList list{.title = "These functions are available:", .top = kTop};
  for (const core::MapRow& row : core::kMapRows) {
    list.lines.push_back({row.letter, FunctionListLine(p, row.id)});
    // Taken after the push, so the size is the row's position counted from 1, as PickMenu's result
    // is.
    if (row.id == v.function_id) list.initial = uint8_t(list.lines.size());
  }
  const int line = p.forms.PickMenu(list);
  if (line == 0) return 0;
  v.function_picked = core::kMapRows[line - 1].id;
  return v.function_picked;
}

void ChooseFunction(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  program::LeaveGraphicsMode(p);
  // The 26 characters of the heading and 45 blanks make 71, the width a short description is
  // padded to.
  ShowFunctionInUse(p, "Function currently in use:" + std::string(45, ' '),
                    [&] {
                      std::string d = core::DescribeFunction(p.run, v.function_id);
                      return d.size() < 70 ? PaddedTo(d, 71) : d;
                    }());
  if (ChooseFunctionList(p) == 0) return;
  const int16_t picked = v.function_picked;
  program::LeaveGraphicsMode(p);
  ShowFunctionInUse(p, "Function currently in use:" + std::string(46, ' '),
                    [&] {
                      std::string d = core::DescribeFunction(p.run, picked);
                      return d.size() <= 71 ? PaddedTo(d, 72) : d;
                    }());
  // With "N" to the question below, these current parameters and this window carry over to the
  // picked function.
  core::Parameters working = core::ParametersOf(v);
  v.working_window = v.window;
  p.text_cursor.BiosGotoXY(1, 9);
  // The suggested answer is "N" when the function in use is picked again, so that its adjusted
  // parameters are not replaced by accident.
  const uint8_t answer = p.boxes.AskYesNoBox("Enter default parameters and window for this function? (Y/N)",
                                           picked == v.function_id ? 'N' : 'Y');
  if (answer == key::kEscape) return;
  const bool defaults_loaded = answer == 'Y';
  if (defaults_loaded) core::LoadFunctionDefaults(picked, p.run.user_function.defaults, working, v.working_window);

  tui::Form form{.title = " ", .fields = ParameterFields(working)};
  if (!p.forms.RunForm(form)) return;
  working = ParametersTyped(form);

  // Loaded defaults count as a change even when function and parameters are equal, because they
  // may bring another window than the one the picture was drawn in.
  const bool changed = picked != v.function_id || !(working == core::ParametersOf(v)) || defaults_loaded;
  if (changed && !v.screen_blank) EraseGraphics(p);
  v.function_id = picked;
  UseParameters(v, working);
  v.window = v.working_window;
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
}

void ZippyParameterSet(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  program::LeaveGraphicsMode(p);
  // Must be computed while the window of the picture is still in use; a cursor at x = -0.5, y =
  // 0.25 proposes a = -0.5 and b = 0.25.
  const core::WorldPoint at = core::CursorToWorld(v, p.cursor.column, p.cursor.row);
  v.working_window = v.window;

  tui::Form form{.title = std::string("Zippy Parameter Set From Graphics Screen (x") + kArrow + "a, y" + kArrow + "b)",
                 .fields = ParameterFields({at.x, at.y, v.c, v.d, v.mu}),
                 .initial = 11};
  const char* range_labels[] = {"Lower x range ", "Upper x range ", "Lower y range ", "Upper y range "};
  const double range_starts[] = {-2, 2, -1, 1};
  for (int i = 0; i < 4; ++i) form.fields.push_back(tui::FormField::Number(range_labels[i], range_starts[i], -1));
  // The character sets name what a field refuses, hence AllBut around the letters it accepts.
  form.fields.push_back(tui::FormField::Text("Horizontal coordinate (X or Y)", "X", 1, tui::CharSet::AllBut("XYxy")));
  form.fields.push_back(tui::FormField::Text("Use these window coordinates (Y/N)", "Y", 1, tui::CharSet::AllBut("YNyn")));
  if (!p.forms.RunForm(form)) return;

  const core::Parameters working = ParametersTyped(form);
  // A blank stands for "no window typed": the orientation then stays, and the working window is
  // still the copy of the current one.
  char letter = ' ';
  if (tui::FirstLetter(form.text(10)) == 'Y') {
    v.working_window = {form.number(5), form.number(6), form.number(7), form.number(8)};
    letter = tui::FirstLetter(form.text(9));
  }
  if (!(working == core::ParametersOf(v)) && !v.screen_blank) EraseGraphics(p);
  UseParameters(v, working);
  core::Horizontal horizontal = v.horizontal;
  if (letter == 'X') horizontal = core::Horizontal::kX;
  if (letter == 'Y') horizontal = core::Horizontal::kY;
  // Nothing more to do when the picture is kept and neither window nor orientation differs.
  if (!v.screen_blank && SameWindow(v.working_window, v.window) && horizontal == v.horizontal) return;
  // Comes before the new window is stored, since a save offered here writes the window in use into
  // the graph file.
  if (!v.screen_blank) NewGraphicsScreen(p);
  v.window = v.working_window;
  core::SetOrientation(v, horizontal, program::ScreenExtentOf(p.machine().graphics));
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
}

}  // namespace commands
