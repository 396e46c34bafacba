#pragma once
// The picker's own reader of keys and mouse moves, and its one-line input
// field. Codes: plain characters as themselves, extended keys as scan code +
// 128, and 128-133 for the mouse.
#include <cstdint>
#include <string>

#include "pc/keys.h"
#include "picker/screen.h"

namespace pc {
class Machine;
}

namespace picker {

namespace code {
// An extended key's code: its BIOS scan code + 128.
constexpr int Extended(uint8_t scan_code) { return 128 + scan_code; }
constexpr int kBackspace = pc::key_char::kBackspace;
constexpr int kEnter = pc::key_char::kEnter;
constexpr int kEscape = pc::key_char::kEscape;
constexpr int kSpace = pc::key_char::kSpace;
constexpr int kMouseUp = 128;
constexpr int kMouseDown = 129;
constexpr int kMouseLeft = 130;
constexpr int kMouseRight = 131;
constexpr int kRightButton = 132;
constexpr int kLeftButton = 133;
constexpr int kAltE = 146;
constexpr int kAltT = 148;
constexpr int kAltO = 152;
constexpr int kAltS = 159;
constexpr int kAltD = 160;
constexpr int kAltZ = 172;
constexpr int kAltC = 174;
constexpr int kAltB = 176;
constexpr int kAltN = 177;
constexpr int kF1 = Extended(pc::make_code::kF1);
constexpr int kHome = Extended(pc::make_code::kHome);
constexpr int kUp = Extended(pc::make_code::kUp);
constexpr int kPgUp = Extended(pc::make_code::kPgUp);
constexpr int kLeft = Extended(pc::make_code::kLeft);
constexpr int kRight = Extended(pc::make_code::kRight);
constexpr int kEnd = Extended(pc::make_code::kEnd);
constexpr int kDown = Extended(pc::make_code::kDown);
constexpr int kPgDn = Extended(pc::make_code::kPgDn);
constexpr int kIns = Extended(pc::make_code::kIns);
constexpr int kDel = Extended(pc::make_code::kDel);
constexpr int kCtrlEnd = 245;
constexpr int kCtrlHome = 247;
}  // namespace code

// ASCII letters only, as the Pascal UpCase does.
constexpr int UpperCode(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

class PickerInput {
 public:
  // The pointer's parking cell and how far it may stray from it (cells)
  // before a move is reported.
  static constexpr int kParkColumn = 40;
  static constexpr int kParkRow = 13;
  static constexpr int kVerticalThreshold = 1;
  static constexpr int kHorizontalThreshold = 3;

  PickerInput(pc::Machine& machine, PickerScreen& screen);

  bool mouse_present() const { return mouse_present_; }
  // After a mouse event or an extended key; false after a plain character.
  bool last_was_special() const { return last_was_special_; }

  int PickerReadKey();
  // Edits `text` (upper-cased, cut to `width`) at 1-based (column, row);
  // gives the exit key: Enter (13) or the left button (133) with `text` the
  // field's, or 27 with `text` as it was.
  int ReadField(std::string& text, int width, int column, int row);

 private:
  void Park();
  // A code from the mouse, or 0.
  int MouseEvent();
  void WaitButtonsUp();
  void Tone(uint32_t hz, uint32_t ms);

  pc::Machine& machine_;
  PickerScreen& screen_;
  bool mouse_present_;
  bool last_was_special_ = false;
};

}  // namespace picker
