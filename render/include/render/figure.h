#pragma once
// A picture made a figure: inside a frame with ticks and numbers along two
// edges, the names of what they measure, a title and, where its colour
// carries a number, a colour bar with its scale; as PNG, SVG or PDF (the
// frame and its text vectors there, the picture embedded pixel for pixel).
// Whatever drew the picture, the frame is a step after it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/png.h"

namespace render {

// What an edge of the picture measures: its name, and the values at the
// picture's two edges (left and right, or bottom and top: not at the
// centres of the outer pixels).
struct FigureAxis {
  std::string name;
  double low = 0, high = 1;
};

// The colours of the picture that stand for numbers: the first for `low`
// at the bottom, the last for `high` at the top, each an equal part of the
// bar, on a linear or a logarithmic scale.
struct ColourBar {
  std::string name;
  std::vector<pc::Rgb> colours;
  double low = 0, high = 1;
  bool logarithmic = false;
};

struct FigureFrame {
  FigureAxis across, up;
  std::string title;  // none when empty
  std::optional<ColourBar> bar;
};

enum class FigureFormat : uint8_t { kPng, kSvg, kPdf };
// The format a file's name asks for: .svg or .pdf (in either case), else PNG.
FigureFormat FigureFormatOf(std::string_view path);

// The text a framed PNG carries to say where its picture lies in it:
// "LEFT,TOP,WIDTHxHEIGHT" in pixels.
constexpr std::string_view kPictureAreaText = "Picture area";

// The picture as a file of the format: in the frame when one is given, on
// `paper` with its text and lines in the other of black and white, else the
// picture alone. The picture's pixels are its own, unscaled and unsmoothed
// (a PNG's are those of the picture's own PNG); a PNG carries the picture's
// texts. Empty when it cannot be made (no font, no memory).
std::vector<uint8_t> DrawFigure(const pc::PngPicture& picture, const std::optional<FigureFrame>& frame,
                                FigureFormat format, pc::Rgb paper);

}  // namespace render
