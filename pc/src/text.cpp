/*
 * Writes text inside a rectangular window, as character cells in text video memory or, when
 * DrawsOnGraphics() holds, as pixels on the graphics screen. The window edges are kept 0-based and
 * inclusive, while callers of Window, GotoXY, WhereX and WhereY use 1-based numbers. The position
 * between calls is the video cursor: Write clamps it into the window, moves a local copy through
 * PutChar and LineFeed, and stores it back once at the end. A line feed keeps the column, so
 * WriteLn sends a carriage return too.
 */
#include "pc/text.h"

#include <algorithm>

namespace pc {

void TextOutput::TextMode() {
  video_.SetMode(TextVideo::kColourTextMode);
  left_ = top_ = 0;
  right_ = TextVideo::kColumns - 1;
  bottom_ = TextVideo::kRows - 1;
  attribute_ = 0x07;
  ClrScr();
}

void TextOutput::Window(int left, int top, int right, int bottom) {
  // A rectangle that does not fit is ignored whole: the old window and the cursor stay.
  if (left < 1 || top < 1 || right > TextVideo::kColumns || bottom > TextVideo::kRows || left > right ||
      top > bottom)
    return;
  left_ = left - 1;
  top_ = top - 1;
  right_ = right - 1;
  bottom_ = bottom - 1;
  GotoXY(1, 1);
}

void TextOutput::ClrScr() {
  ClearCells(left_, top_, right_, bottom_);
  video_.SetCursorPosition(uint8_t(top_), uint8_t(left_));
}

void TextOutput::ClrEol() {
  const CursorState& c = video_.cursor();
  ClearCells(c.column, c.row, right_, c.row);
}

void TextOutput::GotoXY(int column, int row) {
  // With left_ at 9, column 5 gives x = 13; a target outside the window leaves the cursor alone.
  int x = left_ + column - 1, y = top_ + row - 1;
  if (column < 1 || row < 1 || x > right_ || y > bottom_) return;
  video_.SetCursorPosition(uint8_t(y), uint8_t(x));
}

int TextOutput::WhereX() const { return video_.cursor().column - left_ + 1; }
int TextOutput::WhereY() const { return video_.cursor().row - top_ + 1; }

int TextOutput::CellHeight() const {
  int h = graphics_.height_px();
  // 350 lines with 14-line cells give 25 rows, 480 with 16 give 30.
  return h <= 200 ? 8 : h < 480 ? 14 : 16;
}

void TextOutput::PutChar(int column0, int row0, uint8_t character) {
  if (DrawsOnGraphics()) {
    int cell = CellHeight();
    // Bit 7 of the attribute is masked off here: 0x9E draws colour 14 on background 1.
    graphics_.DrawCell(column0 * 8, row0 * cell, character, cell, uint8_t(attribute_ & 0x0F),
                       uint8_t((attribute_ >> 4) & 0x07));
    return;
  }
  video_.Put(column0, row0, character, attribute_);
}

void TextOutput::ClearCells(int left0, int top0, int right0, int bottom0) {
  if (DrawsOnGraphics()) {
    int cell = CellHeight();
    uint8_t background = uint8_t((attribute_ >> 4) & 0x07);
    for (int y = top0 * cell; y < (bottom0 + 1) * cell; ++y)
      for (int x = left0 * 8; x < (right0 + 1) * 8; ++x) graphics_.PutPixel(x, y, background);
    return;
  }
  for (int row = top0; row <= bottom0; ++row)
    for (int col = left0; col <= right0; ++col) video_.Put(col, row, ' ', attribute_);
}

void TextOutput::ScrollUp() {
  if (DrawsOnGraphics()) {
    int cell = CellHeight();
    // Going downwards reads each line before it is overwritten; the bottom row has no source and
    // is cleared afterwards.
    for (int y = top_ * cell; y < bottom_ * cell; ++y)
      for (int x = left_ * 8; x < (right_ + 1) * 8; ++x) graphics_.PutPixel(x, y, graphics_.GetPixel(x, y + cell));
  } else {
    for (int row = top_; row < bottom_; ++row)
      for (int col = left_; col <= right_; ++col)
        video_.Put(col, row, video_.character(col, row + 1), video_.attribute(col, row + 1));
  }
  ClearCells(left_, bottom_, right_, bottom_);
}

void TextOutput::LineFeed(int& row0) {
  if (row0 < bottom_) {
    ++row0;
  } else {
    ScrollUp();
  }
}

void TextOutput::Write(std::string_view text) {
  int col = std::clamp(int(video_.cursor().column), left_, right_);
  int row = std::clamp(int(video_.cursor().row), top_, bottom_);
  for (char ch : text) {
    auto c = uint8_t(ch);
    switch (c) {
      case '\r': col = left_; break;
      case '\n': LineFeed(row); break;
      case '\b':
        if (col > left_) --col;
        break;
      case 7:
        speaker_.Sound(800);
        scheduler_.Delay(100);
        speaker_.NoSound();
        break;
      default:
        PutChar(col, row, c);
        // The wrap comes right after the last column, so filling the bottom right cell scrolls the
        // window at once.
        if (++col > right_) {
          col = left_;
          LineFeed(row);
        }
    }
  }
  video_.SetCursorPosition(uint8_t(row), uint8_t(col));
}

void TextOutput::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

}  // namespace pc
