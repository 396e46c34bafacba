// A file replaced by a new one written beside it: the old file changes only
// as a plain write would change it, and a failure leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "pc/dos.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::dos_error;

class DosReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorvane-replace-XXXXXX";
    root = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(root); }
  std::string Path(const std::string& relative) const { return root + "/" + relative; }
  void MakeFile(const std::string& relative, const std::string& content, mode_t mode = 0644) {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << content;
    chmod(Path(relative).c_str(), mode);
  }
  std::string Content(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every name under the folder, links and folders too.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root)) names.insert(e.path().lexically_relative(root).string());
    return names;
  }
  uint16_t ReplaceWith(const std::string& relative, const std::string& line) {
    pc::DosFile f;
    if (uint16_t code = f.Replace(Path(relative))) return code;
    if (uint16_t code = f.WriteLine(line)) return code;
    return f.Close();
  }
  std::string root;
};

// Runs `body` in a child process and gives its result; kCannot when the
// child could not set itself up.
constexpr int kCannot = 255;
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kCannot;
}

TEST_F(DosReplaceTest, TheNewFileTakesTheOldOnesPlaceOnlyAtClose) {
  MakeFile("Zorvane!.ini", "old", 0640);
  struct stat before;
  stat(Path("Zorvane!.ini").c_str(), &before);
  {
    pc::DosFile dropped;
    ASSERT_EQ(dropped.Replace(root + "/ZORVANE!.INI"), kOk);
    EXPECT_EQ(dropped.WriteLine("half"), kOk);
  }
  EXPECT_EQ(Content("Zorvane!.ini"), "old") << "destroyed without Close";
  EXPECT_EQ(Names(), std::set<std::string>{"Zorvane!.ini"});

  pc::DosFile f;
  ASSERT_EQ(f.Replace(root + "/ZORVANE!.INI"), kOk);
  EXPECT_EQ(f.WriteLine("new"), kOk);
  EXPECT_EQ(Content("Zorvane!.ini"), "old");
  EXPECT_EQ(f.Close(), kOk);
  EXPECT_EQ(Content("Zorvane!.ini"), "new\r\n");
  EXPECT_EQ(Names(), std::set<std::string>{"Zorvane!.ini"}) << "the namesake replaced, nothing beside";
  struct stat after;
  stat(Path("Zorvane!.ini").c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);

  // A file that was not there gets the permissions a created one gets.
  EXPECT_EQ(ReplaceWith("fresh.ini", "x"), kOk);
  pc::DosFile created;
  ASSERT_EQ(created.Create(Path("created.ini")), kOk);
  struct stat fresh, plain;
  stat(Path("fresh.ini").c_str(), &fresh);
  stat(Path("created.ini").c_str(), &plain);
  EXPECT_EQ(fresh.st_mode & 07777, plain.st_mode & 07777);
}

TEST_F(DosReplaceTest, ALinkKeepsPointingAtTheFileThatIsWritten) {
  struct {
    const char* what;
    std::string link_target;  // of "dir/Zorvane!.ini"
    std::string written;      // the file the write reaches
    bool exists;
  } cases[] = {
      {"absolute", "", "elsewhere/real.ini", true},
      {"relative, through a second link", "../elsewhere/hop.ini", "elsewhere/real.ini", true},
      {"dangling", "../elsewhere/missing.ini", "elsewhere/missing.ini", false},
  };
  for (auto& c : cases) {
    fs::remove_all(Path("dir"));
    fs::remove_all(Path("elsewhere"));
    fs::create_directories(Path("dir"));
    MakeFile("elsewhere/real.ini", "old", 0604);
    fs::create_symlink("real.ini", Path("elsewhere/hop.ini"));
    std::string target = c.link_target.empty() ? Path("elsewhere/real.ini") : c.link_target;
    fs::create_symlink(target, Path("dir/Zorvane!.ini"));
    std::set<std::string> names = Names();
    if (!c.exists) names.insert(c.written);

    EXPECT_EQ(ReplaceWith("dir/Zorvane!.ini", "new"), kOk) << c.what;
    EXPECT_TRUE(fs::is_symlink(Path("dir/Zorvane!.ini"))) << c.what;
    EXPECT_EQ(fs::read_symlink(Path("dir/Zorvane!.ini")).string(), target) << c.what;
    EXPECT_EQ(Content(c.written), "new\r\n") << c.what;
    EXPECT_EQ(Names(), names) << c.what;
    if (c.exists) {
      EXPECT_EQ(fs::status(Path(c.written)).permissions(), fs::perms(0604)) << c.what;
    }
  }
}

TEST_F(DosReplaceTest, WhatIsNotAPlainFileIsLeftAsItIs) {
  fs::create_directories(Path("Zorvane!.ini"));
  mkfifo(Path("pipe.ini").c_str(), 0644);
  fs::create_directories(Path("folder"));
  fs::create_symlink(Path("folder"), Path("link.ini"));
  const std::set<std::string> names = Names();
  for (const char* name : {"Zorvane!.ini", "pipe.ini", "link.ini"}) {
    EXPECT_EQ(ReplaceWith(name, "new"), kAccessDenied) << name;
    EXPECT_EQ(Names(), names) << name << ": nothing left beside it";
  }
  EXPECT_TRUE(fs::is_fifo(Path("pipe.ini")));
  EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
}

TEST_F(DosReplaceTest, AFileThisUserMayNotWriteStaysInAFolderItMayWrite) {
  MakeFile("Zorvane!.ini", "old", 0444);
  chmod(root.c_str(), 0777);
  struct stat before;
  stat(Path("Zorvane!.ini").c_str(), &before);
  int code = InChild([&] {
    // Root may write any file: an ordinary user, not the file's owner, then.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kCannot;
    if (access(root.c_str(), W_OK) != 0 || access(Path("Zorvane!.ini").c_str(), W_OK) == 0) return kCannot;
    return int(ReplaceWith("Zorvane!.ini", "new"));
  });
  if (code == kCannot) GTEST_SKIP() << "cannot run as a user who may not write the file here";
  EXPECT_EQ(code, kAccessDenied);
  EXPECT_EQ(Content("Zorvane!.ini"), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"Zorvane!.ini"});
  struct stat after;
  stat(Path("Zorvane!.ini").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(after.st_uid, before.st_uid);
}

TEST_F(DosReplaceTest, AWriteThatFailsLeavesTheOldFileAndNothingElse) {
  MakeFile("Zorvane!.ini", "old");
  int code = InChild([&] {
    // A file-size limit makes the write fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2, 2};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kCannot;
    return int(ReplaceWith("Zorvane!.ini", "longer than the limit"));
  });
  ASSERT_NE(code, kCannot);
  EXPECT_EQ(code, kDiskWriteError);
  EXPECT_EQ(Content("Zorvane!.ini"), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"Zorvane!.ini"});
}

}  // namespace
