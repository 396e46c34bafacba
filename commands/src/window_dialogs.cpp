#include "commands/window_dialogs.h"

#include <string_view>

#include "commands/auxiliary.h"
#include "core/numeric.h"
#include "core/window.h"
#include "program/switching.h"
#include "tui/char_set.h"
#include "tui/key_codes.h"
#include "tui/string_tools.h"
#include "tui/edit_menu.h"

namespace commands {
namespace {

namespace key = tui::key;

constexpr int32_t kMaxIterations = 2146483647;

// The editor's name may hold blank to "z" only.
tui::CharSet OutsideBlankToZ() {
  tui::CharSet set;
  for (int c = 1; c < 256; ++c)
    if (c < 0x20 || c > 0x7A) set.Add(uint8_t(c));
  return set;
}

tui::EditMenuValues FormValues(program::Program& p) {
  tui::EditMenuValues values;
  tui::SetAllKinds(values, tui::FieldKind::kNumber);
  values.help = tui::HelpBox::kEditMenu;
  return values;
}

}  // namespace

int32_t IterationCountFrom(double typed) {
  int32_t count = 0;
  if (typed > 0 && typed <= kMaxIterations) count = core::SaturatingRound(typed);
  if (typed < 1) count = 1;
  if (typed > kMaxIterations) count = kMaxIterations;
  return count;
}

void SetIterationCount(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  program::LeaveGraphicsMode(p);
  tui::EditMenu form = tui::MenuIn(v);
  tui::EditMenuValues values = FormValues(p);
  form.title = "Change the number of iterations";
  form.help_line = tui::kFormHelpLine;
  form.labels[0] = "Number of iterations";
  form.count = 1;
  values.widths[0] = 0;
  values.numbers[0] = v.iteration_count;
  p.forms.RunCentredForm(form, values);
  if (p.prompts.last_edit_key() == key::kEscape) return;
  v.iteration_count = IterationCountFrom(values.numbers[0]);
}

void AdjustSettings(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  program::LeaveGraphicsMode(p);
  tui::EditMenu box = tui::MenuIn(v);
  box.title = "Adjust Aspect Ratio (to Correct For Your CRT and/or Printer) and Screen Color";
  const char* lines[] = {"The aspect ratio is the horizontal size of the display on your CRT (or",
                         "printer) divided by the vertical size.  For most CRTs, it should be 1.333.", "",
                         "Note: A new aspect ratio won't affect anything until", "you change the graphics window."};
  for (int i = 0; i < 5; ++i) box.labels[size_t(i)] = lines[i];
  box.count = 5;
  tui::FitLabelWidth(box);
  tui::CenterBox(box);
  box.top = 1;
  p.boxes.DrawTextBox(box);

  tui::EditMenu form = tui::MenuIn(v);
  tui::EditMenuValues values = FormValues(p);
  form.title = " ";
  form.help_line = tui::kFormHelpLine;
  const char* labels[] = {"Aspect ratio ",
                          "Graphics Color ",
                          "Text Foreground Color For Menus",
                          "Text backcolor Color For Menus",
                          "Default value for \"Save Graphics Screen\" (Y/N)",
                          "Text editor for User Function Files",
                          "Change keyboard repeat rate on startup? (Y/N)"};
  for (int i = 0; i < 7; ++i) form.labels[size_t(i)] = labels[i];
  form.count = 7;
  values.widths[0] = 10;
  values.numbers[0] = v.aspect_ratio;
  values.numbers[1] = v.plot_colour;
  values.numbers[2] = v.menu_text_colour;
  values.numbers[3] = v.menu_back_colour;
  tui::SetTextField(values, 4, std::string(1, v.save_screen_default), 1, tui::CharSet::AllBut("YNyn"));
  tui::SetTextField(values, 5, v.text_editor, 31, OutsideBlankToZ());
  tui::SetTextField(values, 6, std::string(1, v.keyboard_repeat), 1, tui::CharSet::AllBut("YNyn"));
  tui::FitFormWidths(form, values);
  tui::CenterForm(form);
  form.top = 10;
  p.forms.RunEditMenu(form, values);
  if (p.prompts.last_edit_key() == key::kEscape) return;

  v.aspect_ratio = values.numbers[0];
  v.plot_colour = core::Low16(core::SaturatingRound(values.numbers[1]));
  auto menu_colour = [](double typed, int16_t old) {
    return typed >= 0 && typed < 64 ? int16_t(core::SaturatingRound(typed)) : old;
  };
  v.menu_text_colour = menu_colour(values.numbers[2], v.menu_text_colour);
  v.menu_back_colour = menu_colour(values.numbers[3], v.menu_back_colour);
  v.save_screen_default = tui::FirstLetter(values.texts[4], v.save_screen_default);
  std::string editor = values.texts[5].substr(0, 50);
  tui::RemoveSpaces(editor);
  v.text_editor = editor;
  v.keyboard_repeat = tui::FirstLetter(values.texts[6], v.keyboard_repeat);
  if (v.keyboard_repeat == 'Y') p.keys.SetTypematic(0, 0);
}

void SetGraphicsWindow(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  program::LeaveGraphicsMode(p);
  p.machine().text.ClrScr();
  tui::EditMenu form = tui::MenuIn(v);
  tui::EditMenuValues values = FormValues(p);
  form.title = "Set Graphics Window ";
  form.help_line = tui::kFormHelpLine;
  const char* labels[] = {"Lower x range ", "Upper x range ", "Lower y range ", "Upper y range ",
                          "Horizontal coordinate (X or Y)"};
  for (int i = 0; i < 5; ++i) form.labels[size_t(i)] = labels[i];
  form.count = 5;
  for (int i = 0; i < 4; ++i) values.widths[size_t(i)] = -1;
  values.numbers[0] = v.window.xmin;
  values.numbers[1] = v.window.xmax;
  values.numbers[2] = v.window.ymin;
  values.numbers[3] = v.window.ymax;
  tui::SetTextField(values, 4, v.horizontal == core::Horizontal::kY ? "Y" : "X", 1, tui::CharSet::AllBut("XYxy"));
  p.forms.RunCentredForm(form, values);
  if (p.prompts.last_edit_key() == key::kEscape) return;

  core::GraphicsWindow& w = v.working_window;
  w.xmin = values.numbers[0];
  w.xmax = values.numbers[1];
  w.ymin = values.numbers[2];
  w.ymax = values.numbers[3];
  program::LeaveGraphicsMode(p);
  char letter = tui::FirstLetter(values.texts[4], ' ');
  core::Horizontal horizontal = letter == 'X' ? core::Horizontal::kX : letter == 'Y' ? core::Horizontal::kY : v.horizontal;
  const core::GraphicsWindow& g = v.window;
  bool same = w.xmin == g.xmin && w.xmax == g.xmax && w.ymin == g.ymin && w.ymax == g.ymax && horizontal == v.horizontal;
  if (!v.screen_blank && same) return;
  if (!v.screen_blank) NewGraphicsScreen(p);
  v.window = w;
  core::SetOrientation(v, horizontal, p.machine().graphics);
  core::FitWindowToAspect(v);
  core::ComputeWindowScale(v);
}

}  // namespace commands
