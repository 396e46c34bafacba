// The popups' stack of saved screens.
#include "tui/popups.h"

#include <algorithm>

namespace tui {

bool Popups::OpenPopup(int left, int top, int right, int bottom) {
  // A refused popup pushes nothing, so its caller must not call ClosePopup for it, which would
  // take down the popup below.
  if (int(saved_.size()) >= kMaxPopups) return false;
  pc::TextOutput& out = machine_.text;
  saved_.push_back({out.window_left(), out.window_top(), out.window_right(), out.window_bottom(), machine_.video.cells()});
  out.Window(std::clamp(left, 1, 80), std::clamp(top, 1, 25), std::clamp(right, 1, 80), std::clamp(bottom, 1, 25));
  return true;
}

void Popups::ClosePopup() {
  if (saved_.empty()) return;
  const SavedScreen& s = saved_.back();
  machine_.video.cells() = s.cells;
  machine_.text.Window(s.left, s.top, s.right, s.bottom);
  // s refers into saved_, so the entry goes only after its last use.
  saved_.pop_back();
}

}  // namespace tui
