#pragma once
#include <cstdint>
#include <string_view>

#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/speaker.h"
#include "pc/video.h"

namespace pc {

// The text-output layer: a window on the 80 x 25 screen, colours, the cursor,
// and writing with line wrap and scrolling inside the window. Columns and
// rows are 1-based and relative to the window. While a graphics mode is shown
// and direct video is off, characters are drawn on the graphics screen
// instead (the BIOS's way), in cells of 8 pixels by 8, 14 or 16.
class TextOutput {
 public:
  TextOutput(TextVideo& video, Graphics& graphics, Speaker& speaker, Scheduler& scheduler)
      : video_(video), graphics_(graphics), speaker_(speaker), scheduler_(scheduler) {}

  // 80 x 25 colour text: whole-screen window, light grey on black, cleared.
  void TextMode();
  // Ignored unless 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25.
  void Window(int left, int top, int right, int bottom);
  void ClrScr();
  void ClrEol();
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;
  // 0..15, +128 blinks.
  void TextColor(uint8_t colour) { attribute_ = uint8_t((attribute_ & 0x70) | (colour & 0x8F)); }
  // 0..7.
  void TextBackground(uint8_t colour) { attribute_ = uint8_t((attribute_ & 0x8F) | ((colour & 7) << 4)); }
  uint8_t text_attribute() const { return attribute_; }
  void set_text_attribute(uint8_t attribute) { attribute_ = attribute; }

  // Code page 437 text at the cursor. CR, LF, BS and BEL act as on a terminal.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});

  // Off: output goes through the BIOS, which draws on the graphics screen
  // while a graphics mode is shown.
  void set_direct_video(bool on) { direct_video_ = on; }
  bool direct_video() const { return direct_video_; }

  int window_left() const { return left_ + 1; }
  int window_top() const { return top_ + 1; }
  int window_right() const { return right_ + 1; }
  int window_bottom() const { return bottom_ + 1; }

 private:
  bool DrawsOnGraphics() const { return !direct_video_ && graphics_.shown(); }
  int CellHeight() const;
  void PutChar(int column0, int row0, uint8_t character);
  void ClearCells(int left0, int top0, int right0, int bottom0);
  void ScrollUp();
  void LineFeed(int& row0);

  TextVideo& video_;
  Graphics& graphics_;
  Speaker& speaker_;
  Scheduler& scheduler_;
  // The window in 0-based screen cells, edges included.
  int left_ = 0, top_ = 0, right_ = TextVideo::kColumns - 1, bottom_ = TextVideo::kRows - 1;
  uint8_t attribute_ = 0x07;
  bool direct_video_ = true;
};

}  // namespace pc
