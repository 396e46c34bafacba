// The settings file met in the states a user's folder can leave it in: a file
// that never ends, one far too long.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../screen/program_fixture.h"
#include "shell/main_program.h"
#include "shell/settings.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() {
    char pattern[] = "/tmp/zorvane-settings-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Folder() { fs::remove_all(path); }
  std::string File(const std::string& name) const { return path + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
  }
  std::string path;
};

TEST(SettingsFile, AStartWithASettingsFileThatNeverEndsGoesOn) {
  Folder folder;
  fs::create_symlink("/dev/zero", folder.File("Zorvane!.ini"));
  pc::MachineConfig c;
  c.arguments = {folder.File("zorvane")};
  PauseWatchingHost host(Parse("key x\nkey q\n"));
  pc::Machine m(host, c);
  EXPECT_EQ(pc::RunProgram(m, shell::RunZorvane), 0);
  ProgramRun r("", {"VGA2"});
  screen::SetUpGraphics(r.p);
  EXPECT_EQ(shell::ReadSettings(r.p, folder.File("Zorvane!.ini")), 0);
  EXPECT_EQ(r.p.run.vital.menu_text_colour, 7) << "no number: the default";
  EXPECT_EQ(r.p.run.vital.keyboard_repeat, 'Y');
}

TEST(SettingsFile, OnlyTheStartOfAnOverlongFileIsRead) {
  Folder folder;
  // The second line runs past any real file's size, so the third is not read.
  folder.Write("Zorvane!.ini", "1\r\n2" + std::string(70000, ' ') + "\r\n3\r\n");
  ProgramRun r("", {"VGA2"});
  screen::SetUpGraphics(r.p);
  shell::ReadSettings(r.p, folder.File("Zorvane!.ini"));
  EXPECT_EQ(r.p.run.vital.menu_text_colour, 1);
  EXPECT_EQ(r.p.run.vital.menu_back_colour, 2);
  EXPECT_EQ(r.p.run.vital.plot_colour, 15) << "the default";
}

}  // namespace
