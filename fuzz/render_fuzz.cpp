// Any bytes as the information file of a render: a file the render takes is
// drawn (a few iterations, a small picture) without a fault, onto a canvas
// of its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/info_file.h"
#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  render::RenderJob job;
  if (core::DecodeInfoFile(std::span<const uint8_t>(data, size), job.vital) != core::InfoFileStatus::kRead) return 0;
  job.vital.iteration_count = std::clamp(job.vital.iteration_count, -5, 50);
  job.size = {size % 2 ? 17 : 8, size % 3 ? 5 : 12};
  job.thread_count = 2;
  job.density = size % 2 == 0;
  render::RenderProgress progress;
  const render::RenderCanvas canvas = render::RenderPicture(job, progress);
  const size_t pixels = size_t(job.size.width_px) * size_t(job.size.height_px);
  if ((job.density ? canvas.hits.size() : canvas.lit.size()) != pixels) __builtin_trap();
  if (render::EncodeCanvasPng(canvas, {255, 255, 255}, {}).empty()) __builtin_trap();
  return 0;
}
