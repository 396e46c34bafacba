// Forms of fields edited one at a time, and pick menus.
#include "tui/forms.h"

#include <algorithm>

#include "box_drawing.h"
#include "tui/string_tools.h"

namespace tui {
namespace {

// InEditMenu for the run of one form, false again however the form is left.
class InEditMenu {
 public:
  explicit InEditMenu(bool& flag) : flag_(flag) { flag_ = true; }
  ~InEditMenu() { flag_ = false; }
  // A copy would clear the flag when it was destroyed, while the form was still running.
  InEditMenu(const InEditMenu&) = delete;
  InEditMenu& operator=(const InEditMenu&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// A form's box on the screen: its rows, and its right edge.
struct Forms::Frame {
  BoxRows rows;
  // The last column of the value field, used as the right side of the popup and of both windows.
  int right;
};

// Fields count from 1 here and the arrays from 0. The window must be that of the value column, as
// the text goes to its column 1.
void Forms::WriteValue(const EditMenuValues& values, const Frame& frame, int f) {
  // A line that the box has no room for keeps its value but is not drawn.
  if (!frame.rows.Shows(f)) return;
  machine_.text.GotoXY(1, frame.rows.RowOf(f));
  if (values.kinds[f - 1] == FieldKind::kNumber) editor_.WriteReal(values.numbers[f - 1], values.widths[f - 1]);
  else machine_.text.Write(values.texts[f - 1]);
}

// The whole box again: title, lines and help line, then every value in its column.
void Forms::DrawForm(const EditMenu& menu, const EditMenuValues& values, const Frame& frame) {
  pc::TextOutput& out = machine_.text;
  const int16_t height = frame.rows.height;
  cursor_.HideTextCursor();
  // First the window of the whole box, so that clearing and the labels reach all of it.
  out.Window(menu.left, menu.top, frame.right, menu.top + height);
  SetColours(machine_, menu.background_colour, menu.text_colour);
  out.ClrScr();
  DrawTitleAndHelp(machine_, menu, menu.label_width + menu.value_width + 3, height);
  for (int i = 1; i <= menu.count; ++i) DrawLine(machine_, menu, frame.rows, i, false);
  // Then only the value column, which stays the window after the return. With left 10 and a label
  // width of 15 it begins at column 27; WriteValue and EditField count their cells from there.
  out.Window(menu.left + menu.label_width + 2, menu.top, frame.right, menu.top + height);
  for (int i = 1; i <= menu.count; ++i) WriteValue(values, frame, i);
  cursor_.RestoreTextCursor();
}

// One field edited in the colours swapped, on a blanked line of the value column.
void Forms::EditField(const EditMenu& menu, EditMenuValues& values, const Frame& frame, int f) {
  pc::TextOutput& out = machine_.text;
  // The text colour goes in as the background and the other way round, which marks the field being
  // edited.
  SetColours(machine_, menu.text_colour, menu.background_colour);
  out.GotoXY(1, frame.rows.RowOf(f));
  // Fills the whole width with the swapped colours, as the value itself may be shorter.
  out.Write(std::string(size_t(std::max<int>(menu.value_width, 0)), ' '));
  out.GotoXY(1, frame.rows.RowOf(f));
  if (values.kinds[f - 1] == FieldKind::kNumber)
    values.numbers[f - 1] = editor_.EditReal(values.numbers[f - 1], values.widths[f - 1]);
  else
    values.texts[f - 1] = editor_.EditStr(values.texts[f - 1], values.widths[f - 1], values.rejected[f - 1]);
  SetColours(machine_, menu.background_colour, menu.text_colour);
}

// Runs the form until Enter or Escape, one field in each round of the loop; the editor's last key
// picks the next field. menu.count must be at least 1, as the step to the next field divides by
// it.
void Forms::RunEditMenu(EditMenu& menu, EditMenuValues& values) {
  editor_.set_help(values.help);
  // Numbers and texts are copied before the first edit, because each field is stored as soon as it
  // is left and Escape must undo them all.
  const auto undo_numbers = values.numbers;
  const auto undo_texts = values.texts;
  // A form has no choice letters, and a blank stands for none.
  menu.letters.fill(' ');
  FitLabels(menu);
  const InEditMenu in_edit_menu(in_edit_menu_);
  if (menu.initial > menu.count) menu.initial = 1;
  // The current field is kept in a member so that a pick menu opened by the form's help can start
  // on it.
  edit_menu_field_ = std::max<int>(menu.initial, 1);
  UseMonochromeColours(machine_, menu);
  int16_t height = BoxHeight(menu);
  KeepBoxOnScreen(menu, height, true);
  // Taken after the box has been fitted to the screen, so the popup, the windows and the rows
  // agree on its place.
  const Frame frame{BoxRows::Of(menu, height), menu.left + menu.label_width + 2 + menu.value_width};
  const bool opened = popups_.OpenPopup(menu.left, menu.top, frame.right, menu.top + height);

  for (bool done = false; !done;) {
    const int f = edit_menu_field_;
    // Drawn anew for each field: this takes the swapped colours off the last one and restores a
    // box that help may have drawn over.
    DrawForm(menu, values, frame);
    EditField(menu, values, frame, f);
    switch (prompts_.last_edit_key()) {
      case key::kDown:
      // Wraps from the last field to the first: with 5 fields, 5 % 5 + 1 is 1, and 2 leads to 3.
      case key::kTab: edit_menu_field_ = f % menu.count + 1; break;
      case key::kUp:
      case key::kShiftTab: edit_menu_field_ = f == 1 ? menu.count : f - 1; break;
      case key::kEnter: done = true; break;
      case key::kEscape:
        // Puts back all fields, not just the one being edited.
        values.numbers = undo_numbers;
        values.texts = undo_texts;
        for (int i = 1; i <= menu.count; ++i) {
          machine_.text.GotoXY(1, frame.rows.RowOf(i));
          // The value column is blanked first, as the old value may be shorter than the one it
          // replaces.
          if (frame.rows.Shows(i)) machine_.text.Write(std::string(size_t(menu.value_width), ' '));
          WriteValue(values, frame, i);
        }
        done = true;
        break;
      default: break;
    }
  }
  in_edit_menu_ = false;
  machine_.Delay(100);
  SetColours(machine_, 0, 7);
  // Closed only if OpenPopup reported that it opened one here.
  if (opened) popups_.ClosePopup();
}

FormField FormField::Number(std::string label, core::Real48 value, int16_t decimals) {
  FormField f;
  f.label = std::move(label);
  // In a number field width means decimals, with the same values that EditReal takes.
  f.width = decimals;
  f.number = value;
  return f;
}

FormField FormField::Text(std::string label, std::string text, int16_t max_length, CharSet rejected) {
  FormField f;
  f.label = std::move(label);
  f.kind = FieldKind::kText;
  f.width = max_length;
  f.text = std::move(text);
  f.rejected = rejected;
  return f;
}

// Copies the form into the arrays that RunEditMenu works on, and the results back. Returns false
// if the form was left with Escape.
bool Forms::RunForm(Form& form) {
  EditMenu menu = MenuIn(vital_);
  EditMenuValues values;
  menu.title = form.title;
  menu.help_line = form.help_line;
  menu.initial = form.initial;
  // Fields beyond kMenuLines are neither shown nor changed.
  menu.count = int16_t(std::min<size_t>(form.fields.size(), kMenuLines));
  for (size_t i = 0; i < size_t(menu.count); ++i) {
    const FormField& f = form.fields[i];
    menu.labels[i] = f.label;
    values.kinds[i] = f.kind;
    values.widths[i] = f.width;
    values.numbers[i] = f.number;
    values.texts[i] = f.text;
    values.rejected[i] = f.rejected;
  }
  values.help = form.help;
  // The widths count only as a pair; if one is missing, both are worked out from the contents.
  if (form.label_width && form.value_width) {
    menu.label_width = *form.label_width;
    menu.value_width = *form.value_width;
  } else {
    FitFormWidths(menu, values);
  }
  // Placed after the widths are settled, since CenterForm computes the left edge from them.
  if (form.left) menu.left = *form.left;
  else CenterForm(menu);
  if (form.top) menu.top = *form.top;
  else CenterVertically(menu);
  RunEditMenu(menu, values);
  // Done after Escape too; the arrays then hold the values from before the edit.
  for (size_t i = 0; i < size_t(menu.count); ++i) {
    form.fields[i].number = values.numbers[i];
    form.fields[i].text = values.texts[i];
  }
  return prompts_.last_edit_key() != key::kEscape;
}

int Forms::PickMenu(const PickList& list) {
  EditMenu menu = MenuIn(vital_);
  menu.title = list.title;
  menu.help_line = list.help_line;
  menu.initial = list.initial;
  menu.count = int16_t(std::min<size_t>(list.lines.size(), kMenuLines));
  for (size_t i = 0; i < size_t(menu.count); ++i) {
    menu.letters[i] = list.lines[i].letter;
    menu.labels[i] = list.lines[i].label;
  }
  // Must come before CenterBox, which uses the label width.
  FitLabelWidth(menu);
  CenterBox(menu);
  if (list.top) menu.top = *list.top;
  else CenterVertically(menu);
  return PickMenu(menu);
}

// Returns the chosen line counted from 1, or 0 for Escape. A line is chosen by its letter at once,
// or by moving to it and pressing Enter or Space.
int Forms::PickMenu(EditMenu& menu) {
  FitLabels(menu);
  UseMonochromeColours(machine_, menu);
  int16_t height = BoxHeight(menu);
  KeepBoxOnScreen(menu, height, false);
  const BoxRows rows = BoxRows::Of(menu, height);
  const bool opened = popups_.OpenPopup(menu.left, menu.top, menu.left + menu.label_width + 1, menu.top + height);
  pc::TextOutput& out = machine_.text;
  SetColours(machine_, menu.background_colour, menu.text_colour);
  out.ClrScr();
  // Saves the cursor's shape, which RestoreTextCursor gives back at the end.
  cursor_.HideTextCursor();
  DrawTitleAndHelp(machine_, menu, menu.label_width + 2, height);
  if (menu.initial > menu.count) menu.initial = 1;
  // A pick menu opened from a form's help starts on the form's field.
  int line = in_edit_menu_ ? edit_menu_field_ : std::max<int>(menu.initial, 1);
  if (line > menu.count) line = 1;
  for (int i = 1; i <= menu.count; ++i) DrawLine(machine_, menu, rows, i, i == line);
  KeyCode k = 0;
  for (;;) {
    machine_.Delay(25);
    k = UpCase(keys_.ReadKeyOrMouse());
    // The mark is taken off while line still names the old line; the new one is marked below.
    DrawLine(machine_, menu, rows, line, false);
    bool chosen = false;
    for (int i = 0; i < menu.count; ++i) {
      // Blank letters are skipped, so Space acts as a choosing key and does not match a line
      // without a letter. If two lines share a letter, the first is taken.
      if (menu.letters[i] != ' ' && UpCase(uint8_t(menu.letters[i])) == k) {
        line = i + 1;
        chosen = true;
        break;
      }
    }
    if (k == key::kShiftTab || k == key::kUp || k == key::kLeft) line = line == 1 ? menu.count : line - 1;
    if (k == key::kTab || k == key::kDown || k == key::kRight) line = line % menu.count + 1;
    DrawLine(machine_, menu, rows, line, true);
    if (chosen || k == key::kEnter || k == key::kSpace || k == key::kEscape) break;
  }
  const int result = k == key::kEscape ? 0 : line;
  if (!in_edit_menu_) machine_.Delay(100);
  SetColours(machine_, 0, 7);
  if (opened) popups_.ClosePopup();
  cursor_.RestoreTextCursor();
  return result;
}

}  // namespace tui
