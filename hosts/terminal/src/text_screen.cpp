// The text screen's cells, colours and cursor as escape sequences.
#include "terminal/text_screen.h"

#include <string_view>

#include "pc/cp437.h"
#include "pc/display.h"
#include "pc/graphics.h"

namespace terminal {
namespace {

// The ANSI colours as terminals show them unless told otherwise: the VGA's
// 16 colours in ANSI order (red is 1, blue 4).
constexpr pc::Rgb kAnsiColours[16] = {
    {0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// The squared distance is enough for comparing, and at most 3 * 255 * 255 = 195075, well within an
// int.
int Distance(pc::Rgb a, pc::Rgb b) {
  const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

// Adds parameters only, each with its leading semicolon: the caller has to have begun the sequence
// and must end it with "m".
void AppendColour(std::string& out, pc::Rgb c, bool background, ColourDepth depth) {
  if (depth == ColourDepth::kDirect) {
    out += background ? ";48;2;" : ";38;2;";
    out += std::to_string(c.red) + ";" + std::to_string(c.green) + ";" + std::to_string(c.blue);
    return;
  }
  // Bright red, 9 in the table, gives 91 as a foreground and 101 as a background.
  const int ansi = NearestAnsiColour(c);
  // 30..37 and 40..47 the normal colours, 90..97 and 100..107 the bright ones.
  const int code = (ansi < 8 ? 30 + ansi : 90 + ansi - 8) + (background ? 10 : 0);
  out += ";" + std::to_string(code);
}

}  // namespace

// The match is exact; null or any other value means the 16 colours.
ColourDepth ColourDepthFrom(const char* colorterm) {
  const std::string_view v = colorterm != nullptr ? colorterm : "";
  return v == "truecolor" || v == "24bit" ? ColourDepth::kDirect : ColourDepth::kAnsi16;
}

// Only the low four bits count, so a whole attribute byte gives its foreground.
int NearestAnsiColour(uint8_t text_colour) { return NearestAnsiColour(pc::TextModeColour(text_colour & 0x0F)); }

int NearestAnsiColour(pc::Rgb c) {
  int best = 0;
  // The strict comparison keeps the lower index when two colours are equally near.
  for (int i = 1; i < 16; ++i)
    if (Distance(c, kAnsiColours[i]) < Distance(c, kAnsiColours[best])) best = i;
  return best;
}

// Bit 7 is blinking, which leaves three bits for the background: 0x1E is colour 14 on colour 1.
// The leading 0 resets what the attribute before had set, blinking included.
std::string AttributeSgr(uint8_t attribute, ColourDepth depth) {
  std::string out = "\x1b[0";
  if (attribute & 0x80) out += ";5";
  AppendColour(out, pc::TextModeColour(attribute & 0x0F), false, depth);
  AppendColour(out, pc::TextModeColour((attribute >> 4) & 0x07), true, depth);
  out += "m";
  return out;
}

std::string ColourSgr(pc::Rgb foreground, pc::Rgb background, ColourDepth depth) {
  std::string out = "\x1b[0";
  AppendColour(out, foreground, false, depth);
  AppendColour(out, background, true, depth);
  return out + "m";
}

// Gives the sequences for the cells that differ from the last call's, or for all of them the first
// time. The cells are remembered as shown as soon as the string is made, so each result must reach
// the terminal, in order.
std::string TextPainter::Paint(const Cells& cells, const CellArea& area) {
  std::string out;
  int attribute = -1;  // as the terminal has it now: unknown at first
  for (int row = 0; row < pc::TextVideo::kRows; ++row) {
    int next_column = -1;  // where the terminal's cursor stands after the last cell written
    for (int column = 0; column < pc::TextVideo::kColumns; ++column) {
      const int i = row * pc::TextVideo::kColumns + column;
      const uint16_t word = cells[i];
      if (known_ && shown_[i] == word) continue;
      // Neighbouring changed cells need only one move. The start of a row always needs its own, so
      // nothing depends on how the terminal wraps lines.
      if (column != next_column)
        out += "\x1b[" + std::to_string(area.top0 + row + 1) + ";" + std::to_string(area.left0 + column + 1) + "H";
      // The attribute carries over from row to row, since moving the cursor does not change it.
      if ((word >> 8) != attribute) {
        attribute = word >> 8;
        out += AttributeSgr(uint8_t(attribute), depth_);
      }
      pc::AppendUtf8(out, pc::Cp437ToUnicode(uint8_t(word & 0xFF)));
      next_column = column + 1;
    }
  }
  // Without a changed cell the attribute is still -1 and the result stays empty.
  if (attribute >= 0) out += "\x1b[0m";
  shown_ = cells;
  known_ = true;
  return out;
}

std::string CursorSequence(const pc::CursorState& cursor, bool shown, const CellArea& area) {
  int first = 0, last = 0;
  if (!shown || cursor.column >= pc::TextVideo::kColumns || cursor.row >= pc::TextVideo::kRows ||
      !pc::CursorScanLines(cursor.start_line, cursor.end_line, first, last))
    return "\x1b[?25l";
  // DECSCUSR: 1 a blinking block, 3 a blinking underline.
  const int shape = last - first + 1 >= 8 ? 1 : 3;
  // Place and shape are set before the cursor is shown, so it does not appear at its old place
  // first.
  return "\x1b[" + std::to_string(area.top0 + cursor.row + 1) + ";" + std::to_string(area.left0 + cursor.column + 1) +
         "H\x1b[" + std::to_string(shape) + " q\x1b[?25h";
}

}  // namespace terminal
