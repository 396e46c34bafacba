/*
 * Turns the screen's pixels and a run's settings into an indexed PNG, in memory or on disk.
 * Writing goes through the encoder, which takes its text entries from the run's vital info. An
 * empty byte vector is how the encoder tells the writer that there is no picture. Both the screen
 * and the run are only read.
 */
#include "render/picture_png.h"

#include <cstdio>
#include <numeric>

#include "core/maps.h"
#include "pc/cp437.h"
#include "pc/dos.h"

namespace render {
namespace {

std::string FunctionLetter(int16_t id) {
  const core::MapRow* row = core::MapRowOf(id);
  return row != nullptr ? std::string(1, row->letter) : "?";
}

// Trailing spaces go after the conversion, so a text of spaces alone comes out empty.
std::string Utf8Of(const std::string& cp437) {
  std::string out;
  // The cast keeps codes from 128 up from turning negative where char is signed.
  for (char c : cp437) pc::AppendUtf8(out, pc::Cp437ToUnicode(uint8_t(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string Number(double v) {
  char text[32];
  // Twelve significant digits need at most 19 characters, as in -1.23456789012e-308, so the buffer
  // holds any value.
  std::snprintf(text, sizeof text, "%.12g", v);
  return text;
}

std::vector<pc::PngText> VitalInfoTexts(const core::RunState& run) {
  const core::VitalInfo& v = run.vital;
  const core::GraphicsWindow& w = v.window;
  return {
      {"Software", "Zorvane"},
      {"Function", FunctionLetter(v.function_id) + ": " + Utf8Of(core::DescribeFunction(run, v.function_id))},
      {"Parameters", "a=" + Number(v.a) + " b=" + Number(v.b) + " c=" + Number(v.c) + " d=" + Number(v.d) +
                         " mu=" + Number(v.mu)},
      {"Window", "xmin=" + Number(w.xmin) + " xmax=" + Number(w.xmax) + " ymin=" + Number(w.ymin) +
                     " ymax=" + Number(w.ymax)},
      {"Iterations", std::to_string(v.iteration_count)},
      {"Points", std::to_string(v.stack.point_count)},
  };
}

std::vector<uint8_t> EncodePicturePng(const pc::Graphics& g, const core::RunState& run) {
  if (!g.initialised() || g.pixels().empty()) return {};
  pc::PngPicture picture;
  picture.width_px = g.width_px();
  picture.height_px = g.height_px();
  // Palette entries go in by colour number, since the pixels copied below are indices into them.
  for (int i = 0; i < g.GetPaletteSize(); ++i) picture.palette.push_back(g.ColourRgb(uint8_t(i)));
  picture.indices = g.pixels();
  // The window shows every mode at 4:3: a pixel is (4 / width) / (3 / height)
  // as wide as high, so x and y pixels per unit stand as 3 width : 4 height.
  const uint32_t across = 3 * uint32_t(picture.width_px), down = 4 * uint32_t(picture.height_px);
  // For 320 x 200, 960 : 800 shares 160 and becomes 6 : 5; 640 x 480 becomes 1 : 1.
  const uint32_t common = std::gcd(across, down);
  picture.pixels_per_unit_x = across / common;
  picture.pixels_per_unit_y = down / common;
  picture.texts = VitalInfoTexts(run);
  return pc::EncodePng(picture);
}

uint16_t WritePicturePng(const pc::Graphics& graphics, const core::RunState& run, std::string_view path) {
  const std::vector<uint8_t> bytes = EncodePicturePng(graphics, run);
  // Checked before the file is opened, so a missing picture leaves an existing file alone.
  if (bytes.empty()) return pc::dos_error::kInvalidFunction;
  pc::DosFile file;
  if (uint16_t code = file.Replace(path)) return code;
  if (uint16_t code = file.Write(bytes)) return code;  // the replacement is dropped, the old file stays
  return file.Close();
}

}  // namespace render
