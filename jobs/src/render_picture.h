#pragma once
// The render command's last step: the canvas written as the job's PNG.
#include <optional>
#include <string>

#include "render_job.h"

namespace jobs {

// Nothing when the picture is written, else the system's reason why not.
std::optional<std::string> WriteRenderPicture(const RenderCommandJob& command, const render::RenderCanvas& canvas);

}  // namespace jobs
