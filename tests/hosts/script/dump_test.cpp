/*
 * Draws straight onto a machine without running a program, dumps the screen and checks what the
 * dump holds. PNG dumps go to a temporary folder and are decoded again with libpng so that single
 * pixels can be compared; the text dump is compared as a string. The file writers return an empty
 * string for success and a message otherwise, so the PNG tests assert that before reading the file
 * back.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/font.h"
#include "script/script.h"
#include "support/temp_folder.h"

namespace {

struct NoHost : pc::Host {
  uint32_t ClockMs() override { return 0; }
  uint32_t PollBudgetSpent(pc::Machine&) override { return 1000; }
  // A test that came to wait would end with this exception rather than hang.
  void Idle(pc::Machine&) override { throw pc::ProgramEnd{3}; }
  void Delay(pc::Machine&, uint32_t) override {}
  void Sound(uint32_t) override {}
};

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Rows are packed, so in a 640-wide picture (3, 4) starts at byte (4 * 640 + 3) * 3 = 7689.
  // There is no range check: assert the size first.
  pc::Rgb At(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Png ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Png png;
  // An unreadable file gives a 0 x 0 picture, which the callers' size assertions catch.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer's size from it.
  image.format = PNG_FORMAT_RGB;
  png.width = int(image.width);
  png.height = int(image.height);
  png.rgb.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr);
  return png;
}

class DumpTest : public ::testing::Test {
 protected:
  std::string TempPath(const char* name) { return folder.File(name); }
  TempFolder folder;
  NoHost host;
  pc::Machine machine{host, {}};
};

TEST_F(DumpTest, APngOfAGraphicsModeHasItsPixelsInPaletteColours) {
  for (pc::HeldDriver held : pc::kHeldDrivers) machine.graphics.RegisterBGIdriver(held);
  int16_t driver = pc::driver::kVga, mode = 2;
  machine.graphics.InitGraph(driver, mode, "");
  machine.graphics.PutPixel(3, 4, 14);
  // 63 sets all six colour bits, so colour 2 must come out white instead of its default green.
  machine.graphics.SetPalette(2, 63);
  machine.graphics.PutPixel(639, 479, 2);
  std::string path = TempPath("graphics.png");
  ASSERT_EQ(script::WritePngDump(machine, path), "");
  Png png = ReadPng(path);
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  EXPECT_EQ(png.At(3, 4), (pc::Rgb{255, 255, 85}));
  EXPECT_EQ(png.At(639, 479), (pc::Rgb{255, 255, 255}));
  EXPECT_EQ(png.At(0, 0), (pc::Rgb{0, 0, 0}));
}

TEST_F(DumpTest, APngOfTheTextScreenUsesThe8x16FontAndAttributes) {
  machine.video.Put(1, 2, 'A', 0x1E);  // yellow on blue at column 2, row 3
  std::string path = TempPath("text.png");
  ASSERT_EQ(script::WritePngDump(machine, path), "");
  Png png = ReadPng(path);
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      bool on = pc::kFont8x16[uint8_t('A')][y] & (0x80 >> x);
      EXPECT_EQ(png.At(8 + x, 32 + y), on ? (pc::Rgb{255, 255, 85}) : (pc::Rgb{0, 0, 170}));
    }
}

TEST_F(DumpTest, TheTextDumpShowsCodePage437AsUnicode) {
  machine.video.Put(0, 0, 0xC9, 0x07);  // double-line corner
  machine.video.Put(1, 0, 0xF9, 0x07);  // bullet operator
  machine.video.Put(2, 0, 0x1A, 0x07);  // arrow
  machine.video.Put(3, 0, 0x00, 0x07);  // NUL draws as a blank
  std::string dump = script::TextDump(machine);
  // Four characters and 76 blanks make 80 columns: trailing blanks are kept.
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "╔∙→ " + std::string(76, ' '));
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25);
}

TEST_F(DumpTest, AFailedWriteIsReportedNotFatal) {
  EXPECT_NE(script::WriteTextDump(machine, "/nonexistent/dir/t.txt"), "");
  EXPECT_NE(script::WritePngDump(machine, "/nonexistent/dir/t.png"), "");
  EXPECT_NE(script::WriteStateDump(machine, "/nonexistent/dir/t.json"), "");
}

}  // namespace
