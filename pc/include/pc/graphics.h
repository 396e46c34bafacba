#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/video.h"

namespace pc {

// Graphics drivers in the kernel's numbering.
namespace driver {
constexpr int16_t kDetect = 0;
constexpr int16_t kCga = 1;
constexpr int16_t kMcga = 2;
constexpr int16_t kEga = 3;
constexpr int16_t kEga64 = 4;
constexpr int16_t kEgaMono = 5;
constexpr int16_t kIbm8514 = 6;
constexpr int16_t kHercMono = 7;
constexpr int16_t kAtt400 = 8;
constexpr int16_t kVga = 9;
constexpr int16_t kPc3270 = 10;
constexpr int16_t kNotDetected = -2;
}  // namespace driver

// The driver files held inside the program; each serves one or more drivers.
enum class HeldDriver { kAtt, kCga, kEgaVga, kHerc, kIbm8514, kPc3270 };
constexpr HeldDriver kHeldDrivers[] = {HeldDriver::kAtt,   HeldDriver::kCga,     HeldDriver::kEgaVga,
                                       HeldDriver::kHerc,  HeldDriver::kIbm8514, HeldDriver::kPc3270};

// GraphResult codes.
namespace graph_error {
constexpr int16_t kOk = 0;
constexpr int16_t kNoInitGraph = -1;
constexpr int16_t kNotDetected = -2;
constexpr int16_t kFileNotFound = -3;
constexpr int16_t kInvalidDriver = -4;
constexpr int16_t kNoLoadMem = -5;
constexpr int16_t kError = -11;
constexpr int16_t kInvalidMode = -10;
}  // namespace graph_error

enum class PutOp : uint8_t { kCopy = 0, kXor = 1, kOr = 2, kAnd = 3, kNot = 4 };

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;  // 0..255
  bool operator==(const Rgb&) const = default;
};

struct GraphicsMode {
  int16_t driver;
  int16_t mode;
  const char* name;
  int16_t width_px;
  int16_t height_px;
  int16_t colours;     // 2, 4, 16 or 256
  uint8_t bios_mode;   // what the video mode byte reads while it is shown
};

// The modes of a driver in the kernel's order; empty for an unknown driver.
std::span<const GraphicsMode> ModesOfDriver(int16_t driver);
const GraphicsMode* FindMode(int16_t driver, int16_t mode);

// The colour that text mode shows for an attribute colour 0..15.
Rgb TextModeColour(uint8_t colour);

// A BGI-style graphics kernel over a framebuffer of palette indices. Colour
// output follows the EGA/VGA model: a palette entry holds a colour value
// 0..63, which selects a DAC register of 6-bit red, green and blue; in the
// 256-colour modes the colour selects the DAC register itself.
class Graphics {
 public:
  explicit Graphics(TextVideo& video, int16_t installed_adapter = driver::kVga);

  // A driver whose registration is refused (to exercise the program's handling).
  void set_damaged_driver(std::optional<HeldDriver> held) { damaged_driver_ = held; }

  int16_t RegisterBGIdriver(HeldDriver held);
  void DetectGraph(int16_t& graph_driver, int16_t& graph_mode);
  void InitGraph(int16_t& graph_driver, int16_t& graph_mode, std::string_view driver_path);
  // The result of the last operation that reports one; reading it resets it.
  int16_t GraphResult();
  static std::string GraphErrorMsg(int16_t code);
  void CloseGraph();
  void RestoreCrtMode();
  void GetModeRange(int16_t graph_driver, int16_t& low_mode, int16_t& high_mode);
  std::string GetModeName(int16_t mode) const;
  int16_t GetMaxMode() const;
  int16_t GetGraphMode() const { return mode_; }
  int16_t GetDriver() const { return driver_; }
  void SetGraphMode(int16_t mode);
  int16_t GetMaxX() const { return int16_t(width_ - 1); }
  int16_t GetMaxY() const { return int16_t(height_ - 1); }
  int16_t GetPaletteSize() const { return colours_; }
  int16_t GetMaxColor() const { return int16_t(colours_ - 1); }

  // Pixels off the screen are not drawn and read as 0; nothing is drawn
  // while the display shows text.
  void PutPixel(int x, int y, uint8_t colour) {
    if (unsigned(x) < unsigned(width_) && unsigned(y) < unsigned(height_) && video_.graphics_shown())
      pixels_[size_t(y) * width_ + x] = uint8_t(colour & colour_mask_);
  }
  uint8_t GetPixel(int x, int y) const {
    if (unsigned(x) < unsigned(width_) && unsigned(y) < unsigned(height_) && video_.graphics_shown())
      return pixels_[size_t(y) * width_ + x];
    return 0;
  }
  void ClearDevice();

  // PutPixel for a loop that plots many pixels while the mode stays as it
  // is: what PutPixel reads, taken once. It draws nothing while text shows.
  struct Plotter {
    uint8_t* pixels;
    unsigned width, height;  // 0 x 0 when nothing is drawn
    uint8_t colour_mask;
    void PutPixel(int x, int y, uint8_t colour) const {
      if (unsigned(x) < width && unsigned(y) < height) pixels[size_t(y) * width + unsigned(x)] = uint8_t(colour & colour_mask);
    }
  };
  Plotter plotter() {
    if (!video_.graphics_shown() || pixels_.empty()) return {nullptr, 0, 0, colour_mask_};
    return {pixels_.data(), unsigned(width_), unsigned(height_), colour_mask_};
  }

  // Images: two 16-bit words (width - 1, height - 1), then for each row its
  // bit planes (1, 2, 4 or 8 by the colour count), 8 pixels a byte with the
  // leftmost pixel in the top bit.
  uint32_t ImageSize(int x1, int y1, int x2, int y2) const;
  void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> block) const;
  void PutImage(int x, int y, std::span<const uint8_t> block, PutOp op);

  uint8_t GetColor() const { return colour_; }
  void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);
  // Fill patterns 0 (empty: background colour) to 11; 1 is solid.
  void SetFillStyle(uint16_t pattern, uint8_t colour);
  void Bar(int x1, int y1, int x2, int y2);

  // The default 8 x 8 font at size 1: drawn pixels in the drawing colour, the
  // others left as they are.
  int TextHeight(std::string_view text) const { return text.empty() ? 0 : 8; }
  void OutTextXY(int x, int y, std::string_view text);
  // One glyph with its cell: set pixels in `colour`, the others in `background`.
  void DrawCell(int x, int y, uint8_t character, int cell_height, uint8_t colour, uint8_t background);

  // Palette entry -> colour value 0..63 (modes of up to 16 colours).
  void SetPalette(uint16_t index, int16_t colour_value);
  // DAC register -> 6-bit red, green, blue.
  void SetRGBPalette(int16_t dac_register, int16_t red, int16_t green, int16_t blue);

  // For hosts: what the display shows.
  bool shown() const { return initialised_ && video_.graphics_shown(); }
  bool initialised() const { return initialised_; }
  int width_px() const { return width_; }
  int height_px() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  Rgb ColourRgb(uint8_t colour) const;

 private:
  void EnterMode(const GraphicsMode& m);
  void GraphDefaults();
  int Planes() const;

  TextVideo& video_;
  int16_t installed_adapter_;
  std::optional<HeldDriver> damaged_driver_;
  std::array<bool, 6> registered_{};
  int16_t result_ = graph_error::kOk;
  bool initialised_ = false;
  int16_t driver_ = 0;
  int16_t mode_ = 0;
  int width_ = 0;
  int height_ = 0;
  int16_t colours_ = 2;
  uint8_t colour_mask_ = 1;
  std::vector<uint8_t> pixels_;
  uint8_t colour_ = 1;
  uint16_t fill_pattern_ = 1;
  uint8_t fill_colour_ = 1;
  uint16_t line_style_ = 0;
  uint16_t line_thickness_ = 1;
  std::array<uint8_t, 16> palette_{};
  std::array<std::array<uint8_t, 3>, 256> dac_{};
};

}  // namespace pc
