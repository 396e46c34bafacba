#include "render_picture.h"

#include <cerrno>
#include <cstring>

#include "render/picture_file.h"

namespace jobs {

std::optional<std::string> WriteRenderPicture(const RenderCommandJob& command, const render::RenderCanvas& canvas) {
  const std::vector<uint8_t> png = render::EncodeCanvasPng(canvas, command.plot_colour, command.texts,
                                                           render::BackgroundColour(command.background));
  const int error = png.empty() ? ENOMEM : render::WritePictureFile(command.out_path, png);
  if (error != 0) return std::strerror(error);
  return std::nullopt;
}

}  // namespace jobs
