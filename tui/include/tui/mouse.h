#pragma once
// The mouse driver behind small operations that give their "no mouse"
// value at once when no driver is present, and the pointer shapes.
#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace tui {

// The mouse pointer shapes of the graphics screens: 16 words of screen mask, 16 of cursor mask.
extern const std::array<uint16_t, 32> kArrowPointer;
extern const std::array<uint16_t, 32> kCrosshairPointer;

// Motion reported by the driver's counters.
enum Motion : uint8_t { kRight = 0, kLeftward = 1, kUpward = 2, kDownward = 3, kNoMotion = 4 };

class Mouse {
 public:
  explicit Mouse(pc::Machine& machine) : machine_(machine) {}

  // What the mouse does when the program starts: a reset with the arrow
  // pointer, and the exit action that resets it again at the end.
  void StartUp();

  void MouseReset();
  // A reset after a change of video mode: the driver learns the mode, and
  // whether a mouse is present stays as it was.
  void MouseResetKeepingPresence() {
    bool present = mouse_present_;
    MouseReset();
    mouse_present_ = present;
  }
  void MouseShow();
  void MouseHide();
  int16_t MouseX();
  int16_t MouseY();
  bool MouseButtonUp(uint16_t mask);
  // The batch's poll after every iterate: kept inline.
  bool MouseAnyButton() { return mouse_present_ && (machine_.mouse.Buttons() & 7) != 0; }
  // The buttons down (bits of pc::mouse_button), none without a mouse.
  uint16_t ButtonsDown();
  void MouseMoveTo(int x, int y);
  void MouseSetGraphicsCursor(int hot_x, int hot_y, const std::array<uint16_t, 32>& masks);
  void MouseSetHardwareCursor(uint8_t start_line, uint8_t end_line);
  // One reading of the motion counters: whether the mouse moved on either axis.
  bool MouseMoved();
  Motion MouseHorizontalMotion();
  Motion MouseVerticalMotion();
  void MouseArrowCursor() { MouseSetGraphicsCursor(1, 1, kArrowPointer); }
  void MouseCrosshairCursor() { MouseSetGraphicsCursor(7, 7, kCrosshairPointer); }
  // Until no button is down, or that many hundredths of the time of day have passed.
  void WaitButtonRelease(int hundredths);
  void MouseCheckCommandLine();
  void SetHerculesMouseFix(bool on) { hercules_mouse_fix_ = on; }

  bool mouse_present() const { return mouse_present_; }
  bool mouse_disabled() const { return mouse_disabled_; }
  // What the screens that show the pointer ask.
  bool mouse_in_use() const { return mouse_present_ && !mouse_disabled_; }
  bool pointer_shown() const { return pointer_shown_; }

 private:
  pc::Machine& machine_;
  bool mouse_present_ = false;
  bool mouse_disabled_ = false;
  bool pointer_shown_ = false;
  bool hercules_mouse_fix_ = false;
};

}  // namespace tui
