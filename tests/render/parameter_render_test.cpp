// The parameter plane and the orbit diagram: the Mandelbrot set's area, the
// Henon map's period doublings and chaos, the vector path's bits, pictures
// that do not depend on the threads or the strips, and the strips stitched.
#include "render/parameter_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "render/strips.h"

namespace {

using render::ParameterName;

// Puts the starts in the stack's entries from index 0 and sets the count to match; the callers
// give one or two.
core::VitalInfo Graph(int16_t function_id, double a, double b, std::vector<core::WorldPoint> starts, int32_t n) {
  core::VitalInfo v;
  v.function_id = function_id;
  v.a = a;
  v.b = b;
  v.window = {-1.5, 1.5, -1.5, 1.5};
  v.iteration_count = n;
  v.stack.point_count = int16_t(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) v.stack.entries[i].start = starts[i];
  return v;
}

// Both ranges are 2.5 wide and the picture is square, so a pixel covers (2.5 / side) squared of
// the parameter plane. The area test depends on this, and the other tests change the job's fields
// from here.
render::PlaneJob Mandelbrot(int side, int32_t iterations) {
  render::PlaneJob job;
  job.vital = Graph(core::kFunctionE, 0, 0, {{0, 0}}, iterations);
  job.size = {side, side};
  job.across = {ParameterName::kA, -2, 0.5};
  job.up = {ParameterName::kB, -1.25, 1.25};
  job.thread_count = 4;
  return job;
}

render::RenderCanvas Plane(const render::PlaneJob& job) {
  render::RenderProgress progress;
  return render::RenderPlane(job, progress);
}
render::RenderCanvas Diagram(const render::OrbitDiagramJob& job) {
  render::RenderProgress progress;
  return render::RenderOrbitDiagram(job, progress);
}

// Pixels whose orbit stays bounded have the index kEscapeLevels, one past the escape ramp. Their
// count times a pixel's area is the set's area: about 13885 pixels of (2.5 / 240) squared make
// 1.50659, and the 1% allowed is some 139 pixels.
TEST(ParameterPlane, FunctionEFromTheOriginIsTheMandelbrotSet) {
  const render::PlaneJob job = Mandelbrot(240, 2000);
  const render::RenderCanvas canvas = Plane(job);
  ASSERT_EQ(canvas.indices.size(), size_t(240 * 240));
  const size_t bounded = size_t(std::count(canvas.indices.begin(), canvas.indices.end(), render::kEscapeLevels));
  const double area = double(bounded) * (2.5 / 240) * (2.5 / 240);
  EXPECT_NEAR(area, 1.50659, 0.01 * 1.50659);
  EXPECT_EQ(canvas.palette.size(), size_t(render::kEscapeLevels + 1));
  EXPECT_EQ(canvas.palette[render::kEscapeLevels], (pc::Rgb{255, 255, 255})) << "bounded: the plot colour";
  // The top row is b's high end: the set is symmetric, so its rows are too.
  for (int row = 0; row < 120; ++row)
    for (int column = 0; column < 240; ++column)
      ASSERT_EQ(canvas.indices[size_t(row * 240 + column)] == render::kEscapeLevels,
                canvas.indices[size_t((239 - row) * 240 + column)] == render::kEscapeLevels)
          << row << " " << column;
}

// Each vector kernel against the one-pixel path, so against each other.
struct VectorKernel : ::testing::TestWithParam<render::PlanePath> {};

TEST_P(VectorKernel, GivesTheOnePixelPathsBits) {
  if (!render::PlanePathRuns(GetParam())) GTEST_SKIP() << "this processor has no such vector unit";
  // Odd widths leave a group short of lanes; a small radius and a start off
  // the origin go through the other tests of the escape; near the boundary
  // (the seahorse valley) orbits escape late, after their last bits have
  // grown into the escape iterate; a strip starts its rows at another column.
  struct Case {
    // The sides 67, 33 and 41 are odd, so no even number of lanes divides them. The last row's
    // strip 1 of 3 takes columns floor(41 / 3) = 13 to floor(82 / 3) - 1 = 26, so its 14 columns
    // start inside the picture.
    int side;
    double radius;
    core::WorldPoint start;
    render::ParameterRange across, up;
    render::Strip strip;
  } cases[] = {
      {67, 1e4, {0, 0}, {ParameterName::kA, -2, 0.5}, {ParameterName::kB, -1.25, 1.25}, {}},
      {33, 2.0, {0.25, -0.5}, {ParameterName::kA, -2, 0.5}, {ParameterName::kB, -1.25, 1.25}, {}},
      {41, 1e4, {0, 0}, {ParameterName::kA, -0.76, -0.74}, {ParameterName::kB, 0.09, 0.11}, {}},
      {41, 1e4, {0, 0}, {ParameterName::kA, -0.76, -0.74}, {ParameterName::kB, 0.09, 0.11}, {1, 3}},
  };
  for (const Case& c : cases) {
    render::PlaneJob job = Mandelbrot(c.side, 2000);
    job.escape_radius = c.radius;
    job.vital.stack.entries[0].start = c.start;
    job.across = c.across;
    job.up = c.up;
    job.strip = c.strip;
    // The reference is rendered first; after it the path is the one field that changes, so a
    // difference in the indices comes from the kernel.
    job.path = render::PlanePath::kOnePixel;
    const render::RenderCanvas one = Plane(job);
    job.path = GetParam();
    EXPECT_EQ(Plane(job).indices, one.indices) << c.side << " " << c.radius;
  }
}

std::string KernelName(const ::testing::TestParamInfo<render::PlanePath>& info) {
  // Indexed by the enumerator's value, so the order must match PlanePath and a new path needs its
  // name here. GoogleTest accepts only letters, digits and underscores in these names, and they
  // must be unique within the suite.
  constexpr const char* kNames[] = {"Fastest", "OnePixel", "Sse2", "Avx2", "Avx512"};
  return kNames[int(info.param)];
}
// kOnePixel is left out because it is the reference. kFastest is in, so that the path chosen by
// default is compared too.
INSTANTIATE_TEST_SUITE_P(ParameterPlane, VectorKernel,
                         ::testing::Values(render::PlanePath::kSse2, render::PlanePath::kAvx2,
                                           render::PlanePath::kAvx512, render::PlanePath::kFastest),
                         KernelName);

TEST(ParameterPlane, TheEscapeRampNeverUsesThePlotColour) {
  // A palette made with white as the plot colour supplies the ramp's colours. Each of them is then
  // used as the plot colour itself, and the ramp must move away from it, or escaped pixels would
  // look like bounded ones.
  const std::vector<pc::Rgb> plain = render::PlanePalette({255, 255, 255}, false);
  for (const bool lyapunov : {false, true}) {
    for (int level = 0; level < render::kEscapeLevels; ++level) {
      const pc::Rgb on_the_ramp = plain[size_t(level)];
      const std::vector<pc::Rgb> palette = render::PlanePalette(on_the_ramp, lyapunov);
      for (int i = 0; i < render::kEscapeLevels; ++i) ASSERT_NE(palette[size_t(i)], on_the_ramp) << level << " " << i;
    }
  }
  // The ends of the scale: an escape at step 1 has the lowest level, and one at the last step
  // still stays below kEscapeLevels, the index of a bounded pixel.
  EXPECT_EQ(render::EscapeLevel(1, 1000), 0);
  EXPECT_EQ(render::EscapeLevel(1000, 1000), render::kEscapeLevels - 1);
}

// Henon's map (D with b = -0.3) over a: periodic at small a, chaotic at 1.4.
TEST(ParameterPlane, LyapunovColoursShowWhereTheMapIsChaotic) {
  render::PlaneJob job;
  job.vital = Graph(4, 0, -0.3, {{0.1, 0.1}}, 3000);
  job.size = {5, 1};
  job.across = {ParameterName::kA, 0.05, 1.55};  // centres 0.2, 0.5, 0.8, 1.1, 1.4
  // One row, whose centre is b = (-0.31 - 0.29) / 2 = -0.3.
  job.up = {ParameterName::kB, -0.31, -0.29};
  job.lyapunov = true;
  job.transient = 1000;
  job.thread_count = 2;
  const render::RenderCanvas canvas = Plane(job);
  ASSERT_EQ(canvas.palette.size(), size_t(render::kEscapeLevels + render::kLyapunovLevels));
  // The exponent's levels follow the escape levels in the palette, and their middle parts the
  // negative exponents below it from the positive ones above.
  const int middle = render::kEscapeLevels + render::kLyapunovLevels / 2;
  EXPECT_LT(canvas.indices[0], middle) << "a = 0.2: a fixed point, blue";
  EXPECT_GT(canvas.indices[4], middle) << "a = 1.4: the strange attractor, red";
  // 0.41922 is the known largest Lyapunov exponent of Henon's map at these parameters; the finite
  // orbit may land one level to either side.
  EXPECT_NEAR(canvas.indices[4], render::kEscapeLevels + render::LyapunovLevel(0.41922, 1), 1);
  EXPECT_GT(canvas.palette[canvas.indices[4]].red, canvas.palette[canvas.indices[4]].blue);
}

// The runs of lit rows in a column: the branches of the attractor there.
int Branches(const render::RenderCanvas& canvas, int column) {
  int branches = 0;
  bool lit_before = false;
  for (int row = 0; row < canvas.size.height_px; ++row) {
    const bool lit = canvas.indices[size_t(row * canvas.size.width_px + column)] != 0;
    // Counts the pixels where a run begins. The row above the top counts as unlit, so a run that
    // touches the top edge is counted too. Branches with no unlit pixel between them count as one,
    // so the diagram has to be tall enough to part them.
    branches += lit && !lit_before;
    lit_before = lit;
  }
  return branches;
}

// With b = -0.3 the fixed point doubles at a = 0.3675 and the 2-cycle at a = 0.9125, so the
// columns at 0.2, 0.6 and 1.0 lie well inside periods 1, 2 and 4. Both starts have to settle on
// the same cycle, or a column would show more branches.
TEST(OrbitDiagram, TheHenonMapsPeriodDoublings) {
  render::OrbitDiagramJob job;
  job.vital = Graph(4, 0, -0.3, {{0.1, 0.1}, {-0.2, 0.3}}, 500);
  job.size = {9, 300};
  job.parameter = {ParameterName::kA, 0.15, 1.05};  // centres 0.2, 0.3, ... 1.0
  job.thread_count = 3;
  const render::RenderCanvas canvas = Diagram(job);
  EXPECT_EQ(Branches(canvas, 0), 1) << "a = 0.2";
  EXPECT_EQ(Branches(canvas, 4), 2) << "a = 0.6";
  EXPECT_EQ(Branches(canvas, 8), 4) << "a = 1.0";
  job.vertical_y = true;
  EXPECT_EQ(Branches(Diagram(job), 8), 4) << "y is the x before";
  job.density = true;
  const render::RenderCanvas density = Diagram(job);
  EXPECT_EQ(density.palette.size(), 256u);
  for (int column = 0; column < 9; ++column) {
    uint8_t most = 0;
    // With density on, an index is a place on the 256-colour ramp. The peak must be 255 in each
    // column by itself, whether its hits gather on one branch or spread over four.
    for (int row = 0; row < 300; ++row) most = std::max(most, density.indices[size_t(row * 9 + column)]);
    EXPECT_EQ(most, 255) << "each column on the ramp of its own most-hit pixel: " << column;
  }
}

// Seven threads divide neither 48 nor 64 columns evenly, so the work can't be shared out in equal
// blocks of columns. The whole index arrays are compared with those of one thread.
TEST(ParameterPictures, TheSameForAnyThreadCount) {
  render::PlaneJob plane = Mandelbrot(48, 200);
  plane.vital.function_id = 4;  // through the one-pixel path, with the exponents
  plane.vital.stack.entries[0].start = {0.1, 0.1};
  plane.lyapunov = true;
  plane.transient = 100;
  render::OrbitDiagramJob diagram;
  diagram.vital = Graph(4, 0, -0.3, {{0.1, 0.1}, {-0.2, 0.3}}, 300);
  diagram.size = {64, 48};
  diagram.parameter = {ParameterName::kA, 0, 1.4};
  diagram.density = true;
  plane.thread_count = diagram.thread_count = 1;
  const render::RenderCanvas plane_one = Plane(plane), diagram_one = Diagram(diagram);
  plane.thread_count = diagram.thread_count = 7;
  EXPECT_EQ(Plane(plane).indices, plane_one.indices);
  EXPECT_EQ(Diagram(diagram).indices, diagram_one.indices);
}

std::vector<uint8_t> Png(const render::RenderCanvas& canvas, std::vector<pc::PngText> texts) {
  return render::EncodeCanvasPng(canvas, {255, 255, 255}, std::move(texts));
}

// The stitched file must match the whole render's PNG byte for byte. So the strips' common texts
// have to come through, the strip text has to go, and the order in which the files are given must
// not matter.
TEST(Strips, StitchedStripsAreTheOneRendersPicture) {
  render::PlaneJob job = Mandelbrot(50, 100);
  const std::vector<pc::PngText> texts = {{"Software", "Zorvane"}, {"Plane", "a=-2:0.5,b=-1.25:1.25"}};
  const std::vector<uint8_t> whole = Png(Plane(job), texts);
  std::vector<std::vector<uint8_t>> strips;
  std::set<int> widths;
  // Counting down puts strip 6 at the front of the list and strip 0 at the back; the refusals
  // below rely on that order.
  for (int k = 6; k >= 0; --k) {  // any order
    job.strip = {k, 7};
    const render::RenderCanvas strip = Plane(job);
    // The bounds floor(k * 50 / 7) are 0, 7, 14, 21, 28, 35, 42 and 50, so six strips are 7
    // columns wide and the last one is 8.
    widths.insert(strip.size.width_px);
    std::vector<pc::PngText> strip_texts = texts;
    strip_texts.push_back({std::string(render::kStripText), render::StripTextValue(job.strip, job.size)});
    strips.push_back(Png(strip, strip_texts));
  }
  EXPECT_EQ(widths, (std::set<int>{7, 8})) << "floor(k * 50 / 7) .. floor((k + 1) * 50 / 7) - 1";
  const auto stitched = render::StitchStrips(strips);
  // The message is evaluated only on a failure, when the variant does hold the reason.
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(stitched)) << std::get<std::string>(stitched);
  EXPECT_EQ(std::get<std::vector<uint8_t>>(stitched), whole);

  // Returns the reason, or the word "stitched" when the files were accepted, so a wrong acceptance
  // shows up as a plain difference of strings.
  const auto refused = [&](std::vector<std::vector<uint8_t>> given) {
    const auto r = render::StitchStrips(given);
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "stitched";
  };
  // Dropping the last file loses strip 0, and putting the first file in its place gives strip 6
  // twice.
  std::vector<std::vector<uint8_t>> missing(strips.begin(), strips.end() - 1), twice = strips;
  twice.back() = strips.front();
  std::vector<std::vector<uint8_t>> foreign = strips;
  // The whole render has no strip text. The reasons count files from 1 in the order given, but
  // strips from 0, so index 0 here is "file 1".
  foreign[0] = whole;
  EXPECT_EQ(refused(missing), "strip 0 of 7 is missing");
  EXPECT_EQ(refused(twice), "strip 6 is given twice");
  EXPECT_EQ(refused(foreign), "file 1 is not a strip of a render");
  EXPECT_EQ(refused({{'x'}}), "file 1 is not a strip of a render (the file ends early)");
  // A strip that claims a picture larger than a render makes (a thousand
  // million strips of a picture as wide) is no strip of ours, and nothing
  // of that size is made for it; libpng's words on one are the reason's.
  const struct {
    const char* claimed;
    // The widths agree with the claims, so a mismatch of width can't be the reason for refusing:
    // strip 0 of 2 of 16385 columns is floor(16385 / 2) = 8192 wide. At 20000 the file itself is
    // too wide for libpng's limit, so that row's reason has libpng's words.
    int width;
    const char* reason;
  } too_large[] = {
      {"0/1000000000 of 1000000000x3", 1, ""},
      {"0/1 of 20000x3", 20000, " (Image width exceeds user limit in IHDR; Invalid IHDR data)"},
      {"0/2 of 16385x3", 8192, ""},
  };
  for (const auto& c : too_large) {
    render::RenderCanvas canvas;
    canvas.size = {c.width, 3};
    canvas.palette = {{0, 0, 0}, {255, 255, 255}};
    canvas.indices.assign(size_t(canvas.size.width_px) * size_t(canvas.size.height_px), 1);
    EXPECT_EQ(refused({Png(canvas, {{std::string(render::kStripText), c.claimed}})}),
              "file 1 is not a strip of a render" + std::string(c.reason))
        << c.claimed;
  }
  // A text chunk that claims more bytes than the file holds (its length word
  // made 0x7A000000 here) is refused before any room is made for it.
  std::vector<uint8_t> long_chunk = strips.front();
  const std::string_view text_type = "tEXt";
  const auto type_at = std::search(long_chunk.begin(), long_chunk.end(), text_type.begin(), text_type.end());
  // A PNG chunk is a four-byte length with the high byte first, then its type, so the byte four
  // before the type is the length's highest. The type must have been found before the code steps
  // back from it.
  ASSERT_NE(type_at, long_chunk.end());
  *(type_at - 4) = 0x7A;
  EXPECT_EQ(refused({long_chunk}), "file 1 is not a strip of a render (a chunk is longer than the file)");
  std::vector<std::vector<uint8_t>> mixed = strips;
  // The replacement is strip 6 of 7 with the right size, so its place in the picture is in order.
  // It differs in its Plane text and its iteration count, and must be refused for belonging to
  // another picture.
  job.vital.iteration_count = 3;
  job.strip = {6, 7};
  mixed[0] = Png(Plane(job), {{"Software", "Zorvane"}, {"Plane", "other"},
                              {std::string(render::kStripText), render::StripTextValue(job.strip, job.size)}});
  EXPECT_EQ(refused(mixed), "the strips are not all of one picture");
}

TEST(Strips, WordsOfRangesAndStrips) {
  // The range is read as numbers and written in its own form, so 1e2 comes back as 100. The low
  // end must be below the high end and both must be finite; equal ends are refused as well.
  const std::optional<render::ParameterRange> mu = render::ParseParameterRange("mu=-90:1e2");
  ASSERT_TRUE(mu);
  EXPECT_EQ(mu->name, ParameterName::kMu);
  EXPECT_EQ(mu->high, 100);
  EXPECT_EQ(render::ParameterText(*mu), "mu=-90:100");
  for (const char* bad : {"a=1:1", "a=2:1", "x=0:1", "a=0", "a=:1", "a=0:1:2", "a=0:inf", "=0:1"})
    EXPECT_FALSE(render::ParseParameterRange(bad)) << bad;
  // The second argument is the largest number of strips allowed, so 0/101 fails. The index counts
  // from 0, so 7/8 would be the last strip and 8/8 is refused.
  EXPECT_EQ(render::ParseStrip("3/8", 100), (render::Strip{3, 8}));
  for (const char* bad : {"8/8", "-1/8", "0/0", "0/101", "1", "1/", "/2", "1/2x"}) EXPECT_FALSE(render::ParseStrip(bad, 100)) << bad;
}

}  // namespace
