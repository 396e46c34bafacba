// Blanks and upper case in the texts of fields and file names.
#include "tui/string_tools.h"

namespace tui {

std::string PadLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void TrimLeft(std::string& text) { text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' ')); }

void TrimRight(std::string& text) {
  size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
}

void RemoveSpaces(std::string& text) { std::erase(text, ' '); }

void UpperCase(std::string& text) {
  for (char& c : text) c = char(UpCase(uint8_t(c)));
}

}  // namespace tui
