#pragma once
// The popups' stack: each box saves the whole text screen and the window
// under it, and gives them back when it closes.
#include <array>
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace tui {

class Popups {
 public:
  static constexpr int kMaxPopups = 10;

  explicit Popups(pc::Machine& machine) : machine_(machine) {}

  // False (and nothing changed) when 10 popups are open already.
  bool OpenPopup(int left, int top, int right, int bottom);
  void ClosePopup();
  int popup_depth() const { return int(saved_.size()); }
  // The open popups are forgotten (their dialogs were left by CloseRequested).
  void DropPopups() { saved_.clear(); }

 private:
  struct SavedScreen {
    int left, top, right, bottom;  // the window as it was
    std::array<uint16_t, pc::TextVideo::kColumns * pc::TextVideo::kRows> cells;
  };
  pc::Machine& machine_;
  std::vector<SavedScreen> saved_;
};

}  // namespace tui
