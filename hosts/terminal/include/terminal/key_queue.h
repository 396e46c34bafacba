#pragma once
// Keys from the terminal on their way into the BIOS's type-ahead buffer. A
// terminal sends a key with its Shift, Ctrl and Alt but never their
// releases: the flag byte holds a key's modifiers from when it goes into the
// buffer until the program has read it, since a program looks at the flag
// byte as it takes the key. A key with other modifiers than those in the
// buffer waits until the buffer is empty, so that a burst faster than the
// program reads keeps each key's modifiers. Keys also wait while the
// machine's screen is not shown.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "pc/keyboard.h"
#include "terminal/input.h"

namespace terminal {

class KeyQueue {
 public:
  // Keys typed ahead beyond this many are dropped.
  static constexpr size_t kMaxWaiting = 1024;

  // A key the terminal sent, after those before it.
  void Add(const KeyInput& key) {
    if (waiting_.size() < kMaxWaiting) waiting_.push_back(key);
  }

  // Puts into the buffer the keys that can go now (none while the screen is
  // not `shown`), and takes the modifiers out of the flag byte once every
  // key was read; true when a key went in.
  bool Deliver(pc::Keyboard& keyboard, bool shown);

  size_t waiting() const { return waiting_.size(); }

 private:
  std::deque<KeyInput> waiting_;
  // The modifiers the flag byte holds for the keys in the buffer.
  uint8_t held_flags_ = 0;
};

}  // namespace terminal
