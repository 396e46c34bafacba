/*
 * Lets the user change the iteration count, the display settings and the graphics window through
 * forms. Each dialog leaves graphics mode, offers the current values, and copies the entries into
 * the shared vital settings only if the form is accepted. Fields are read back by their position,
 * so the order in a form and the indexes after it must change together. A changed window also
 * clears the picture and has its orientation, fit and scale worked out anew.
 */
#include "commands/window_dialogs.h"

#include <string_view>

#include "commands/auxiliary.h"
#include "core/numeric.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "program/switching.h"
#include "tui/char_set.h"
#include "tui/string_tools.h"
#include "tui/edit_menu.h"

namespace commands {
namespace {

// One million below the largest int32_t, 2147483647.
constexpr int32_t kMaxIterations = 2146483647;

// The editor's name may hold blank to "z" only.
tui::CharSet OutsideBlankToZ() {
  // The set holds the characters to be refused, not those allowed: codes 1 to 31 and 123 to 255.
  // AllBut builds the sets for the Y/N fields in the same sense.
  tui::CharSet set;
  for (int c = 1; c < 256; ++c)
    if (c < 0x20 || c > 0x7A) set.Add(uint8_t(c));
  return set;
}

}  // namespace

// Brings a typed number into the range 1 to kMaxIterations. An entry of 0.4 passes the first test
// but is then set to 1 by the second, as are 0 and negative numbers; 3000000000 becomes
// kMaxIterations.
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
  tui::Form form{.title = "Change the number of iterations",
                 .fields = {tui::FormField::Number("Number of iterations", v.iteration_count, 0)}};
  if (!p.forms.RunForm(form)) return;
  v.iteration_count = IterationCountFrom(form.number(0));
}

void AdjustSettings(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  program::LeaveGraphicsMode(p);
  // The explanation is drawn from row 1 and the form is placed at row 10, so that both are on the
  // screen together.
  p.boxes.DrawTextBox({.title = "Adjust Aspect Ratio (to Correct For Your CRT and/or Printer) and Screen Color",
                       .lines = {"The aspect ratio is the horizontal size of the display on your CRT (or",
                                 "printer) divided by the vertical size.  For most CRTs, it should be 1.333.", "",
                                 "Note: A new aspect ratio won't affect anything until", "you change the graphics window."},
                       .top = 1});

  using tui::FormField;
  tui::Form form{
      .title = " ",
      .fields = {FormField::Number("Aspect ratio ", v.aspect_ratio, 10),
                 FormField::Number("Graphics Color ", v.plot_colour, 0),
                 FormField::Number("Text Foreground Color For Menus", v.menu_text_colour, 0),
                 FormField::Number("Text backcolor Color For Menus", v.menu_back_colour, 0),
                 FormField::Text("Default value for \"Save Graphics Screen\" (Y/N)", std::string(1, v.save_screen_default), 1,
                                 tui::CharSet::AllBut("YNyn")),
                 FormField::Text("Text editor for User Function Files", v.text_editor, 31, OutsideBlankToZ()),
                 FormField::Text("Change keyboard repeat rate on startup? (Y/N)", std::string(1, v.keyboard_repeat), 1,
                                 tui::CharSet::AllBut("YNyn"))},
      .top = 10};
  if (!p.forms.RunForm(form)) return;

  v.aspect_ratio = form.number(0);
  v.plot_colour = core::Low16(core::SaturatingRound(form.number(1)));
  // A number below 0 or from 64 up keeps the old colour, so -1 or 64 changes nothing. The two menu
  // colours are checked separately, so one can change while the other stays.
  auto menu_colour = [](double typed, int16_t old) {
    return typed >= 0 && typed < 64 ? int16_t(core::SaturatingRound(typed)) : old;
  };
  v.menu_text_colour = menu_colour(form.number(2), v.menu_text_colour);
  v.menu_back_colour = menu_colour(form.number(3), v.menu_back_colour);
  v.save_screen_default = tui::FirstLetter(form.text(4), v.save_screen_default);
  std::string editor = form.text(5).substr(0, 50);
  tui::RemoveSpaces(editor);
  v.text_editor = editor;
  v.keyboard_repeat = tui::FirstLetter(form.text(6), v.keyboard_repeat);
  // Y takes effect at once as well as being stored; N only stores the choice and leaves the
  // keyboard's present rate as it is.
  if (v.keyboard_repeat == 'Y') p.keys.SetTypematic(0, 0);
}

void SetGraphicsWindow(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  program::LeaveGraphicsMode(p);
  p.machine().text.ClrScr();
  using tui::FormField;
  tui::Form form{.title = "Set Graphics Window ",
                 .fields = {FormField::Number("Lower x range ", v.window.xmin, -1),
                            FormField::Number("Upper x range ", v.window.xmax, -1),
                            FormField::Number("Lower y range ", v.window.ymin, -1),
                            FormField::Number("Upper y range ", v.window.ymax, -1),
                            FormField::Text("Horizontal coordinate (X or Y)", v.horizontal == core::Horizontal::kY ? "Y" : "X",
                                            1, tui::CharSet::AllBut("XYxy"))}};
  if (!p.forms.RunForm(form)) return;

  // w refers to the working window itself, so the typed values stay there even when the function
  // returns early below.
  core::GraphicsWindow& w = v.working_window;
  w = {form.number(0), form.number(1), form.number(2), form.number(3)};
  program::LeaveGraphicsMode(p);
  char letter = tui::FirstLetter(form.text(4), ' ');
  // Anything but X or Y keeps the present orientation.
  core::Horizontal horizontal = letter == 'X' ? core::Horizontal::kX : letter == 'Y' ? core::Horizontal::kY : v.horizontal;
  const core::GraphicsWindow& g = v.window;
  bool same = w.xmin == g.xmin && w.xmax == g.xmax && w.ymin == g.ymin && w.ymax == g.ymax && horizontal == v.horizontal;
  // An unchanged window leaves an existing picture alone. On a blank screen the work goes on even
  // with the same values, which lets a newly set aspect ratio come into use.
  if (!v.screen_blank && same) return;
  // g refers to v.window, so the comparison has to be finished before the assignment below
  // replaces it. The old picture goes first because its points were placed by the old window.
  if (!v.screen_blank) NewGraphicsScreen(p);
  v.window = w;
  core::SetOrientation(v, horizontal, program::ScreenExtentOf(p.machine().graphics));
  core::FitWindowToAspect(v);
  // Comes last because the scale has to match the window as it stands after the orientation and
  // the fit to the aspect ratio.
  core::ComputeWindowScale(v);
}

}  // namespace commands
