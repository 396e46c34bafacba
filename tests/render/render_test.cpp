// The render of a saved graph: the pixels I draws on a screen of the same
// size, the same canvas for any thread count, the density ramp, the size.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "commands/stack.h"
#include "core/info_file.h"
#include "core/maps.h"
#include "core/user_function.h"
#include "support/png_reader.h"
#include "render/render.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

// A grid of start points over the window, as A spreads them.
void GridStack(core::VitalInfo& v, int columns, int rows) {
  const core::GraphicsWindow& w = v.window;
  v.stack.point_count = 0;
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) {
      const double x = w.xmin + (i + 0.5) * (w.xmax - w.xmin) / columns;
      const double y = w.ymin + (j + 0.5) * (w.ymax - w.ymin) / rows;
      v.stack.entry(++v.stack.point_count).start = {x, y};
    }
  v.stack.plotted_count = 0;
}

struct MapCase {
  const char* what;
  int16_t function_id;
  double a, b, c, d, mu;
  core::GraphicsWindow window;
  int32_t iterations;
};

// Function U's two expressions, compiled as a file's lines are.
void CompileUser(core::UserFunction& f) {
  core::CompileExpressionLine("X=Y+1-A*X*X", 0, f);
  core::CompileExpressionLine("Y=B*X", 1, f);
}

TEST(Render, AtTheScreenSizeHitsThePixelsThatTheBatchPlots) {
  const MapCase cases[] = {
      {"D, the Henon map", 4, 1.4, -0.3, 1, 1, 0, {-1.5, 1.5, -1.5, 1.5}, 20000},
      {"A", 1, 1.2, 0.9, 1, 1, 0, {-6, 6, -6, 6}, 3000},
      {"C, the area-preserving quadratic map", 3, 1, 1, 1, 1, 76, {-1, 1, -1, 1}, 3000},
      {"E, z^2 + c", 5, -0.4, 0.6, 1, 1, 0, {-2, 2, -2, 2}, 300},
      {"U, the user's own (no random numbers)", core::kUserFunction, 1.4, 0.3, 1, 1, 0, {-1.5, 1.5, -0.5, 0.5}, 5000},
      {"B", 2, 1, 1, 1, 1, 0, {-12, 12, -12, 12}, 3000},
      {"G", 7, 2.1, 1, 1, 1, 0, {-1, 1, -1, 1}, 3000},
      {"H", 8, -1, 0, 0, 0, 1, {-0.6, 0.6, -0.6, 0.6}, 3000},
      {"I", 9, 3.7, 3.5, 1, 1, 0, {-1, 1, -1, 1}, 3000},
      {"J", 10, 1.2, 2, 1, 1, 0, {-35, 35, -35, 35}, 3000},
      {"K", 11, 0.3, 1, 1, 1, 0, {-20, 20, -20, 20}, 3000},
      {"L", 12, 1.0 / 3, 4, 1, 1, 0, {-1.2, 1.2, -1.2, 1.2}, 3000},
      {"M", 13, 1, 1, 1, 1, 0, {-8, 8, -8, 8}, 3000},
  };
  // Every map but F (which looks at the screen) has its orbits iterated two
  // at a time by the render: the pixels are those of one orbit after
  // another, an odd last point included.
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun r("", {"VGA1"});
    r.StartUp();
    core::VitalInfo& v = r.p.run.vital;
    // The program at square pixels of 640 x 350: the aspect ratio of that
    // screen's shape, so that the render widens the window as I's does.
    v.aspect_ratio = 640.0 / 350.0;
    v.function_id = c.function_id;
    v.a = c.a;
    v.b = c.b;
    v.c = c.c;
    v.d = c.d;
    core::SetMu(v, c.mu);
    v.window = c.window;
    v.iteration_count = c.iterations;
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
    GridStack(v, 6, 5);
    v.stack.entry(++v.stack.point_count).start = {v.window.xmin / 3, v.window.ymax / 5};
    if (c.function_id == core::kUserFunction) CompileUser(r.p.run.user_function);
    r.Run([&] { commands::IterateStack(r.p, true); });
    const std::vector<uint8_t>& screen = r.machine.graphics.pixels();

    // What S keeps of it, read as the render reads it.
    render::RenderJob job;
    ASSERT_EQ(core::DecodeInfoFile(core::EncodeInfoFile(v), job.vital), core::InfoFileStatus::kRead);
    job.user_function = r.p.run.user_function;
    job.size = {640, 350};
    render::RenderProgress progress;
    const render::RenderCanvas canvas = render::RenderPicture(job, progress);
    ASSERT_EQ(canvas.lit.size(), screen.size());
    int lit = 0, differing = 0;
    for (size_t i = 0; i < screen.size(); ++i) {
      lit += screen[i] != 0;
      differing += (screen[i] != 0) != (canvas.lit[i] != 0);
    }
    EXPECT_GT(lit, 20) << "the case draws something";
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(progress.points_done.load(), 31);
    EXPECT_EQ(progress.iterates_done.load(), uint64_t(31) * uint64_t(c.iterations));
  }
}

render::RenderJob HenonJob(bool density) {
  render::RenderJob job;
  core::VitalInfo& v = job.vital;
  v.function_id = 4;
  v.a = 1.4;
  v.b = -0.3;
  v.window = {-1.5, 1.5, -1.5, 1.5};
  v.iteration_count = 30000;
  GridStack(v, 7, 5);
  job.size = {400, 300};
  job.density = density;
  return job;
}

TEST(Render, TheSameCanvasAndFileForAnyThreadCount) {
  for (bool density : {false, true}) {
    SCOPED_TRACE(density ? "density" : "plot");
    render::RenderJob job = HenonJob(density);
    std::vector<uint8_t> first_png;
    render::RenderCanvas first;
    for (int threads : {1, 2, 3, 8, 64}) {
      SCOPED_TRACE(threads);
      job.thread_count = threads;
      render::RenderProgress progress;
      render::RenderCanvas canvas = render::RenderPicture(job, progress);
      const std::vector<uint8_t> png = render::EncodeCanvasPng(canvas, {255, 255, 255}, {{"Software", "Zorvane"}});
      if (threads == 1) {
        first = std::move(canvas);
        first_png = png;
        continue;
      }
      EXPECT_TRUE(canvas.lit == first.lit);
      EXPECT_TRUE(canvas.hits == first.hits);
      EXPECT_TRUE(png == first_png);
    }
  }
}

// Function U made of arithmetic runs two orbits at once in the lanes of its
// machine code: the same canvas, hit for hit, as the interpreter's, with
// orbits that escape (and come back from the escape value), a point left
// alone at the end, and a parameter at the overflow value, which leaves
// every step to each orbit's guarded code.
TEST(Render, FunctionUInLanesMakesTheInterpretersCanvas) {
  struct Lines {
    const char* x;
    const char* y;
    double c;
  };
  const Lines lines[] = {{"X=A-B*Y-X*X", "Y=X", 0},
                         {"X=X*X-Y*Y+C", "Y=2*X*Y+ABS(D)/INV(X)", 0.3},
                         {"X=A-B*Y-X*X+C*X/1E18", "Y=SQRT(SQR(X))-FRAC(Y)+INT(Y)", 1e16}};
  for (const Lines& l : lines)
    for (const bool density : {false, true}) {
      SCOPED_TRACE(std::string(l.x) + " " + l.y + (density ? ", density" : ""));
      render::RenderJob job;
      core::VitalInfo& v = job.vital;
      v.function_id = core::kUserFunction;
      v.a = 1.4, v.b = -0.3, v.c = l.c, v.d = 0.6;
      v.window = {-2, 2, -2, 2};
      v.iteration_count = 3000;
      GridStack(v, 5, 5);
      job.size = {200, 150};
      job.density = density;
      job.thread_count = 3;
      core::CompileExpressionLine(l.x, 0, job.user_function);
      core::CompileExpressionLine(l.y, 1, job.user_function);
      render::RenderProgress interpreted_progress;
      const render::RenderCanvas interpreted = render::RenderPicture(job, interpreted_progress);
      core::CompileToMachineCode(job.user_function);
      if (core::MachineCodeAvailable()) {
        ASSERT_NE(job.user_function.machine_code.lanes_steps, nullptr);
      }
      render::RenderProgress progress;
      const render::RenderCanvas compiled = render::RenderPicture(job, progress);
      EXPECT_TRUE(compiled.lit == interpreted.lit);
      EXPECT_TRUE(compiled.hits == interpreted.hits);
      EXPECT_EQ(progress.iterates_done.load(), uint64_t(25) * 3000);
      if (density) {
        EXPECT_GT(std::accumulate(compiled.hits.begin(), compiled.hits.end(), uint64_t(0)), 0u);
      } else {
        EXPECT_GT(std::count(compiled.lit.begin(), compiled.lit.end(), 1), 20);
      }
    }
}

TEST(Render, ARandomMapIsTheSameForAnyThreadCount) {
  // Function F draws from the random generator: it is seeded per point.
  render::RenderJob job;
  core::VitalInfo& v = job.vital;
  v.function_id = core::kFunctionF;
  v.a = -0.4;
  v.b = 0.6;
  v.c = 0.5;
  v.d = 0.5;
  v.window = {-2, 2, -2, 2};
  v.iteration_count = 2000;
  GridStack(v, 4, 4);
  job.size = {300, 200};
  job.density = true;
  render::RenderProgress one, many;
  job.thread_count = 1;
  const render::RenderCanvas a = render::RenderPicture(job, one);
  job.thread_count = 5;
  const render::RenderCanvas b = render::RenderPicture(job, many);
  EXPECT_TRUE(a.hits == b.hits);
}

// Two orbits in the lanes of a vector hit the pixels each hits alone, in
// the widest and the tallest pictures, where columns and rows reach into
// the thousands and an index past a million: the counts of the pair are the
// sums of the two orbits' own, and the plot of the pair their union.
TEST(Render, OrbitsInLanesHitThePixelsTheyHitAlone) {
  const render::RenderSize sizes[] = {{render::kMaxSide, 64}, {64, render::kMaxSide}};
  const core::WorldPoint starts[] = {{0.1, 0.1}, {-0.2, 0.15}};
  for (const render::RenderSize size : sizes) {
    for (bool density : {true, false}) {
      SCOPED_TRACE(testing::Message() << size.width_px << " x " << size.height_px << (density ? " density" : " plot"));
      render::RenderJob job = HenonJob(density);
      job.size = size;
      job.vital.window = {-1.5, 1.5, -0.4, 0.4};
      job.vital.iteration_count = 20000;
      auto render = [&](std::initializer_list<core::WorldPoint> points) {
        job.vital.stack.point_count = 0;
        for (const core::WorldPoint& p : points) job.vital.stack.entry(++job.vital.stack.point_count).start = p;
        render::RenderProgress progress;
        return render::RenderPicture(job, progress);
      };
      const render::RenderCanvas pair = render({starts[0], starts[1]});
      const render::RenderCanvas first = render({starts[0]}), second = render({starts[1]});
      if (density) {
        std::vector<uint64_t> sums(first.hits.size());
        for (size_t i = 0; i < sums.size(); ++i) sums[i] = first.hits[i] + second.hits[i];
        EXPECT_TRUE(pair.hits == sums);
        EXPECT_GT(std::count_if(sums.begin(), sums.end(), [](uint64_t h) { return h != 0; }), 100);
      } else {
        std::vector<uint8_t> both(first.lit.size());
        for (size_t i = 0; i < both.size(); ++i) both[i] = first.lit[i] | second.lit[i];
        EXPECT_TRUE(pair.lit == both);
      }
    }
  }
}

TEST(Render, ADensityCountsEveryIterateOnce) {
  // Orbits that never leave the window: every start point and every iterate
  // is one hit, whether its orbit ran beside another or alone (five points:
  // two pairs and one left over).
  for (const char letter : {'D', 'A'}) {
    SCOPED_TRACE(letter);
    render::RenderJob job = HenonJob(true);
    core::VitalInfo& v = job.vital;
    v.function_id = core::FunctionIdOf(letter);
    v.window = letter == 'D' ? core::GraphicsWindow{-2, 2, -2, 2} : core::GraphicsWindow{-12, 12, -12, 12};
    if (letter == 'A') v.a = v.b = 1;
    v.iteration_count = 3000;
    v.stack.point_count = 0;
    for (int k = 0; k < 5; ++k) v.stack.entry(++v.stack.point_count).start = {0.1 + k * 1e-3, 0.1 - k * 1e-3};
    for (int threads : {1, 3}) {
      job.thread_count = threads;
      render::RenderProgress progress;
      const render::RenderCanvas canvas = render::RenderPicture(job, progress);
      uint64_t hits = 0;
      for (uint64_t h : canvas.hits) hits += h;
      EXPECT_EQ(hits, 5u * (3000 + 1)) << threads << " threads";
    }
  }
}

// A transient of T before K plotted iterates hits what iterates T+1 .. T+K
// hit: the hits of T+K iterates less those of the first T (the start point
// among them), for the maps iterated in lanes, in pairs and one at a time,
// with an odd point left alone, and on any number of threads.
TEST(Render, ATransientPlotsOnlyTheIteratesAfterIt) {
  constexpr int32_t kTransient = 70000, kPlotted = 500;  // the transient spans chunks of the steps
  const struct {
    const char* what;
    int16_t function_id;
    double a, b, c, d;
    core::GraphicsWindow window;
  } cases[] = {
      {"D, in lanes", 4, 1.4, -0.3, 1, 1, {-1.5, 1.5, -1.5, 1.5}},
      {"B, in pairs", 2, 1, 1, 1, 1, {-12, 12, -12, 12}},
      {"F, one at a time with its mirror image", core::kFunctionF, -0.4, 0.6, 0.5, 0.5, {-2, 2, -2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    render::RenderJob job = HenonJob(true);
    core::VitalInfo& v = job.vital;
    v.function_id = c.function_id;
    v.a = c.a, v.b = c.b, v.c = c.c, v.d = c.d;
    v.window = c.window;
    GridStack(v, 3, 3);
    job.thread_count = 2;
    auto hits = [&](std::optional<int32_t> transient, int32_t iterations, bool density, int threads) {
      render::RenderJob j = job;
      j.transient = transient;
      j.vital.iteration_count = iterations;
      j.density = density;
      j.thread_count = threads;
      render::RenderProgress progress;
      render::RenderCanvas canvas = render::RenderPicture(j, progress);
      EXPECT_EQ(progress.points_done.load(), 9);
      return canvas;
    };
    const render::RenderCanvas all = hits(std::nullopt, kTransient + kPlotted, true, 2);
    const render::RenderCanvas first = hits(std::nullopt, kTransient, true, 2);
    std::vector<uint64_t> after(all.hits.size());
    for (size_t i = 0; i < after.size(); ++i) after[i] = all.hits[i] - first.hits[i];
    ASSERT_GT(std::accumulate(after.begin(), after.end(), uint64_t(0)), 0u) << "the case plots something";
    for (int threads : {1, 3}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(hits(kTransient, kPlotted, true, threads).hits == after);
      const render::RenderCanvas plot = hits(kTransient, kPlotted, false, threads);
      std::vector<uint8_t> lit(after.size());
      for (size_t i = 0; i < after.size(); ++i) lit[i] = after[i] > 0;
      EXPECT_TRUE(plot.lit == lit);
    }
    // A transient of none leaves out the start points alone.
    const render::RenderCanvas no_start = hits(0, kPlotted, true, 1);
    const render::RenderCanvas with_start = hits(std::nullopt, kPlotted, true, 1);
    uint64_t start_hits = 0;
    for (size_t i = 0; i < no_start.hits.size(); ++i) start_hits += with_start.hits[i] - no_start.hits[i];
    EXPECT_GT(start_hits, 0u);
    EXPECT_EQ(start_hits, 9u) << "each start point's own pixel";
  }
}

TEST(Render, AStopRequestEndsWithThePartialPicture) {
  render::RenderJob job = HenonJob(false);
  job.thread_count = 4;
  render::RenderProgress progress;
  progress.stop = true;
  const render::RenderCanvas canvas = render::RenderPicture(job, progress);
  EXPECT_TRUE(canvas.stopped);
  EXPECT_EQ(canvas.lit.size(), size_t(400 * 300));
  EXPECT_EQ(progress.iterates_done.load(), 0u);
}

TEST(Render, TheWindowIsWidenedToThePictureShape) {
  core::VitalInfo v;
  v.window = {-1, 1, -1, 1};
  render::FitWindowToPicture(v, {1600, 800});
  EXPECT_DOUBLE_EQ(double(v.window.xmin), -2);
  EXPECT_DOUBLE_EQ(double(v.window.xmax), 2);
  EXPECT_DOUBLE_EQ(double(v.window.ymin), -1);
  EXPECT_EQ(v.x_axis_span_px, 1599);
  EXPECT_EQ(v.y_axis_span_px, 799);
  EXPECT_DOUBLE_EQ(double(v.scale_x), double(core::Real48(1599 / 4.0)));
}

TEST(Render, DensityRampIsLogarithmicFromTheFaintestToTheFullColour) {
  const struct {
    uint64_t hits, most;
    int level;
  } ramp[] = {
      {0, 100, 0}, {1, 100, 1}, {10, 100, 128}, {100, 100, 255}, {1, 1, 255}, {2, 4, 128}, {3, 1000000, 21},
  };
  for (const auto& c : ramp) EXPECT_EQ(render::DensityLevel(c.hits, c.most), c.level) << c.hits << " of " << c.most;

  // A canvas of 4 x 1 with those hits, in the plot colour's steps.
  TempFolder folder;
  render::RenderCanvas canvas;
  canvas.size = {4, 1};
  canvas.hits = {0, 1, 10, 100};
  const std::vector<uint8_t> png = render::EncodeCanvasPng(canvas, {200, 100, 0}, {});
  folder.Write("d.png", std::string(png.begin(), png.end()));
  const ReadPng read = ReadPngFile(folder.File("d.png"));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.At(0, 0), (pc::Rgb{0, 0, 0}));
  EXPECT_EQ(read.At(1, 0), (pc::Rgb{1, 0, 0}));      // 200 * 1 / 255, rounded
  EXPECT_EQ(read.At(2, 0), (pc::Rgb{100, 50, 0}));   // level 128
  EXPECT_EQ(read.At(3, 0), (pc::Rgb{200, 100, 0}));
  ASSERT_TRUE(read.has_phys);
  EXPECT_EQ(read.ppu_x, read.ppu_y) << "square pixels";
}

TEST(Render, ThePlotColourStandsOutFromEitherBackground) {
  const struct {
    int index, on_black, on_white;
  } colours[] = {
      {15, 15, 0},  // white: black on white
      {7, 7, 0},    // light grey
      {14, 14, 6},  // yellow: brown
      {9, 9, 1},    // light blue: blue
      {12, 12, 4},  // light red: red
      {8, 8, 8},    // dark grey reads on either
      {4, 4, 4},
      {0, 15, 0},   // black: white on black
      {16 + 14, 14, 6},  // the palette's index, as the settings' colour is taken
  };
  for (const auto& c : colours) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(render::PlotColourOn(c.index, render::Background::kBlack), pc::TextModeColour(uint8_t(c.on_black)));
    EXPECT_EQ(render::PlotColourOn(c.index, render::Background::kWhite), pc::TextModeColour(uint8_t(c.on_white)));
  }
  // A density on white runs from white (no hit) to the plot colour.
  const std::vector<pc::Rgb> ramp = render::DensityPalette({200, 100, 0}, {255, 255, 255});
  EXPECT_EQ(ramp[0], (pc::Rgb{255, 255, 255}));
  EXPECT_EQ(ramp[128], (pc::Rgb{227, 177, 127}));
  EXPECT_EQ(ramp[255], (pc::Rgb{200, 100, 0}));
}

TEST(Render, SizesWithinTheLimitsAreTaken) {
  const struct {
    const char* text;
    std::optional<render::RenderSize> want;
  } sizes[] = {
      {"3840x2160", render::RenderSize{3840, 2160}},
      {"640X350", render::RenderSize{640, 350}},
      {"1x1", render::RenderSize{1, 1}},
      {"16384x4096", render::RenderSize{16384, 4096}},  // 2^26 pixels, the most
      {"16384x4097", std::nullopt},
      {"0x0", std::nullopt},
      {"100000x100000", std::nullopt},
      {"16385x1", std::nullopt},
      {"-5x3", std::nullopt},
      {"+5x3", std::nullopt},
      {"12x", std::nullopt},
      {"x12", std::nullopt},
      {"12", std::nullopt},
      {" 3x3", std::nullopt},
      {"3x3x3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& s : sizes) EXPECT_EQ(render::ParseRenderSize(s.text), s.want) << s.text;
}

}  // namespace
