// The basins of attraction: the attractors a map has and which start points
// go where, the same for any thread count.
#include "render/basins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/maps.h"
#include "core/user_function.h"

namespace {

// A cubic map with f(-x, -y) = -f(x, y): two sinks at +-(sqrt(a - b - 1),
// the same), a saddle at the origin between them, escape far out. Its basins
// are point-symmetric: a start and its mirror image go to mirror sinks.
render::BasinsJob TwoSinks(int thread_count) {
  render::BasinsJob job;
  job.vital.function_id = core::kUserFunction;
  job.vital.a = 1.6;
  job.vital.b = 0.2;
  job.vital.window = {-2, 2, -2, 2};
  job.vital.iteration_count = 10000;
  job.size = {121, 81};
  job.thread_count = thread_count;
  core::CompileExpressionLine("X=Y", 0, job.user_function);
  core::CompileExpressionLine("Y=-B*X+A*Y-Y*Y*Y", 1, job.user_function);
  core::CompileToMachineCode(job.user_function);
  return job;
}

TEST(Basins, TwoMirrorSinksHaveMirrorBasinsWhateverTheThreads) {
  render::RenderProgress progress;
  const render::BasinsPicture picture = render::RenderBasins(TwoSinks(5), progress);
  ASSERT_EQ(picture.attractors.size(), 2u);
  const double sink = std::sqrt(0.4);
  // Numbered by their lowest cell: the sink on the left first.
  for (int k = 0; k < 2; ++k) {
    const render::Attractor& a = picture.attractors[size_t(k)];
    const double sign = k == 0 ? -1 : 1;
    EXPECT_NEAR(double(a.point.x), sign * sink, 1e-9);
    EXPECT_NEAR(double(a.point.y), sign * sink, 1e-9);
    EXPECT_EQ(a.period, 1);
    EXPECT_EQ(picture.canvas.palette[render::kFirstAttractorIndex + size_t(k)], a.colour);
  }
  EXPECT_NE(picture.attractors[0].colour, picture.attractors[1].colour);

  const render::RenderCanvas& c = picture.canvas;
  const int w = c.size.width_px, h = c.size.height_px;
  ASSERT_EQ(c.indices.size(), size_t(w) * size_t(h));
  std::map<uint8_t, int> count;
  const std::map<uint8_t, uint8_t> mirror = {{render::kEscapedIndex, render::kEscapedIndex},
                                             {render::kUnsettledIndex, render::kUnsettledIndex},
                                             {render::kFirstAttractorIndex, render::kFirstAttractorIndex + 1},
                                             {render::kFirstAttractorIndex + 1, render::kFirstAttractorIndex}};
  int asymmetric = 0;
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column) {
      const uint8_t here = c.indices[size_t(row * w + column)];
      const uint8_t there = c.indices[size_t((h - 1 - row) * w + (w - 1 - column))];
      ++count[here];
      asymmetric += !mirror.contains(here) || mirror.at(here) != there;
    }
  EXPECT_EQ(asymmetric, 0);
  EXPECT_EQ(count[render::kFirstAttractorIndex], count[render::kFirstAttractorIndex + 1]);
  EXPECT_GT(count[render::kFirstAttractorIndex], w * h / 10);
  EXPECT_GT(count[render::kEscapedIndex], w * h / 10);
  // The sink's own pixel is its basin's, the far corner escapes.
  const int sink_column = w / 2 + int(std::lround(sink / 4 * (w - 1)));
  const int sink_row = h / 2 - int(std::lround(sink / 4 * (h - 1)));
  EXPECT_EQ(c.indices[size_t(sink_row * w + sink_column)], render::kFirstAttractorIndex + 1);
  EXPECT_EQ(c.indices[0], render::kEscapedIndex);

  render::RenderProgress again;
  const render::BasinsPicture one = render::RenderBasins(TwoSinks(1), again);
  EXPECT_EQ(one.canvas.indices, c.indices);
  EXPECT_EQ(again.points_done.load(), h);
  EXPECT_FALSE(one.canvas.stopped);
}

}  // namespace

namespace {

// Henon's strange attractor (a = 1.4, b = 0.3 as Function D has them) seen
// through a small window: on the default grid its orbit would cover more
// cells than its iterates come back to; on a coarse one it is one attractor,
// with no period, and every start in the window is on it.
TEST(Basins, AStrangeAttractorSeenCloseIsOneAttractorOnACoarseGrid) {
  render::BasinsJob job;
  job.vital.function_id = core::FunctionIdOf('D');
  job.vital.a = 1.4;
  job.vital.b = -0.3;
  job.vital.window = {-0.1, 0.1, -0.1, 0.1};
  job.vital.iteration_count = 20000;
  job.size = {40, 40};
  job.thread_count = 3;
  job.grid_cells = 16;
  render::RenderProgress progress;
  const render::BasinsPicture picture = render::RenderBasins(job, progress);
  ASSERT_EQ(picture.attractors.size(), 1u);
  EXPECT_EQ(picture.attractors[0].period, 0);
  EXPECT_GT(picture.attractors[0].cells, 1000);
  EXPECT_EQ(std::count(picture.canvas.indices.begin(), picture.canvas.indices.end(), render::kFirstAttractorIndex),
            40 * 40);
}

}  // namespace

namespace {

// Henon's map just past the crisis that ends its strange attractor (a = 1.43):
// orbits wander over the ghost of the attractor, coming back to its cells
// for hundreds of iterates, and then escape. There is no attractor, and every
// start escapes.
TEST(Basins, ChaosThatEndsInEscapeIsEscape) {
  render::BasinsJob job;
  job.vital.function_id = core::FunctionIdOf('D');
  job.vital.a = 1.43;
  job.vital.b = -0.3;
  job.vital.window = {-2, 2, -2, 2};
  job.vital.iteration_count = 100000;
  job.size = {40, 40};
  job.thread_count = 2;
  render::RenderProgress progress;
  const render::BasinsPicture picture = render::RenderBasins(job, progress);
  EXPECT_TRUE(picture.attractors.empty());
  EXPECT_EQ(std::count(picture.canvas.indices.begin(), picture.canvas.indices.end(), render::kEscapedIndex),
            40 * 40);
}

}  // namespace
