// The prompts that wait for a key or a mouse button, and the beep.
#include "tui/prompts.h"

#include <string>

#include "tui/string_tools.h"
#include "tui/wait.h"

namespace tui {

// column and row are written only for a left click without the right button, so read them only
// when clicked is true.
void Prompts::ReadCommand(KeyCode default_key, KeyCode& key, bool& clicked, int& column, int& row) {
  clicked = false;
  while (!keys_.KeyWaiting() && !mouse_.MouseAnyButton()) Wait(machine_);
  uint16_t down = mouse_.ButtonsDown();
  // The keyboard is read only when no button is down; otherwise a waiting key stays for the next
  // read.
  if (down == 0) {
    KeyCode k = keys_.ReadKeyCode();
    key = k == key::kEnter ? default_key : k;
  }
  if (down & pc::mouse_button::kMiddle) key = key::kEscape;
  // The order settles combined buttons: left with middle ends as a click, while right with
  // anything ends as Escape.
  if ((down & pc::mouse_button::kLeft) && !(down & pc::mouse_button::kRight)) {
    key = default_key;
    clicked = true;
    // Whole division makes cells counted from 0: positions 0 to 7 give 0, and 20 gives 2.
    column = mouse_.MouseX() / 8;
    row = mouse_.MouseY() / 8;
  }
  if (down & pc::mouse_button::kRight) key = key::kEscape;
  if (mouse_.MouseAnyButton()) mouse_.WaitButtonRelease(100);
}

// Returns the typed character in upper case, not just Y or N, so the caller must check it; Enter
// gives default_answer unchanged.
uint8_t Prompts::AskYesNo(uint8_t default_answer) {
  machine_.text.Write(std::string(1, char(default_answer)));
  cursor_.CursorBack(1);
  while (!keys_.KeyWaiting() && !mouse_.MouseAnyButton()) Wait(machine_);
  uint16_t down = mouse_.ButtonsDown();
  uint8_t answer = 0;
  if (down == 0) {
    uint8_t c = keys_.ReadBiosKey();  // an extended key is read whole and gives 0
    answer = c == key::kEnter ? default_answer : UpCase(c);
  }
  const bool left = down & pc::mouse_button::kLeft, right = down & pc::mouse_button::kRight;
  if (left) answer = 'Y';
  if (right) answer = 'N';
  if (left && right) answer = key::kEscape;
  if (down & pc::mouse_button::kMiddle) answer = key::kEscape;
  if (mouse_.MouseAnyButton()) mouse_.WaitButtonRelease(100);
  return answer;
}

void Prompts::WaitKeyOrButton() {
  while (!keys_.KeyWaiting() && !mouse_.MouseAnyButton()) Wait(machine_);
  if (mouse_.MouseAnyButton()) {
    if (!mouse_.MouseButtonUp(pc::mouse_button::kRight | pc::mouse_button::kMiddle)) last_edit_key_ = key::kEscape;
    mouse_.WaitButtonRelease(100);
    return;
  }
  pc::Keystroke k = machine_.keyboard.Read();  // (a key waits: no wait here)
  // A key without a character is kept as its scan code, so scan code 59 and the character ';' both
  // give 59.
  last_edit_key_ = k.character != 0 ? k.character : k.scan_code;
}

void Prompts::PressAnyKey() {
  machine_.text.Write("Press any key or mouse button to continue. . . ");
  WaitKeyOrButton();
}

void Prompts::Beep() {
  machine_.speaker.Sound(500);
  machine_.Delay(10);
  machine_.speaker.NoSound();
}

}  // namespace tui
