#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pc/keyboard.h"
#include "pc/video.h"

namespace pc {

// The terminal a child program runs on: an 80 x 25 screen emulated by
// libvterm, shown in the text video memory in code page 437 and the 16 text
// colours. The child's output goes in with Feed; what the terminal answers and
// what the user types (Key, Wheel) comes out of TakeInput, for the child.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Bytes the child wrote, any bytes at all (invalid UTF-8 and control bytes too).
  void Feed(std::string_view bytes);
  // A keystroke from the BIOS buffer with the flag byte it was typed with, as
  // the bytes a terminal sends for it.
  void Key(Keystroke key, uint8_t flags);
  // Mouse wheel clicks (positive towards the user) at a cell: reported only
  // to a child that asked for mouse reports.
  void Wheel(int clicks, int column0, int row0);
  // The bytes for the child since the last call.
  std::string TakeInput();

  // A screen for the child to start on, as if it had been written there:
  // every cell with its colours, and the cursor. The child's own output then
  // has the terminal's default colours.
  void StartFrom(const TextVideo& video);

  // The screen into video memory: every cell, the cursor and its shape.
  void Show(TextVideo& video) const;

  // The code page 437 character nearest to a Unicode character.
  static uint8_t NearestCp437(char32_t c);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc
