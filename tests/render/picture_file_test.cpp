// A command-line job's picture file: replaced whole or left as it was, read
// whole up to the longest it can be, with the host's errno for what failed.
#include "render/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_folder.h"

namespace {

// Checks writing and reading a picture file against a real folder on disk and a few device and
// proc files. Writes are judged by the errno they return, 0 for success, and by what the folder
// then holds: contents, mode, links and the list of names. Reads are judged by the returned errno
// and by the vector they fill, which a failure must leave empty.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// stat follows a link, so a link gives its target's mode. The mask keeps the permission bits and
// drops the file type; if stat fails, the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(PictureFile, ReplacesTheOldFileKeepingItsModeAndFollowingLinks) {
  TempFolder folder;
  EXPECT_EQ(render::WritePictureFile(folder.File("new.png"), Bytes("new")), 0);
  EXPECT_EQ(folder.Content("new.png"), "new");
  folder.Write("old.png", "an old picture", 0640);
  EXPECT_EQ(render::WritePictureFile(folder.File("old.png"), Bytes("replaced")), 0);
  EXPECT_EQ(folder.Content("old.png"), "replaced");
  EXPECT_EQ(ModeOf(folder.File("old.png")), 0640u);
  std::filesystem::create_symlink("old.png", folder.File("link.png"));
  EXPECT_EQ(render::WritePictureFile(folder.File("link.png"), Bytes("through the link")), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.png")));
  EXPECT_EQ(folder.Content("old.png"), "through the link");
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"new.png", "old.png", "link.png"})) << "nothing left beside";
}

TEST(PictureFile, AFailureLeavesTheOldFileAndTellsTheErrno) {
  TempFolder folder;
  folder.Write("in/old.png", "an old picture", 0666);  // only the folder refuses
  chmod(folder.File("in").c_str(), 0555);
  // Root is not held back by the folder's mode, so the write runs in a child that becomes an
  // ordinary user, while the test's own process keeps its rights.
  const int error = RunInChild([&] {
    if (!BecomeOrdinaryUser()) return kChildCannot;
    return render::WritePictureFile(folder.File("in/old.png"), Bytes("lost"));
  });
  ASSERT_NE(error, kChildCannot);
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(folder.Content("in/old.png"), "an old picture");
  EXPECT_EQ(render::WritePictureFile(folder.File("none/x.png"), Bytes("x")), ENOENT);
  EXPECT_EQ(render::WritePictureFile(folder.path, Bytes("x")), EISDIR);
  EXPECT_EQ(render::WritePictureFile("/dev/full", Bytes("x")), ENOSPC) << "a device is written into";
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"in", "in/old.png"}));
}

TEST(PictureFile, ReadsAWholeFileOfAtMostItsLongest) {
  TempFolder folder;
  folder.Write("ten.png", "0123456789");
  folder.Write("folder/x.png", "");
  std::vector<uint8_t> bytes;
  EXPECT_EQ(render::ReadPictureFile(folder.File("ten.png"), 10, bytes), 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
  // The same ten bytes pass above with a limit of 10 and are refused here with 9, so a file
  // exactly at the limit is still read.
  const struct {
    std::string path;
    size_t longest_bytes;
    int error;
  } refused[] = {
      {folder.File("ten.png"), 9, EFBIG},
      {"/dev/zero", 1000, EFBIG},  // given up there, not read on for ever
      {folder.File("folder"), 1000, EISDIR},
      {folder.File("none.png"), 1000, ENOENT},
      {"/proc/self/mem", 1000, EIO},
  };
  for (const auto& c : refused) {
    // Three stale bytes go in first, so an empty vector afterwards shows that the call cleared it.
    bytes.assign(3, 0);
    EXPECT_EQ(render::ReadPictureFile(c.path, c.longest_bytes, bytes), c.error) << c.path;
    EXPECT_TRUE(bytes.empty()) << c.path;
  }
}

}  // namespace
