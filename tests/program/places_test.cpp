// The folders of the program's own files, and where the default user
// function file is found.
#include <gtest/gtest.h>
#include <unistd.h>

#include "program/places.h"
#include "support/temp_folder.h"
#include "support/test_machine.h"

namespace {

TEST(Places, TheFoldersFollowTheProgramsPathAndTheEnvironment) {
  struct {
    const char* program;
    std::vector<std::string> environment;
    const char* own;
    const char* config;
    const char* examples;
  } cases[] = {
      {"/usr/bin/zorvane", {"HOME=/home/ann"}, "/usr/bin/", "/home/ann/.config/zorvane/", "/usr/share/doc/zorvane/"},
      {"/usr/local/bin/zorvane", {"HOME=/home/ann/", "XDG_CONFIG_HOME=/cfg"}, "/usr/local/bin/", "/cfg/zorvane/",
       "/usr/local/share/doc/zorvane/"},
      {"/opt/z/zorvane", {"HOME=/home/ann", "XDG_CONFIG_HOME=/cfg/"}, "/opt/z/", "/cfg/zorvane/", ""},
      {"/home/ann/robin/zorvane", {"HOME=/home/ann", "XDG_CONFIG_HOME=rel"}, "/home/ann/robin/",
       "/home/ann/.config/zorvane/", ""},
      {"/bin/zorvane", {"HOME=", "XDG_CONFIG_HOME="}, "/bin/", "", "/share/doc/zorvane/"},
      {"/x/bin/zorvane", {"HOME=relative"}, "/x/bin/", "", "/x/share/doc/zorvane/"},
      {"/x/bin/sub/zorvane", {}, "/x/bin/sub/", "", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.program);
    TestMachine t({.arguments = {c.program}, .environment = c.environment});
    EXPECT_EQ(program::ProgramFolder(t.machine), c.own);
    EXPECT_EQ(program::ConfigFolder(t.machine), c.config);
    EXPECT_EQ(program::ExampleFolder(t.machine), c.examples);
  }
}

TEST(Places, TheSettingsFolderIsMadePrivateWithTheFoldersOnItsWay) {
  TempFolder f;
  TestMachine t({.arguments = {f.File("bin/zorvane")}, .environment = {"HOME=" + f.File("home")}});
  program::MakeConfigFolder(t.machine);
  struct stat st;
  ASSERT_EQ(stat(f.File("home/.config/zorvane").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u) << "nobody else reads a user's settings";
  program::MakeConfigFolder(t.machine);  // there already: nothing changes
  EXPECT_EQ(f.Names(), (std::set<std::string>{"home", "home/.config", "home/.config/zorvane"}));
}

TEST(Places, TheDefaultUserFunctionFileIsLookedForInTheProgramsThenTheUsersThenTheExamplesFolder) {
  TempFolder f;
  f.Write("usr/bin/ZORVANE!.FRM", "N own\r\n");
  f.Write("home/.config/zorvane/zorvane!.frm", "N user's\r\n");
  f.Write("usr/share/doc/zorvane/ZORVANE!.FRM", "N example\r\n");
  f.Write("usr/bin/MY.FRM", "N mine\r\n");
  TestMachine t({.arguments = {f.File("usr/bin/zorvane")}, .environment = {"HOME=" + f.File("home")}});
  auto found = [&](const std::string& name) { return program::UserFunctionFileToOpen(t.machine, name); };
  EXPECT_EQ(found("MY.FRM"), "MY.FRM") << "a name of the user's own is theirs to place";
  EXPECT_EQ(found("ZORVANE!.FRM"), f.File("usr/bin/ZORVANE!.FRM"));
  EXPECT_EQ(found("Zorvane!.frm"), f.File("usr/bin/Zorvane!.frm")) << "the settings file's spelling is the same name";
  unlink(f.File("usr/bin/ZORVANE!.FRM").c_str());
  EXPECT_EQ(found("ZORVANE!.FRM"), f.File("home/.config/zorvane/ZORVANE!.FRM"));
  unlink(f.File("home/.config/zorvane/zorvane!.frm").c_str());
  EXPECT_EQ(found("ZORVANE!.FRM"), f.File("usr/share/doc/zorvane/ZORVANE!.FRM"));
  unlink(f.File("usr/share/doc/zorvane/ZORVANE!.FRM").c_str());
  EXPECT_EQ(found("ZORVANE!.FRM"), "ZORVANE!.FRM") << "none anywhere: the name as it was";
  // One in the current folder comes first, as it always did.
  f.Write("usr/bin/ZORVANE!.FRM", "N own\r\n");
  f.Write("work/zorvane!.frm", "N here\r\n");
  EXPECT_EQ(RunInChild([&] { return chdir(f.File("work").c_str()) == 0 && found("ZORVANE!.FRM") == "ZORVANE!.FRM" ? 0 : 1; }), 0);
}

}  // namespace
