#pragma once
// What the forms, the pick menus and the text boxes draw alike: the rows of
// a box, its lines, title and help line, its colours and its place on the screen.
#include <cstdint>
#include <string>

#include "pc/machine.h"
#include "tui/edit_menu.h"

namespace tui {

// The rows a box has, and where its lines stand: line i on row i + 2 under a title, on row i without.
struct BoxRows {
  int16_t height = 0;
  int offset = -1;
  static BoxRows Of(const EditMenu& menu, int16_t height) { return {height, menu.title.empty() ? -1 : 1}; }
  int RowOf(int line) const { return line + 1 + offset; }
  bool Shows(int line) const { return RowOf(line) >= 1 && RowOf(line) <= height; }
};

inline bool Monochrome(const pc::Machine& machine) { return machine.video.mode_byte() == 7; }
void SetColours(pc::Machine& machine, int16_t background, int16_t text);
// On the monochrome text mode every box is black on light grey.
void UseMonochromeColours(const pc::Machine& machine, EditMenu& menu);
// Writes on the cursor's row of the window without moving the cursor or
// scrolling: a line that fills a box's bottom row must not push the box up.
void PutText(pc::Machine& machine, int column, const std::string& text);
// The title on the box's first row and the help line on its last, centred in `width`.
void DrawTitleAndHelp(pc::Machine& machine, const EditMenu& menu, int width, int height);
// A line of a form or a pick menu, with its letter; highlighted in the colours swapped.
void DrawLine(pc::Machine& machine, const EditMenu& menu, const BoxRows& rows, int line, bool highlighted);
// Moves and cuts a box that would not fit on the screen; a form's box is wider by its values.
void KeepBoxOnScreen(EditMenu& menu, int16_t& height, bool form);
// Cuts and pads each label to the label column (three less for a lettered line).
void FitLabels(EditMenu& menu);

}  // namespace tui
