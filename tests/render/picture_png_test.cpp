// The PNG beside a saved graph: the screen's picture pixel for pixel in the
// mode's palette colours, the display's shape in pHYs, the vital info in
// text chunks; and a failed write that leaves nothing behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/user_function.h"
#include "support/png_reader.h"
#include "render/picture_png.h"
#include "support/program_fixture.h"
#include "support/quiet_host.h"
#include "support/temp_folder.h"

namespace {

// Runs the program in a graphics mode, has its picture written as a PNG and decodes that file to
// compare it with the machine's pixels, palette colours and run settings. The writer takes the
// screen from the machine's graphics and the text from the run state, so the tests set both up
// first: StartUp, then a graphics mode, then the write. Failures are checked by the returned code
// and by the folder's contents.
struct ModeCase {
  const char* word;
  int width, height, colours;
  // A 4 : 3 display has width / 4 pixels to a unit across and height / 3 down; times 12 that is 3
  // width : 4 height.
  uint32_t ppu_x, ppu_y;  // 3 width : 4 height, reduced
  int bit_depth;
};

TEST(PicturePng, DecodesToTheScreenPixelForPixelWithTheDisplayShape) {
  const ModeCase cases[] = {
      {"VGA1", 640, 350, 16, 48, 35, 4},   // 1920 : 1400
      {"VGA2", 640, 480, 16, 1, 1, 4},     // square pixels
      {"CGA", 640, 200, 2, 12, 5, 1},      // CGA's high resolution: 1920 : 800
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.word);
    TempFolder folder;
    ProgramRun r("", {c.word});
    r.StartUp();
    pc::Graphics& g = r.machine.graphics;
    ASSERT_EQ(g.width_px(), c.width);
    ASSERT_EQ(g.GetPaletteSize(), c.colours);
    r.Run([&] {
      program::EnterGraphicsMode(r.p);
      // 37 shares no factor with 640, so the 500 points fall in 500 different columns. On the 640
      // x 350 screen i = 20 puts colour 4 at (740 % 640, 220) = (100, 220).
      for (int i = 0; i < 500; ++i) g.PutPixel((i * 37) % c.width, (i * 11) % c.height, uint8_t(i % c.colours));
      g.PutPixel(c.width - 1, c.height - 1, uint8_t(c.colours - 1));
      if (c.colours == 16) g.SetPalette(3, 36);  // a changed palette shows as changed
      program::LeaveGraphicsMode(r.p);           // S writes from the text screen
    });
    ASSERT_EQ(render::WritePicturePng(r.machine.graphics, r.p.run, folder.File("G.png")), 0);
    const ReadPng png = ReadPngFile(folder.File("G.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, c.bit_depth);
    ASSERT_TRUE(png.has_phys);
    EXPECT_EQ(png.phys_unit, PNG_RESOLUTION_UNKNOWN);
    EXPECT_EQ(png.ppu_x, c.ppu_x);
    EXPECT_EQ(png.ppu_y, c.ppu_y);
    // Counted rather than expected one by one, so a wrong picture gives one failure and not up to
    // 307200.
    int differing = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        differing += !(png.At(x, y) == g.ColourRgb(g.pixels()[size_t(y) * size_t(c.width) + size_t(x)]));
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"G.png"}) << "nothing left beside it";
  }
}

TEST(PicturePng, TextChunksHoldTheVitalInfo) {
  TempFolder folder;
  ProgramRun r("", {"VGA2"});
  r.StartUp();
  core::VitalInfo& v = r.p.run.vital;
  // c and d stay as StartUp left them; the expected text has 1 for both.
  v.function_id = 4;
  v.a = 1.4;
  v.b = -0.3;
  core::SetMu(v, 30);
  v.window = {-1.5, 1.5, -2, 2.25};
  v.iteration_count = 200000;
  v.stack.point_count = 900;
  r.Run([&] { program::EnterGraphicsMode(r.p); });
  ASSERT_EQ(render::WritePicturePng(r.machine.graphics, r.p.run, folder.File("G.png")), 0);
  const ReadPng png = ReadPngFile(folder.File("G.png"));
  ASSERT_TRUE(png.ok);
  // The Function entry is copied from the file itself, so this comparison settles the set of keys
  // and the other values. If the chunk is absent, the empty entry here still makes the maps
  // differ.
  const std::map<std::string, std::string> want = {
      {"Software", "Zorvane"},
      {"Function", png.texts.count("Function") ? png.texts.at("Function") : ""},
      {"Parameters", "a=1.4 b=-0.3 c=1 d=1 mu=30"},
      {"Window", "xmin=-1.5 xmax=1.5 ymin=-2 ymax=2.25"},
      {"Iterations", "200000"},
      {"Points", "900"},
  };
  EXPECT_EQ(png.texts, want);
  EXPECT_EQ(png.texts.at("Function").substr(0, 3), "D: ") << "the letter, then the formula as F lists it";
  EXPECT_GT(png.texts.at("Function").size(), 10u);

  // Function U: its title comes from the user function file, in UTF-8.
  v.function_id = core::kUserFunction;
  // The literal is split because b is a hex digit and would otherwise be read as part of the \x94
  // escape.
  r.p.run.user_function.title = "M\x94" "bius";  // code page 437: o with diaeresis
  ASSERT_EQ(render::WritePicturePng(r.machine.graphics, r.p.run, folder.File("U.png")), 0);
  const ReadPng u = ReadPngFile(folder.File("U.png"));
  ASSERT_TRUE(u.ok);
  EXPECT_NE(u.texts.at("Function").find("M\xC3\xB6" "bius"), std::string::npos) << u.texts.at("Function");
}

TEST(PicturePng, AFailedWriteGivesItsDosCodeAndKeepsTheOldFile) {
  TempFolder folder;
  {
    QuietHost host;
    pc::Machine bare(host, {});
    const core::RunState run;
    EXPECT_EQ(render::WritePicturePng(bare.graphics, run, folder.File("G.png")), 1) << "no graphics mode yet: no picture";
  }
  ProgramRun r("", {"VGA2"});
  r.StartUp();
  r.Run([&] { program::EnterGraphicsMode(r.p); });
  EXPECT_EQ(render::WritePicturePng(r.machine.graphics, r.p.run, folder.File("missing/G.png")), pc::dos_error::kPathNotFound);
  folder.Write("sub/G.png", "old picture");
  chmod(folder.File("sub").c_str(), 0555);
  const int code = RunInChild([&] {
    if (!BecomeOrdinaryUser()) return kChildCannot;
    return int(render::WritePicturePng(r.machine.graphics, r.p.run, folder.File("sub/G.png")));
  });
  chmod(folder.File("sub").c_str(), 0755);
  // Where the child could not change user, it returned before writing, so there is no code to
  // check; the old file must still be intact.
  if (code != kChildCannot) {
    EXPECT_EQ(code, pc::dos_error::kAccessDenied);
  }
  EXPECT_EQ(folder.Content("sub/G.png"), "old picture");
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"sub", "sub/G.png"}));
}

}  // namespace
