#pragma once
#include <array>
#include <cstdint>

namespace pc {

struct CursorState {
  uint8_t column = 0;  // 0-based, as the video BIOS keeps it (DL)
  uint8_t row = 0;     // DH
  uint8_t start_line = 6;  // CH; bit 5 set hides the cursor
  uint8_t end_line = 7;    // CL
};

// The video BIOS state and the text video memory at B800:0000: 80 x 25 cells
// of character (code page 437) and attribute (background x 16 + foreground,
// bit 7 blinks).
class TextVideo {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr uint8_t kColourTextMode = 3;
  static constexpr uint8_t kCursorHidden = 0x20;

  TextVideo() { SetMode(kColourTextMode); }

  // Interrupt 10h AH=00h for a text mode: memory cleared to light grey blanks,
  // cursor home with its normal shape.
  void SetMode(uint8_t mode);

  uint8_t character(int column0, int row0) const { return cells_[row0 * kColumns + column0] & 0xFF; }
  uint8_t attribute(int column0, int row0) const { return cells_[row0 * kColumns + column0] >> 8; }
  void Put(int column0, int row0, uint8_t character, uint8_t attribute) {
    cells_[row0 * kColumns + column0] = uint16_t(attribute << 8 | character);
  }
  // The 2000 words of video memory, character in the low byte.
  std::array<uint16_t, kColumns * kRows>& cells() { return cells_; }
  const std::array<uint16_t, kColumns * kRows>& cells() const { return cells_; }

  // AH=01h: CH = start line, CL = end line.
  void SetCursorShape(uint8_t start_line, uint8_t end_line) {
    cursor_.start_line = start_line;
    cursor_.end_line = end_line;
  }
  // AH=02h: DH = row, DL = column (page 0).
  void SetCursorPosition(uint8_t row0, uint8_t column0) {
    cursor_.row = row0;
    cursor_.column = column0;
  }
  // AH=03h.
  const CursorState& cursor() const { return cursor_; }
  bool cursor_hidden() const { return (cursor_.start_line & kCursorHidden) != 0; }
  // AH=0Fh: AL = mode, AH = columns (the active page, BH, is always 0).
  uint8_t mode() const { return mode_byte_; }
  uint8_t columns() const { return kColumns; }

  // The video mode byte at 0040:0049, which the program may write.
  uint8_t mode_byte() const { return mode_byte_; }
  void set_mode_byte(uint8_t mode) { mode_byte_ = mode; }

  // Whether the display shows a graphics mode (set by the graphics kernel,
  // cleared by every text mode set).
  bool graphics_shown() const { return graphics_shown_; }
  void set_graphics_shown(bool shown) { graphics_shown_ = shown; }

 private:
  std::array<uint16_t, kColumns * kRows> cells_{};
  CursorState cursor_;
  uint8_t mode_byte_ = kColourTextMode;
  bool graphics_shown_ = false;
};

}  // namespace pc
