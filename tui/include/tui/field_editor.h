#pragma once
// The field editor: one line of text edited in place at the cursor, and the
// number field built on it.
#include <cstddef>
#include <string>

#include "pc/machine.h"
#include "tui/boxes.h"
#include "tui/char_set.h"
#include "tui/edit_menu.h"
#include "tui/keys.h"
#include "tui/prompts.h"
#include "tui/text_cursor.h"

namespace tui {

class FieldEditor {
 public:
  FieldEditor(pc::Machine& machine, Keys& keys, TextCursor& cursor, Prompts& prompts, Boxes& boxes)
      : machine_(machine), keys_(keys), cursor_(cursor), prompts_(prompts), boxes_(boxes) {}

  // Ends on Enter, Up, Down, Tab, Shift-Tab or Escape, which it leaves in
  // the prompts' last edit key; the text keeps what was typed either way.
  void EditLine(std::string& text, int maximum, CharSet rejected);
  std::string EditStr(std::string text, int maximum, const CharSet& rejected);
  double EditReal(double value, int decimals);
  void WriteReal(double value, int decimals);
  // What F1 shows: each form sets its own, and it stays until the next.
  void set_help(HelpBox help) { help_ = help; }

 private:
  struct Field;
  bool MoveOrDelete(Field& field, KeyCode k);
  void ShowEditShape(bool insert);
  void RedrawFrom(const std::string& text, size_t from, int back, int blanks, bool insert);
  void CursorForward(int cells);
  void InsertCode(Field& field, uint8_t c);

  pc::Machine& machine_;
  Keys& keys_;
  TextCursor& cursor_;
  Prompts& prompts_;
  Boxes& boxes_;
  HelpBox help_ = HelpBox::kNone;
};

}  // namespace tui
