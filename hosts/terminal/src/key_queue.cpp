// Keys into the BIOS buffer with the modifiers they came with.
#include "terminal/key_queue.h"

#include "pc/keys.h"

namespace terminal {

bool KeyQueue::Deliver(pc::Keyboard& keyboard, bool shown) {
  namespace kf = pc::key_flags;
  constexpr uint8_t kModifiers = kf::kLeftShift | kf::kRightShift | kf::kCtrl | kf::kAlt;
  bool any = false;
  while (shown && !waiting_.empty() && keyboard.waiting_count() < pc::Keyboard::kBufferSize) {
    const KeyInput& k = waiting_.front();
    if (keyboard.waiting_count() > 0 && k.held_flags != held_flags_) break;
    uint8_t flags = uint8_t((keyboard.flags() & ~kModifiers) | k.held_flags);
    // Ins toggles the BIOS's insert state as it is typed.
    if (k.keystroke.scan_code == pc::make_code::kIns && (k.keystroke.character == 0 || k.keystroke.character == 0xE0))
      flags ^= kf::kInsert;
    keyboard.set_flags(flags);
    keyboard.Push(k.keystroke);
    held_flags_ = k.held_flags;
    waiting_.pop_front();
    any = true;
  }
  if (held_flags_ != 0 && keyboard.waiting_count() == 0) {
    keyboard.set_flags(uint8_t(keyboard.flags() & ~held_flags_));
    held_flags_ = 0;
  }
  return any;
}

}  // namespace terminal
