/*
 * Turns the machine's video state into a frame of RGB pixels. RenderDisplay paints either the
 * graphics pixels through their palette or the text cells through the font; RenderScreen then lays
 * the cursor and the mouse pointer over that frame, so video memory itself is not altered by them.
 * ShownCells gives the text screen as words with a software pointer mixed in.
 * DisplayWatch::Changed compares the machine with the snapshot taken at its last true answer, so
 * that a caller can skip a render that would look the same.
 */
#include "pc/display.h"

#include <algorithm>
#include <cstring>

#include "pc/font.h"
#include "pc/machine.h"

namespace pc {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// Attribute 0x9E gives foreground 14 on background 1, blinking. In the hidden phase the glyph
// takes the background colour, so the cell stays filled while its character vanishes. Column and
// row are not checked here and must lie on the screen.
void DrawCell(Frame& frame, int col, int row, uint8_t ch, uint8_t attr, bool blink_visible) {
  Rgb fg = TextModeColour(attr & 0x0F), bg = TextModeColour((attr >> 4) & 0x07);
  if ((attr & 0x80) && !blink_visible) fg = bg;
  for (int y = 0; y < kCellHeight; ++y) {
    uint8_t bits = kFont8x16[ch][y];
    Rgb* out = &frame.pixels[size_t(row * kCellHeight + y) * frame.width_px + col * kCellWidth];
    for (int x = 0; x < kCellWidth; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
}

// Both line numbers are included and must lie within 0..15, which CursorScanLines sees to.
void DrawCellLines(Frame& frame, int col, int row, int first, int last, Rgb colour) {
  for (int y = first; y <= last; ++y) {
    Rgb* out = &frame.pixels[size_t(row * kCellHeight + y) * frame.width_px + col * kCellWidth];
    std::fill(out, out + kCellWidth, colour);
  }
}

// The cell of the text pointer: 8 driver pixels a cell each way.
int PointerCell(const MouseDriver& mouse) {
  // The clamps keep the result a valid index into the cells wherever the driver puts the pointer;
  // x = 639 gives column 79.
  int col = std::clamp(mouse.x() / 8, 0, TextVideo::kColumns - 1);
  int row = std::clamp(mouse.y() / 8, 0, TextVideo::kRows - 1);
  return row * TextVideo::kColumns + col;
}

// A software text pointer: the screen mask ANDs the cell's word, the cursor mask XORs it.
uint16_t SoftwarePointerWord(uint16_t word, const TextPointer& p) {
  // With screen mask 0xFFFF and cursor mask 0x7700, a grey "A" on black (0x0741) becomes 0x7041,
  // the same letter in inverse video.
  return uint16_t((word & p.screen_mask_or_start) ^ p.cursor_mask_or_end);
}

void DrawTextPointer(Frame& frame, const Machine& machine) {
  const MouseDriver& mouse = machine.mouse;
  const int cell = PointerCell(mouse);
  const int col = cell % TextVideo::kColumns, row = cell / TextVideo::kColumns;
  const TextPointer& p = mouse.text_pointer();
  uint16_t word = machine.video.cells()[cell];
  if (p.hardware) {
    // In hardware mode the two mask fields hold the cursor's start and end lines instead, and the
    // cell's word stays as it is.
    int first = 0, last = 0;
    if (CursorScanLines(uint8_t(p.screen_mask_or_start), uint8_t(p.cursor_mask_or_end), first, last))
      DrawCellLines(frame, col, row, first, last, TextModeColour((word >> 8) & 0x0F));
    return;
  }
  word = SoftwarePointerWord(word, p);
  // The pointer's cell is drawn as visible in either blink phase, so the pointer does not vanish
  // over a blinking character.
  DrawCell(frame, col, row, uint8_t(word & 0xFF), uint8_t(word >> 8), true);
}

// The driver's masks work on the pixel values: the screen mask ANDs, the
// cursor mask XORs every plane.
void DrawGraphicsPointer(Frame& frame, const Machine& machine) {
  const MouseDriver& mouse = machine.mouse;
  const Graphics& g = machine.graphics;
  const GraphicsPointer& p = mouse.graphics_pointer();
  // Driver coordinates are scaled to the frame, then moved back by the hot spot: x = 320 in a
  // range of 640 is pixel 160 of a frame 320 wide. The lower bound of 1 avoids a division by zero.
  int x0 = mouse.x() * frame.width_px / std::max<int>(1, mouse.range_width()) - p.hot_x;
  int y0 = mouse.y() * frame.height_px / std::max<int>(1, mouse.range_height()) - p.hot_y;
  // A palette of 16 gives 15, the value with every plane set.
  uint8_t all_planes = uint8_t(g.GetPaletteSize() - 1);
  for (int r = 0; r < 16; ++r) {
    int y = y0 + r;
    if (y < 0 || y >= frame.height_px) continue;
    for (int b = 0; b < 16; ++b) {
      int x = x0 + b;
      if (x < 0 || x >= frame.width_px) continue;
      uint16_t bit = uint16_t(0x8000 >> b);
      // The value comes from the graphics memory, since the frame already holds RGB and the masks
      // need palette indices. This relies on the frame having the size of the graphics screen, as
      // RenderDisplay makes it.
      uint8_t value = g.pixels()[size_t(y) * frame.width_px + x];
      // Screen and cursor bits together choose the pixel: 1 and 0 keep it, 0 and 0 give colour 0,
      // 0 and 1 give the highest colour, 1 and 1 invert it.
      if (!(p.masks[r] & bit)) value = 0;
      if (p.masks[16 + r] & bit) value ^= all_planes;
      frame.pixels[size_t(y) * frame.width_px + x] = g.ColourRgb(value);
    }
  }
}

}  // namespace

// Masking to five bits also drops the bit that hides the cursor, so callers test that themselves.
// A false result, for a start below the end of the shape, means there is nothing to draw.
bool CursorScanLines(uint8_t start, uint8_t end, int& first, int& last) {
  start &= 0x1F;
  end &= 0x1F;
  if (start > end) return false;
  if (end <= 7) {
    first = start == 0 ? 0 : start * 2 + 1;
    last = end * 2;
  } else {
    first = start;
    last = end;
  }
  first = std::min(first, kCellHeight - 1);
  last = std::min(last, kCellHeight - 1);
  return true;
}

// Works on a copy. A hardware pointer changes no word, so it leaves no trace in the result.
std::array<uint16_t, TextVideo::kColumns * TextVideo::kRows> ShownCells(const Machine& machine) {
  std::array<uint16_t, TextVideo::kColumns * TextVideo::kRows> cells = machine.video.cells();
  const MouseDriver& mouse = machine.mouse;
  if (mouse.pointer_shown() && !mouse.text_pointer().hardware) {
    uint16_t& word = cells[PointerCell(mouse)];
    word = SoftwarePointerWord(word, mouse.text_pointer());
  }
  return cells;
}

BlinkPhase BlinkPhaseAt(uint64_t ms) {
  return {(ms / kCharacterBlinkMs) % 2 == 0, (ms / kCursorBlinkMs) % 2 == 0};
}

Frame RenderDisplay(const Machine& machine, bool blink_visible) {
  Frame frame;
  const Graphics& g = machine.graphics;
  if (g.shown()) {
    frame.width_px = g.width_px();
    frame.height_px = g.height_px();
    Rgb colours[256];
    // Colours are looked up once per palette entry rather than once per pixel; 256 entries cover
    // any value of a byte.
    for (int i = 0; i < 256; ++i) colours[i] = g.ColourRgb(uint8_t(i));
    frame.pixels.reserve(g.pixels().size());
    for (uint8_t p : g.pixels()) frame.pixels.push_back(colours[p]);
    return frame;
  }
  frame.width_px = TextVideo::kColumns * kCellWidth;
  frame.height_px = TextVideo::kRows * kCellHeight;
  frame.pixels.resize(size_t(frame.width_px) * frame.height_px);
  for (int row = 0; row < TextVideo::kRows; ++row)
    for (int col = 0; col < TextVideo::kColumns; ++col)
      DrawCell(frame, col, row, machine.video.character(col, row), machine.video.attribute(col, row), blink_visible);
  return frame;
}

Frame RenderScreen(const Machine& machine, BlinkPhase phase) {
  Frame frame = RenderDisplay(machine, phase.characters_visible);
  bool graphics = machine.graphics.shown();
  const TextVideo& video = machine.video;
  // A text pointer in hardware mode is the adapter's one cursor, moved to the
  // pointer's cell: the BIOS cursor does not show beside it.
  const bool hardware_pointer = machine.mouse.pointer_shown() && machine.mouse.text_pointer().hardware;
  if (!graphics && !hardware_pointer && !video.cursor_hidden() && phase.cursor_visible) {
    const CursorState& c = video.cursor();
    int first = 0, last = 0;
    // The cursor registers accept any byte, so a position off the screen is skipped before it can
    // index a cell.
    if (c.column < TextVideo::kColumns && c.row < TextVideo::kRows && CursorScanLines(c.start_line, c.end_line, first, last))
      DrawCellLines(frame, c.column, c.row, first, last, TextModeColour(video.attribute(c.column, c.row) & 0x0F));
  }
  if (machine.mouse.pointer_shown()) {
    if (graphics) DrawGraphicsPointer(frame, machine);
    else DrawTextPointer(frame, machine);
  }
  return frame;
}

bool DisplayWatch::Changed(const Machine& machine, BlinkPhase phase) {
  const Graphics& g = machine.graphics;
  const MouseDriver& mouse = machine.mouse;
  const TextVideo& video = machine.video;
  bool graphics = g.shown();
  bool same = valid_ && graphics == graphics_ && mouse.pointer_shown() == pointer_shown_;
  if (same && pointer_shown_) {
    // Position and shape count only while the pointer is shown; moving a hidden one causes no
    // redraw.
    same = mouse.x() == pointer_x_ && mouse.y() == pointer_y_ &&
           (graphics ? mouse.graphics_pointer().masks == graphics_pointer_.masks &&
                           mouse.graphics_pointer().hot_x == graphics_pointer_.hot_x &&
                           mouse.graphics_pointer().hot_y == graphics_pointer_.hot_y
                     : std::memcmp(&mouse.text_pointer(), &text_pointer_, sizeof text_pointer_) == 0);
  }
  if (graphics) {
    // The sizes are compared first because std::equal reads as many pixels from the snapshot as
    // the screen has.
    same = same && g.width_px() == width_px_ && g.height_px() == height_px_ && g.pixels().size() == pixels_.size() &&
           std::equal(g.pixels().begin(), g.pixels().end(), pixels_.begin());
    // A palette change alone alters the picture though every pixel value stays the same.
    for (int i = 0; same && i < 256; ++i) same = g.ColourRgb(uint8_t(i)) == colours_[i];
  } else {
    const CursorState& c = video.cursor();
    same = same && video.cells() == cells_ && c.column == cursor_.column && c.row == cursor_.row &&
           c.start_line == cursor_.start_line && c.end_line == cursor_.end_line;
    // A phase matters only where something blinks.
    if (same && !video.cursor_hidden()) same = phase.cursor_visible == phase_.cursor_visible;
    if (same && phase.characters_visible != phase_.characters_visible)
      same = std::none_of(cells_.begin(), cells_.end(), [](uint16_t w) { return w & 0x8000; });
  }
  if (same) return false;

  // Only the half of the snapshot for the current mode is refreshed. The other half may be old,
  // but a mode change is itself a difference, so it is not relied on before being stored again.
  valid_ = true;
  graphics_ = graphics;
  phase_ = phase;
  pointer_shown_ = mouse.pointer_shown();
  pointer_x_ = mouse.x();
  pointer_y_ = mouse.y();
  graphics_pointer_ = mouse.graphics_pointer();
  text_pointer_ = mouse.text_pointer();
  if (graphics) {
    width_px_ = g.width_px();
    height_px_ = g.height_px();
    pixels_.assign(g.pixels().begin(), g.pixels().end());
    for (int i = 0; i < 256; ++i) colours_[i] = g.ColourRgb(uint8_t(i));
  } else {
    cells_ = video.cells();
    cursor_ = video.cursor();
  }
  return true;
}

}  // namespace pc
