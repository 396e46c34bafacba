// Choosing and opening the graphics mode, and the picture bands.
#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace {

// With no words the choice is driver 9 in mode 1. A digit after VGA picks the mode, case doesn't
// matter, and the later of two driver words wins: VGA1 then EGA gives 3 and 1. Words that name no
// driver, such as NOMOUSE, leave the automatic choice as it was.
TEST(SetUpGraphics, TheAutomaticChoiceAndTheWords) {
  struct {
    std::vector<std::string> words;
    int16_t driver, mode;
  } cases[] = {
      {{}, 9, 1},          {{"VGA2"}, 9, 2},       {{"vga0"}, 9, 0},           {{"EGA"}, 3, 1},
      {{"CGA"}, 1, 4},     {{"HERC"}, 7, 0},       {{"VGA1", "EGA"}, 3, 1},    {{"nonsense"}, 9, 1},
      {{"NOMOUSE"}, 9, 1},
  };
  for (auto& c : cases) {
    ProgramRun r("", c.words);
    r.Run([&] { program::SetUpGraphics(r.p); });
    // The numbers are read from the graphics layer itself, so they show the mode that was opened
    // and not just the one chosen.
    EXPECT_EQ(r.machine.graphics.GetDriver(), c.driver);
    EXPECT_EQ(r.machine.graphics.GetGraphMode(), c.mode);
    EXPECT_TRUE(r.p.graphics.initialised);
    EXPECT_EQ(r.p.graphics.max_x, r.machine.graphics.GetMaxX());
  }
}

TEST(SetUpGraphics, ManShowsTheDialogAndEnterKeepsTheShownNumbers) {
  // One Enter answers the question for the driver, the other the one for the mode.
  ProgramRun r("key Enter\nkey Enter\n", {"MAN"});
  std::string screen_text;
  r.host.on_idle = [&] {
    // Only the first idle moment is kept, because later questions change the screen.
    if (screen_text.empty()) screen_text = ScreenText(r.machine);
  };
  r.Run([&] { program::SetUpGraphics(r.p); });
  EXPECT_EQ(r.machine.graphics.GetDriver(), 9);
  EXPECT_EQ(r.machine.graphics.GetGraphMode(), 2) << "the detected mode";
  EXPECT_NE(screen_text.find("Initialize Graphics Screen; Choose Driver and Mode"), std::string::npos);
  EXPECT_NE(screen_text.find("Your computer has the VGA graphics adapter."), std::string::npos);
  EXPECT_NE(screen_text.find("   4. EGA64 (EGA card with 64K of memory)"), std::string::npos);
  EXPECT_NE(screen_text.find("  10. PC3270"), std::string::npos);
  EXPECT_NE(screen_text.find("Type number of Graphics Driver to use: 9"), std::string::npos);
}

TEST(SetUpGraphics, AnUnknownAdapterAndNumbersOutOfRange) {
  pc::MachineConfig mcga;
  mcga.adapter = pc::driver::kMcga;
  // MCGA is asked for whatever the words; 11 gives the detected driver back; then mode 0.
  ProgramRun r("type 11\nkey Enter\ntype 0\nkey Enter\n", {"VGA"}, mcga);
  r.Run([&] { program::SetUpGraphics(r.p); });
  EXPECT_EQ(r.machine.graphics.GetDriver(), pc::driver::kMcga);
  EXPECT_EQ(r.machine.graphics.GetGraphMode(), 0);

  pc::MachineConfig none;
  none.adapter = pc::driver::kNotDetected;
  // With no adapter there is no detected number to fall back on, so both are typed; driver 9 in
  // mode 2 has 480 rows, hence the last row 479.
  ProgramRun n("type 9\nkey Enter\ntype 2\nkey Enter\n", {}, none);
  std::string first_screen;
  n.host.on_idle = [&] {
    if (first_screen.empty()) first_screen = ScreenText(n.machine);
  };
  n.Run([&] { program::SetUpGraphics(n.p); });
  EXPECT_NE(first_screen.find("No graphics adapter is detected."), std::string::npos);
  EXPECT_EQ(n.machine.graphics.GetDriver(), 9);
  EXPECT_EQ(n.machine.graphics.GetMaxY(), 479);
}

TEST(SetUpGraphics, ARefusedDriverEndsTheProgramWithItsThreeLines) {
  pc::MachineConfig damaged;
  // The damaged driver is the Hercules one, though the automatic choice is VGA: a bad driver stops
  // the start even when it isn't the one to be used.
  damaged.damaged_driver = pc::HeldDriver::kHerc;
  ProgramRun r("", {}, damaged);
  int code = r.Run([&] { program::SetUpGraphics(r.p); });
  EXPECT_EQ(code, 1);
  // Searching backwards from position 0 can match only at the start, so this asks whether the row
  // begins with the text.
  EXPECT_EQ(r.Row(1).rfind("Error registering the graphics driver:", 0), 0u);
  EXPECT_EQ(r.Row(2).substr(0, 78), "This error should never happen; perhaps this copy of the program is corrupted.");
  EXPECT_EQ(r.Row(3).substr(0, 15), "Program halted.");
}

// The bands cover the screen with no gap or overlap. 480 rows divide into four times 120; 350
// don't divide evenly, so the bands have 88, 87, 87 and 88 rows.
TEST(PictureBands, RowsOfTheFourBands) {
  struct {
    std::vector<std::string> words;
    int rows[8];
  } cases[] = {
      {{"VGA2"}, {0, 119, 120, 239, 240, 359, 360, 479}},
      {{"VGA1"}, {0, 87, 88, 174, 175, 261, 262, 349}},
  };
  for (auto& c : cases) {
    ProgramRun r("", c.words);
    r.StartUp();
    for (int b = 0; b < 4; ++b) {
      EXPECT_EQ(r.p.screen.bands[size_t(b)].first_row, c.rows[2 * b]);
      EXPECT_EQ(r.p.screen.bands[size_t(b)].last_row, c.rows[2 * b + 1]);
      // The image of each band must stay below 64K, so that its size fits in 16 bits.
      EXPECT_LT(r.p.screen.bands[size_t(b)].image.size(), 65536u);
    }
  }
}

TEST(Switching, LeavingAndComingBackShowsThePictureWithoutTheStatusLine) {
  ProgramRun r("");
  r.StartUp();
  pc::Graphics& g = r.machine.graphics;
  program::EnterGraphicsMode(r.p);
  EXPECT_TRUE(r.p.screen.graphics_active);
  g.PutPixel(5, 3, 12);      // in the status line's strip
  g.PutPixel(600, 300, 9);   // lower down
  r.p.screen.status_line_mode = true;
  // The picture has to be saved before the status text is drawn over it. Leaving in status line
  // mode must then keep this copy and not take a new one, or the text would come back with the
  // picture.
  program::SavePicture(r.p);
  g.OutTextXY(0, 0, "status");  // the status line over the picture
  program::LeaveGraphicsMode(r.p);
  EXPECT_FALSE(r.machine.video.graphics_shown());
  EXPECT_FALSE(r.p.screen.status_line_mode);
  program::EnterGraphicsMode(r.p);
  std::vector<uint8_t> pixels = g.pixels();
  int lit = 0;
  // Each pixel that isn't background adds one, so two means just the dots set above, with no trace
  // of the text.
  for (uint8_t c : pixels) lit += c != 0;
  EXPECT_EQ(lit, 2) << "the picture, not the old status text";
  EXPECT_EQ(g.GetPixel(5, 3), 12);
  EXPECT_EQ(g.GetPixel(600, 300), 9);
  EXPECT_FALSE(r.machine.text.direct_video()) << "text goes through the BIOS in graphics";
}

}  // namespace
