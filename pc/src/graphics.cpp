/*
 * Keeps a graphics screen in memory as one colour number per pixel and draws images, bars and text
 * into it. InitGraph and SetGraphMode look a mode up in a fixed table and pass it to EnterMode,
 * which sizes the buffer, tells the text video and resets the colours; the driver must be
 * registered before InitGraph. ColourRgb turns stored numbers into RGB through the palette and the
 * DAC, so changing either recolours what is already drawn. Many failures are left in `result_` for
 * GraphResult to fetch.
 */
#include "pc/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "pc/font.h"

namespace pc {
namespace {

// The rows of one driver must stay together and in rising mode order: ModesOfDriver takes a single
// run of them, and its last row serves as the highest mode. Mode numbers are not positions, as the
// EGA monochrome driver's only mode is 3.
constexpr GraphicsMode kModes[] = {
    {driver::kCga, 0, "320 x 200 CGA C0", 320, 200, 4, 0x04},
    {driver::kCga, 1, "320 x 200 CGA C1", 320, 200, 4, 0x04},
    {driver::kCga, 2, "320 x 200 CGA C2", 320, 200, 4, 0x04},
    {driver::kCga, 3, "320 x 200 CGA C3", 320, 200, 4, 0x04},
    {driver::kCga, 4, "640 x 200 CGA", 640, 200, 2, 0x06},
    {driver::kMcga, 0, "320 x 200 MCGA C0", 320, 200, 4, 0x04},
    {driver::kMcga, 1, "320 x 200 MCGA C1", 320, 200, 4, 0x04},
    {driver::kMcga, 2, "320 x 200 MCGA C2", 320, 200, 4, 0x04},
    {driver::kMcga, 3, "320 x 200 MCGA C3", 320, 200, 4, 0x04},
    {driver::kMcga, 4, "640 x 200 MCGA", 640, 200, 2, 0x06},
    {driver::kMcga, 5, "640 x 480 MCGA", 640, 480, 2, 0x11},
    {driver::kEga, 0, "640 x 200 EGA", 640, 200, 16, 0x0E},
    {driver::kEga, 1, "640 x 350 EGA", 640, 350, 16, 0x10},
    {driver::kEga64, 0, "640 x 200 EGA64", 640, 200, 16, 0x0E},
    {driver::kEga64, 1, "640 x 350 EGA64 4 colours", 640, 350, 4, 0x10},
    {driver::kEgaMono, 3, "640 x 350 EGA monochrome", 640, 350, 2, 0x0F},
    {driver::kIbm8514, 0, "640 x 480 IBM8514", 640, 480, 256, 0x12},
    {driver::kIbm8514, 1, "1024 x 768 IBM8514", 1024, 768, 256, 0x12},
    // The Hercules card leaves the BIOS mode byte at 7 (monochrome text).
    {driver::kHercMono, 0, "720 x 348 Hercules", 720, 348, 2, 0x07},
    {driver::kAtt400, 0, "320 x 200 AT&T C0", 320, 200, 4, 0x04},
    {driver::kAtt400, 1, "320 x 200 AT&T C1", 320, 200, 4, 0x04},
    {driver::kAtt400, 2, "320 x 200 AT&T C2", 320, 200, 4, 0x04},
    {driver::kAtt400, 3, "320 x 200 AT&T C3", 320, 200, 4, 0x04},
    {driver::kAtt400, 4, "640 x 200 AT&T", 640, 200, 2, 0x06},
    {driver::kAtt400, 5, "640 x 400 AT&T", 640, 400, 2, 0x40},
    {driver::kVga, 0, "640 x 200 VGA", 640, 200, 16, 0x0E},
    {driver::kVga, 1, "640 x 350 VGA", 640, 350, 16, 0x10},
    {driver::kVga, 2, "640 x 480 VGA", 640, 480, 16, 0x12},
    {driver::kPc3270, 0, "720 x 350 PC3270", 720, 350, 2, 0x07},
};

// Several drivers share one file, so registering that file enables them all. Unknown numbers also
// fall to the default, which is why InitGraph looks for the driver's modes first.
HeldDriver FileOfDriver(int16_t d) {
  switch (d) {
    case driver::kCga:
    case driver::kMcga: return HeldDriver::kCga;
    case driver::kHercMono: return HeldDriver::kHerc;
    case driver::kAtt400: return HeldDriver::kAtt;
    case driver::kIbm8514: return HeldDriver::kIbm8514;
    case driver::kPc3270: return HeldDriver::kPc3270;
    default: return HeldDriver::kEgaVga;
  }
}

// The colour values of the EGA's power-on palette.
constexpr uint8_t kDefaultPalette16[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// An EGA colour value rgbRGB as 6-bit DAC levels.
std::array<uint8_t, 3> EgaColour(uint8_t value) {
  // Each channel has two bits, worth 42 and 21 of the DAC's 63. Value 20 has bits 2 and 4 set: red
  // gets 42 from its high bit, green 21 from its low bit and blue 0, which makes brown.
  auto level = [value](int high_bit, int low_bit) {
    return uint8_t(((value >> high_bit) & 1) * 0x2A + ((value >> low_bit) & 1) * 0x15);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// Stretches 0..63 to the full byte: 21 gives 85, 42 gives 170 and 63 gives 255. Bits above the
// sixth are dropped first.
uint8_t Scale6To8(uint8_t v) { return uint8_t((v & 63) * 255 / 63); }

// Patterns 0..11 of the fill styles, 8 rows of 8 pixels.
constexpr uint8_t kFillPatterns[12][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

}  // namespace

// Finds the driver's first row and then the first row after it that belongs to another. An unknown
// driver gives an empty span, which callers test before using front or back.
std::span<const GraphicsMode> ModesOfDriver(int16_t d) {
  auto first = std::find_if(std::begin(kModes), std::end(kModes), [d](auto& m) { return m.driver == d; });
  auto last = std::find_if(first, std::end(kModes), [d](auto& m) { return m.driver != d; });
  return {first, last};
}

// The pointer leads into the constant table, so it stays valid; null means the driver has no such
// mode.
const GraphicsMode* FindMode(int16_t d, int16_t mode) {
  for (auto& m : ModesOfDriver(d))
    if (m.mode == mode) return &m;
  return nullptr;
}

// Uses the power-on palette and not the current one, so SetPalette and SetRGBPalette have no
// effect on these colours.
Rgb TextModeColour(uint8_t colour) {
  auto c = EgaColour(kDefaultPalette16[colour & 15]);
  return {Scale6To8(c[0]), Scale6To8(c[1]), Scale6To8(c[2])};
}

Graphics::Graphics(TextVideo& video, int16_t installed_adapter)
    : video_(video), installed_adapter_(installed_adapter) {}

// Success returns the enumerator plus one, so a value of 0 still gives a positive number; failure
// returns the error code itself.
int16_t Graphics::RegisterBGIdriver(HeldDriver held) {
  if (damaged_driver_ == held) {
    result_ = graph_error::kInvalidDriver;
    return result_;
  }
  registered_[size_t(held)] = true;
  result_ = graph_error::kOk;
  return int16_t(held) + 1;
}

// Offers the installed adapter's highest mode and sets nothing up. `result_` is written only when
// nothing is found, so an earlier error survives a successful call.
void Graphics::DetectGraph(int16_t& graph_driver, int16_t& graph_mode) {
  graph_driver = installed_adapter_;
  auto modes = ModesOfDriver(installed_adapter_);
  if (modes.empty()) {
    graph_driver = driver::kNotDetected;
    graph_mode = 0;
    result_ = graph_error::kNotDetected;
    return;
  }
  graph_mode = modes.back().mode;
}

// On failure the error code goes both to `graph_driver` and to `result_`, and the current mode
// stays as it was. `graph_mode` is read only when a driver was named; with kDetect it is filled
// in.
void Graphics::InitGraph(int16_t& graph_driver, int16_t& graph_mode, std::string_view) {
  if (graph_driver == driver::kDetect) {
    DetectGraph(graph_driver, graph_mode);
    if (graph_driver == driver::kNotDetected) {
      graph_driver = result_ = graph_error::kNotDetected;
      return;
    }
  }
  if (ModesOfDriver(graph_driver).empty()) {
    graph_driver = result_ = graph_error::kInvalidDriver;
    return;
  }
  // The kernel holds no driver files on disk: an unregistered driver cannot be loaded.
  if (!registered_[size_t(FileOfDriver(graph_driver))]) {
    graph_driver = result_ = graph_error::kFileNotFound;
    return;
  }
  const GraphicsMode* m = FindMode(graph_driver, graph_mode);
  if (m == nullptr) {
    graph_driver = result_ = graph_error::kInvalidMode;
    return;
  }
  initialised_ = true;
  EnterMode(*m);
  result_ = graph_error::kOk;
}

// Reading clears the stored code, so a second call in a row returns kOk. Callers that need it
// twice must keep a copy.
int16_t Graphics::GraphResult() {
  int16_t r = result_;
  result_ = graph_error::kOk;
  return r;
}

std::string Graphics::GraphErrorMsg(int16_t code) {
  switch (code) {
    case 0: return "No error";
    case -1: return "Graphics not initialised (use InitGraph)";
    case -2: return "No graphics hardware detected";
    case -3: return "Graphics driver file not found";
    case -4: return "Invalid graphics driver";
    case -5: return "Not enough memory to load the driver";
    case -6: return "Out of memory in scan fill";
    case -7: return "Out of memory in flood fill";
    case -8: return "Font file not found";
    case -9: return "Not enough memory to load the font";
    case -10: return "Invalid graphics mode for the selected driver";
    case -11: return "Graphics error";
    case -12: return "Graphics input/output error";
    case -13: return "Invalid font file";
    case -14: return "Invalid font number";
    default: return "Graphics error #" + std::to_string(code);
  }
}

// Without a graphics session the text screen is left alone, since setting the mode again could
// disturb it.
void Graphics::CloseGraph() {
  if (initialised_) RestoreCrtMode();
  initialised_ = false;
}

// Leaves `initialised_` set, so SetGraphMode can go back to graphics without another InitGraph.
void Graphics::RestoreCrtMode() { video_.SetMode(TextVideo::kColourTextMode); }

// An unknown driver gives -1 for both ends as well as the error. The range is read from the table
// and does not depend on the current driver.
void Graphics::GetModeRange(int16_t graph_driver, int16_t& low_mode, int16_t& high_mode) {
  auto modes = ModesOfDriver(graph_driver);
  if (modes.empty()) {
    low_mode = high_mode = -1;
    result_ = graph_error::kInvalidDriver;
    return;
  }
  low_mode = modes.front().mode;
  high_mode = modes.back().mode;
}

std::string Graphics::GetModeName(int16_t mode) const {
  const GraphicsMode* m = FindMode(driver_, mode);
  return m ? m->name : "Invalid mode";
}

int16_t Graphics::GetMaxMode() const {
  auto modes = ModesOfDriver(driver_);
  return modes.empty() ? 0 : modes.back().mode;
}

// Picks among the modes of the driver InitGraph chose. Setting the mode already in use still
// blanks the screen and resets the colours; a refused mode changes nothing but `result_`.
void Graphics::SetGraphMode(int16_t mode) {
  if (!initialised_) {
    result_ = graph_error::kNoInitGraph;
    return;
  }
  const GraphicsMode* m = FindMode(driver_, mode);
  if (m == nullptr) {
    result_ = graph_error::kInvalidMode;
    return;
  }
  EnterMode(*m);
  result_ = graph_error::kOk;
}

void Graphics::EnterMode(const GraphicsMode& m) {
  driver_ = m.driver;
  mode_ = m.mode;
  width_ = m.width_px;
  height_ = m.height_px;
  colours_ = m.colours;
  // Works as a mask because the colour counts in the table are powers of two: 16 gives 0x0F and
  // 256 gives 0xFF.
  colour_mask_ = uint8_t(colours_ - 1);
  // Sizes the buffer for the mode and blanks it in one step.
  pixels_.assign(size_t(width_) * height_, 0);
  video_.set_mode_byte(m.bios_mode);
  video_.set_graphics_shown(true);
  // Comes last because the defaults depend on the driver, mode and colour count set above.
  GraphDefaults();
}

// What a mode set gives: the default palette and DAC, drawing in the highest
// colour, solid fills, a blank screen.
void Graphics::GraphDefaults() {
  // Register n starts with the colour of EGA value n, so a palette entry of 0..63 serves directly
  // as a DAC register.
  for (int i = 0; i < 64; ++i) dac_[i] = EgaColour(uint8_t(i));
  // Layout for 256 colours: 0..15 the standard colours, 16..31 a grey ramp, 32..247 a cube of 6 x
  // 6 x 6, 248..255 a coarser grey ramp.
  if (colours_ == 256) {
    for (int i = 0; i < 16; ++i) dac_[i] = EgaColour(kDefaultPalette16[i]);
    for (int i = 16; i < 32; ++i) dac_[i].fill(uint8_t((i - 16) * 63 / 15));
    for (int i = 32; i < 248; ++i) {
      // Red changes slowest and blue fastest. Register 79 gives c = 47, so the steps are 1, 1 and
      // 5 and the levels 12, 12 and 63.
      int c = i - 32;
      dac_[i] = {uint8_t(c / 36 * 63 / 5), uint8_t(c / 6 % 6 * 63 / 5), uint8_t(c % 6 * 63 / 5)};
    }
    for (int i = 248; i < 256; ++i) dac_[i].fill(uint8_t((i - 248) * 63 / 7));
  } else {
    for (int i = 64; i < 256; ++i) dac_[i] = {0, 0, 0};
  }
  palette_.fill(0);
  if (colours_ == 16) {
    std::copy(std::begin(kDefaultPalette16), std::end(kDefaultPalette16), palette_.begin());
  } else if (colours_ == 4) {
    // The CGA's palettes 0 to 3: their three colours over a black background.
    static constexpr uint8_t kCgaColours[4][3] = {{10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};
    const uint8_t* cga = kCgaColours[mode_ & 3];
    if (driver_ == driver::kEga64) cga = kCgaColours[3];
    // The CGA numbers are looked up as EGA values: mode 0 has 10, 12 and 14, which become 58, 60
    // and 62. Entry 0 keeps the zero from the fill above and stays black.
    for (int i = 1; i < 4; ++i) palette_[i] = kDefaultPalette16[cga[i - 1]];
  } else if (colours_ == 2) {
    // Value 63 has all six bits set, which is full white.
    palette_[1] = 63;
  }
  colour_ = uint8_t(colours_ - 1);
  fill_pattern_ = 1;
  fill_colour_ = colour_;
  line_style_ = 0;
  line_thickness_ = 1;
}

void Graphics::ClearDevice() {
  if (shown()) std::fill(pixels_.begin(), pixels_.end(), 0);
}

// Bits per pixel, since each plane holds one bit of the colour number. The image methods take
// their layout from it.
int Graphics::Planes() const {
  switch (colours_) {
    case 2: return 1;
    case 4: return 2;
    case 16: return 4;
    default: return 8;
  }
}

// Four bytes of header, then for each row and plane the width rounded up to whole bytes. Both
// corners belong to the image: 10 x 5 pixels in 16 colours take 4 + 5 * 4 * 2 = 44 bytes.
uint32_t Graphics::ImageSize(int x1, int y1, int x2, int y2) const {
  uint32_t w = uint32_t(std::abs(x2 - x1)) + 1, h = uint32_t(std::abs(y2 - y1)) + 1;
  return 4 + h * uint32_t(Planes()) * ((w + 7) / 8);
}

// The header holds width - 1 and height - 1, low byte first. Each row follows plane by plane,
// lowest bit first, with the leftmost pixel in the top bit. A block that is too small is left
// untouched.
void Graphics::GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> block) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  uint32_t need = ImageSize(x1, y1, x2, y2);
  if (block.size() < need) return;
  int w = x2 - x1 + 1, h = y2 - y1 + 1, planes = Planes(), row_bytes = (w + 7) / 8;
  block[0] = uint8_t((w - 1) & 0xFF);
  block[1] = uint8_t((w - 1) >> 8);
  block[2] = uint8_t((h - 1) & 0xFF);
  block[3] = uint8_t((h - 1) >> 8);
  // The loop below only sets bits, so old contents must be cleared first. Bytes beyond `need` stay
  // as they are.
  std::fill(block.begin() + 4, block.begin() + need, 0);
  uint8_t* out = block.data() + 4;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      uint8_t c = GetPixel(x1 + col, y1 + row);
      if (c == 0) continue;
      // Colour 5 at column 9 with two bytes per row sets 0x40 in byte 1 for plane 0 and in byte 5
      // for plane 2.
      for (int p = 0; p < planes; ++p)
        if (c >> p & 1) out[p * row_bytes + col / 8] |= uint8_t(0x80 >> (col % 8));
    }
    out += planes * row_bytes;
  }
}

// The block does not record its number of planes; the current mode's is assumed, so an image must
// be put back in a mode of the same depth. A block shorter than its header claims draws nothing.
void Graphics::PutImage(int x, int y, std::span<const uint8_t> block, PutOp op) {
  if (block.size() < 4) return;
  int w = (block[0] | block[1] << 8) + 1, h = (block[2] | block[3] << 8) + 1;
  int planes = Planes(), row_bytes = (w + 7) / 8;
  if (block.size() < 4 + size_t(h) * planes * row_bytes) return;
  const uint8_t* in = block.data() + 4;
  for (int row = 0; row < h; ++row, in += planes * row_bytes) {
    int py = y + row;
    // As unsigned, a negative coordinate becomes a huge one, so a single test covers both edges.
    // Rows skipped here still advance `in`, because that happens in the loop header.
    if (unsigned(py) >= unsigned(height_)) continue;
    for (int col = 0; col < w; ++col) {
      int px = x + col;
      if (unsigned(px) >= unsigned(width_)) continue;
      uint8_t c = 0;
      for (int p = 0; p < planes; ++p)
        if (in[p * row_bytes + col / 8] & (0x80 >> (col % 8))) c |= uint8_t(1 << p);
      uint8_t old = GetPixel(px, py);
      // All but kCopy and kNot combine the image with the pixel on the screen. Putting the same
      // image twice with kXor brings the old pixels back.
      switch (op) {
        case PutOp::kCopy: break;
        case PutOp::kXor: c = old ^ c; break;
        case PutOp::kOr: c = old | c; break;
        case PutOp::kAnd: c = old & c; break;
        case PutOp::kNot: c = uint8_t(~c); break;
      }
      PutPixel(px, py, c);
    }
  }
}

void Graphics::SetLineStyle(uint16_t style, uint16_t, uint16_t thickness) {
  line_style_ = style;
  line_thickness_ = thickness;
}

void Graphics::SetFillStyle(uint16_t pattern, uint8_t colour) {
  // Bar uses the pattern as an index into the table of 12 without a test of its own, so the limit
  // is kept here. A refused call leaves both pattern and colour as they were.
  if (pattern > 11) {
    result_ = graph_error::kError;
    return;
  }
  fill_pattern_ = pattern;
  fill_colour_ = uint8_t(colour & colour_mask_);
}

// Takes the corners in either order and clips them to the screen. A bar wholly outside ends up
// with its low edge past its high one, so the loops do not run.
void Graphics::Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  for (int y = y1; y <= y2; ++y) {
    // The pattern is fixed to the screen and not to the bar, so bars that touch join without a
    // seam. Clipping has already made the coordinates non-negative, which the remainders rely on.
    // Clear bits are painted in colour 0 and hide what was there.
    uint8_t bits = kFillPatterns[fill_pattern_][y % 8];
    for (int x = x1; x <= x2; ++x) PutPixel(x, y, (bits & (0x80 >> (x % 8))) ? fill_colour_ : 0);
  }
}

// Paints only the set dots of each glyph, so the background shows through. The cast keeps
// characters above 127 from becoming negative indexes where char is signed.
void Graphics::OutTextXY(int x, int y, std::string_view text) {
  for (char ch : text) {
    const uint8_t* glyph = kFont8x8[uint8_t(ch)];
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col)) PutPixel(x + col, y + row, colour_);
    x += 8;
  }
}

// Unlike OutTextXY it paints the background too, so a cell fully replaces the one before. The
// height must not exceed 16, as font rows are read without a check.
void Graphics::DrawCell(int x, int y, uint8_t character, int cell_height, uint8_t colour,
                        uint8_t background) {
  for (int row = 0; row < cell_height; ++row) {
    // 8-pixel cells use the 8x8 font; taller ones the 8x16 (14 rows: its middle).
    uint8_t bits = cell_height == 8    ? kFont8x8[character][row]
                   : cell_height == 14 ? kFont8x16[character][row + 1]
                                       : kFont8x16[character][row];
    for (int col = 0; col < 8; ++col) PutPixel(x + col, y + row, (bits & (0x80 >> col)) ? colour : background);
  }
}

void Graphics::SetPalette(uint16_t index, int16_t colour_value) {
  // With 256 colours the pixel selects the DAC register itself and the palette is not used, so the
  // call is refused. Values stop at 63, the range of EGA colour values.
  if (colours_ > 16 || index >= uint16_t(colours_) || colour_value < 0 || colour_value > 63) {
    result_ = graph_error::kError;
    return;
  }
  palette_[index] = uint8_t(colour_value);
}

void Graphics::SetRGBPalette(int16_t dac_register, int16_t red, int16_t green, int16_t blue) {
  if (dac_register < 0 || dac_register > 255) {
    result_ = graph_error::kError;
    return;
  }
  // Only six bits of each level are kept, so 64 becomes 0 and not the brightest level.
  dac_[size_t(dac_register)] = {uint8_t(red & 63), uint8_t(green & 63), uint8_t(blue & 63)};
}

Rgb Graphics::ColourRgb(uint8_t colour) const {
  // In 256 colours the number is the register; otherwise the palette comes between. By default
  // colour 6 of 16 goes to register 20, whose levels 42, 21 and 0 become 170, 85 and 0.
  uint8_t reg = colours_ == 256 ? colour : palette_[colour & 15];
  auto& d = dac_[reg];
  return {Scale6To8(d[0]), Scale6To8(d[1]), Scale6To8(d[2])};
}

}  // namespace pc
