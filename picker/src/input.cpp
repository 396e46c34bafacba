// Keys and mouse moves read the picker's way, and its input field.
#include "picker/input.h"

#include <algorithm>

#include "pc/machine.h"

namespace picker {
namespace {

constexpr int kCellPixels = 8;
constexpr uint32_t kButtonPauseMs = 200;
constexpr uint8_t kFieldFill = 250;  // "·"
constexpr uint8_t kFieldAttribute = Attribute(0, 7);

// The extended keys the picker knows, by their BIOS scan codes: Shift-Tab,
// the Alt letters, F1-F10, Home, Up, PgUp, Left, Right and 79-127 give the
// scan code + 128; 128-140 (F11, F12 and their shifted forms) give scan + 6.
int ExtendedCode(uint8_t scan) {
  // F1, scan code 59, becomes 187, which is code::kF1.
  if (scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50) ||
      (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) || scan == 75 || scan == 77 ||
      (scan >= 79 && scan <= 127))
    return scan + 128;
  if (scan >= 128 && scan <= 140) return scan + 6;
  // 0 marks a key the picker does not know; PickerReadKey drops it and goes on waiting.
  return 0;
}

}  // namespace

PickerInput::PickerInput(pc::Machine& machine, PickerScreen& screen)
    : machine_(machine), screen_(screen), mouse_present_(machine.mouse.installed()) {}

void PickerInput::Park() {
  // Pixel (319, 103), which MouseEvent's division turns back into cell (40, 13): 319 / 8 + 1 = 40
  // and 103 / 8 + 1 = 13.
  machine_.mouse.MoveTo(kParkColumn * kCellPixels - 1, kParkRow * kCellPixels - 1);
}

void PickerInput::WaitButtonsUp() {
  while (machine_.mouse.Status().buttons != 0) machine_.Idle();
}

int PickerInput::MouseEvent() {
  pc::MouseStatus s = machine_.mouse.Status();
  int result = 0;
  uint16_t two = s.buttons & (pc::mouse_button::kLeft | pc::mouse_button::kRight);
  // Both buttons held together equal neither value and count as no press.
  if (two == pc::mouse_button::kLeft || two == pc::mouse_button::kRight) {
    result = two == pc::mouse_button::kLeft ? code::kLeftButton : code::kRightButton;
    machine_.Delay(kButtonPauseMs);
    // Waiting for the release keeps one press from being reported again by the next read.
    WaitButtonsUp();
  }
  int column = s.x / kCellPixels + 1, row = s.y / kCellPixels + 1;
  // Movement is tested after the buttons and replaces their code, vertical before horizontal. Row
  // 15 or column 44 is the first to count; row 14 and column 43 are still within the thresholds.
  // The position is the one sampled on entry, before any wait for the buttons.
  if (row > kParkRow + kVerticalThreshold) result = code::kMouseDown;
  else if (row < kParkRow - kVerticalThreshold) result = code::kMouseUp;
  else if (column > kParkColumn + kHorizontalThreshold) result = code::kMouseRight;
  else if (column < kParkColumn - kHorizontalThreshold) result = code::kMouseLeft;
  return result;
}

int PickerInput::PickerReadKey() {
  // Parking on every call makes each move count from the same cell, so a move already reported is
  // not seen again.
  if (mouse_present_) Park();
  for (;;) {
    // Waiting keys go first: the mouse and the exit request are looked at only while the keyboard
    // has nothing.
    while (!machine_.keyboard.KeyWaiting()) {
      // The window's close button: every box of the picker and the picker
      // itself are left as with Escape; the request stays for the program,
      // which asks as Q does once the picker has returned.
      if (machine_.exit_requested()) {
        last_was_special_ = false;
        return code::kEscape;
      }
      if (mouse_present_) {
        if (int c = MouseEvent()) {
          last_was_special_ = true;
          return c;
        }
      }
      machine_.Idle();
    }
    pc::Keystroke k = machine_.keyboard.Read();
    // Character 0 marks an extended key, known by its scan code alone.
    if (k.character != 0) {
      last_was_special_ = false;
      return k.character;
    }
    if (int c = ExtendedCode(k.scan_code)) {
      last_was_special_ = true;
      return c;
    }
  }
}

void PickerInput::Tone(uint32_t hz, uint32_t ms) {
  machine_.speaker.Sound(hz);
  machine_.Delay(ms);
  machine_.speaker.NoSound();
}

int PickerInput::ReadField(std::string& text, int width, int column, int row) {
  width = std::clamp(width, 1, int(pc::TextVideo::kColumns));
  PickerCursor entry_cursor = screen_.SavePickerCursor();
  std::string field = text.substr(0, size_t(width));
  for (char& ch : field) ch = char(UpperCode(uint8_t(ch)));
  // The cursor stays within 0..min(length, width - 1). An 8-character text in a field of width 8
  // therefore starts with the cursor on its last character, not behind it.
  int pos = std::min(int(field.size()), width - 1);
  bool insert = false;
  auto draw = [&] {
    std::string shown = field;
    // Padding to the full width paints over characters that an edit has just removed.
    shown.resize(size_t(width), char(kFieldFill));
    screen_.PutText(column, row, kFieldAttribute, shown);
    screen_.GotoCell(column + pos, row);
  };
  draw();
  screen_.SmallCursor();
  int exit_code = 0;
  while (exit_code == 0) {
    // Upper-casing cannot disturb the special codes, since they start at 128, above 'z' (122).
    int c = UpperCode(PickerReadKey());
    int len = int(field.size());
    if (last_was_special_) {
      switch (c) {
        case code::kLeftButton: exit_code = c; break;
        case code::kRightButton: exit_code = code::kEscape; break;
        case code::kLeft:
        case code::kMouseLeft: pos = std::max(pos - 1, 0); break;
        case code::kRight:
        case code::kMouseRight: pos = std::min({pos + 1, len, width - 1}); break;
        case code::kHome: pos = 0; break;
        case code::kEnd: pos = std::min(len, width - 1); break;
        case code::kDel:
          if (pos < len) field.erase(size_t(pos), 1);
          break;
        case code::kIns:
          insert = !insert;
          if (insert) screen_.BigCursor();
          else screen_.SmallCursor();
          break;
        case code::kAltD:
          field.clear();
          pos = 0;
          break;
        case code::kMouseUp:
        case code::kMouseDown: break;
        default: Tone(500, 50); break;
      }
    } else if (c == code::kEnter) {
      exit_code = c;
    } else if (c == code::kEscape) {
      exit_code = c;
    } else if (c == code::kBackspace) {
      if (pos > 0 && pos <= len) {
        field.erase(size_t(pos - 1), 1);
        --pos;
      }
    } else if (c >= 32) {
      // Overwriting needs a character under the cursor; at the end of the text both modes append.
      // In a field of width 3 holding "ABC" with the cursor on C, overwriting replaces C and the
      // cursor stays there, while insert mode only sounds the tone.
      if (!insert && pos < len) {
        field[size_t(pos)] = char(c);
        pos = std::min(pos + 1, width - 1);
      } else if (len < width) {
        field.insert(size_t(pos), 1, char(c));
        pos = std::min(pos + 1, width - 1);
      } else {
        Tone(500, 50);  // the field is full
      }
    }
    draw();
  }
  // The right button was turned into Escape above, so it leaves the caller's text untouched as
  // well.
  if (exit_code != code::kEscape) text = field;
  draw();
  // This has to follow the last draw(), which moves the cursor into the field.
  screen_.RestorePickerCursor(entry_cursor);
  return exit_code;
}

}  // namespace picker
