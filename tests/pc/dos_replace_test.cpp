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
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::dos_error;

class DosReplaceTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) const { return folder.File(relative); }
  void MakeFile(const std::string& relative, const std::string& content, mode_t mode = 0644) {
    folder.Write(relative, content, mode);
  }
  std::string Content(const std::string& relative) const { return folder.Content(relative); }
  std::set<std::string> Names() const { return folder.Names(); }
  // Gives the first code that is not kOk. On an early return the file object is destroyed
  // unclosed, which drops the new file; the tests for failures rely on this to find nothing left
  // behind.
  uint16_t ReplaceWith(const std::string& relative, const std::string& line) {
    pc::DosFile f;
    if (uint16_t code = f.Replace(Path(relative))) return code;
    if (uint16_t code = f.WriteLine(line)) return code;
    return f.Close();
  }
  TempFolder folder;
  // Refers into folder, so it is declared after it and lives exactly as long.
  const std::string& root = folder.path;
};

TEST_F(DosReplaceTest, TheNewFileTakesTheOldOnesPlaceOnlyAtClose) {
  // Mode 0640 differs from the fixture's default 0644, so the check after Close shows that the
  // permissions were carried over from the old file.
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
  // The mask strips the file type from st_mode and keeps the permission bits with setuid, setgid
  // and sticky.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);

  // A file that was not there gets the permissions a created one gets.
  EXPECT_EQ(ReplaceWith("fresh.ini", "x"), kOk);
  // Compared with a file made by Create, not with a fixed number, because the umask of the test
  // run decides the permissions of new files.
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
    // Empty stands for the absolute path of real.ini, which is known only once the temporary
    // folder exists; it is filled in below.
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
    // Taken before the write, so the comparison afterwards catches a stray temporary file in
    // either folder. The dangling case adds one name, as the write creates the link's missing
    // target.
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
  // Opening a pipe for writing in the ordinary blocking way waits for a reader, and there is none
  // here: Replace has to refuse it without getting stuck.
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
  // Renaming over a file needs write permission on the folder, not on the file. With the folder
  // open to all, a replacement would succeed unless Replace checks the old file itself.
  chmod(root.c_str(), 0777);
  struct stat before;
  stat(Path("Zorvane!.ini").c_str(), &before);
  // Giving up root cannot be undone, so it happens in a child process, and the DOS code comes back
  // as its exit status.
  int code = RunInChild([&] {
    if (!BecomeOrdinaryUser()) return kChildCannot;
    // The test means something only if this user may write the folder and may not write the file;
    // otherwise it is skipped.
    if (access(root.c_str(), W_OK) != 0 || access(Path("Zorvane!.ini").c_str(), W_OK) == 0) return kChildCannot;
    return int(ReplaceWith("Zorvane!.ini", "new"));
  });
  if (code == kChildCannot) GTEST_SKIP() << "cannot run as a user who may not write the file here";
  EXPECT_EQ(code, kAccessDenied);
  EXPECT_EQ(Content("Zorvane!.ini"), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"Zorvane!.ini"});
  struct stat after;
  stat(Path("Zorvane!.ini").c_str(), &after);
  // A rename would bring a new inode even if content and mode were the same.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(after.st_uid, before.st_uid);
}

TEST_F(DosReplaceTest, AWriteThatFailsLeavesTheOldFileAndNothingElse) {
  MakeFile("Zorvane!.ini", "old");
  int code = RunInChild([&] {
    // A file-size limit makes the write fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    // Two bytes let the write of 23 (21 characters and CR LF) fail. The limit holds for the child
    // alone, and the old file was written before it. With SIGXFSZ ignored, the write returns an
    // error instead of the signal ending the process.
    rlimit limit{2, 2};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kChildCannot;
    return int(ReplaceWith("Zorvane!.ini", "longer than the limit"));
  });
  ASSERT_NE(code, kChildCannot);
  EXPECT_EQ(code, kDiskWriteError);
  EXPECT_EQ(Content("Zorvane!.ini"), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"Zorvane!.ini"});
}

TEST_F(DosReplaceTest, FlushPutsTheBytesOnTheDiskAndTellsAFailureBeforeAnyRename) {
  MakeFile("a.gph", "old a");
  MakeFile("b.inf", "old b");
  // Shows how a pair of files is replaced together: write both, flush both, and close neither
  // until both flushes have succeeded. Each step has its own exit status, so a failure in the
  // child names its place.
  int code = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8, 8};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kChildCannot;
    pc::DosFile a, b;
    if (a.Replace(Path("a.gph")) != kOk || b.Replace(Path("b.inf")) != kOk) return 1;
    // Both writes stay in the buffer: only the flush meets the limit.
    if (a.WriteText("short") != kOk || b.WriteText("longer than eight") != kOk) return 2;
    // The 5 bytes of "short" fit under the limit of 8, the 17 of "longer than eight" do not, so
    // the first flush succeeds and the second reports the write error.
    if (a.Flush() != kOk) return 3;
    if (b.Flush() != kDiskWriteError) return 4;
    if (Content("a.gph") != "old a") return 5;  // a flush renames nothing
    // Close still fails after a failed flush, so a caller that ignored the flush cannot rename a
    // short file into place.
    return b.Close() == kDiskWriteError ? 0 : 6;  // a is dropped unclosed
  });
  ASSERT_NE(code, kChildCannot);
  EXPECT_EQ(code, 0) << "1 replace, 2 write, 3 the first flush, 4 the second flush, 5 renamed, 6 close";
  EXPECT_EQ(Content("a.gph"), "old a");
  EXPECT_EQ(Content("b.inf"), "old b");
  EXPECT_EQ(Names(), (std::set<std::string>{"a.gph", "b.inf"})) << "nothing left beside them";
}

}  // namespace
