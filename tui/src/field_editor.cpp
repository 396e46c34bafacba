// The field editor: a line of text edited at the cursor, and the number field.
#include "tui/field_editor.h"

#include <algorithm>

#include "box_drawing.h"
#include "tui/number_text.h"
#include "tui/string_tools.h"

namespace tui {
namespace {

// Cursor shapes of the editor (start and end scan lines).
constexpr uint8_t kInsertStart = 4, kInsertEnd = 7;
constexpr uint8_t kOverstrikeStart = 6, kOverstrikeEnd = 7;
constexpr uint8_t kMonoOverstrikeStart = 12, kMonoOverstrikeEnd = 13;

bool Stops(KeyCode k) {
  return k == key::kEnter || k == key::kUp || k == key::kDown || k == key::kTab || k == key::kShiftTab ||
         k == key::kEscape;
}

// The editing keys that a character typed with Alt on the keypad stands for
// by its code; such a character is inserted instead.
bool EditingKey(KeyCode k) {
  return k == key::kHome || k == key::kLeft || k == key::kRight || k == key::kEnd || k == key::kIns ||
         k == key::kDel || k == key::kCtrlHome || k == key::kCtrlEnd;
}

}  // namespace

// The line being edited: the text, what it may hold, the cursor's place in it.
struct FieldEditor::Field {
  // Refers to the string given to EditLine, so a change through either name is seen by both.
  std::string& text;
  int maximum;
  CharSet rejected;
  // Runs from 0 to text.size(); the last value means behind the final character, where typing
  // appends.
  size_t place = 0;
  bool insert = false;
};

// Insert mode has a taller cursor than overtyping, and a monochrome screen needs scan lines of its
// own for the flat one.
void FieldEditor::ShowEditShape(bool insert) {
  if (insert) cursor_.SetCursorShape(kInsertStart, kInsertEnd);
  else if (Monochrome(machine_)) cursor_.SetCursorShape(kMonoOverstrikeStart, kMonoOverstrikeEnd);
  else cursor_.SetCursorShape(kOverstrikeStart, kOverstrikeEnd);
}

// On entry the cursor must be back cells to the right of index from; on return it is at from.
// Because blanks count in the way back, Backspace on the c of "abc" goes 1 back, writes "c" and a
// blank, and returns 2.
void FieldEditor::RedrawFrom(const std::string& text, size_t from, int back, int blanks, bool insert) {
  cursor_.SetCursorShape(pc::TextVideo::kCursorHidden, 0);
  cursor_.CursorBack(back);
  std::string rest = from < text.size() ? text.substr(from) : std::string();
  rest.append(size_t(std::max(blanks, 0)), ' ');
  machine_.text.Write(rest);
  cursor_.CursorBack(int(rest.size()));
  ShowEditShape(insert);
}

// Carries a column beyond the right edge over to the next row, as a long field may fill more than
// one row.
void FieldEditor::CursorForward(int cells) {
  int column = cursor_.BiosWhereX() + cells, row = cursor_.BiosWhereY();
  while (column > cursor_.ScreenColumns()) {
    column -= cursor_.ScreenColumns();
    ++row;
  }
  cursor_.BiosGotoXY(column, row);
}

void FieldEditor::InsertCode(Field& f, uint8_t c) {
  // A high code passes only as an Alt number; otherwise it belongs to a key that has no character
  // to insert.
  if (f.rejected.Contains(c) || (c >= 128 && !keys_.alt_numeric_entry())) return;
  // The limit stops growth alone: overtyping within a full text goes on.
  if (int(f.text.size()) >= f.maximum && (f.insert || f.place >= f.text.size())) return;
  machine_.text.Write(std::string(1, char(c)));
  if (f.insert || f.place >= f.text.size()) {
    f.text.insert(f.place, 1, char(c));
    // Needed only if something follows the new character; the cursor already stands on the first
    // cell to redraw.
    if (f.place + 1 < f.text.size()) RedrawFrom(f.text, f.place + 1, 0, 0, f.insert);
  } else {
    f.text[f.place] = char(c);
  }
  ++f.place;
}

// The keys that move the cursor, switch the mode or delete; false for any other key.
bool FieldEditor::MoveOrDelete(Field& f, KeyCode k) {
  std::string& text = f.text;
  size_t& place = f.place;
  if (k == key::kIns) {
    f.insert = !f.insert;
    ShowEditShape(f.insert);
  } else if (k == key::kDel) {
    if (place < text.size()) {
      text.erase(place, 1);
      RedrawFrom(text, place, 0, 1, f.insert);
    }
  } else if (k == key::kCtrlHome) {
    if (!text.empty() && place > 0) {
      // Taken before the erase, because both the way back to the start and the number of cells to
      // wipe depend on the old place.
      int removed = int(place);
      text.erase(0, place);
      RedrawFrom(text, 0, removed, removed, f.insert);
      place = 0;
    }
  } else if (k == key::kCtrlEnd) {
    if (place < text.size()) {
      // Measured while the tail is still there; afterwards its length could not be told from the
      // text.
      int removed = int(text.size() - place);
      text.erase(place);
      RedrawFrom(text, place, 0, removed, f.insert);
    }
  } else if (k == key::kHome) {
    cursor_.CursorBack(int(place));
    place = 0;
  } else if (k == key::kEnd) {
    // With place at 2 in a text of 6 the cursor goes 4 cells on, to the cell behind the text.
    CursorForward(int(text.size() - std::min(place, text.size())));
    place = text.size();
  } else if (k == key::kLeft) {
    if (place > 0) {
      cursor_.CursorBack(1);
      --place;
    }
  } else if (k == key::kRight) {
    if (place < text.size()) {
      CursorForward(1);
      ++place;
    }
  } else {
    return false;
  }
  return true;
}

// Runs the loop for one field. It handles leaving, help, undo and Backspace itself, offers other
// keys to MoveOrDelete, and gives what is left to InsertCode. Each of these keeps f.place and the
// screen cursor in step, which the next key relies on.
void FieldEditor::EditLine(std::string& text, int maximum, CharSet rejected) {
  // Added to a copy, so the set the caller holds for the field does not change.
  rejected.Add(7);
  rejected.Add(10);
  rejected.Add(26);
  const std::string entry = text;
  uint8_t entry_start = 0, entry_end = 0;
  // The shape on entry is put back when the field is left.
  cursor_.GetCursorShape(entry_start, entry_end);
  Field f{text, maximum, rejected};

  machine_.text.Write(text);
  cursor_.SetCursorShape(pc::TextVideo::kCursorHidden, 0);
  cursor_.CursorBack(int(text.size()));
  ShowEditShape(false);

  for (;;) {
    KeyCode k = keys_.ReadKeyOrMouse();
    // Must be known before the key is acted on: a character typed by number may have the code of,
    // say, Home.
    const bool as_character = keys_.alt_numeric_entry() && EditingKey(k);
    if (k == key::kBackspace) {
      if (!text.empty() && f.place > 0) {
        text.erase(f.place - 1, 1);
        --f.place;
        RedrawFrom(text, f.place, 1, 1, f.insert);
      }
    } else if (Stops(k)) {
      cursor_.SetCursorShape(pc::TextVideo::kCursorHidden, 0);
      // The full rewrite starts at the first character and so ends with the cursor behind the
      // text.
      cursor_.CursorBack(int(f.place));
      machine_.text.Write(text);
      // The forms read this key after the edit to choose the next field, finish or undo.
      prompts_.set_last_edit_key(k);
      cursor_.SetCursorShape(entry_start, entry_end);
      return;
    } else if (k == key::kNone) {
      // a key without a meaning
    } else if (k == key::kF1) {
      boxes_.ShowHelp(help_);
    } else if (k == key::kF2) {
      // Cells by which the present text is longer than the entry; a shorter one needs no blanks,
      // as the entry covers it.
      int blanks = std::max(0, int(text.size()) - int(entry.size()));
      text = entry;
      cursor_.CursorBack(int(f.place));
      RedrawFrom(text, 0, 0, blanks, f.insert);
      f.place = 0;
    } else if (as_character || !MoveOrDelete(f, k)) {
      // Reached for a character typed by number, which MoveOrDelete is never offered, and for a
      // key that it declined.
      InsertCode(f, k);
      // On a full field the cursor rests on its last character.
      if (int(f.place) > maximum - 1 && f.place > 0) {
        // With maximum 5, place 5 becomes 4 here, so a further character overtypes the last one.
        cursor_.CursorBack(1);
        --f.place;
      }
    }
  }
}

std::string FieldEditor::EditStr(std::string text, int maximum, const CharSet& rejected) {
  EditLine(text, maximum, rejected);
  return text;
}

double FieldEditor::EditReal(double value, int decimals) {
  pc::TextOutput& out = machine_.text;
  const int start = out.WhereX();
  // Limits what can be typed, not what is shown afterwards: 3 decimals allow 13 characters.
  const int width = decimals == -1 ? 20 : decimals == 0 ? 11 : decimals + 10;
  std::string text = FormatReal(value, decimals);
  EditLine(text, width, decimals == 0 ? CharSet::IntegerRejected() : CharSet::RealRejected());
  out.GotoXY(start, out.WhereY());
  // Blanks as many cells as were typed, before RemoveSpaces changes the length of text.
  out.Write(std::string(text.size(), ' '));
  RemoveSpaces(text);
  double v = ReadNumber(text);
  // The limit applies to whole numbers alone; fields with decimals keep their size.
  if (decimals == 0) v = std::clamp(v, -2147483647.0, 2147483647.0);
  v = core::RoundToReal48(v);
  out.GotoXY(start, out.WhereY());
  // The field shows the value as it was understood and not as it was typed.
  WriteReal(v, decimals);
  return v;
}

void FieldEditor::WriteReal(double value, int decimals) { machine_.text.Write(FormatReal(value, decimals)); }

}  // namespace tui
