// Any bytes a terminal sends, pushed to the terminal host's decoder in the
// pieces the first byte sets, for the terminal type the second names: every
// event is one the host can act on (a mouse button or wheel step it knows,
// a cell of a positive size), and the decoder takes every byte without end.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "terminal/input.h"

namespace {

void Check(const terminal::TerminalEvent& event) {
  if (const auto* m = std::get_if<terminal::MouseInput>(&event)) {
    if ((m->kind == terminal::MouseInput::kPress || m->kind == terminal::MouseInput::kRelease) &&
        (m->button < 0 || m->button > 2))
      __builtin_trap();
    if (m->kind == terminal::MouseInput::kWheel && m->wheel_clicks != 1 && m->wheel_clicks != -1) __builtin_trap();
  }
  if (const auto* c = std::get_if<terminal::CellSizeReport>(&event))
    if (c->width_px <= 0 || c->height_px <= 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static constexpr const char* kTerms[] = {"xterm-256color", "tmux-256color", "linux", "screen", "vt100", "dumb",
                                               "rxvt-unicode-256color"};
  terminal::InputDecoder decoder(kTerms[data[1] % std::size(kTerms)]);
  decoder.set_pixel_mouse(data[1] & 0x80);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t piece = size_t(data[0] % 40) + 1;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Push(bytes.substr(at, piece));
    // At most one event a byte, and a few more for the forced Escape.
    for (size_t n = 0; std::optional<terminal::TerminalEvent> e = decoder.Next(); ++n) {
      if (n > bytes.size()) __builtin_trap();
      Check(*e);
    }
  }
  for (size_t n = 0; std::optional<terminal::TerminalEvent> e = decoder.Next(true); ++n) {
    if (n > bytes.size() + 1) __builtin_trap();
    Check(*e);
  }
  if (decoder.escape_wait_ms() < 0) __builtin_trap();
  return 0;
}
