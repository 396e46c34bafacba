#pragma once
// The picker's own screen layer: coloured text written straight into the
// text video memory, frames, cleared areas, copies of the whole screen and
// the text cursor through the video BIOS. It shares nothing with the text
// user interface.
#include <cstdint>
#include <string_view>
#include <vector>

namespace pc {
class Machine;
}

namespace picker {

// A text attribute: background x 16 + text colour; a text colour above 127
// adds the blink bit.
constexpr uint8_t Attribute(uint8_t text_colour, uint8_t background) {
  return uint8_t((background & 0x0F) << 4 | (text_colour & 0x0F) | (text_colour & 0x80));
}

// Mode 7 (video BIOS AH=0Fh) is the monochrome adapter at B000:0000; every
// other mode is a colour display at B800:0000.
bool ColourDisplay(const pc::Machine& machine);

struct PickerCursor {
  uint8_t column = 1, row = 1;          // 1-based
  uint8_t start_line = 0, end_line = 0;  // 0, 0: hidden
};

class PickerScreen {
 public:
  explicit PickerScreen(pc::Machine& machine);

  bool colour_display() const { return colour_display_; }
  int screen_rows() const { return screen_rows_; }

  // At 1-based (column, row); a text that passes column 80 goes on in the
  // next row, as the video memory does. At most 80 characters.
  void PutText(int column, int row, uint8_t attribute, std::string_view text);
  void PutCentred(int left, int right, int row, uint8_t text_colour, uint8_t background, std::string_view text);
  // Rows top..bottom from left to at most column 80; nothing when bottom < top.
  void ClearArea(int left, int top, int right, int bottom, uint8_t text_colour, uint8_t background);
  // Styles: 0 blanks, 1 single, 2 double, 3 double sides, 4 double top and
  // bottom; any other value is drawn with that character all round.
  void DrawFrame(int left, int top, int right, int bottom, uint8_t text_colour, uint8_t background, uint8_t style);
  void FramedArea(int left, int top, int right, int bottom, uint8_t text_colour, uint8_t background, uint8_t style);
  // Character/attribute words from the start of video memory.
  void CopyScreenOut(std::vector<uint16_t>& buffer, size_t word_count) const;
  void CopyScreenIn(const std::vector<uint16_t>& buffer, size_t word_count);

  PickerCursor SavePickerCursor() const;
  void RestorePickerCursor(const PickerCursor& cursor);
  void GotoCell(int column, int row);
  void HideCursor();
  void BigCursor();
  void SmallCursor();

 private:
  void Store(size_t cell, uint16_t word);

  pc::Machine& machine_;
  bool colour_display_;
  int screen_rows_;
};

}  // namespace picker
