// Forms, pick menus, text boxes, the yes/no box, the help boxes and popups.
#include <algorithm>

#include "tui/tui.h"

namespace tui {
namespace {

// A negative width counts as 0 and gives an empty string; cast straight to size_t it would turn
// into a huge length.
std::string Fit(const std::string& text, int width) {
  std::string out = text.substr(0, size_t(std::max(width, 0)));
  out.resize(size_t(std::max(width, 0)), ' ');
  return out;
}

// Cuts and pads each label to the label column (three less for a lettered line).
void FitLabels(EditMenu& menu) {
  // The bound keeps a count above kMenuLines inside the arrays. Labels are changed in place, so
  // text cut off here is gone from the menu. The three columns taken from a lettered line are the
  // letter, full stop and blank that DrawLine puts before the label.
  for (int i = 0; i < std::min<int>(menu.count, kMenuLines); ++i)
    menu.labels[i] = Fit(menu.labels[i], menu.letters[i] != ' ' ? menu.label_width - 3 : menu.label_width);
}

// Clamped before narrowing, so that a very long string cannot come out as a negative length.
int16_t Len(const std::string& s) { return int16_t(std::min<size_t>(s.size(), 32767)); }

}  // namespace

// Overwrites the kind of every field, so it has to run before SetTextField marks the text ones.
void SetAllKinds(EditMenuValues& values, FieldKind kind) { values.kinds.fill(kind); }

void SetTextField(EditMenuValues& values, int field, std::string text, int16_t max_length, CharSet rejected) {
  values.kinds[size_t(field)] = FieldKind::kText;
  values.texts[size_t(field)] = std::move(text);
  values.widths[size_t(field)] = max_length;
  values.rejected[size_t(field)] = rejected;
}

char FirstLetter(const std::string& text, char empty) { return text.empty() ? empty : char(UpCase(uint8_t(text[0]))); }

void ClearAllSets(EditMenuValues& values) {
  for (CharSet& s : values.rejected) s.Clear();
}

// A title and a help line each take their own row and a blank one: 5 lines with both make 9.
// Callers open the window from top to top + height, which is one row more than this number.
int16_t BoxHeight(const EditMenu& menu) {
  return int16_t(menu.count + (menu.title.empty() ? 0 : 2) + (menu.help_line.empty() ? 0 : 2));
}

// Takes the widest of title, help line and labels, counting three more columns for a lettered
// label. It must run before CenterBox, which works from the resulting label_width.
void FitLabelWidth(EditMenu& menu) {
  int16_t w = std::max(Len(menu.title), Len(menu.help_line));
  for (int i = 0; i < std::min<int>(menu.count, kMenuLines); ++i)
    w = std::max<int16_t>(w, int16_t(Len(menu.labels[i]) + (menu.letters[i] != ' ' ? 3 : 0)));
  menu.label_width = w;
}

// Sizes the two columns of a form separately, each at least 1 wide. A number field of width -1
// takes 20 columns and any other number field its width plus 22, so width 4 takes 26.
void FitFormWidths(EditMenu& menu, const EditMenuValues& values) {
  int16_t labels = 1, fields = 1;
  for (int i = 0; i < std::min<int>(menu.count, kMenuLines); ++i) {
    labels = std::max(labels, Len(menu.labels[i]));
    int16_t w = values.kinds[i] == FieldKind::kText ? values.widths[i]
                : values.widths[i] == -1            ? int16_t(20)
                                                    : int16_t(values.widths[i] + 22);
    fields = std::max(fields, w);
  }
  menu.label_width = labels;
  menu.value_width = fields;
  // A title or help line wider than both columns widens the label column only. With labels 10 and
  // values 20, a title of 40 sets label_width to 19, and 19 + 20 + 1 is 40. The help line is then
  // measured against the widened form.
  for (const std::string* s : {&menu.title, &menu.help_line})
    if (menu.label_width + menu.value_width + 1 < Len(*s)) menu.label_width = int16_t(Len(*s) - menu.value_width - 1);
}

void CenterBox(EditMenu& menu) { menu.left = int16_t(std::max(1, (kWidestBoxLine - menu.label_width) / 2 + 1)); }

// Labels of 10 and values of 20 give left 24; the window then ends at 24 + 10 + 2 + 20 = 56, with
// 23 free columns on one side and 24 on the other.
void CenterForm(EditMenu& menu) {
  menu.left = int16_t(std::max(1, (77 - menu.label_width - menu.value_width) / 2 + 1));
}

// A height of 9 gives top 8. Above 23 the box starts on row 1, and KeepBoxOnScreen trims what
// still runs past row 25.
void CenterVertically(EditMenu& menu) {
  int16_t height = BoxHeight(menu);
  menu.top = int16_t(height > 23 ? 1 : (23 - height) / 2 + 1);
}

// On the monochrome text mode every box is black on light grey.
void Tui::UseMonochromeColours(EditMenu& menu) const {
  // The change is made in the caller's menu, so later drawing and the swapped highlight colours
  // follow it too.
  if (!Monochrome()) return;
  menu.background_colour = 7;
  menu.text_colour = 0;
}

EditMenu MenuIn(const core::VitalInfo& vital) {
  EditMenu m;
  m.text_colour = vital.menu_text_colour;
  m.background_colour = vital.menu_back_colour;
  return m;
}

// The background comes first. Passing a menu's two colours the other way round is how a line gets
// highlighted.
void Tui::SetColours(int16_t background, int16_t text) {
  machine_.text.TextBackground(uint8_t(background));
  machine_.text.TextColor(uint8_t(text));
}

// Text of 10 in a width of 20 starts at column 6. Text wider than the width starts at or left of
// column 1, and PutText drops what falls outside the window.
void Tui::WriteCentred(const std::string& text, int width) { PutText((width - int(text.size())) / 2 + 1, text); }

// Writes on the cursor's row of the window without moving the cursor or
// scrolling: a line that fills a box's bottom row must not push the box up.
void Tui::PutText(int column, const std::string& text) {
  pc::TextOutput& out = machine_.text;
  // Window and cursor positions count from 1 and screen cells from 0, hence both subtractions:
  // window top 5 and cursor row 3 give cell row 6. The caller picks the row with GotoXY first.
  int row0 = out.window_top() - 1 + out.WhereY() - 1;
  for (size_t i = 0; i < text.size(); ++i) {
    int col0 = out.window_left() - 1 + column - 1 + int(i);
    if (col0 >= out.window_left() - 1 && col0 <= out.window_right() - 1)
      machine_.video.Put(col0, row0, uint8_t(text[i]), out.text_attribute());
  }
}

// The title on the box's first row and the help line on its last, centred in `width`.
void Tui::DrawTitleAndHelp(const EditMenu& menu, int width, int height) {
  pc::TextOutput& out = machine_.text;
  if (!menu.title.empty()) {
    out.GotoXY(1, 1);
    WriteCentred(menu.title, width);
  }
  // This runs before the menu lines are drawn, so in a box trimmed by KeepBoxOnScreen a menu line
  // may cover the help line on the last row.
  if (!menu.help_line.empty()) {
    out.GotoXY(1, height);
    WriteCentred(menu.help_line, width);
  }
}

void Tui::DrawLine(const EditMenu& menu, int line, bool highlighted) {
  int row = line + 1 + row_offset_;
  if (row < 1 || row > box_height_) return;  // cut off a box that did not fit
  machine_.text.GotoXY(1, row);
  if (highlighted) SetColours(menu.text_colour, menu.background_colour);
  const int i = line - 1;
  std::string text = menu.letters[i] != ' ' ? std::string(" ") + menu.letters[i] + ". " + menu.labels[i] + " "
                                            : " " + menu.labels[i] + " ";
  PutText(1, text);
  // The normal colours come back at once, so that the next thing drawn is not highlighted by
  // accident.
  if (highlighted) SetColours(menu.background_colour, menu.text_colour);
}

// Leaves a box that fits untouched. Otherwise it moves the corner onto the screen and then shrinks
// widths and height, changing the caller's menu; the trimmed height goes back through the
// reference.
void Tui::KeepBoxOnScreen(EditMenu& menu, int16_t& height, bool form) {
  const int right_extent = form ? menu.label_width + 2 + menu.value_width : menu.label_width + 1;
  if (!(menu.left < 1 || menu.top < 1 || menu.left + right_extent > 80 || menu.top + height > 25)) return;
  if (form) {
    menu.left = int16_t(std::clamp<int>(menu.left, 1, 78));
    menu.top = int16_t(std::clamp<int>(menu.top, 1, 24));
    // The label column gives way first, then the value column. With left 60, labels 30 and values
    // 20, the labels shrink to 17 and the values to 1, and the right edge lands on 60 + 17 + 2 + 1
    // = 80.
    if (menu.left + menu.label_width + 1 > 78) menu.label_width = int16_t(std::max(1, 77 - menu.left));
    if (menu.left + menu.label_width + 2 + menu.value_width > 80)
      menu.value_width = int16_t(std::max(1, 78 - menu.label_width - menu.left));
  } else {
    menu.left = int16_t(std::clamp<int>(menu.left, 1, 78));
    menu.top = int16_t(std::clamp<int>(menu.top, 1, 24));
    if (menu.left + menu.label_width + 1 > 80) menu.label_width = int16_t(79 - menu.left);
  }
  if (menu.top + height > 25) height = int16_t(25 - menu.top);
}

// Saves the window limits and the screen cells, but not the cursor or the colours. At kMaxPopups
// it returns false and leaves the window as it was, so callers may call ClosePopup only after a
// true result; otherwise they would take down the box beneath.
bool Tui::OpenPopup(int left, int top, int right, int bottom) {
  if (int(popups_.size()) >= kMaxPopups) return false;
  pc::TextOutput& out = machine_.text;
  popups_.push_back({out.window_left(), out.window_top(), out.window_right(), out.window_bottom(),
                     machine_.video.cells()});
  out.Window(std::clamp(left, 1, 80), std::clamp(top, 1, 25), std::clamp(right, 1, 80), std::clamp(bottom, 1, 25));
  return true;
}

// Popups close in the reverse order of opening. The reference points into the vector, so the entry
// is removed last.
void Tui::ClosePopup() {
  if (popups_.empty()) return;
  const SavedScreen& s = popups_.back();
  machine_.video.cells() = s.cells;
  machine_.text.Window(s.left, s.top, s.right, s.bottom);
  popups_.pop_back();
}

// Edits one field per pass and lets the key that ended the edit choose the next field or the end.
// The menu needs at least one line, because the field number indexes the values and is taken
// modulo count.
void Tui::RunEditMenu(EditMenu& menu, EditMenuValues& values) {
  help_proc = values.help;
  // Copied before the first edit, so that Escape can undo the changes to all fields and not just
  // the current one.
  const auto undo_numbers = values.numbers;
  const auto undo_texts = values.texts;
  // Blanked before FitLabels, which would otherwise cut three columns from each lettered label.
  menu.letters.fill(' ');
  FitLabels(menu);
  // While this is set, a PickMenu opened from the form starts on the line of the field being
  // edited and skips its closing pause.
  in_edit_menu_ = true;
  if (menu.initial > menu.count) menu.initial = 1;
  edit_menu_field_ = std::max<int>(menu.initial, 1);
  UseMonochromeColours(menu);
  int16_t height = BoxHeight(menu);
  KeepBoxOnScreen(menu, height, true);
  box_height_ = height;
  row_offset_ = menu.title.empty() ? -1 : 1;
  const int right = menu.left + menu.label_width + 2 + menu.value_width;
  const bool opened = OpenPopup(menu.left, menu.top, right, menu.top + height);
  pc::TextOutput& out = machine_.text;
  // The same sum as in DrawLine. Both windows used below share menu.top, so each value lands
  // beside its label.
  auto field_row = [&](int field) { return field + 1 + row_offset_; };
  auto write_value = [&](int f) {
    if (field_row(f) < 1 || field_row(f) > height) return;
    out.GotoXY(1, field_row(f));
    if (values.kinds[f - 1] == FieldKind::kNumber) WriteReal(values.numbers[f - 1], values.widths[f - 1]);
    else out.Write(values.texts[f - 1]);
  };

  for (bool done = false; !done;) {
    const int f = edit_menu_field_;
    HideTextCursor();
    out.Window(menu.left, menu.top, right, menu.top + height);
    SetColours(menu.background_colour, menu.text_colour);
    // The whole form is redrawn on each pass; this is also what returns the field just edited to
    // normal colours.
    out.ClrScr();
    DrawTitleAndHelp(menu, menu.label_width + menu.value_width + 3, height);
    for (int i = 1; i <= menu.count; ++i) DrawLine(menu, i, false);
    // The window now covers the value column alone, so column 1 is where a value starts. Clearing
    // had to come before this, while the window still spanned the labels.
    out.Window(menu.left + menu.label_width + 2, menu.top, right, menu.top + height);
    for (int i = 1; i <= menu.count; ++i) write_value(i);
    RestoreTextCursor();

    SetColours(menu.text_colour, menu.background_colour);
    out.GotoXY(1, field_row(f));
    // Paints the field as a highlighted bar before editing. Writing moves the cursor, so it is set
    // back to column 1 afterwards.
    out.Write(std::string(size_t(std::max<int>(menu.value_width, 0)), ' '));
    out.GotoXY(1, field_row(f));
    if (values.kinds[f - 1] == FieldKind::kNumber)
      values.numbers[f - 1] = EditReal(values.numbers[f - 1], values.widths[f - 1]);
    else
      values.texts[f - 1] = EditStr(values.texts[f - 1], values.widths[f - 1], values.rejected[f - 1]);
    SetColours(menu.background_colour, menu.text_colour);

    // Moves wrap round: with 5 fields, Down on 5 gives 5 % 5 + 1 = 1, and Up on 1 gives 5. Any key
    // not listed edits the same field again, keeping what was entered.
    switch (last_edit_key_) {
      case key::kDown:
      case key::kTab: edit_menu_field_ = f % menu.count + 1; break;
      case key::kUp:
      case key::kShiftTab: edit_menu_field_ = f == 1 ? menu.count : f - 1; break;
      case key::kEnter: done = true; break;
      case key::kEscape:
        // The old values are also written to the screen, so they show during the short pause
        // before the form closes.
        values.numbers = undo_numbers;
        values.texts = undo_texts;
        for (int i = 1; i <= menu.count; ++i) {
          out.GotoXY(1, field_row(i));
          if (field_row(i) >= 1 && field_row(i) <= height) out.Write(std::string(size_t(menu.value_width), ' '));
          write_value(i);
        }
        done = true;
        break;
      default: break;
    }
  }
  in_edit_menu_ = false;
  machine_.Delay(100);
  SetColours(0, 7);
  if (opened) ClosePopup();
}

// Returns the chosen line, counted from 1, or 0 for Escape. The mouse needs no code here, since
// ReadKeyOrMouse turns motion into Up and Down and the buttons into Enter and Escape.
int Tui::PickMenu(EditMenu& menu) {
  FitLabels(menu);
  UseMonochromeColours(menu);
  int16_t height = BoxHeight(menu);
  KeepBoxOnScreen(menu, height, false);
  // The menu may open over a form whose drawing still depends on these two values, so they are put
  // back at the end.
  const int saved_height = box_height_, saved_offset = row_offset_;
  box_height_ = height;
  row_offset_ = menu.title.empty() ? -1 : 1;
  const bool opened = OpenPopup(menu.left, menu.top, menu.left + menu.label_width + 1, menu.top + height);
  pc::TextOutput& out = machine_.text;
  SetColours(menu.background_colour, menu.text_colour);
  out.ClrScr();
  HideTextCursor();
  DrawTitleAndHelp(menu, menu.label_width + 2, height);
  if (menu.initial > menu.count) menu.initial = 1;
  pick_line_ = in_edit_menu_ ? edit_menu_field_ : std::max<int>(menu.initial, 1);
  // The form's field number may exceed the number of lines in this menu.
  if (pick_line_ > menu.count) pick_line_ = 1;
  for (int i = 1; i <= menu.count; ++i) DrawLine(menu, i, i == pick_line_);
  KeyCode k = 0;
  for (;;) {
    machine_.Delay(25);
    k = UpCase(ReadKeyOrMouse());
    // The old line loses its highlight before pick_line_ changes; the line current after the key
    // is highlighted below.
    DrawLine(menu, pick_line_, false);
    bool chosen = false;
    for (int i = 0; i < menu.count; ++i) {
      // The blank test keeps the space bar from matching lines without a letter. A matching letter
      // picks its line at once, without Enter, and the first of two equal letters wins.
      if (menu.letters[i] != ' ' && UpCase(uint8_t(menu.letters[i])) == k) {
        pick_line_ = i + 1;
        chosen = true;
        break;
      }
    }
    if (k == key::kShiftTab || k == key::kUp || k == key::kLeft) pick_line_ = pick_line_ == 1 ? menu.count : pick_line_ - 1;
    if (k == key::kTab || k == key::kDown || k == key::kRight) pick_line_ = pick_line_ % menu.count + 1;
    DrawLine(menu, pick_line_, true);
    if (chosen || k == key::kEnter || k == key::kSpace || k == key::kEscape) break;
  }
  int result = k == key::kEscape ? 0 : pick_line_;
  if (!in_edit_menu_) machine_.Delay(100);
  SetColours(0, 7);
  if (opened) ClosePopup();
  RestoreTextCursor();
  box_height_ = int16_t(saved_height);
  row_offset_ = saved_offset;
  return result;
}

// Leaves the text cursor hidden and the box colours set, for the caller to undo. Without as_popup
// nothing is saved and the result is false, so there is nothing to close.
bool Tui::DrawBox(EditMenu& menu, bool as_popup) {
  menu.letters.fill(' ');
  UseMonochromeColours(menu);
  int16_t height = BoxHeight(menu);
  KeepBoxOnScreen(menu, height, false);
  box_height_ = height;
  row_offset_ = menu.title.empty() ? -1 : 1;
  pc::TextOutput& out = machine_.text;
  const int right = menu.left + menu.label_width + 1, bottom = menu.top + height;
  bool opened = false;
  if (as_popup) opened = OpenPopup(menu.left, menu.top, right, bottom);
  else out.Window(menu.left, menu.top, right, bottom);
  SetColours(menu.background_colour, menu.text_colour);
  out.ClrScr();
  HideTextCursor();
  DrawTitleAndHelp(menu, menu.label_width + 2, height);
  for (int i = 1; i <= menu.count; ++i) {
    int row = i + 1 + row_offset_;
    if (row < 1 || row > height) continue;
    out.GotoXY(1, row);
    // Labels are centred in a window two columns wider than label_width: a label of 10 in a width
    // of 20 starts at column 7, with 6 blanks on each side.
    PutText((menu.label_width - int(menu.labels[i - 1].size()) + 2) / 2 + 1, menu.labels[i - 1]);
  }
  return opened;
}

void Tui::ShowTextBox(EditMenu& menu) {
  bool opened = DrawBox(menu, true);
  WaitKeyOrButton();
  SetColours(0, 7);
  if (opened) ClosePopup();
  RestoreTextCursor();
}

// The widths come first because CenterForm works from them.
void Tui::RunCentredForm(EditMenu& menu, EditMenuValues& values) {
  FitFormWidths(menu, values);
  CenterForm(menu);
  CenterVertically(menu);
  RunEditMenu(menu, values);
}

void Tui::ShowCentredTextBox(EditMenu& menu) {
  FitLabelWidth(menu);
  CenterBox(menu);
  CenterVertically(menu);
  ShowTextBox(menu);
}

// Restores the window but not the cells beneath, so the box stays on the screen after the return.
void Tui::DrawTextBox(EditMenu& menu) {
  pc::TextOutput& out = machine_.text;
  const int left = out.window_left(), top = out.window_top(), right = out.window_right(), bottom = out.window_bottom();
  DrawBox(menu, false);
  SetColours(0, 7);
  out.Window(left, top, right, bottom);
  RestoreTextCursor();
}

// Asks until the answer is Y, N, Enter or Escape and returns that key. Enter can come back as
// itself, so callers must handle it besides Y and N.
uint8_t Tui::AskYesNoBox(const std::string& prompt, uint8_t default_answer) {
  const int width = int(prompt.size()) + 1;
  // The box's four rows stay on the screen.
  const int row = std::min(BiosWhereY(), 22);
  const int left = std::max(1, (80 - width) / 2);
  if (Monochrome()) SetColours(7, 0);
  else SetColours(vital_.menu_back_colour, vital_.menu_text_colour);
  // The window is two columns wider than the prompt, which starts in column 2 and so has a blank
  // on each side.
  const bool opened = OpenPopup(left, row, left + width, row + 3);
  pc::TextOutput& out = machine_.text;
  out.ClrScr();
  out.GotoXY(2, 2);
  out.Write(prompt);
  uint8_t answer = 0;
  do {
    out.GotoXY(width / 2, 3);
    answer = UpCase(AskYesNo(default_answer));
  } while (answer != key::kEnter && answer != key::kEscape && answer != 'N' && answer != 'Y');
  SetColours(0, 7);
  if (opened) ClosePopup();
  // Done after the popup closes: the cursor goes to column 1 of the row where the answer was
  // typed.
  BiosGotoXY(1, row + 2);
  return answer;
}

void Tui::ShowHelpBox(const std::string& title, const std::vector<std::string>& lines) {
  // A help box opens over another box: what that one needs is kept.
  const int x = BiosWhereX(), y = BiosWhereY();
  // ShowTextBox ends by setting colours 0 and 7, so the attribute in use must be remembered here.
  const uint8_t attribute = machine_.text.text_attribute();
  const int16_t height = box_height_;
  const int offset = row_offset_;
  EditMenu m;
  m.title = title;
  m.help_line = "Press any key or mouse button to continue . . .";
  m.count = int16_t(lines.size());
  // The caller must pass no more lines than the menu has labels.
  for (size_t i = 0; i < lines.size(); ++i) m.labels[i] = lines[i];
  m.text_colour = vital_.menu_text_colour;
  // Picks a background unlike that of the usual menus, so the help stands out from the box
  // beneath. If it equals the text colour, the next line changes it: text colour 1 gets background
  // 2.
  m.background_colour = vital_.menu_back_colour == 1 ? 0 : 1;
  if (m.text_colour == m.background_colour) m.background_colour = int16_t((m.text_colour + 1) % 15);
  ShowCentredTextBox(m);
  BiosGotoXY(x, y);
  machine_.text.set_text_attribute(attribute);
  box_height_ = height;
  row_offset_ = offset;
}

// The entries are padded to one length because DrawBox centres each line by itself; uneven lengths
// would break the columns.
void Tui::EditMenuHelp() {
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

// These 20 lines with title and help make a height of 24, so the box starts on row 1 and just
// reaches row 25. One more line and KeepBoxOnScreen would trim it.
void Tui::UserFunctionHelp() {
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

}  // namespace tui
