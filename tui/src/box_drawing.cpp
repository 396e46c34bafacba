// The rows, lines, colours and places that every kind of box shares.
#include "box_drawing.h"

#include <algorithm>

namespace tui {
namespace {

// Places and paints what every box has in common. KeepBoxOnScreen settles place and size first,
// the resulting height goes into BoxRows, and the drawing functions then count rows and columns
// from the current window. Text ends up in PutText, which stores cells straight into video memory
// with the current attribute, so window and colours must be set before it runs.
std::string Fit(const std::string& text, int width) {
  std::string out = text.substr(0, size_t(std::max(width, 0)));
  out.resize(size_t(std::max(width, 0)), ' ');
  return out;
}

void WriteCentred(pc::Machine& machine, const std::string& text, int width) {
  PutText(machine, (width - int(text.size())) / 2 + 1, text);
}

}  // namespace

void SetColours(pc::Machine& machine, int16_t background, int16_t text) {
  machine.text.TextBackground(uint8_t(background));
  machine.text.TextColor(uint8_t(text));
}

void UseMonochromeColours(const pc::Machine& machine, EditMenu& menu) {
  if (!Monochrome(machine)) return;
  menu.background_colour = 7;
  menu.text_colour = 0;
}

// Turns the window's 1-based place into 0-based screen cells. Characters left or right of the
// window are dropped, so a centred text that is too long loses both ends instead of wrapping.
void PutText(pc::Machine& machine, int column, const std::string& text) {
  pc::TextOutput& out = machine.text;
  int row0 = out.window_top() - 1 + out.WhereY() - 1;
  for (size_t i = 0; i < text.size(); ++i) {
    int col0 = out.window_left() - 1 + column - 1 + int(i);
    if (col0 >= out.window_left() - 1 && col0 <= out.window_right() - 1)
      machine.video.Put(col0, row0, uint8_t(text[i]), out.text_attribute());
  }
}

void DrawTitleAndHelp(pc::Machine& machine, const EditMenu& menu, int width, int height) {
  pc::TextOutput& out = machine.text;
  if (!menu.title.empty()) {
    out.GotoXY(1, 1);
    WriteCentred(machine, menu.title, width);
  }
  if (!menu.help_line.empty()) {
    out.GotoXY(1, height);
    WriteCentred(machine, menu.help_line, width);
  }
}

void DrawLine(pc::Machine& machine, const EditMenu& menu, const BoxRows& rows, int line, bool highlighted) {
  if (!rows.Shows(line)) return;  // cut off a box that did not fit
  machine.text.GotoXY(1, rows.RowOf(line));
  if (highlighted) SetColours(machine, menu.text_colour, menu.background_colour);
  const int i = line - 1;
  // Both forms fill label_width + 2 cells, as FitLabels makes a lettered label three shorter to
  // leave room for the letter, point and blank.
  std::string text = menu.letters[i] != ' ' ? std::string(" ") + menu.letters[i] + ". " + menu.labels[i] + " "
                                            : " " + menu.labels[i] + " ";
  PutText(machine, 1, text);
  if (highlighted) SetColours(machine, menu.background_colour, menu.text_colour);
}

// A box that already fits is left untouched. Otherwise a text box at left 70 with label_width 20
// is cut to 9, which puts its right edge at column 80.
void KeepBoxOnScreen(EditMenu& menu, int16_t& height, bool form) {
  const int right_extent = form ? menu.label_width + 2 + menu.value_width : menu.label_width + 1;
  if (!(menu.left < 1 || menu.top < 1 || menu.left + right_extent > 80 || menu.top + height > 25)) return;
  menu.left = int16_t(std::clamp<int>(menu.left, 1, 78));
  menu.top = int16_t(std::clamp<int>(menu.top, 1, 24));
  if (form) {
    if (menu.left + menu.label_width + 1 > 78) menu.label_width = int16_t(std::max(1, 77 - menu.left));
    if (menu.left + menu.label_width + 2 + menu.value_width > 80)
      menu.value_width = int16_t(std::max(1, 78 - menu.label_width - menu.left));
  } else {
    if (menu.left + menu.label_width + 1 > 80) menu.label_width = int16_t(79 - menu.left);
  }
  // With top 20 and height 9 the height becomes 5, and BoxRows then hides the lines below it.
  if (menu.top + height > 25) height = int16_t(25 - menu.top);
}

void FitLabels(EditMenu& menu) {
  for (int i = 0; i < std::min<int>(menu.count, kMenuLines); ++i)
    menu.labels[i] = Fit(menu.labels[i], menu.letters[i] != ' ' ? menu.label_width - 3 : menu.label_width);
}

}  // namespace tui
