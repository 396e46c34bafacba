// The settings file met in the states a user's folder can leave it in: a
// link, a folder, a device that never ends, a file far too long, one that may
// not be written. Each is changed only as a plain write would change it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "shell/main_program.h"
#include "shell/settings.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Folder = TempFolder;

// A whole run of the program started from the folder: the settings read at
// the start and written at the end.
int RunFrom(const Folder& folder) {
  // The tests put the settings file in this folder, and the program path given as argument 0 is
  // all that leads the run there.
  pc::MachineConfig c;
  c.arguments = {folder.File("zorvane")};
  // The two keys are the whole input of the run. Its exit code comes back to the test, and the
  // tests expect 0.
  PauseWatchingHost host(Parse("key x\nkey q\n"));
  pc::Machine m(host, c);
  return pc::RunProgram(m, shell::RunZorvane);
}

// Follows links, so asking about a link gives the mode of its target. The mask drops the file type
// and keeps the permission, set-id and sticky bits; a path that cannot be looked up gives 0.
mode_t Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SettingsFile, AtTheEndOfARunItIsWrittenWhereAPlainWriteWouldGo) {
  // The first four lines of a file written with nothing but defaults. Only this much is compared,
  // so more lines may follow.
  const std::string defaults = "7\r\n3\r\n15\r\n 1.3333333333E+00\r\n";
  // Each case prepares the folder with make before the run and looks at what is left with check
  // after it.
  struct {
    const char* what;
    std::function<void(const Folder&)> make;
    std::function<void(const Folder&)> check;
  } cases[] = {
      {"a link to a file elsewhere",
       [](const Folder& f) {
         fs::create_directories(f.File("elsewhere"));
         f.Write("elsewhere/real.ini", "old\r\n");
         chmod(f.File("elsewhere/real.ini").c_str(), 0640);
         // The link's target is relative, so it resolves against the folder that holds the link.
         fs::create_symlink("elsewhere/real.ini", f.File("Zorvane!.ini"));
       },
       [&](const Folder& f) {
         EXPECT_EQ(fs::read_symlink(f.File("Zorvane!.ini")), "elsewhere/real.ini");
         EXPECT_EQ(f.Content("elsewhere/real.ini").substr(0, defaults.size()), defaults);
         EXPECT_EQ(Mode(f.File("elsewhere/real.ini")), 0640u);
         // Names lists links and folders too, so an exact match also shows that no helper file was
         // left in either place.
         EXPECT_EQ(f.Names(), (std::set<std::string>{"Zorvane!.ini", "elsewhere", "elsewhere/real.ini"}));
       }},
      {"a folder", [](const Folder& f) { fs::create_directories(f.File("Zorvane!.ini")); },
       [](const Folder& f) {
         EXPECT_TRUE(fs::is_directory(f.File("Zorvane!.ini")));
         EXPECT_EQ(f.Names(), std::set<std::string>{"Zorvane!.ini"}) << "nothing left beside it";
       }},
      {"a link to a device that never ends",
       [](const Folder& f) { fs::create_symlink("/dev/zero", f.File("Zorvane!.ini")); },
       [](const Folder& f) {
         EXPECT_EQ(fs::read_symlink(f.File("Zorvane!.ini")), "/dev/zero");
         EXPECT_EQ(f.Names(), std::set<std::string>{"Zorvane!.ini"});
       }},
      {"a private file",
       [](const Folder& f) {
         // 14 is not the default 7, so finding it again after the run shows that the value was
         // read at the start and written back at the end.
         f.Write("Zorvane!.ini", "14\r\n");
         chmod(f.File("Zorvane!.ini").c_str(), 0600);
       },
       [](const Folder& f) {
         EXPECT_EQ(f.Content("Zorvane!.ini").substr(0, 4), "14\r\n");
         EXPECT_EQ(Mode(f.File("Zorvane!.ini")), 0600u);
         EXPECT_EQ(f.Names(), std::set<std::string>{"Zorvane!.ini"});
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    c.make(folder);
    EXPECT_EQ(RunFrom(folder), 0) << "the run ends";
    c.check(folder);
  }
}

TEST(SettingsFile, AFileThisUserMayNotWriteStaysAsItIs) {
  Folder folder;
  // Anyone may create or rename files in this folder, so a replacement file put in place of the
  // old one would succeed. Only the mode of the file itself says no.
  chmod(folder.path.c_str(), 0777);
  folder.Write("Zorvane!.ini", "14\r\n");
  chmod(folder.File("Zorvane!.ini").c_str(), 0444);
  struct stat before;
  stat(folder.File("Zorvane!.ini").c_str(), &before);
  // Giving up root cannot be undone, so it happens in a child, and the result comes back as the
  // child's exit code.
  const int code = RunInChild([&] {
    // An ordinary user goes on as they are and root becomes another user first. If the file can
    // still be written after that, the case cannot be met here.
    if (!BecomeOrdinaryUser() || access(folder.File("Zorvane!.ini").c_str(), W_OK) == 0) return kChildCannot;
    return RunFrom(folder);
  });
  if (code == kChildCannot) GTEST_SKIP() << "cannot run as a user who may not write the file here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(folder.Content("Zorvane!.ini"), "14\r\n");
  struct stat after;
  stat(folder.File("Zorvane!.ini").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"Zorvane!.ini"});
}

TEST(SettingsFile, ReadingAFileThatNeverEndsReturnsWithTheDefaults) {
  Folder folder;
  // The device gives zero bytes without end and without a line feed, so a reader that waits for
  // either one would hang.
  fs::create_symlink("/dev/zero", folder.File("Zorvane!.ini"));
  ProgramRun r("", {"VGA2"});
  program::SetUpGraphics(r.p);
  EXPECT_EQ(shell::ReadSettings(r.p, folder.File("Zorvane!.ini")), 0);
  EXPECT_EQ(r.p.run.vital.menu_text_colour, 7) << "no number: the default";
  EXPECT_EQ(r.p.run.vital.keyboard_repeat, 'Y');
}

TEST(SettingsFile, OnlyTheStartOfAnOverlongFileIsRead) {
  Folder folder;
  // The second line runs past any real file's size, so the third is not read.
  folder.Write("Zorvane!.ini", "1\r\n2" + std::string(70000, ' ') + "\r\n3\r\n");
  ProgramRun r("", {"VGA2"});
  program::SetUpGraphics(r.p);
  shell::ReadSettings(r.p, folder.File("Zorvane!.ini"));
  EXPECT_EQ(r.p.run.vital.menu_text_colour, 1);
  EXPECT_EQ(r.p.run.vital.menu_back_colour, 2);
  EXPECT_EQ(r.p.run.vital.plot_colour, 15) << "the default";
}

}  // namespace
