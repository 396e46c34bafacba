#pragma once
// What a terminal sends, decoded with libtermkey: keys as the keystrokes a PC
// keyboard gives for them, SGR mouse reports, and the terminal's answers to
// the host's questions (cell size, device attributes, pixel mouse reports).
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "pc/keyboard.h"

namespace terminal {

// A keystroke with the Shift, Ctrl and Alt bits that the flag byte holds
// while it is read.
struct KeyInput {
  pc::Keystroke keystroke;
  uint8_t held_flags = 0;
  bool operator==(const KeyInput&) const = default;
};

// An SGR mouse report: at a cell (1-based), or at a pixel (0-based) where
// the terminal sends pixel reports.
struct MouseInput {
  enum Kind { kPress, kRelease, kMotion, kWheel } kind = kMotion;
  int button = 0;        // kPress, kRelease: 0 left, 1 right, 2 middle
  int wheel_clicks = 0;  // kWheel: positive towards the user
  int x = 0, y = 0;
  bool operator==(const MouseInput&) const = default;
};

// CSI 16 t's answer: a cell's size in pixels.
struct CellSizeReport {
  int width_px = 0, height_px = 0;
  bool operator==(const CellSizeReport&) const = default;
};

// The primary device attributes (the answer to CSI c).
struct DeviceAttributes {
  bool sixels = false;
  bool operator==(const DeviceAttributes&) const = default;
};

// The answer to DECRQM for mode 1016: whether the terminal has pixel mouse reports.
struct PixelMouseReport {
  bool available = false;
  bool operator==(const PixelMouseReport&) const = default;
};

// Ctrl-Z: the user asks to suspend the program.
struct SuspendRequest {
  bool operator==(const SuspendRequest&) const = default;
};

using TerminalEvent =
    std::variant<KeyInput, MouseInput, CellSizeReport, DeviceAttributes, PixelMouseReport, SuspendRequest>;

class InputDecoder {
 public:
  // `term`: the terminal's type (TERM), for the keys its terminfo entry names.
  explicit InputDecoder(const char* term);
  ~InputDecoder();
  InputDecoder(const InputDecoder&) = delete;
  InputDecoder& operator=(const InputDecoder&) = delete;

  // Any number of bytes: what libtermkey has no room for waits while the
  // whole keys before it are decoded.
  void Push(std::string_view bytes);
  // The next whole event. An Escape that may still start a sequence comes
  // out only when forced: when no more bytes came within escape_wait_ms.
  std::optional<TerminalEvent> Next(bool force = false);
  // Bytes wait that may be a lone Escape or a sequence's start.
  bool Undecided() const { return undecided_; }
  int escape_wait_ms() const;
  // Mouse reports come in pixels from now on.
  void set_pixel_mouse(bool on) { pixel_mouse_ = on; }

 private:
  // Every whole key libtermkey holds (every key, when forced) into events
  // that wait for Next.
  void DecodeHeld(bool force);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool undecided_ = false;
  bool pixel_mouse_ = false;
};

}  // namespace terminal
