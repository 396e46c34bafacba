// Text boxes, the yes/no box and the help boxes.
#include "tui/boxes.h"

#include <algorithm>

#include "box_drawing.h"
#include "tui/string_tools.h"

namespace tui {

// Shows text boxes, asks a yes/no question in a box and opens the help boxes. A TextBox is turned
// into an EditMenu by LaidOut, and both kinds of text box are then painted by DrawBox, as a popup
// that is closed after a key or as a plain window that stays on the screen. DrawBox hides the text
// cursor and leaves the box's colours set, so its callers must restore both. It also changes the
// menu it is given, and its result tells whether there is a popup to close.
bool Boxes::DrawBox(EditMenu& menu, bool as_popup) {
  menu.letters.fill(' ');
  UseMonochromeColours(machine_, menu);
  int16_t height = BoxHeight(menu);
  // Has to come before the rows and edges are worked out, since it may move the box and cut its
  // width and height.
  KeepBoxOnScreen(menu, height, false);
  const BoxRows rows = BoxRows::Of(menu, height);
  pc::TextOutput& out = machine_.text;
  const int right = menu.left + menu.label_width + 1, bottom = menu.top + height;
  bool opened = false;
  // When the popup stack is full nothing opens, and the box is painted in the window that is
  // current.
  if (as_popup) opened = popups_.OpenPopup(menu.left, menu.top, right, bottom);
  else out.Window(menu.left, menu.top, right, bottom);
  SetColours(machine_, menu.background_colour, menu.text_colour);
  out.ClrScr();
  cursor_.HideTextCursor();
  DrawTitleAndHelp(machine_, menu, menu.label_width + 2, height);
  for (int i = 1; i <= menu.count; ++i) {
    if (!rows.Shows(i)) continue;
    out.GotoXY(1, rows.RowOf(i));
    // Each line is centred on its own: with label_width 20, a line of 10 characters starts at
    // column 7 of the 22, leaving six blanks on either side.
    PutText(machine_, (menu.label_width - int(menu.labels[i - 1].size()) + 2) / 2 + 1, menu.labels[i - 1]);
  }
  return opened;
}

void Boxes::ShowTextBox(EditMenu& menu) {
  bool opened = DrawBox(menu, true);
  prompts_.WaitKeyOrButton();
  SetColours(machine_, 0, 7);
  // Closing without having opened would take the saved screen of another popup off the stack.
  if (opened) popups_.ClosePopup();
  cursor_.RestoreTextCursor();
}

// Lines beyond kMenuLines are dropped, so 30 lines give 24. A width or place that the box leaves
// unset is worked out here, the width first so that the centring sees its final value.
EditMenu Boxes::LaidOut(const TextBox& box) const {
  EditMenu menu = MenuIn(vital_);
  menu.title = box.title;
  menu.help_line = box.help_line;
  menu.count = int16_t(std::min<size_t>(box.lines.size(), kMenuLines));
  for (size_t i = 0; i < size_t(menu.count); ++i) menu.labels[i] = box.lines[i];
  if (box.label_width) menu.label_width = *box.label_width;
  else FitLabelWidth(menu);
  if (box.left) menu.left = *box.left;
  else CenterBox(menu);
  if (box.top) menu.top = *box.top;
  else CenterVertically(menu);
  return menu;
}

void Boxes::ShowTextBox(const TextBox& box) {
  EditMenu menu = LaidOut(box);
  ShowTextBox(menu);
}

void Boxes::DrawTextBox(const TextBox& box) {
  EditMenu menu = LaidOut(box);
  DrawTextBox(menu);
}

void Boxes::DrawTextBox(EditMenu& menu) {
  pc::TextOutput& out = machine_.text;
  // DrawBox moves the window onto the box, so the caller's window is kept here and set again
  // afterwards, while the box stays on the screen.
  const int left = out.window_left(), top = out.window_top(), right = out.window_right(), bottom = out.window_bottom();
  DrawBox(menu, false);
  SetColours(machine_, 0, 7);
  out.Window(left, top, right, bottom);
  cursor_.RestoreTextCursor();
}

// Returns Enter, Escape, 'N' or 'Y' and asks again on anything else; the caller has to handle all
// four. A prompt of 29 characters gives width 30 and left 25, so the window spans columns 25 to 55
// with one blank on each side of the prompt.
uint8_t Boxes::AskYesNoBox(const std::string& prompt, uint8_t default_answer) {
  const int width = int(prompt.size()) + 1;
  // The box's four rows stay on the screen.
  const int row = std::min(cursor_.BiosWhereY(), 22);
  const int left = std::max(1, (80 - width) / 2);
  if (Monochrome(machine_)) SetColours(machine_, 7, 0);
  else SetColours(machine_, vital_.menu_back_colour, vital_.menu_text_colour);
  const bool opened = popups_.OpenPopup(left, row, left + width, row + 3);
  pc::TextOutput& out = machine_.text;
  out.ClrScr();
  out.GotoXY(2, 2);
  out.Write(prompt);
  uint8_t answer = 0;
  do {
    out.GotoXY(width / 2, 3);
    // Upper-casing lets a typed 'y' or 'n' end the loop too.
    answer = UpCase(prompts_.AskYesNo(default_answer));
  } while (answer != key::kEnter && answer != key::kEscape && answer != 'N' && answer != 'Y');
  SetColours(machine_, 0, 7);
  if (opened) popups_.ClosePopup();
  // Leaves the cursor at the start of the row two below the box's top, at most row 24 because the
  // top row is capped at 22.
  cursor_.BiosGotoXY(1, row + 2);
  return answer;
}

void Boxes::ShowHelpBox(const std::string& title, const std::vector<std::string>& lines) {
  // A help box opens over another box: where that one had the cursor and its colours are kept.
  const int x = cursor_.BiosWhereX(), y = cursor_.BiosWhereY();
  // ShowTextBox ends with light grey on black, so the colours in use before the help box have to
  // be saved here.
  const uint8_t attribute = machine_.text.text_attribute();
  EditMenu m;
  m.title = title;
  m.help_line = "Press any key or mouse button to continue . . .";
  m.count = int16_t(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) m.labels[i] = lines[i];
  m.text_colour = vital_.menu_text_colour;
  // Picks a background that differs from the menu colour, so the help box stands out from the box
  // beneath it. If that equals the text colour, the next colour is taken: text 1 on menu
  // background 4 first gives 1, then 2. In monochrome mode DrawBox replaces both.
  m.background_colour = vital_.menu_back_colour == 1 ? 0 : 1;
  if (m.text_colour == m.background_colour) m.background_colour = int16_t((m.text_colour + 1) % 15);
  FitLabelWidth(m);
  CenterBox(m);
  CenterVertically(m);
  ShowTextBox(m);
  cursor_.BiosGotoXY(x, y);
  machine_.text.set_text_attribute(attribute);
}

// The lines are padded with blanks to one length because DrawBox centres each separately; unequal
// lengths would break the columns.
void Boxes::EditMenuHelp() {
  ShowHelpBox("Edit Menu Help", {
                                    "<Enter>     accepts all values       ",
                                    "<Esc>       aborts                   ",
                                    "<F2>        back to original value   ",
                                    "<Ctrl-End>  delete to end            ",
                                    "<Ctrl-Home> delete to beginning      ",
                                    "<Insert>    toggles insert/overstrike",
                                    "<F1>        brings up help screen    ",
                                });
}

// Its 20 lines stay within the kMenuLines labels of an EditMenu. ShowHelpBox copies every line it
// gets, so a longer text must keep to that limit.
void Boxes::UserFunctionHelp() {
  ShowHelpBox("User Function Help",
              {
                  "        EDIT MENU COMMANDS                   USER FUNCTION COMMANDS         ",
                  "<Enter>     accepts all values        <E>  edit User Function File          ",
                  "<Esc>       aborts                    <U>  test User Function               ",
                  "<F2>        back to original value    Allowed operations in function files: ",
                  "<Ctrl-End>  delete to end             x,y,a,b,c,d,mu,e,pi,+,-,*,/,^,#,|,sqr ",
                  "<Ctrl-Home> delete to beginning       sqrt,sin,cos,tan,cot,sec,csc,arcsin   ",
                  "<Insert>    Toggle insert/overstrike  arccos,arctan,arccot,arcsec,arccsc    ",
                  "                                      sinh,tanh,coth,sech,csch,arcsinh      ",
                  "A TYPICAL USER FUNCTION FILE          arccosh,arctanh,exp,exp10,logn,log,inv",
                  "xmin = -5                             neg,abs,int,round,abs,sgn,rn,intran   ",
                  "xmax = 5                              Lines starting with ; are comments    ",
                  "ymin = -5                                                                   ",
                  "ymax = 5                                                                    ",
                  "a = 2                                                                       ",
                  "b = 1                                                                       ",
                  "c = 1                                                                       ",
                  "d = 1                                                                       ",
                  "mu= 0                                                                       ",
                  "x = a*exp(x) + cos(sqrt(x*y) + b*rn)                                        ",
                  "y = y^c + int(tan(x#d)) - y + intran(6)                                     ",
              });
}

// Any other value opens nothing and returns at once.
void Boxes::ShowHelp(HelpBox help) {
  if (help == HelpBox::kEditMenu) EditMenuHelp();
  if (help == HelpBox::kUserFunction) UserFunctionHelp();
}

}  // namespace tui
