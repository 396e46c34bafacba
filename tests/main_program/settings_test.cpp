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

#include "main_program/main_program.h"
#include "program/settings.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Folder = TempFolder;

// A whole run of the program started from the folder: the settings read at
// the start and written at the end.
int RunFrom(const Folder& folder) {
  // No environment is given, so there is neither HOME nor XDG_CONFIG_HOME, and the only settings
  // file this run can use is the one beside the program.
  pc::MachineConfig c;
  c.arguments = {folder.File("zorvane")};
  PauseWatchingHost host(Parse("key x\nkey q\n"));
  pc::Machine m(host, c);
  return pc::RunProgram(m, main_program::RunZorvane);
}

// A whole run of the program in `folder`/bin/, with `folder`/home/ as HOME
// (and `folder`/xdg/ as XDG_CONFIG_HOME when asked).
int RunInstalled(const Folder& folder, const std::string& script, bool with_home = true, bool with_xdg = false) {
  // The program gets a bin folder of its own, so a settings file beside it and one in the user's
  // folder can be told apart. With both flags false the run has no user's folder at all.
  pc::MachineConfig c;
  c.arguments = {folder.File("bin/zorvane")};
  if (with_home) c.environment.push_back("HOME=" + folder.File("home"));
  if (with_xdg) c.environment.push_back("XDG_CONFIG_HOME=" + folder.File("xdg"));
  PauseWatchingHost host(Parse(script));
  pc::Machine m(host, c);
  return pc::RunProgram(m, main_program::RunZorvane);
}

// The plot colour of a settings file (its third line), and its line count.
std::pair<std::string, int> PlotColourAndLines(const Folder& f, const std::string& file) {
  // Counts only lines that end in CR LF. "7\r\n3\r\n13\r\n" gives {"13", 3}, and a text with fewer
  // than three such lines leaves the colour empty.
  std::string text = f.Content(file), third;
  int lines = 0;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    if (++lines == 3) third = text.substr(at, end - at);
  return {third, lines};
}

// Only the permission bits, without the file type. stat follows links, so a link gives the mode of
// its target. A file that cannot be examined gives 0.
mode_t Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SettingsFile, AtTheEndOfARunItIsWrittenWhereAPlainWriteWouldGo) {
  const std::string defaults = "7\r\n3\r\n15\r\n 1.3333333333E+00\r\n";
  // `make` puts the folder into its state before the run, and `check` looks at what the run left.
  struct {
    const char* what;
    std::function<void(const Folder&)> make;
    std::function<void(const Folder&)> check;
  } cases[] = {
      {"a link to a file elsewhere",
       [](const Folder& f) {
         fs::create_directories(f.File("elsewhere"));
         f.Write("elsewhere/real.ini", "old\r\n");
         // Set with chmod, since the mode given when a file is created is cut down by the umask.
         chmod(f.File("elsewhere/real.ini").c_str(), 0640);
         // A relative link is resolved from the folder it lies in, not from the current one, so
         // the program has to follow it in the same way.
         fs::create_symlink("elsewhere/real.ini", f.File("Zorvane!.ini"));
       },
       [&](const Folder& f) {
         // Renaming a new file onto the link would put a plain file in its place and leave the
         // real one old. The write must reach the target and keep the link.
         EXPECT_EQ(fs::read_symlink(f.File("Zorvane!.ini")), "elsewhere/real.ini");
         // "old" is no number, so the defaults are used and written back.
         EXPECT_EQ(f.Content("elsewhere/real.ini").substr(0, defaults.size()), defaults);
         EXPECT_EQ(Mode(f.File("elsewhere/real.ini")), 0640u);
         // Neither folder may keep a half-way file such as Zorvane!.ini.new.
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
         // Both the reading at the start and the writing at the end must return, and the link must
         // not be replaced by a file.
         EXPECT_EQ(fs::read_symlink(f.File("Zorvane!.ini")), "/dev/zero");
         EXPECT_EQ(f.Names(), std::set<std::string>{"Zorvane!.ini"});
       }},
      {"a private file",
       [](const Folder& f) {
         f.Write("Zorvane!.ini", "14\r\n");
         chmod(f.File("Zorvane!.ini").c_str(), 0600);
       },
       [](const Folder& f) {
         // The one line in the file is read as the text colour and comes back unchanged.
         EXPECT_EQ(f.Content("Zorvane!.ini").substr(0, 4), "14\r\n");
         // A new file made with the usual mode would let others read what its owner had kept
         // private.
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
  // Anyone may create and rename files in this folder, so replacing the settings file by a new one
  // would succeed. Only the mode of the file itself says that it must not be changed.
  chmod(folder.path.c_str(), 0777);
  folder.Write("Zorvane!.ini", "14\r\n");
  chmod(folder.File("Zorvane!.ini").c_str(), 0444);
  struct stat before;
  stat(folder.File("Zorvane!.ini").c_str(), &before);
  // The change to an ordinary user is made in a child process, so the test itself keeps its rights
  // for the checks and the clean-up.
  const int code = RunInChild([&] {
    // Root may write a file of mode 0444 as well, so the case means something only if access()
    // says no.
    if (!BecomeOrdinaryUser() || access(folder.File("Zorvane!.ini").c_str(), W_OK) == 0) return kChildCannot;
    return RunFrom(folder);
  });
  if (code == kChildCannot) GTEST_SKIP() << "cannot run as a user who may not write the file here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(folder.Content("Zorvane!.ini"), "14\r\n");
  struct stat after;
  stat(folder.File("Zorvane!.ini").c_str(), &after);
  // Same content is not enough: a copy put in its place would have another inode.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"Zorvane!.ini"});
}

TEST(SettingsFile, APortableCopyBesideTheProgramElseTheUsersSettingsFolder) {
  const std::string own = "bin/Zorvane!.ini", users = "home/.config/zorvane/Zorvane!.ini",
                    xdg = "xdg/zorvane/Zorvane!.ini";
  constexpr int kWritten = 12;  // the ten lines and the section of the program's own settings
  const std::pair<std::string, int> none{"", 0};
  // The plot colour tells which file was read: 12 is the copy beside the program, 13 the user's,
  // and 15 the default when none was found. The line count tells whether a file was written: 3
  // lines are as the test left them, 12 come from the program.
  struct {
    const char* what;
    bool own_there, users_there, folder_read_only, with_home, with_xdg;
    // Plot colour and lines of each file afterwards; {"", 0}: no file.
    std::pair<std::string, int> own_after, users_after, xdg_after;
  } cases[] = {
      {"a portable copy beside the program: read and written there", true, true, false, true, false,
       {"12", kWritten}, {"13", 3}, none},
      {"a portable copy in a read-only folder: kept as it is", true, true, true, true, false, {"12", 3}, {"13", 3}, none},
      {"none beside it: the user's", false, true, false, true, false, none, {"13", kWritten}, none},
      {"none anywhere: made in ~/.config/zorvane, never beside the program", false, false, false, true, false, none,
       {"15", kWritten}, none},
      {"none anywhere, a read-only folder: the same", false, false, true, true, false, none, {"15", kWritten}, none},
      {"XDG_CONFIG_HOME set: its zorvane folder, not ~/.config", false, true, false, true, true, none, {"13", 3},
       {"15", kWritten}},
      {"no HOME and no XDG_CONFIG_HOME: nowhere", false, false, false, false, false, none, none, none},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    chmod(folder.path.c_str(), 0777);
    fs::create_directories(folder.File("bin"));
    // Opened to everyone, because the run takes place as a different user from the one who makes
    // these folders.
    for (const char* home : {"home", "xdg"}) {
      fs::create_directories(folder.File(home));
      chmod(folder.File(home).c_str(), 0777);
    }
    if (c.own_there) folder.Write(own, "7\r\n3\r\n12\r\n", 0666);
    if (c.users_there) {
      folder.Write(users, "7\r\n3\r\n13\r\n", 0666);
      // Writing the file made the folders above it too, and each of them needs the wider mode, or
      // the ordinary user could not create a new file there.
      chmod(folder.File("home/.config").c_str(), 0777);
      chmod(folder.File("home/.config/zorvane").c_str(), 0777);
    }
    // Only now, since a read-only folder would no longer take the file written above.
    chmod(folder.File("bin").c_str(), c.folder_read_only ? 0555 : 0777);
    const int code = RunInChild([&] {
      if (!BecomeOrdinaryUser()) return kChildCannot;
      if (c.folder_read_only && access(folder.File("bin").c_str(), W_OK) == 0) return kChildCannot;
      return RunInstalled(folder, "key x\nkey q\n", c.with_home, c.with_xdg);
    });
    if (code == kChildCannot) GTEST_SKIP() << "cannot run as a user who may not write the folder";
    EXPECT_EQ(code, 0) << "the run ends";
    EXPECT_EQ(PlotColourAndLines(folder, own), c.own_after) << "beside the program";
    EXPECT_EQ(PlotColourAndLines(folder, users), c.users_after) << "~/.config/zorvane";
    EXPECT_EQ(PlotColourAndLines(folder, xdg), c.xdg_after) << "$XDG_CONFIG_HOME/zorvane";
    // The folder may exist for two reasons only: the test made it, or the run had settings to
    // write there. With XDG_CONFIG_HOME in use or no HOME it must not appear.
    EXPECT_EQ(fs::exists(folder.File("home/.config")), c.users_there || c.users_after.second > 0)
        << "the user's folder is made only to be written";
  }
}

// The program's own folder cannot take the settings, so the change has to go through the user's
// folder, out in the first run and back in with the second.
TEST(SettingsFile, AnInstalledProgramInAReadOnlyFolderKeepsAChangedSettingAcrossTwoRuns) {
  Folder folder;
  chmod(folder.path.c_str(), 0777);
  fs::create_directories(folder.File("bin"));
  chmod(folder.File("bin").c_str(), 0555);
  fs::create_directories(folder.File("home"));
  chmod(folder.File("home").c_str(), 0777);
  const std::string users = "home/.config/zorvane/Zorvane!.ini";
  // Steps over eight line ends to reach the ninth line, which holds 1 while the status line is
  // hidden, and returns its first character.
  auto hidden_line = [&] {
    std::string text = folder.Content(users);
    size_t at = 0;
    for (int line = 1; line < 9 && at != std::string::npos; ++line) at = text.find("\r\n", at) + 2;
    return text.substr(at, 1);
  };
  // The first run hides the status line (H); the second only looks and quits,
  // so what it writes back is what it read.
  const int code = RunInChild([&] {
    if (!BecomeOrdinaryUser() || access(folder.File("bin").c_str(), W_OK) == 0) return kChildCannot;
    if (RunInstalled(folder, "key x\nkey h\nkey q\n") != 0) return 1;
    // Looked at between the runs, so that a setting lost by the first run is not blamed on the
    // second.
    if (hidden_line() != "1") return 2;
    return RunInstalled(folder, "key x\nkey q\n") == 0 ? 0 : 3;
  });
  if (code == kChildCannot) GTEST_SKIP() << "cannot run as a user who may not write the folder";
  EXPECT_EQ(code, 0) << "1: the first run failed, 2: it did not keep the hidden status line, 3: the second run failed";
  // The second run wrote the file again from what it had read, so a 1 here shows that reading
  // works as well as writing.
  EXPECT_EQ(hidden_line(), "1") << "the second run read the hidden status line";
  EXPECT_FALSE(fs::exists(folder.File("bin/Zorvane!.ini")));
}

TEST(SettingsFile, ReadingAFileThatNeverEndsReturnsWithTheDefaults) {
  Folder folder;
  fs::create_symlink("/dev/zero", folder.File("Zorvane!.ini"));
  ProgramRun r("", {"VGA2"});
  program::SetUpGraphics(r.p);
  // Opening succeeds, so the code is 0, unlike for a missing file. The reading must stop by itself
  // after a limited amount, as no end of file ever comes.
  EXPECT_EQ(program::ReadSettings(r.p, folder.File("Zorvane!.ini")), 0);
  EXPECT_EQ(r.p.run.vital.menu_text_colour, 7) << "no number: the default";
  EXPECT_EQ(r.p.run.vital.keyboard_repeat, 'Y');
}

// The third line begins 3 + 1 + 70000 + 2 = 70006 bytes into the file, beyond what is read. The 2
// stands near the start of its line and still counts, although the blanks after it run past the
// limit.
TEST(SettingsFile, OnlyTheStartOfAnOverlongFileIsRead) {
  Folder folder;
  // The second line runs past any real file's size, so the third is not read.
  folder.Write("Zorvane!.ini", "1\r\n2" + std::string(70000, ' ') + "\r\n3\r\n");
  ProgramRun r("", {"VGA2"});
  program::SetUpGraphics(r.p);
  program::ReadSettings(r.p, folder.File("Zorvane!.ini"));
  EXPECT_EQ(r.p.run.vital.menu_text_colour, 1);
  EXPECT_EQ(r.p.run.vital.menu_back_colour, 2);
  EXPECT_EQ(r.p.run.vital.plot_colour, 15) << "the default";
}

}  // namespace
