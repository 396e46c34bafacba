// `zorvane render --manifolds` as a user meets it: the picture in the
// manifolds' colours over the attractor, and bad words refused with one line
// and status 2 before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/maps.h"
#include "jobs/render_command.h"
#include "render/manifolds.h"
#include "support/info_text.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

core::VitalInfo Henon() {
  core::VitalInfo v;
  v.function_id = core::FunctionIdOf('D');
  v.a = 1.4;
  v.b = -0.3;
  v.window = {-2, 2, -2, 2};
  // Enough iterates to draw the attractor under the manifolds; no test here gives --iterations, so
  // the count is the file's.
  v.iteration_count = 5000;
  v.stack.point_count = 1;
  v.stack.entry(1).start = {0.1, 0.1};
  return v;
}

struct Render {
  explicit Render(const TempFolder& folder) : folder(folder) {
    folder.Write("henon.inf", InfoFileText(Henon()));
    core::VitalInfo f = Henon();
    // The same graph with only its function changed, so its refusal in the last case below is due
    // to Function F alone.
    f.function_id = core::kFunctionF;
    folder.Write("f.inf", InfoFileText(f));
  }
  int Run(std::vector<std::string> words) {
    errors.str("");
    // The current folder is left alone, unlike in the tests with a user function: both graphs here
    // use functions that need no file beside them.
    return jobs::RunRender(words, folder.File("zorvane"), interrupt, errors, false);
  }
  const TempFolder& folder;
  std::atomic<bool> interrupt{false};
  std::ostringstream errors;
};

// The size, period and length are given, not left to defaults, because the colours are counted in
// the picture and the text has to repeat the words' values.
TEST(ManifoldsCommand, ThePictureShowsBothManifoldsInTheirColoursAndSaysSo) {
  TempFolder folder;
  Render run(folder);
  ASSERT_EQ(run.Run({folder.File("henon.inf"), "--size", "120x90", "--manifolds", "--period", "2", "--length", "8",
                     "-o", folder.File("m.png")}),
            0)
      << run.errors.str();
  const ReadPng png = ReadPngFile(folder.File("m.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 120);
  const std::vector<pc::Rgb> palette = render::ManifoldPalette({255, 255, 255});
  // Each colour must be found in more than 20 of the 10800 pixels, so that a few stray ones are
  // not taken for a curve. The message tells which of the two is missing.
  for (const uint8_t index : {render::kUnstableIndex, render::kStableIndex})
    EXPECT_GT(std::count(png.pixels.begin(), png.pixels.end(), palette[index]), 20) << int(index);
  EXPECT_EQ(png.texts.at("Manifolds"), "saddles of periods 1 to 2, branches 8 long; unstable red, stable blue");
}

// The attractor underneath is the plain render's, with its transient and
// background: the start point is left out, and white is the paper.
TEST(ManifoldsCommand, TheAttractorUnderneathTakesThePlainRendersTransientAndBackground) {
  TempFolder folder;
  Render run(folder);
  // The window is 4 units high over 90 rows, so a pixel is about 0.04 units and branches of 0.001
  // cover next to nothing. That leaves the attractor open to be compared.
  ASSERT_EQ(run.Run({folder.File("henon.inf"), "--size", "120x90", "--manifolds", "--length", "0.001",
                     "--transient", "50", "--background", "white", "-o", folder.File("m.png")}),
            0)
      << run.errors.str();
  // The same words but for --manifolds and --length, so that the two pictures can differ only by
  // what those draw.
  ASSERT_EQ(run.Run({folder.File("henon.inf"), "--size", "120x90", "--transient", "50", "--background", "white",
                     "-o", folder.File("plain.png")}),
            0)
      << run.errors.str();
  const ReadPng manifolds = ReadPngFile(folder.File("m.png")), plain = ReadPngFile(folder.File("plain.png"));
  ASSERT_TRUE(manifolds.ok && plain.ok);
  EXPECT_EQ(manifolds.texts.at("Transient"), "50");
  const std::vector<pc::Rgb> palette = render::ManifoldPalette({0, 0, 0}, {255, 255, 255});
  size_t differ = 0;
  for (size_t i = 0; i < plain.pixels.size(); ++i) {
    const pc::Rgb m = manifolds.pixels[i];
    // Where a branch is drawn it hides the attractor, so such a pixel says nothing of what is
    // underneath and is passed over.
    if (m == palette[render::kUnstableIndex] || m == palette[render::kStableIndex]) continue;
    // A comparison adds 1 when it is true, so this counts the pixels that differ; one check after
    // the loop then tells how many, instead of a failure for each.
    differ += m != plain.pixels[i];
  }
  EXPECT_EQ(differ, 0u);
}

TEST(ManifoldsCommand, BadWordsAreRefusedBeforeAnythingIsWritten) {
  TempFolder folder;
  Render run(folder);
  // The same output path serves each case, so a picture written by one would still be there for
  // the cases after it.
  const std::string g = folder.File("henon.inf"), out = folder.File("out.png");
  // 0 and 13 lie just outside the range on either side, so a limit moved by one shows. Each row
  // has one thing wrong, or it would not be clear which rule answered.
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{g, "--size", "40x30", "--period", "2"}, "--period and --length need --manifolds"},
      {{g, "--size", "40x30", "--length", "2"}, "--period and --length need --manifolds"},
      {{g, "--size", "40x30", "--manifolds", "--period", "0"}, "bad period '0' (1 to 12)"},
      {{g, "--size", "40x30", "--manifolds", "--period", "13"}, "bad period '13' (1 to 12)"},
      {{g, "--size", "40x30", "--manifolds", "--length", "-1"}, "bad length '-1'"},
      {{g, "--size", "40x30", "--manifolds", "--length", ""}, "--length needs a value, not ''"},
      {{g, "--size", "40x30", "--manifolds", "--density"}, "not over --density"},
      {{g, "--size", "40x30", "--manifolds", "--plane", "a=0:1,b=0:1"}, "not with --plane or --orbit-diagram"},
      {{folder.File("f.inf"), "--size", "40x30", "--manifolds"}, "Function F takes one of two square roots at random"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = c.words;
    // The cases are const, so -o goes on to a copy. It is added to each, as the check that nothing
    // was written needs to know the path.
    words.insert(words.end(), {"-o", out});
    EXPECT_EQ(run.Run(words), 2) << c.message;
    const std::string said = run.errors.str();
    EXPECT_EQ(said.rfind("zorvane render: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
  }
}

}  // namespace
