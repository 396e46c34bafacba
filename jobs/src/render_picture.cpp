/*
 * Encodes the finished canvas fully in memory, then hands the bytes to one file write, so an
 * encoding that yields nothing never reaches the output path.
 */
#include "render_picture.h"

#include <cerrno>
#include <cstring>

#include "render/picture_file.h"

namespace jobs {

std::optional<std::string> WriteRenderPicture(const RenderCommandJob& command, const render::RenderCanvas& canvas) {
  const pc::Rgb background = render::BackgroundColour(command.background);
  std::vector<uint8_t> levels;
  const pc::PngPicture picture = render::CanvasPicture(canvas, command.plot_colour, command.texts, background, levels);
  const render::FigureFormat format = render::FigureFormatOf(command.out_path);
  std::vector<uint8_t> bytes;
  if (!command.axes && format == render::FigureFormat::kPng) {
    bytes = pc::EncodePng(picture);
  } else {
    // Stays empty without axes, so an unframed picture in another format than PNG still goes
    // through DrawFigure.
    std::optional<render::FigureFrame> frame;
    if (command.axes) {
      frame = command.frame(canvas);
      frame->title = command.title;
    }
    bytes = render::DrawFigure(picture, frame, format, background);
  }
  // Empty bytes count as a failed encoding and are reported as out of memory.
  const int error = bytes.empty() ? ENOMEM : render::WritePictureFile(command.out_path, bytes);
  if (error != 0) return std::strerror(error);
  return std::nullopt;
}

}  // namespace jobs
