// The manifolds against what they are: Henon's unstable manifold of the
// saddle on its attractor lies on the attractor's picture, the stable one
// does not; the picture the same for any thread count, with both colours
// where the map has an inverse and the stable one nowhere where it has none.
#include "render/manifolds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/maps.h"

namespace {

const render::RenderSize kSize{200, 200};

render::RenderJob Henon(int threads = 4) {
  render::RenderJob job;
  core::VitalInfo& v = job.vital;
  v.function_id = core::FunctionIdOf('D');
  v.a = 1.4;
  v.b = -0.3;
  v.window = {-2, 2, -2, 2};
  v.iteration_count = 400000;
  v.stack.point_count = 4;
  for (int i = 1; i <= 4; ++i) v.stack.entry(i).start = {0.1 * i, -0.1 * i};
  job.size = kSize;
  job.thread_count = threads;
  return job;
}

// The saddle fixed point on the attractor and its cycle's Jacobian.
struct Saddle {
  core::PlainPoint at;
  core::PeriodicOrbit orbit;
  core::Jacobian cycle;
};
Saddle SaddleOnTheAttractor(core::RunState& run) {
  const double a = run.vital.a, b = run.vital.b;
  const double x = (-(1 + b) + std::sqrt((1 + b) * (1 + b) + 4 * a)) / 2;
  Saddle s{{x, x}, {}, {}};
  core::PlainMap map(run, run.vital.function_id);
  EXPECT_TRUE(core::DescribeCycle(map, s.at, 1, s.orbit, s.cycle));
  return s;
}

TEST(Manifolds, HenonsUnstableManifoldLiesOnItsAttractorAndTheStableOneLeavesIt) {
  render::RenderProgress progress;
  const render::RenderJob job = Henon();
  const render::RenderCanvas attractor = render::RenderPicture(job, progress);
  // The attractor's pixels and their eight neighbours.
  std::vector<uint8_t> near(attractor.lit.size(), 0);
  for (int row = 0; row < kSize.height_px; ++row)
    for (int column = 0; column < kSize.width_px; ++column) {
      if (!attractor.lit[size_t(row * kSize.width_px + column)]) continue;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const int r = row + dr, c = column + dc;
          if (r >= 0 && r < kSize.height_px && c >= 0 && c < kSize.width_px) near[size_t(r * kSize.width_px + c)] = 1;
        }
    }
  core::VitalInfo fitted = job.vital;
  render::FitWindowToPicture(fitted, kSize);
  core::RunState run;
  run.vital = fitted;
  const Saddle s = SaddleOnTheAttractor(run);
  ASSERT_EQ(s.orbit.kind, core::OrbitKind::kSaddle);
  const double lambda_u = s.orbit.eigenvalues[0].real(), lambda_s = s.orbit.eigenvalues[1].real();
  auto outside = [&](const std::vector<uint32_t>& pixels) {
    return std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return !near[p]; });
  };
  const std::vector<uint32_t> unstable =
      render::ManifoldPixels(run, fitted, kSize, s.at, core::Eigenvector(s.cycle, lambda_u), 1, false, 40);
  EXPECT_GT(unstable.size(), 1000u);  // it winds over much of the attractor
  EXPECT_EQ(outside(unstable), 0);
  const std::vector<uint32_t> stable =
      render::ManifoldPixels(run, fitted, kSize, s.at, core::Eigenvector(s.cycle, lambda_s), 1, true, 40);
  EXPECT_GT(outside(stable), 200);
  // Each branch as long as asked: a longer one draws more.
  EXPECT_LT(render::ManifoldPixels(run, fitted, kSize, s.at, core::Eigenvector(s.cycle, lambda_u), 1, false, 2).size(),
            unstable.size() / 4);
}

TEST(Manifolds, ThePictureIsTheSameForAnyThreadCountWithBothColoursOverTheAttractor) {
  render::ManifoldJob job;
  job.picture = Henon(1);
  job.picture.vital.iteration_count = 20000;
  job.max_period = 2;
  render::RenderProgress one_progress;
  const render::RenderCanvas one = render::RenderManifolds(job, one_progress);
  job.picture.thread_count = 5;
  render::RenderProgress five_progress;
  const render::RenderCanvas five = render::RenderManifolds(job, five_progress);
  EXPECT_FALSE(one.stopped);
  EXPECT_EQ(one.indices, five.indices);
  EXPECT_EQ(one.palette, render::ManifoldPalette(job.plot_colour));
  for (const uint8_t index : {1, 2, 3})
    EXPECT_GT(std::count(one.indices.begin(), one.indices.end(), index), 20) << int(index);
  // Where no manifold lies, the plain render.
  const render::RenderCanvas plain = render::RenderPicture(job.picture, five_progress);
  for (size_t i = 0; i < plain.lit.size(); ++i) {
    if (one.indices[i] < render::kUnstableIndex) {
      ASSERT_EQ(one.indices[i], plain.lit[i] ? 1 : 0) << i;
    }
  }

  // G (the logistic delay map) has no inverse in closed form: no stable manifold.
  render::ManifoldJob delay = job;
  core::VitalInfo& v = delay.picture.vital;
  v.function_id = core::FunctionIdOf('G');
  v.a = 2.27, v.b = 0.5;
  v.window = {-0.2, 1.4, -0.2, 1.4};
  for (int i = 1; i <= 4; ++i) v.stack.entry(i).start = {0.1 * i, 0.1 * i};
  render::RenderProgress delay_progress;
  const render::RenderCanvas g = render::RenderManifolds(delay, delay_progress);
  EXPECT_EQ(std::count(g.indices.begin(), g.indices.end(), render::kStableIndex), 0);
  EXPECT_GT(std::count(g.indices.begin(), g.indices.end(), render::kUnstableIndex), 20);

  // A stop before the start: the plain picture stopped, no manifolds.
  render::RenderProgress stopped;
  stopped.stop = true;
  const render::RenderCanvas cut = render::RenderManifolds(job, stopped);
  EXPECT_TRUE(cut.stopped);
  EXPECT_EQ(std::count(cut.indices.begin(), cut.indices.end(), render::kUnstableIndex), 0);
}

// A palette whose plot colour is a manifold's keeps the three apart.
TEST(Manifolds, TheManifoldsColoursAreNeverThePlotColour) {
  for (const pc::Rgb plot : {pc::Rgb{255, 72, 40}, pc::Rgb{64, 160, 255}, pc::Rgb{255, 255, 255}}) {
    const std::vector<pc::Rgb> p = render::ManifoldPalette(plot);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1], plot);
    EXPECT_NE(p[2], plot);
    EXPECT_NE(p[3], plot);
    EXPECT_NE(p[2], p[3]);
  }
}

}  // namespace
