// The field editor and the prompts.
#include "tui/number_text.h"
#include "tui/string_tools.h"
#include "tui/tui.h"

namespace tui {
namespace {

// Cursor shapes of the editor (start and end scan lines).
constexpr uint8_t kInsertStart = 4, kInsertEnd = 7;
constexpr uint8_t kOverstrikeStart = 6, kOverstrikeEnd = 7;
constexpr uint8_t kMonoOverstrikeStart = 12, kMonoOverstrikeEnd = 13;

// These keys end the editing of a field. EditLine leaves the one pressed in last_edit_key_, where
// the caller finds which way to go on.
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

void Tui::ShowEditShape(bool insert) {
  if (insert) SetCursorShape(kInsertStart, kInsertEnd);
  else if (Monochrome()) SetCursorShape(kMonoOverstrikeStart, kMonoOverstrikeEnd);
  else SetCursorShape(kOverstrikeStart, kOverstrikeEnd);
}

// Writes the text again from index from, and leaves the cursor on that character. The cursor must
// stand back cells behind it on entry; blanks wipes the cells a shortened text no longer fills.
// Deleting the b of "abcd" writes "cd" and one blank, then goes 3 cells back.
void Tui::RedrawFrom(const std::string& text, size_t from, int back, int blanks, bool insert) {
  SetCursorShape(pc::TextVideo::kCursorHidden, 0);
  CursorBack(back);
  std::string rest = from < text.size() ? text.substr(from) : std::string();
  rest.append(size_t(std::max(blanks, 0)), ' ');
  machine_.text.Write(rest);
  CursorBack(int(rest.size()));
  ShowEditShape(insert);
}

void Tui::InsertCode(std::string& text, size_t& place, int maximum, const CharSet& rejected, bool insert, uint8_t c) {
  // Codes from 128 up are taken as characters only when they were typed as a number with Alt; from
  // another key they are dropped.
  if (rejected.Contains(c) || (c >= 128 && !alt_numeric_entry_)) return;
  // A full field still lets a character inside the text be overtyped, because that does not
  // lengthen it. Inserting or appending is refused.
  if (int(text.size()) >= maximum && (insert || place >= text.size())) return;
  machine_.text.Write(std::string(1, char(c)));
  if (insert || place >= text.size()) {
    text.insert(place, 1, char(c));
    // Writing the character has already moved the cursor to the cell of place + 1, so the tail is
    // redrawn with no step back.
    if (place + 1 < text.size()) RedrawFrom(text, place + 1, 0, 0, insert);
  } else {
    text[place] = char(c);
  }
  ++place;
}

// Edits text in place on the screen, starting at the cursor, until one of the keys in Stops.
// Throughout the loop the screen cursor stands place cells after the start of the text, so each
// change of place needs the same move of the cursor.
void Tui::EditLine(std::string& text, int maximum, CharSet rejected) {
  // The set is this call's own copy, so these three codes are barred in every field without
  // changing the caller's set.
  rejected.Add(7);
  rejected.Add(10);
  rejected.Add(26);
  // Kept for F2, which brings back the text as it was on entry.
  const std::string entry = text;
  uint8_t entry_start = 0, entry_end = 0;
  GetCursorShape(entry_start, entry_end);
  bool insert = false;

  machine_.text.Write(text);
  SetCursorShape(pc::TextVideo::kCursorHidden, 0);
  CursorBack(int(text.size()));
  size_t place = 0;
  ShowEditShape(false);

  // The cursor may run over the end of a screen row: on 80 columns, 3 cells forward from column 79
  // gives 82, which becomes column 2 of the next row.
  auto forward = [&](int cells) {
    int column = BiosWhereX() + cells, row = BiosWhereY();
    while (column > ScreenColumns()) {
      column -= ScreenColumns();
      ++row;
    }
    BiosGotoXY(column, row);
  };

  for (;;) {
    KeyCode k = ReadKeyOrMouse();
    // With Alt entry the code can equal that of an editing key, and the branches below must then
    // leave it to InsertCode.
    const bool as_character = alt_numeric_entry_ && EditingKey(k);
    if (k == key::kBackspace) {
      if (!text.empty() && place > 0) {
        text.erase(place - 1, 1);
        --place;
        RedrawFrom(text, place, 1, 1, insert);
      }
    } else if (Stops(k)) {
      SetCursorShape(pc::TextVideo::kCursorHidden, 0);
      // Writing the whole text again from its start leaves the cursor behind its last character,
      // wherever the editing stopped.
      CursorBack(int(place));
      machine_.text.Write(text);
      last_edit_key_ = k;
      SetCursorShape(entry_start, entry_end);
      return;
    } else if (k == key::kNone) {
      // a key without a meaning
    } else if (k == key::kF1) {
      if (help_proc) help_proc();
    } else if (k == key::kF2) {
      // Counted before text is replaced: going from 8 characters back to an entry of 5 leaves 3
      // cells to wipe.
      int blanks = std::max(0, int(text.size()) - int(entry.size()));
      text = entry;
      CursorBack(int(place));
      RedrawFrom(text, 0, 0, blanks, insert);
      place = 0;
    } else if (k == key::kIns && !as_character) {
      insert = !insert;
      ShowEditShape(insert);
    } else if (k == key::kDel && !as_character) {
      if (place < text.size()) {
        text.erase(place, 1);
        RedrawFrom(text, place, 0, 1, insert);
      }
    } else if (k == key::kCtrlHome && !as_character) {
      if (!text.empty() && place > 0) {
        // The number serves twice, as the way back to the start and as the cells to wipe. With the
        // cursor on the d of "abcdef", 3 cells back, "def" and 3 blanks are written.
        int removed = int(place);
        text.erase(0, place);
        RedrawFrom(text, 0, removed, removed, insert);
        place = 0;
      }
    } else if (k == key::kCtrlEnd && !as_character) {
      if (place < text.size()) {
        int removed = int(text.size() - place);
        text.erase(place);
        RedrawFrom(text, place, 0, removed, insert);
      }
    } else if (k == key::kHome && !as_character) {
      CursorBack(int(place));
      place = 0;
    } else if (k == key::kEnd && !as_character) {
      forward(int(text.size() - std::min(place, text.size())));
      place = text.size();
    } else if (k == key::kLeft && !as_character) {
      if (place > 0) {
        CursorBack(1);
        --place;
      }
    } else if (k == key::kRight && !as_character) {
      if (place < text.size()) {
        forward(1);
        ++place;
      }
    } else {
      InsertCode(text, place, maximum, rejected, insert, k);
      // On a full field the cursor rests on its last character.
      if (int(place) > maximum - 1 && place > 0) {
        // In a field of 5 the fifth character puts place at 5, and this takes it back to 4, so the
        // next one typed replaces it. The same step follows a refused character when End had put
        // the cursor behind a full text.
        CursorBack(1);
        --place;
      }
    }
  }
}

// The parameter is a copy, so the caller's string stays as it was and the edited one is returned.
std::string Tui::EditStr(std::string text, int maximum, const CharSet& rejected) {
  EditLine(text, maximum, rejected);
  return text;
}

double Tui::EditReal(double value, int decimals) {
  pc::TextOutput& out = machine_.text;
  const int start = out.WhereX();
  // The room for typing: 20 characters for -1 decimals, 11 for whole numbers, which holds a sign
  // and ten digits, and otherwise 10 more than the decimals, so 12 for 2.
  const int width = decimals == -1 ? 20 : decimals == 0 ? 11 : decimals + 10;
  std::string text = FormatReal(value, decimals);
  EditLine(text, width, decimals == 0 ? CharSet::IntegerRejected() : CharSet::RealRejected());
  out.GotoXY(start, out.WhereY());
  // The typed text is blanked first, as the number written in its place may be shorter.
  out.Write(std::string(text.size(), ' '));
  RemoveSpaces(text);
  double v = ReadNumber(text);
  // Whole numbers stay within plus and minus 2147483647; an entry of 3000000000 becomes
  // 2147483647.
  if (decimals == 0) v = std::clamp(v, -2147483647.0, 2147483647.0);
  // Rounded before it is written, so the number shown and the number returned are the same.
  v = core::RoundToReal48(v);
  out.GotoXY(start, out.WhereY());
  WriteReal(v, decimals);
  return v;
}

void Tui::WriteReal(double value, int decimals) { machine_.text.Write(FormatReal(value, decimals)); }

// Cuts the first count characters and the blanks after them from the caller's text, then reads the
// number there. With count 2, "X= 12" is left as "12". A count outside the text is brought to its
// nearest end.
double Tui::ValueAfter(std::string& text, int count) {
  text.erase(0, size_t(std::clamp(count, 0, int(text.size()))));
  TrimLeft(text);
  return ReadNumber(text);
}

// Waits for a key or a button. Enter and a left click both give default_key; column and row are
// set only by the click, so they may be read only when clicked is true.
void Tui::ReadCommand(KeyCode default_key, KeyCode& key, bool& clicked, int& column, int& row) {
  clicked = false;
  while (!KeyWaiting() && !MouseAnyButton()) Wait();
  // A pressed button goes before a waiting key, which then stays in the keyboard buffer.
  uint16_t down = mouse_present_ ? machine_.mouse.Status().buttons : 0;
  if (down == 0) {
    KeyCode k = ReadKeyCode();
    key = k == key::kEnter ? default_key : k;
  }
  if (down & pc::mouse_button::kMiddle) key = key::kEscape;
  if ((down & pc::mouse_button::kLeft) && !(down & pc::mouse_button::kRight)) {
    key = default_key;
    clicked = true;
    // Mouse positions become cells counted from 0: x 83 gives column 10.
    column = MouseX() / 8;
    row = MouseY() / 8;
  }
  if (down & pc::mouse_button::kRight) key = key::kEscape;
  // Waits for the release, at most a second, so that one press is not taken again by the next
  // prompt.
  if (MouseAnyButton()) WaitButtonRelease(100);
}

// Shows the default answer under the cursor and returns the reply without checking it: besides 'Y'
// and 'N' it may be Escape, 0 or another key, so the caller must test for what it accepts.
uint8_t Tui::AskYesNo(uint8_t default_answer) {
  machine_.text.Write(std::string(1, char(default_answer)));
  CursorBack(1);
  while (!KeyWaiting() && !MouseAnyButton()) Wait();
  uint16_t down = mouse_present_ ? machine_.mouse.Status().buttons : 0;
  uint8_t answer = 0;
  if (down == 0) {
    uint8_t c = ReadBiosKey();  // an extended key is read whole and gives 0
    answer = c == key::kEnter ? default_answer : UpCase(c);
  }
  const bool left = down & pc::mouse_button::kLeft, right = down & pc::mouse_button::kRight;
  if (left) answer = 'Y';
  if (right) answer = 'N';
  // Comes after the single buttons because it replaces their answers: left and right together mean
  // Escape.
  if (left && right) answer = key::kEscape;
  if (down & pc::mouse_button::kMiddle) answer = key::kEscape;
  if (MouseAnyButton()) WaitButtonRelease(100);
  return answer;
}

void Tui::WaitKeyOrButton() {
  while (!KeyWaiting() && !MouseAnyButton()) Wait();
  if (MouseAnyButton()) {
    // Right or middle counts as Escape, while a left click leaves last_edit_key_ as it was.
    if (!MouseButtonUp(pc::mouse_button::kRight | pc::mouse_button::kMiddle)) last_edit_key_ = key::kEscape;
    WaitButtonRelease(100);
    return;
  }
  pc::Keystroke k = machine_.keyboard.Read();  // (a key waits: no wait here)
  // The raw key, not passed through TranslateKey. A key without a character gives its scan code,
  // so F1 leaves 59, the same value as a semicolon.
  last_edit_key_ = k.character != 0 ? k.character : k.scan_code;
}

void Tui::PressAnyKey() {
  machine_.text.Write("Press any key or mouse button to continue. . . ");
  WaitKeyOrButton();
}

void Tui::Beep() {
  // The tone lasts until NoSound, so the delay between them is the length of the beep.
  machine_.speaker.Sound(500);
  machine_.Delay(10);
  machine_.speaker.NoSound();
}

}  // namespace tui
