// Text lines and the read limit: what a file holds never decides how much a
// read keeps or how long it goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pc/dos.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::dos_error;

// A file of the folder with this content; its path.
std::string WriteFile(const TempFolder& folder, const std::string& name, const std::string& content) {
  folder.Write(name, content);
  return folder.File(name);
}

// Reads to the end of the file or the read limit, whichever Eof reports first. The checks are
// EXPECTs because ASSERT cannot be used in a function that returns a value. One string serves for
// each line, so ReadLine must replace what it held.
std::vector<std::string> Lines(pc::DosFile& f, size_t max_length) {
  std::vector<std::string> lines;
  std::string line;
  while (!f.Eof()) {
    EXPECT_EQ(f.ReadLine(line, max_length), kOk);
    EXPECT_LE(line.size(), max_length);
    lines.push_back(line);
  }
  return lines;
}

TEST(DosLines, ALongLineKeepsItsStartAndTheNextLineFollows) {
  TempFolder folder;
  // 1 << 20 is 1,048,576 characters, far more than any length the cases keep.
  const std::string long_line(1 << 20, 'a');
  struct {
    const char* what;
    std::string content;
    size_t max_length;
    std::vector<std::string> lines;
  } cases[] = {
      {"a megabyte line", long_line + "\r\nnext\r\n", 4, {"aaaa", "next"}},
      {"cut just before its CR", "abcd\r\nnext\n", 4, {"abcd", "next"}},
      {"a CR inside the kept part", "ab\rcd\r\n", 4, {"ab\rc"}},
      {"one short of the cut", "abc\r\n", 4, {"abc"}},
      {"Ctrl-Z ends the file in a skipped part", "abcdefg\x1A" "hidden\r\nlines\r\n", 4, {"abcd"}},
      {"a DOS string by default", std::string(300, 'b') + "\r\n", pc::DosFile::kMaxLineLength,
       {std::string(255, 'b')}},
  };
  for (auto& c : cases) {
    pc::DosFile f;
    ASSERT_EQ(f.Open(WriteFile(folder, "t.txt", c.content)), kOk);
    // The line after a cut one must start at its own first character: "next" shows that the rest
    // of the long line, with its CR LF, was skipped and not returned as further lines.
    EXPECT_EQ(Lines(f, c.max_length), c.lines) << c.what;
  }
  pc::DosFile f;
  ASSERT_EQ(f.Open(WriteFile(folder, "t.txt", long_line + "\n")), kOk);
  std::string line;
  ASSERT_EQ(f.ReadLine(line), kOk);
  // At most 255 characters are kept by default, so a capacity near a megabyte would mean that the
  // whole line had been gathered before it was cut.
  EXPECT_LT(line.capacity(), 4096u) << "the skipped part was held";
}

TEST(DosLines, ReadingStopsAtTheLimit) {
  TempFolder folder;
  pc::DosFile f;
  ASSERT_EQ(f.Open(WriteFile(folder, "t.txt", "one\r\ntwo\r\nthree\r\n")), kOk);
  // "one" with its CR LF takes five of the seven bytes, which leaves "tw" of the second line.
  f.LimitReading(7);
  EXPECT_EQ(Lines(f, 80), (std::vector<std::string>{"one", "tw"}));
  // Byte 6 is the "w", the last one before the limit, so a buffer of 16 receives a single byte.
  EXPECT_EQ(f.Seek(6), kOk);
  uint8_t bytes[16];
  size_t got = 0;
  EXPECT_EQ(f.Read(bytes, got), kOk);
  EXPECT_EQ(std::string(bytes, bytes + got), "w") << "bytes stop at the same limit";
  // The same object is opened again to show that the limit belongs to one opening and not to the
  // object.
  EXPECT_EQ(f.Open(folder.path + "/t.txt"), kOk);
  EXPECT_EQ(Lines(f, 80).size(), 3u) << "a new open reads to the end";
}

TEST(DosLines, AFileTellsWhetherItGoesOnPastTheLimit) {
  TempFolder folder;
  struct {
    const char* what;
    std::string content;
    bool goes_on;
  } cases[] = {
      {"shorter than the limit", "one\r\n", false},
      {"exactly the limit", "one\r\ntwo", false},
      {"one byte more", "one\r\ntwo\n", true},
      {"a Ctrl-Z before the limit, bytes after it", "one\x1A" "two\r\nthree\r\n", false},
  };
  for (auto& c : cases) {
    pc::DosFile f;
    ASSERT_EQ(f.Open(WriteFile(folder, "t.txt", c.content)), kOk);
    // Eight bytes are exactly "one", CR LF and "two", so the cases lie just below, at and just
    // above the limit.
    f.LimitReading(8);
    EXPECT_FALSE(f.GoesOnPastLimit()) << c.what << ": nothing read yet";
    // The lines themselves do not matter here; reading them brings the file to its end or its
    // limit, after which the question has an answer.
    Lines(f, 80);
    EXPECT_EQ(f.GoesOnPastLimit(), c.goes_on) << c.what;
    EXPECT_TRUE(f.Eof()) << c.what << ": the question reads nothing";
  }
}

TEST(DosLines, AFileThatNeverEndsIsReadOnlyToTheLimit) {
  TempFolder folder;
  // The device gives zero bytes without end, so this test would hang if the limit failed to stop
  // the reading.
  fs::create_symlink("/dev/zero", folder.path + "/endless.txt");
  pc::DosFile f;
  ASSERT_EQ(f.Open(folder.path + "/endless.txt"), kOk);
  f.LimitReading(64 * 1024);
  std::vector<std::string> lines = Lines(f, 80);
  // Without a line end, the 65,536 zero bytes form one line, of which the first 80 are kept.
  EXPECT_EQ(lines, std::vector<std::string>{std::string(80, '\0')});
  EXPECT_TRUE(f.GoesOnPastLimit());
}

}  // namespace
