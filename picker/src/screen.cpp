// Direct writes into the text video memory, the picker's way.
#include "picker/screen.h"

#include <algorithm>

#include "pc/machine.h"

namespace picker {
namespace {

// The BIOS number of the monochrome text mode.
constexpr uint8_t kMonochromeMode = 7;
constexpr size_t kScreenCells = size_t(pc::TextVideo::kColumns) * pc::TextVideo::kRows;

struct FrameCharacters {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Styles 1 to 4 are the line-drawing sets: single, double, double sides only, double top and
// bottom only. Any other number above them is itself the character for the whole frame.
FrameCharacters FrameOf(uint8_t style) {
  switch (style) {
    case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case 2: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case 3: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    case 4: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    default: return {style, style, style, style, style, style};
  }
}

}  // namespace

// Every mode except 7 counts as colour.
bool ColourDisplay(const pc::Machine& machine) { return machine.video.mode() != kMonochromeMode; }

// The display type is read once here, so a later change of video mode does not alter the cursor
// shapes chosen below.
PickerScreen::PickerScreen(pc::Machine& machine)
    : machine_(machine),
      colour_display_(ColourDisplay(machine)),
      screen_rows_(pc::TextVideo::kRows) {}

// Only a colour adapter that is neither an EGA nor a VGA needs its stores
// timed to the retrace; the machine's adapter answers the EGA and VGA probes,
// so stores go straight to memory.
void PickerScreen::Store(size_t cell, uint16_t word) {
  // Cells past the end of the screen are dropped without a sign, which lets long text run off the
  // last row.
  if (cell < kScreenCells) machine_.video.cells()[cell] = word;
}

// Positions count from 1: column 3 of row 2 is cell 80 + 2 = 82. Text is cut at one row's length
// but not at the right edge, where it would go on into the next row.
void PickerScreen::PutText(int column, int row, uint8_t attribute, std::string_view text) {
  if (column < 1 || row < 1) return;
  size_t cell = size_t(row - 1) * pc::TextVideo::kColumns + size_t(column - 1);
  for (size_t i = 0; i < std::min<size_t>(text.size(), pc::TextVideo::kColumns); ++i)
    Store(cell + i, uint16_t(attribute << 8 | uint8_t(text[i])));
}

// Text as wide as the area or wider starts at the left edge and is not cut. An odd blank goes to
// the right: 5 characters in 10 cells get 2 before and 3 after.
void PickerScreen::PutCentred(int left, int right, int row, uint8_t text_colour, uint8_t background,
                              std::string_view text) {
  int width = right - left + 1;
  int start = int(text.size()) < width ? left + (width - int(text.size())) / 2 : left;
  PutText(start, row, Attribute(text_colour, background), text);
}

// Both corners are included and clipped to the screen. An area whose right is less than its left,
// or bottom less than its top, writes nothing.
void PickerScreen::ClearArea(int left, int top, int right, int bottom, uint8_t text_colour, uint8_t background) {
  left = std::max(left, 1);
  right = std::min(right, int(pc::TextVideo::kColumns));
  top = std::max(top, 1);
  bottom = std::min(bottom, screen_rows_);
  uint16_t blank = uint16_t(Attribute(text_colour, background) << 8 | ' ');
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column)
      Store(size_t(row - 1) * pc::TextVideo::kColumns + size_t(column - 1), blank);
}

// Draws the border alone and leaves the inside untouched. Each cell is clipped separately, so a
// frame partly off the screen still shows the rest.
void PickerScreen::DrawFrame(int left, int top, int right, int bottom, uint8_t text_colour, uint8_t background,
                             uint8_t style) {
  if (right < left || bottom < top) return;
  FrameCharacters f = FrameOf(style);
  uint8_t attribute = Attribute(text_colour, background);
  auto put = [&](int column, int row, uint8_t character) {
    if (column >= 1 && column <= pc::TextVideo::kColumns && row >= 1 && row <= screen_rows_)
      Store(size_t(row - 1) * pc::TextVideo::kColumns + size_t(column - 1), uint16_t(attribute << 8 | character));
  };
  put(left, top, f.top_left);
  for (int column = left + 1; column < right; ++column) put(column, top, f.horizontal);
  put(right, top, f.top_right);
  for (int row = top + 1; row < bottom; ++row) {
    put(left, row, f.vertical);
    put(right, row, f.vertical);
  }
  put(left, bottom, f.bottom_left);
  for (int column = left + 1; column < right; ++column) put(column, bottom, f.horizontal);
  put(right, bottom, f.bottom_right);
}

// The inside is one cell in from each edge; for a box too thin to have an inside, ClearArea does
// nothing.
void PickerScreen::FramedArea(int left, int top, int right, int bottom, uint8_t text_colour, uint8_t background,
                              uint8_t style) {
  DrawFrame(left, top, right, bottom, text_colour, background, style);
  ClearArea(left + 1, top + 1, right - 1, bottom - 1, text_colour, background);
}

// The buffer is resized to the words copied, so its size can later be passed to CopyScreenIn as
// the count.
void PickerScreen::CopyScreenOut(std::vector<uint16_t>& buffer, size_t word_count) const {
  word_count = std::min(word_count, kScreenCells);
  const auto& cells = machine_.video.cells();
  buffer.assign(cells.begin(), cells.begin() + ptrdiff_t(word_count));
}

// Copies from the top left cell on, as far as the count, the screen and the buffer all allow;
// cells after that keep their contents.
void PickerScreen::CopyScreenIn(const std::vector<uint16_t>& buffer, size_t word_count) {
  word_count = std::min({word_count, kScreenCells, buffer.size()});
  std::copy(buffer.begin(), buffer.begin() + ptrdiff_t(word_count), machine_.video.cells().begin());
}

PickerCursor PickerScreen::SavePickerCursor() const {
  const pc::CursorState& c = machine_.video.cursor();
  // CH and CL keep the shape in their low nibbles; the BIOS's hidden bit
  // (20h of CH) goes, and a hidden cursor comes back as 0, 0.
  bool hidden = machine_.video.cursor_hidden();
  // The adapter counts rows and columns from 0, the picker from 1, hence the added ones.
  return {uint8_t(c.column + 1), uint8_t(c.row + 1), uint8_t(hidden ? 0 : c.start_line & 0x0F),
          uint8_t(hidden ? 0 : c.end_line & 0x0F)};
}

void PickerScreen::RestorePickerCursor(const PickerCursor& cursor) {
  GotoCell(cursor.column, cursor.row);
  if (cursor.start_line == 0 && cursor.end_line == 0) HideCursor();
  else machine_.video.SetCursorShape(cursor.start_line, cursor.end_line);
}

// The clamp comes before the casts to a byte, so a value off the screen lands on its edge instead
// of wrapping.
void PickerScreen::GotoCell(int column, int row) {
  column = std::clamp(column, 1, int(pc::TextVideo::kColumns));
  row = std::clamp(row, 1, int(pc::TextVideo::kRows));
  machine_.video.SetCursorPosition(uint8_t(row - 1), uint8_t(column - 1));
}

void PickerScreen::HideCursor() { machine_.video.SetCursorShape(pc::TextVideo::kCursorHidden, 0); }
void PickerScreen::BigCursor() {
  if (colour_display_) machine_.video.SetCursorShape(4, 7);
  else machine_.video.SetCursorShape(8, 13);
}
// The usual underline, drawn on the last two lines of the cell for each display type.
void PickerScreen::SmallCursor() {
  if (colour_display_) machine_.video.SetCursorShape(6, 7);
  else machine_.video.SetCursorShape(12, 13);
}

}  // namespace picker
