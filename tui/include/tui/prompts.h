#pragma once
// The small prompts that wait for a key or a button: the command screen's
// reader, the yes/no answer, "press any key", and the beep; and the key
// that ended the last field or box.
#include <cstdint>

#include "pc/machine.h"
#include "tui/key_codes.h"
#include "tui/keys.h"
#include "tui/mouse.h"
#include "tui/text_cursor.h"

namespace tui {

class Prompts {
 public:
  Prompts(pc::Machine& machine, Keys& keys, Mouse& mouse, TextCursor& cursor)
      : machine_(machine), keys_(keys), mouse_(mouse), cursor_(cursor) {}

  // A key (Enter gives the default key) or a click: a left click gives the
  // default key and the 0-based text cell under the pointer.
  void ReadCommand(KeyCode default_key, KeyCode& key, bool& clicked, int& column, int& row);
  uint8_t AskYesNo(uint8_t default_answer);
  void WaitKeyOrButton();
  void PressAnyKey();
  void Beep();

  // Escape (27) when the user left the last field or box that way.
  KeyCode last_edit_key() const { return last_edit_key_; }
  void set_last_edit_key(KeyCode k) { last_edit_key_ = k; }

 private:
  pc::Machine& machine_;
  Keys& keys_;
  Mouse& mouse_;
  TextCursor& cursor_;
  KeyCode last_edit_key_ = 0;
};

}  // namespace tui
