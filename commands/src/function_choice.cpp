#include "commands/function_choice.h"

#include "commands/auxiliary.h"
#include "commands/stack.h"
#include "core/function_defaults.h"
#include "core/maps.h"
#include "core/window.h"
#include "program/switching.h"

namespace commands {
namespace {

namespace key = tui::key;

constexpr char kArrow = '\x1A';
constexpr const char* kParameterLabels[] = {"Parameter a ", "Parameter b ", "Parameter c ", "Parameter d ",
                                            "Parameter mu (in degrees)"};

std::string PaddedTo(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The box over the list: the heading line and the function's description.
void ShowFunctionInUse(program::Program& p, const std::string& heading, const std::string& description) {
  tui::EditMenu box = tui::MenuIn(p.run.vital);
  box.title = "Choose the Function to Iterate And Set Parameters";
  box.labels[0] = heading;
  box.labels[1] = description;
  box.count = 2;
  box.left = 1;
  box.top = 1;
  tui::FitLabelWidth(box);
  p.tui.DrawTextBox(box);
}

void SetParameterFields(tui::EditMenu& form, tui::EditMenuValues& values, const core::Parameters& w) {
  const core::Real48 start[] = {w.a, w.b, w.c, w.d, w.mu};
  for (int i = 0; i < 5; ++i) {
    form.labels[i] = kParameterLabels[i];
    values.kinds[i] = tui::FieldKind::kNumber;
    values.widths[i] = -1;
    values.numbers[i] = start[i];
  }
}

core::Parameters ParameterFields(const tui::EditMenuValues& values) {
  return {values.numbers[0], values.numbers[1], values.numbers[2], values.numbers[3], values.numbers[4]};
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
  return x.xmin == y.xmin && x.xmax == y.xmax && x.ymin == y.ymin && x.ymax == y.ymax;
}

void RunForm(program::Program& p, tui::EditMenu& form, tui::EditMenuValues& values) {
  values.help = [&p] { p.tui.EditMenuHelp(); };
  p.tui.RunCentredForm(form, values);
}

}  // namespace

std::string FunctionListLine(const program::Program& p, int16_t function_id) {
  return core::ListedDescription(p.run, function_id).substr(0, 80);
}

int ChooseFunctionList(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  tui::EditMenu pick = tui::MenuIn(v);
  pick.title = "These functions are available:";
  static_assert(core::kFunctionCount <= tui::kMenuLines);
  for (size_t line = 0; line < std::size(core::kMapRows); ++line) {
    pick.labels[line] = FunctionListLine(p, core::kMapRows[line].id);
    pick.letters[line] = core::kMapRows[line].letter;
    if (core::kMapRows[line].id == v.function_id) pick.initial = uint8_t(line + 1);
  }
  pick.count = core::kFunctionCount;
  tui::FitLabelWidth(pick);
  tui::CenterBox(pick);
  pick.top = 8;
  const int line = p.tui.PickMenu(pick);
  if (line == 0) return 0;
  v.function_picked = core::kMapRows[line - 1].id;
  return v.function_picked;
}

void ChooseFunction(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  program::LeaveGraphicsMode(p);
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
  core::Parameters working = core::ParametersOf(v);
  v.working_window = v.window;
  p.tui.BiosGotoXY(1, 9);
  const uint8_t answer = p.tui.AskYesNoBox("Enter default parameters and window for this function? (Y/N)",
                                           picked == v.function_id ? 'N' : 'Y');
  if (answer == key::kEscape) return;
  const bool defaults_loaded = answer == 'Y';
  if (defaults_loaded) core::LoadFunctionDefaults(picked, p.run.user_function.defaults, working, v.working_window);

  tui::EditMenu form = tui::MenuIn(v);
  tui::EditMenuValues values;
  form.title = " ";
  form.help_line = tui::kFormHelpLine;
  form.count = 5;
  SetParameterFields(form, values, working);
  RunForm(p, form, values);
  if (p.tui.last_edit_key() == key::kEscape) return;
  working = ParameterFields(values);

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
  const core::WorldPoint at = core::CursorToWorld(v, p.cursor.column, p.cursor.row);
  v.working_window = v.window;

  tui::EditMenu form = tui::MenuIn(v);
  tui::EditMenuValues values;
  form.title = std::string("Zippy Parameter Set From Graphics Screen (x") + kArrow + "a, y" + kArrow + "b)";
  form.help_line = tui::kFormHelpLine;
  form.count = 11;
  form.initial = 11;
  SetParameterFields(form, values, {at.x, at.y, v.c, v.d, v.mu});
  const char* range_labels[] = {"Lower x range ", "Upper x range ", "Lower y range ", "Upper y range "};
  const double range_starts[] = {-2, 2, -1, 1};
  for (int i = 0; i < 4; ++i) {
    form.labels[5 + i] = range_labels[i];
    values.kinds[5 + i] = tui::FieldKind::kNumber;
    values.widths[5 + i] = -1;
    values.numbers[5 + i] = range_starts[i];
  }
  form.labels[9] = "Horizontal coordinate (X or Y)";
  tui::SetTextField(values, 9, "X", 1, tui::CharSet::AllBut("XYxy"));
  form.labels[10] = "Use these window coordinates (Y/N)";
  tui::SetTextField(values, 10, "Y", 1, tui::CharSet::AllBut("YNyn"));
  RunForm(p, form, values);
  if (p.tui.last_edit_key() == key::kEscape) return;

  const core::Parameters working = ParameterFields(values);
  char letter = ' ';
  if (tui::FirstLetter(values.texts[10]) == 'Y') {
    v.working_window = {values.numbers[5], values.numbers[6], values.numbers[7], values.numbers[8]};
    letter = tui::FirstLetter(values.texts[9]);
  }
  if (!(working == core::ParametersOf(v)) && !v.screen_blank) EraseGraphics(p);
  UseParameters(v, working);
  core::Horizontal horizontal = v.horizontal;
  if (letter == 'X') horizontal = core::Horizontal::kX;
  if (letter == 'Y') horizontal = core::Horizontal::kY;
  if (!v.screen_blank && SameWindow(v.working_window, v.window) && horizontal == v.horizontal) return;
  if (!v.screen_blank) NewGraphicsScreen(p);
  v.window = v.working_window;
  core::SetOrientation(v, horizontal, p.machine().graphics);
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
}

}  // namespace commands
