// The rejected sets of the number fields and of the letter fields.
#include "tui/char_set.h"

namespace tui {

CharSet CharSet::AllBut(std::string_view allowed) {
  CharSet s;
  for (int c = 1; c < 256; ++c)
    if (allowed.find(char(c)) == std::string_view::npos) s.Add(uint8_t(c));
  return s;
}

CharSet CharSet::RealRejected() {
  CharSet s;
  for (int c = 1; c < 256; ++c) {
    bool allowed = c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e';
    if (!allowed) s.Add(uint8_t(c));
  }
  return s;
}

CharSet CharSet::IntegerRejected() {
  CharSet s;
  for (int c = 1; c < 256; ++c) {
    bool allowed = c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9');
    if (!allowed) s.Add(uint8_t(c));
  }
  return s;
}

}  // namespace tui
