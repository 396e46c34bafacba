// The folders of the program's own files, where the default user function
// file is found, and the example copied for a first start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "program/places.h"
#include "program/settings.h"
#include "support/temp_folder.h"
#include "support/test_machine.h"

namespace {

// Each row pairs a start path and an environment with the three folders expected. Results end in a
// slash so a file name can be appended directly, and "" stands for no such folder.
TEST(Places, TheFoldersFollowTheProgramsPathAndTheEnvironment) {
  struct {
    const char* program;
    std::vector<std::string> environment;
    const char* own;
    // An absolute XDG_CONFIG_HOME wins over HOME, and one slash at its end makes no difference:
    // /cfg and /cfg/ both give /cfg/zorvane/. A relative one gives way to HOME, so "rel" with
    // /home/ann ends in /home/ann/.config/zorvane/. With HOME empty, relative or missing as well,
    // the result is "".
    const char* config;
    // The last folder of the program's path must be bin, which is swapped for share:
    // /usr/local/bin/ gives /usr/local/share/zorvane/, but /x/bin/sub/ gives "". A build tree
    // leads to its source tree's packaging folder instead.
    const char* examples;
    // The default lets rows without a link leave this out. When set, it alone decides the examples
    // folder: started as /usr/bin/zorvane with the real file in /opt/z, the result is "", although
    // /usr/bin by itself would have given /usr/share/zorvane/.
    const char* program_file = "";  // its real file, when started through a link
  } cases[] = {
      {"/usr/bin/zorvane", {"HOME=/home/ann"}, "/usr/bin/", "/home/ann/.config/zorvane/", "/usr/share/zorvane/"},
      {"/usr/local/bin/zorvane", {"HOME=/home/ann/", "XDG_CONFIG_HOME=/cfg"}, "/usr/local/bin/", "/cfg/zorvane/",
       "/usr/local/share/zorvane/"},
      {"/opt/z/zorvane", {"HOME=/home/ann", "XDG_CONFIG_HOME=/cfg/"}, "/opt/z/", "/cfg/zorvane/", ""},
      {"/home/ann/robin/zorvane", {"HOME=/home/ann", "XDG_CONFIG_HOME=rel"}, "/home/ann/robin/",
       "/home/ann/.config/zorvane/", ""},
      {"/bin/zorvane", {"HOME=", "XDG_CONFIG_HOME="}, "/bin/", "", "/share/zorvane/"},
      {"/x/bin/zorvane", {"HOME=relative"}, "/x/bin/", "", "/x/share/zorvane/"},
      {"/x/bin/sub/zorvane", {}, "/x/bin/sub/", "", ""},
      // A build: the program in the build tree it was built in.
      {ZORVANE_BUILD_DIR "/app/zorvane", {"HOME=/home/ann"}, ZORVANE_BUILD_DIR "/app/", "/home/ann/.config/zorvane/",
       ZORVANE_SOURCE_DIR "/packaging/"},
      // A link to it elsewhere: its folder is the link's, the examples the real file's.
      {"/home/ann/bin/zorvane", {"HOME=/home/ann"}, "/home/ann/bin/", "/home/ann/.config/zorvane/",
       ZORVANE_SOURCE_DIR "/packaging/", ZORVANE_BUILD_DIR "/app/zorvane"},
      {"/home/ann/bin/zorvane", {"HOME=/home/ann"}, "/home/ann/bin/", "/home/ann/.config/zorvane/",
       "/usr/local/share/zorvane/", "/usr/local/bin/zorvane"},
      {"/usr/bin/zorvane", {"HOME=/home/ann"}, "/usr/bin/", "/home/ann/.config/zorvane/", "", "/opt/z/zorvane"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.program);
    TestMachine t({.arguments = {c.program}, .environment = c.environment, .program_file = c.program_file});
    EXPECT_EQ(program::ProgramFolder(t.machine), c.own);
    EXPECT_EQ(program::ConfigFolder(t.machine), c.config);
    EXPECT_EQ(program::ExampleFolder(t.machine), c.examples);
  }
  // The rows above compare strings and touch no disk; this checks that the build's examples folder
  // really holds the file, in exactly this spelling.
  TestMachine build({.arguments = {ZORVANE_BUILD_DIR "/app/zorvane"}});
  EXPECT_TRUE(std::filesystem::is_regular_file(program::ExampleFolder(build.machine) + "ZORVANE!.FRM"))
      << "a build finds the example in its source tree";
}

TEST(Places, TheSettingsFolderIsMadePrivateWithTheFoldersOnItsWay) {
  TempFolder f;
  // Neither home nor .config exists yet, so a single call has to make three levels of folders.
  TestMachine t({.arguments = {f.File("bin/zorvane")}, .environment = {"HOME=" + f.File("home")}});
  program::MakeConfigFolder(t.machine);
  struct stat st;
  // A failed stat leaves st unset, so the test must stop here rather than read the mode below.
  ASSERT_EQ(stat(f.File("home/.config/zorvane").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 077 keeps the group's and others' permission bits: a folder of mode 0700 gives 0, one
  // of 0755 gives 055 and fails.
  EXPECT_EQ(st.st_mode & 077, 0u) << "nobody else reads a user's settings";
  program::MakeConfigFolder(t.machine);  // there already: nothing changes
  // The list has no "bin": naming the program's path does not create its folder.
  EXPECT_EQ(f.Names(), (std::set<std::string>{"home", "home/.config", "home/.config/zorvane"}));
}

// All three places start with a file, and each is deleted in turn, so the next lookup has to fall
// through to the following folder. The order of the unlink calls is therefore the search order
// under test.
TEST(Places, TheDefaultUserFunctionFileIsLookedForInTheProgramsThenTheUsersThenTheExamplesFolder) {
  TempFolder f;
  f.Write("usr/bin/ZORVANE!.FRM", "N own\r\n");
  // Spelled in lower case on purpose: the lookup ignores case, yet returns the folder with the
  // name as it was asked for, so the path it gives may differ in case from the file on disk.
  f.Write("home/.config/zorvane/zorvane!.frm", "N user's\r\n");
  f.Write("usr/share/zorvane/ZORVANE!.FRM", "N example\r\n");
  f.Write("usr/bin/MY.FRM", "N mine\r\n");
  TestMachine t({.arguments = {f.File("usr/bin/zorvane")}, .environment = {"HOME=" + f.File("home")}});
  auto found = [&](const std::string& name) { return program::UserFunctionFileToOpen(t.machine, name); };
  // MY.FRM does lie beside the program, but the folders are searched for the default name alone;
  // another name comes back unchanged.
  EXPECT_EQ(found("MY.FRM"), "MY.FRM") << "a name of the user's own is theirs to place";
  EXPECT_EQ(found("ZORVANE!.FRM"), f.File("usr/bin/ZORVANE!.FRM"));
  EXPECT_EQ(found("Zorvane!.frm"), f.File("usr/bin/Zorvane!.frm")) << "the settings file's spelling is the same name";
  unlink(f.File("usr/bin/ZORVANE!.FRM").c_str());
  EXPECT_EQ(found("ZORVANE!.FRM"), f.File("home/.config/zorvane/ZORVANE!.FRM"));
  unlink(f.File("home/.config/zorvane/zorvane!.frm").c_str());
  EXPECT_EQ(found("ZORVANE!.FRM"), f.File("usr/share/zorvane/ZORVANE!.FRM"));
  unlink(f.File("usr/share/zorvane/ZORVANE!.FRM").c_str());
  EXPECT_EQ(found("ZORVANE!.FRM"), "ZORVANE!.FRM") << "none anywhere: the name as it was";
  // One in the current folder comes first, as it always did.
  f.Write("usr/bin/ZORVANE!.FRM", "N own\r\n");
  f.Write("work/zorvane!.frm", "N here\r\n");
  // The working directory belongs to the whole process, so the change is made in a child and the
  // later tests keep theirs. The bare name is the right answer here because it opens relative to
  // the current folder, ahead of the file beside the program.
  EXPECT_EQ(RunInChild([&] { return chdir(f.File("work").c_str()) == 0 && found("ZORVANE!.FRM") == "ZORVANE!.FRM" ? 0 : 1; }), 0);
}

TEST(Places, AFirstStartWithNoUserFunctionFileAnywhereCopiesTheExampleIntoTheSettingsFolder) {
  // The line ends are mixed, \n and \r\n, so a copy made in text mode or with line ends normalised
  // would differ from the original.
  const std::string example = "N  Example\n; shipped with the program\nx = y\r\ny = x\n";
  const std::string copy = "home/.config/zorvane/ZORVANE!.FRM";
  struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // made first: path, content
    std::string name;                                         // the settings' user function file
    bool with_home;
    std::string copy_after;  // the settings folder's file afterwards; "": none
  } cases[] = {
      {"none anywhere: the example, byte for byte", {}, "Zorvane!.frm", true, example},
      {"the user's own copy stays as it is", {{copy, "N mine\r\n"}}, "ZORVANE!.FRM", true, "N mine\r\n"},
      {"one of another spelling in the settings folder counts", {{"home/.config/zorvane/zorvane!.frm", "N m\r\n"}},
       "ZORVANE!.FRM", true, ""},
      {"one beside the program counts", {{"usr/bin/ZORVANE!.FRM", "N own\r\n"}}, "ZORVANE!.FRM", true, ""},
      {"one in the current folder counts", {{"work/ZORVANE!.FRM", "N here\r\n"}}, "ZORVANE!.FRM", true, ""},
      {"the settings name another file", {}, "MY.FRM", true, ""},
      {"no settings folder: nothing copied", {}, "ZORVANE!.FRM", false, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder f;
    f.Write("usr/share/zorvane/ZORVANE!.FRM", example);
    // Writing a file makes the folder that the child changes into; most cases put nothing else
    // there.
    f.Write("work/.keep", "");
    for (auto& [path, content] : c.files) f.Write(path, content);
    std::vector<std::string> environment;
    if (c.with_home) environment.push_back("HOME=" + f.File("home"));
    TestMachine t({.arguments = {f.File("usr/bin/zorvane")}, .environment = environment});
    // The child reports through its exit status, 1 for a failed chdir, and its copied file is read
    // back from disk by the parent.
    EXPECT_EQ(RunInChild([&] {
                if (chdir(f.File("work").c_str()) != 0) return 1;
                program::CopyExampleUserFunctionFile(t.machine, c.name);
                return 0;
              }),
              0);
    EXPECT_EQ(f.Content(copy), c.copy_after);
    // Cases that write files first are skipped, since their own files may already have made
    // home/.config.
    if (c.copy_after.empty() && c.files.empty()) {
      EXPECT_FALSE(std::filesystem::exists(f.File("home/.config"))) << "no settings folder made for nothing";
    }
  }
}

TEST(Places, WithoutACopyTheExampleIsReadWhereItIsAndEditKeepsTheShortNameOfTheFileItFinds) {
  TempFolder f;
  f.Write("usr/share/zorvane/ZORVANE!.FRM", "N example\r\n");
  // With no HOME there is no settings folder, so the copy does nothing and the lookup ends at the
  // example itself.
  TestMachine homeless({.arguments = {f.File("usr/bin/zorvane")}});
  program::CopyExampleUserFunctionFile(homeless.machine, "ZORVANE!.FRM");
  EXPECT_EQ(program::UserFunctionFileToOpen(homeless.machine, "ZORVANE!.FRM"), f.File("usr/share/zorvane/ZORVANE!.FRM"));

  TestMachine t({.arguments = {f.File("usr/bin/zorvane")}, .environment = {"HOME=" + f.File("home")}});
  program::CopyExampleUserFunctionFile(t.machine, "ZORVANE!.FRM");
  const std::string copy = f.File("home/.config/zorvane/ZORVANE!.FRM");
  EXPECT_EQ(program::UserFunctionFileToOpen(t.machine, "ZORVANE!.FRM"), copy);
  std::string upper = copy;
  // The cast matters: toupper is undefined for a negative char, which a byte above 127 in the
  // temporary path may be. The whole path is raised, folders included, so the match has to ignore
  // case throughout.
  for (char& ch : upper) ch = char(std::toupper(uint8_t(ch)));
  f.Write("home/.config/zorvane/OTHER.FRM", "N other\r\n");
  struct {
    std::string chosen, kept;
  } cases[] = {
      {copy, "ZORVANE!.FRM"},
      {upper, "ZORVANE!.FRM"},  // as E upper-cases a chosen path
      {f.File("home/.config/zorvane/OTHER.FRM"), f.File("home/.config/zorvane/OTHER.FRM")},
      {f.File("usr/share/zorvane/ZORVANE!.FRM"), f.File("usr/share/zorvane/ZORVANE!.FRM")},
      {"NOWHERE.FRM", "NOWHERE.FRM"},
  };
  // A path is shortened only if it is the file the default name leads to. The example keeps its
  // full path because the copy in the settings folder is found before it.
  for (auto& c : cases) EXPECT_EQ(program::UserFunctionFileName(t.machine, c.chosen), c.kept) << c.chosen;
}

// A job builds no machine: it finds the folders and the files from the
// configuration a machine would be built from, and finds the same ones.
TEST(Places, TheConfigurationOfAMachineFindsWhatTheMachineFinds) {
  TempFolder f;
  f.Write("beside/Zorvane!.ini", "7\r\n");
  f.Write("home/.config/zorvane/ZORVANE!.FRM", "N user's\r\n");
  f.Write("usr/bin/ZORVANE!.FRM", "N own\r\n");
  // The rows cover a settings file beside the program or not, HOME given twice, where both sides
  // must pick the same one, a relative XDG_CONFIG_HOME, a link, and a configuration with nothing
  // in it.
  const pc::MachineConfig configs[] = {
      {.arguments = {f.File("usr/bin/zorvane")}, .environment = {"HOME=" + f.File("home")}},
      {.arguments = {f.File("beside/zorvane")}, .environment = {"HOME=" + f.File("home"), "HOME=/elsewhere"}},
      {.arguments = {f.File("beside/zorvane")}, .environment = {"XDG_CONFIG_HOME=" + f.File("home/.config")}},
      // Started through a link: its own file is the build's.
      {.arguments = {f.File("beside/zorvane")}, .environment = {"XDG_CONFIG_HOME=rel", "HOME=" + f.File("home")},
       .program_file = ZORVANE_BUILD_DIR "/app/zorvane"},
      {.arguments = {ZORVANE_BUILD_DIR "/app/zorvane"}, .environment = {"HOME="}},
      {},
  };
  for (const pc::MachineConfig& config : configs) {
    // The last configuration has no arguments, and indexing an empty vector is undefined.
    SCOPED_TRACE(config.arguments.empty() ? "no path" : config.arguments[0]);
    const program::Origin origin = program::OriginOf(config);
    TestMachine t(config);
    // No expected values are written down: both sides are compared with each other, so a rule
    // changed for one and not the other fails here, while the tests above pin the values for a
    // machine.
    EXPECT_EQ(program::ProgramFolder(origin), program::ProgramFolder(t.machine));
    EXPECT_EQ(program::ConfigFolder(origin), program::ConfigFolder(t.machine));
    EXPECT_EQ(program::ExampleFolder(origin), program::ExampleFolder(t.machine));
    EXPECT_EQ(program::FindSettings(origin).path, program::FindSettings(t.machine).path);
    EXPECT_EQ(program::FindSettings(origin).in_config_folder, program::FindSettings(t.machine).in_config_folder);
    EXPECT_EQ(program::UserFunctionFileToOpen(origin, "Zorvane!.frm"),
              program::UserFunctionFileToOpen(t.machine, "Zorvane!.frm"));
  }
}

}  // namespace
