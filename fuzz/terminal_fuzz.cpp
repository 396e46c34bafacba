// Any bytes a child program writes, fed to its terminal in pieces, then shown
// in the text video memory: nothing may crash, and every cell stays on screen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::Terminal terminal;
  pc::TextVideo video;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte cuts the rest into pieces, as reads of a pipe cut it.
  size_t piece = size > 0 ? size_t(data[0] % 61) + 1 : 1;
  for (size_t at = size > 0 ? 1 : 0; at < size; at += piece) {
    terminal.Feed(bytes.substr(at, piece));
    terminal.Key(pc::Keystroke{uint8_t(data[at]), uint8_t(data[at] >> 1)}, uint8_t(data[at]));
    terminal.Wheel(1, data[at] % 80, data[at] % 25);
  }
  terminal.Show(video);
  terminal.TakeInput();
  if (video.cursor().row >= pc::TextVideo::kRows || video.cursor().column >= pc::TextVideo::kColumns) __builtin_trap();
  return 0;
}
