// The directory picker over fixture folders of each test's own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "picker/picker.h"
#include "support/scripted.h"
#include "support/temp_folder.h"

namespace {

using picker::PickerOptions;
using picker::PickResult;

// The options both callers set.
PickerOptions CallerOptions() {
  PickerOptions o;
  picker::ResetPickerOptions(o);
  o.top = 3;
  o.columns = 5;
  o.rows = 15;
  o.start_zoomed = false;
  o.typing_allowed = true;
  o.sort_order = 6;
  return o;
}

// A file's modification time, in the host's local time.
void SetTime(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // Lets mktime work out whether daylight saving time applies on that date, so that the hour reads
  // back as given in summer and winter alike.
  t.tm_isdst = -1;
  timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A picker run: the script with "dump NAME" lines for text dumps into the
// fixture folder, read back as code page 437 rows.
struct PickerRun {
  // Keeps a reference to the folder, which must therefore outlive the run. Expand is static
  // because it is called while s is still being built.
  explicit PickerRun(const TempFolder& folder, std::string script, bool mouse = true)
      : folder(folder), s(Expand(folder, script), {}, mouse) {}

  static std::string Expand(const TempFolder& folder, const std::string& script) {
    std::string out;
    size_t start = 0;
    while (start < script.size()) {
      size_t end = script.find('\n', start);
      std::string line = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // rfind with position 0 matches only at the start of the line, so "dump grid" becomes a
      // "text" line that names .dump-grid in the fixture folder. Dumps share the folder with the
      // files being listed, yet later listings are not expected to show them:
      // EnterOnTheParentAndOnASubdirectory finds top.txt first although two dumps have been
      // written beside it.
      if (line.rfind("dump ", 0) == 0) line = "text " + folder.File(".dump-" + line.substr(5));
      out += line + "\n";
      start = end == std::string::npos ? script.size() : end + 1;
    }
    return out;
  }

  PickResult Pick(const PickerOptions& options, const std::string& mask) {
    // These values remain if PickFile does not return before the script's run is over, so the
    // checks on status and path then fail instead of passing on a default.
    PickResult r{-1, "not ended"};
    exit_code = s.Run([&] { r = picker::PickFile(s.machine, options, mask); });
    return r;
  }
  // Row (1-based) of a dump, as UTF-8.
  std::string DumpRow(const std::string& name, int row) const {
    // A dump that was not written reads as an empty row, which matches no drawn one.
    std::ifstream in(folder.File(".dump-" + name));
    std::string line;
    for (int i = 0; i < row && std::getline(in, line); ++i) {
    }
    return line;
  }
  std::string Dump(const std::string& name) const { return folder.Content(".dump-" + name); }

  const TempFolder& folder;
  Scripted s;
  int exit_code = 0;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Columns from..from + count - 1 (1-based) of a UTF-8 row.
std::string Cols(const std::string& row, int from, int count) {
  std::string out;
  int column = 0;
  for (size_t i = 0; i < row.size();) {
    // The lead byte gives the length of the character: 0xxxxxxx is one byte, 110xxxxx two,
    // 1110xxxx three, otherwise four. Box-drawing characters take three bytes but one screen
    // column, so byte offsets would not do: Cols("│ a", 1, 2) returns the four bytes of "│ ". The
    // row has to be valid UTF-8.
    size_t length = (uint8_t(row[i]) & 0x80) == 0 ? 1 : (uint8_t(row[i]) & 0xE0) == 0xC0 ? 2 : (uint8_t(row[i]) & 0xF0) == 0xE0 ? 3 : 4;
    ++column;
    if (column >= from && column < from + count) out += row.substr(i, length);
    i += length;
  }
  return out;
}

// Seven files a1.txt .. a7.txt, found in that order.
void SevenFiles(const TempFolder& f) {
  // File i holds i bytes, so the sizes add up to 1 + 2 + ... + 7 = 28, the total shown in the
  // grid's heading.
  for (int i = 1; i <= 7; ++i) f.Write("a" + std::to_string(i) + ".txt", std::string(size_t(i), 'x'));
}

TEST(PickerGrid, SevenFilesInFiveColumnsAsTheScreenShowsThem) {
  TempFolder f;
  SevenFiles(f);
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  PickerRun run(f, "dump grid\nkey Esc\n");
  PickResult r = run.Pick(o, f.path + "/*.*");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.path, "");
  std::string path = f.path + "/*.*";
  // 3 blanks, a border, 70 columns, a border and 5 blanks make up the 80 of the screen. The 70 are
  // five cells of 14: a blank, 12 characters of name and another blank.
  auto row = [](std::string inside) { return "   │" + inside + "│     "; };
  // The subtraction is unsigned, so s may not be longer than n. For the row with the path this
  // means that the fixture path must fit inside the box.
  auto pad = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
  // The box starts at o.top = 3. Keys, path, totals and a divider take rows 4 to 7, the 15 rows of
  // entries 8 to 22, and the bottom border row 23.
  EXPECT_EQ(run.DumpRow("grid", 3), "   ┌" + Repeat("─", 70) + "┐     ");
  EXPECT_EQ(run.DumpRow("grid", 4), row(" F1 Help" + std::string(22, ' ') + "◄┘ Select" + std::string(18, ' ') + "Space Toggle "));
  EXPECT_EQ(run.DumpRow("grid", 5), row(pad(" " + path, 70)));
  EXPECT_EQ(run.DumpRow("grid", 6), row(pad(" Matching files: 7", 54) + "Total bytes: 28 "));
  EXPECT_EQ(run.DumpRow("grid", 8), row(" a1.txt        a2.txt        a3.txt        a4.txt        a5.txt       "));
  EXPECT_EQ(run.DumpRow("grid", 9), row(" a6.txt        a7.txt       " + std::string(42, ' ')));
  EXPECT_EQ(Cols(run.DumpRow("grid", 23), 1, 5), "   └─");
  EXPECT_EQ(Cols(run.DumpRow("grid", 7), 1, 5), "   ├─");
  EXPECT_EQ(run.DumpRow("grid", 24), std::string(80, ' '));
  // The screen under the box comes back.
  EXPECT_EQ(run.s.Row(3), std::string(80, ' '));
}

// The grid is a1..a5 above a6 and a7. Down adds five and is ignored when no entry is there: from
// a2 it reaches a7, from a3 it would need an eighth file. Left and Right, in contrast, run on
// across row ends, from a5 to a6 and back, and stop at the first entry.
TEST(PickerGrid, DownInTheShortLastRow) {
  struct {
    const char* keys;
    const char* chosen;
  } cases[] = {
      {"Right Right Down", "a3.txt"},  // no entry below 3: nothing
      {"Right Down", "a7.txt"},
      {"Down Down Up", "a1.txt"},
      {"Up Left", "a1.txt"},
      {"Ctrl+End", "a7.txt"},
      {"Right Right End", "a5.txt"},
      {"Down End", "a7.txt"},       // the end of the row, not past the last entry
      {"Down Right Home", "a6.txt"},
      {"Down Ctrl+Home", "a1.txt"},
      {"Right Right Right Right Right", "a6.txt"},
      {"Down Left", "a5.txt"},
      {"PgDn", "a7.txt"},
      {"Down PgUp", "a1.txt"},
  };
  for (const auto& c : cases) {
    TempFolder f;
    SevenFiles(f);
    PickerOptions o = CallerOptions();
    o.directories_allowed = false;
    PickerRun run(f, std::string("key ") + c.keys + " Enter\n");
    PickResult r = run.Pick(o, f.path + "/*.txt");
    EXPECT_EQ(r.status, 0) << c.keys;
    EXPECT_EQ(r.path, f.File(c.chosen)) << c.keys;
  }
}

// A push is measured from a fixed point, 319,103 by these scripts, with 32 across or 16 down
// making one step. The same position sent twice therefore counts as two steps. Unlike the Left and
// Right keys, pushes sideways stay in their row.
TEST(PickerGrid, MouseMovesWithinTheRowAndClicksChoose) {
  struct {
    const char* what;
    const char* script;
    const char* chosen;
  } cases[] = {
      {"pushed right twice", "mouse 351 103\nmouse 351 103\nclick left\n", "a3.txt"},
      {"pushed down", "mouse 319 119\nclick left\n", "a6.txt"},
      {"pushed left at the row's start", "mouse 287 103\nclick left\n", "a1.txt"},
      {"pushed right past the last visible", "mouse 319 119\nmouse 351 103\nmouse 351 103\nclick left\n", "a7.txt"},
  };
  for (const auto& c : cases) {
    TempFolder f;
    SevenFiles(f);
    PickerOptions o = CallerOptions();
    o.directories_allowed = false;
    PickerRun run(f, c.script);
    PickResult r = run.Pick(o, f.path + "/*.*");
    EXPECT_EQ(r.path, f.File(c.chosen)) << c.what;
  }
  TempFolder f;
  SevenFiles(f);
  // The right button cancels like Esc, with status 1.
  PickerRun run(f, "click right\n");
  EXPECT_EQ(run.Pick(CallerOptions(), f.path + "/*.*").status, 1);
}

TEST(PickerOrders, OrderSixPutsTheCurrentFileFirstAndKeepsDosOrder) {
  TempFolder f;
  SevenFiles(f);
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  o.current_file_name = "a5.txt";  // compared upper-cased
  PickerRun run(f, "dump list\nkey Esc\n");
  run.Pick(o, f.path + "/*.*");
  EXPECT_EQ(Cols(run.DumpRow("list", 8), 1, 75),
            "   │ a5.txt        a1.txt        a2.txt        a3.txt        a4.txt       │");
  EXPECT_EQ(Cols(run.DumpRow("list", 9), 1, 33), "   │ a6.txt        a7.txt        ");
}

// A.GPH and a.gph both equal the current name once upper-cased, so both claim the first place; the
// sort has to come to an end all the same and leave b.gph third. The test needs a file system that
// tells case apart.
TEST(PickerOrders, NamesThatDifferInCaseOnlyBothCurrentEndTheSort) {
  TempFolder f;
  f.Write("b.gph", "1");
  f.Write("A.GPH", "1");
  f.Write("a.gph", "1");
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  o.current_file_name = "A.GPH";
  PickerRun run(f, "key Right Right Enter\n");
  PickResult r = run.Pick(o, f.path + "/*.*");
  EXPECT_EQ(r.path, f.File("b.gph"));
}

TEST(PickerOrders, EachAltKeySortsAndAltOWalksBackwards) {
  TempFolder f;
  f.Write("b.zz", std::string(30, 'x'));
  f.Write("c.aa", std::string(10, 'x'));
  f.Write("a.mm", std::string(20, 'x'));
  // By time the files run c, b, a; by name a, b, c; by size and by extension c, a, b. Alt+O turns
  // the list round, so the file expected after it is the last one of the order before it.
  SetTime(f.File("b.zz"), 2001, 1, 1, 10, 0);
  SetTime(f.File("c.aa"), 1999, 1, 1, 10, 0);
  SetTime(f.File("a.mm"), 2003, 1, 1, 10, 0);
  struct {
    const char* keys;
    const char* first;
  } cases[] = {
      {"", "a.mm"},  // DOS order: as found
      {"Alt+N", "a.mm"},      {"Alt+N Alt+O", "c.aa"}, {"Alt+E", "c.aa"},       {"Alt+E Alt+O", "b.zz"},
      {"Alt+S", "c.aa"},      {"Alt+S Alt+O", "b.zz"}, {"Alt+T", "c.aa"},       {"Alt+T Alt+O", "a.mm"},
      {"Alt+N Alt+D", "a.mm"}, {"Alt+O", "c.aa"},
  };
  for (const auto& c : cases) {
    PickerOptions o = CallerOptions();
    o.directories_allowed = false;
    o.sort_order = 1;
    // The empty case must not leave a "key " line without keys, so the word is added only when
    // keys follow.
    PickerRun run(f, std::string(*c.keys ? "key " : "") + c.keys + "\nkey Enter\n");
    EXPECT_EQ(run.Pick(o, f.path + "/*.*").path, f.File(c.first)) << c.keys;
  }
  PickerOptions o = CallerOptions();
  // With sorting off both Alt keys are ignored and the first file found stays first.
  o.sorting_allowed = false;
  o.directories_allowed = false;
  PickerRun run(f, "key Alt+S Alt+O Enter\n");
  EXPECT_EQ(run.Pick(o, f.path + "/*.*").path, f.File("a.mm"));
}

TEST(PickerOrders, AltOTwiceShowsTheSameList) {
  TempFolder f;
  SevenFiles(f);
  f.Write("sub/x", "");
  PickerRun run(f, "key Alt+N\ndump before\nkey Alt+O\ndump reversed\nkey Alt+O\ndump after\nkey Esc\n");
  run.Pick(CallerOptions(), f.path + "/*.*");
  EXPECT_EQ(run.Dump("after"), run.Dump("before"));
  EXPECT_NE(run.Dump("reversed"), run.Dump("before"));
  // The reversal covers directories too: sub, last in the normal list, now leads it.
  EXPECT_EQ(Cols(run.DumpRow("reversed", 8), 1, 19), "   │ sub           ");
}

TEST(PickerZoomed, NoonIsShownAs12AmOnPurpose) {
  // The listing marks only hours above 12 as afternoon: noon reads "12:00a".
  TempFolder f;
  f.Write("noon.txt", "");
  f.Write("one.txt", "");
  f.Write("night.txt", "");
  f.Write("big.dat", "");
  // Gives the file its size without writing the data. It has to come before SetTime, because
  // changing the size also updates the modification time.
  truncate(f.File("big.dat").c_str(), 123456789);
  SetTime(f.File("noon.txt"), 1996, 7, 4, 12, 0);
  SetTime(f.File("one.txt"), 2024, 12, 31, 13, 5);
  SetTime(f.File("night.txt"), 2001, 2, 3, 0, 7);
  SetTime(f.File("big.dat"), 1990, 11, 9, 23, 59);
  chmod(f.File("night.txt").c_str(), 0444);
  f.Write("sub/x", "");
  // Set after sub/x is written, since creating a file in a directory updates the directory's own
  // time.
  SetTime(f.File("sub"), 2010, 5, 6, 7, 8);
  PickerOptions o = CallerOptions();
  o.start_zoomed = true;
  PickerRun run(f, "dump zoomed\nkey Esc\n");
  run.Pick(o, f.path + "/*.*");
  // 51 characters between a blank on each side, in the box from column 13 to 67.
  EXPECT_EQ(run.DumpRow("zoomed", 8).substr(12), "│ big.dat     12345678    Nov 09,1990    11:59p     A │             ");
  if (geteuid() != 0) {  // root may write anything: no R for it
    EXPECT_EQ(run.DumpRow("zoomed", 9).substr(12), "│ night.txt          0    Feb 03,2001     0:07a  R  A │             ");
  }
  EXPECT_EQ(run.DumpRow("zoomed", 10).substr(12), "│ noon.txt           0    Jul 04,1996    12:00a     A │             ");
  EXPECT_EQ(run.DumpRow("zoomed", 11).substr(12), "│ one.txt            0    Dec 31,2024     1:05p     A │             ");
  // Row 12 is passed over: it belongs to "..", whose time this test does not set.
  EXPECT_EQ(run.DumpRow("zoomed", 13).substr(12), "│ sub            <DIR>    May 06,2010     7:08a       │             ");
}

TEST(PickerZoomed, SpaceTogglesTheViewKeepingTheCurrentEntry) {
  TempFolder f;
  for (int i = 10; i < 50; ++i) f.Write("f" + std::to_string(i), "");
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  // Grid: 5 x 15 shows all 40. Zoomed pages are 15 long: entry 28 (f37) is
  // on the page from 16; entry 38 (f47) on the page from 31, which would pass
  // the end, so the window ends on the last entry (26..40).
  struct {
    const char* lefts;
    const char* chosen;
    const char* top_row;
    const char* bottom_row;
  } cases[] = {
      {"Left Left Left Left Left Left Left Left Left Left Left Left", "f37", "f25", "f39"},
      {"Left Left", "f47", "f35", "f49"},
  };
  for (const auto& c : cases) {
    PickerRun run(f, std::string("key Ctrl+End ") + c.lefts + "\nkey Space\ndump zoomed\nkey Enter\n");
    PickResult r = run.Pick(o, f.path + "/*");
    EXPECT_EQ(r.path, f.File(c.chosen));
    // Entry n is named f(n + 9), so a page from entry 16 to 30 reads f25 to f39 and one from 26 to
    // 40 reads f35 to f49. Rows 8 and 22 are the first and last of the 15 lines.
    EXPECT_EQ(Cols(run.DumpRow("zoomed", 8), 13, 6), std::string("│ ") + c.top_row + " ");
    EXPECT_EQ(Cols(run.DumpRow("zoomed", 22), 13, 6), std::string("│ ") + c.bottom_row + " ");
  }
}

TEST(PickerNames, TypingAMaskListsItsFilesInTheSameDirectory) {
  TempFolder f;
  f.Write("one.inf", "");
  f.Write("two.INF", "");
  f.Write("three.txt", "");
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  // The first Enter closes the name box and, since a mask was typed, brings up a new listing
  // instead of ending the picker. Only the second Enter chooses a file.
  PickerRun run(f, "type *.INF\ndump typed\nkey Enter\ndump listed\nkey Right Enter\n");
  PickResult r = run.Pick(o, f.path + "/*.*");
  EXPECT_EQ(Cols(run.DumpRow("typed", 3), 11, 55),
            "╔" + Repeat("═", 13) + "  Enter filename (or Esc)  " + Repeat("═", 13) + "╗");
  EXPECT_EQ(Cols(run.DumpRow("typed", 4), 11, 16), "║*.INF··········");
  EXPECT_EQ(Cols(run.DumpRow("typed", 4), 65, 1), "║");
  EXPECT_EQ(Cols(run.DumpRow("listed", 5), 1, 5 + int(f.path.size()) + 7), "   │ " + f.path + "/*.INF ");
  // The mask matches without regard to case, and the names keep their spelling on disk.
  EXPECT_EQ(Cols(run.DumpRow("listed", 8), 1, 33), "   │ one.inf       two.INF       ");
  EXPECT_EQ(r.path, f.File("two.INF"));
}

TEST(PickerNames, ADriveListsThePickersOwnDirectory) {
  // No drive can be read on this host: "D:" lists "*.*" where the picker is;
  // a path on a drive is refused, and the old listing stays.
  TempFolder f;
  SevenFiles(f);
  f.Write("other.dat", "");
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  PickerRun run(f, "type D:\nkey Enter\ndump drive\ntype C:\\MAPS\\*.GPH\nkey Enter\ndump refused\nkey Ctrl+End Enter\n");
  PickResult r = run.Pick(o, f.path + "/*.txt");
  EXPECT_EQ(Cols(run.DumpRow("drive", 5), 1, 5 + int(f.path.size()) + 5), "   │ " + f.path + "/*.* ");
  // The one tone belongs to the refused path; listing "D:" makes no sound.
  EXPECT_EQ(run.s.machine.speaker.tones_started(), 1u);
  EXPECT_EQ(run.Dump("refused"), run.Dump("drive"));
  // other.dat does not match the starting mask *.txt, so choosing it shows that the drive's *.*
  // listing is still in use.
  EXPECT_EQ(r.path, f.File("other.dat"));
}

// A typed name is upper-cased and its backslashes become slashes. The listed directory is put in
// front only when the name has no directory part, so "sub\y.gph" comes back as the relative
// SUB/Y.GPH. The answer is not matched against the disk: a1.txt gives A1.TXT although the file is
// there in lower case.
TEST(PickerNames, ABareNameIsTheDirectoryPlusTheName) {
  struct {
    const char* typed;
    std::string want;  // "@" is the fixture folder
  } cases[] = {
      {"new.gph", "@/NEW.GPH"},  // no such file: still the answer
      {"a1.txt", "@/A1.TXT"},
      {"/elsewhere/x.gph", "/ELSEWHERE/X.GPH"},
      {"sub\\y.gph", "SUB/Y.GPH"},
  };
  for (const auto& c : cases) {
    TempFolder f;
    SevenFiles(f);
    PickerRun run(f, std::string("type ") + c.typed + "\nkey Enter\n");
    PickResult r = run.Pick(CallerOptions(), f.path + "/*.*");
    std::string want = c.want[0] == '@' ? f.path + c.want.substr(1) : c.want;
    EXPECT_EQ(r.status, 0) << c.typed;
    EXPECT_EQ(r.path, want) << c.typed;
  }
}

TEST(PickerNames, TypingIsOffWhenNotAllowedAndEscapeLeavesTheBox) {
  TempFolder f;
  SevenFiles(f);
  PickerOptions o = CallerOptions();
  o.typing_allowed = false;
  // With typing off the "x" has no effect and Enter takes the first file. In the second run it
  // opens the name box, and Esc closes just that box, so Right and Enter still work on the list.
  PickerRun run(f, "type x\nkey Enter\n");
  EXPECT_EQ(run.Pick(o, f.path + "/*.*").path, f.File("a1.txt"));
  PickerRun escaped(f, "type x\nkey Esc Right Enter\n");
  EXPECT_EQ(escaped.Pick(CallerOptions(), f.path + "/*.*").path, f.File("a2.txt"));
}

TEST(PickerDirectories, EnterOnTheParentAndOnASubdirectory) {
  TempFolder f;
  f.Write("top.txt", "");
  f.Write("a/b/inner.txt", "");
  f.Write("a/mid.txt", "");
  PickerOptions o = CallerOptions();
  // In a/b: inner.txt, "..". Enter on ".." lists a: mid.txt, "..", "b".
  PickerRun run(f, "key Right Enter\ndump parent\nkey Right Right Enter\ndump child\nkey Alt+B Alt+B\ndump top\nkey Enter\n");
  PickResult r = run.Pick(o, f.path + "/a/b/*.*");
  EXPECT_EQ(Cols(run.DumpRow("parent", 5), 1, 5 + int(f.path.size()) + 7), "   │ " + f.path + "/a/*.* ");
  EXPECT_EQ(Cols(run.DumpRow("parent", 8), 1, 47), "   │ mid.txt       ..            b             ");
  EXPECT_EQ(Cols(run.DumpRow("child", 5), 1, 5 + int(f.path.size()) + 9), "   │ " + f.path + "/a/b/*.* ");
  EXPECT_EQ(Cols(run.DumpRow("top", 8), 1, 19), "   │ top.txt       ");
  EXPECT_EQ(r.path, f.File("top.txt"));
}

// In this mode Enter on a directory returns its path, without a mask, where it would otherwise
// list the directory.
TEST(PickerDirectories, DirectoryModeReturnsTheDirectory) {
  TempFolder f;
  f.Write("a/b/inner.txt", "");
  PickerOptions o = CallerOptions();
  o.directory_mode = true;
  PickerRun run(f, "key Right Enter\n");
  PickResult r = run.Pick(o, f.path + "/a/*.*");  // "..", "b"
  EXPECT_EQ(r.path, f.path + "/a/b");
}

TEST(PickerDirectories, AltBAtTheRootDoesNothing) {
  TempFolder f;
  PickerOptions o = CallerOptions();
  o.directory_mode = true;
  o.attribute_mask = 0x10;  // directories only
  PickerRun run(f, "key Alt+B\ndump root\nkey Esc\n");
  run.Pick(o, "/*.*");
  EXPECT_EQ(Cols(run.DumpRow("root", 5), 1, 10), "   │ /*.* ");
}

TEST(PickerDirectories, ChangeDirectoryBoxListsAnotherDirectoryOrBeepsAndKeepsTheOld) {
  TempFolder f;
  SevenFiles(f);
  f.Write("other/x.gph", "");
  PickerOptions o = CallerOptions();
  // The field holds the directory and mask, upper-cased; Alt-D empties it.
  // A directory that is not there gives the tone, and the old listing stays.
  PickerRun run(f, "key Alt+C\ndump box\nkey Alt+D\ntype " + f.path + "/other/*.gph\nkey Enter\ndump other\n"
                   "key Alt+C Alt+D\ntype /no/such/place/*.*\nkey Enter\ndump kept\nkey Enter\n");
  uint32_t tone_hz = 0;
  // The frequency can only be read while the tone sounds; once Pick has returned the speaker is
  // silent again. The hook therefore samples it during the 200 ms delay.
  run.s.host.on_delay = [&](uint32_t ms) {
    if (ms == 200) tone_hz = run.s.machine.speaker.frequency_hz();
  };
  PickResult r = run.Pick(o, f.path + "/*.*");
  EXPECT_NE(run.DumpRow("box", 3).find("  Directory of Files  "), std::string::npos);
  std::string upper = f.path;
  // The cast matters because toupper is undefined for negative values, which a plain char above
  // 127 may have.
  for (char& ch : upper) ch = char(std::toupper(uint8_t(ch)));
  EXPECT_NE(run.DumpRow("box", 4).find(upper + "/*.*"), std::string::npos);
  // Of what was typed, the mask is upper-cased but the directory keeps its case, without which it
  // would not be found on a host that tells case apart.
  EXPECT_NE(run.DumpRow("other", 5).find(f.path + "/other/*.GPH"), std::string::npos);
  EXPECT_EQ(tone_hz, 800u);
  EXPECT_EQ(run.Dump("kept"), run.Dump("other"));
  EXPECT_EQ(r.path, f.File("other/x.gph"));

  o.directories_allowed = false;
  // Alt+C is ignored when directories are not allowed, so Enter falls on the first file.
  PickerRun not_allowed(f, "key Alt+C Enter\n");
  EXPECT_EQ(not_allowed.Pick(o, f.path + "/*.*").path, f.File("a1.txt"));
}

// When nothing matches, the name box opens by itself over the empty list. Enter on the empty
// field, Esc and the right button all end with status 3 and an empty path, unlike the status 1 of
// leaving a list that has entries.
TEST(PickerEmpty, NoMatchGivesTheNoFilesBoxAndStatusThreeOnAnEmptyAnswer) {
  for (const char* answer : {"key Enter", "key Esc", "click right"}) {
    TempFolder f;
    SevenFiles(f);
    PickerOptions o = CallerOptions();
    o.directories_allowed = false;
    PickerRun run(f, std::string("dump empty\n") + answer + "\n");
    PickResult r = run.Pick(o, f.path + "/*.ZZZ");
    EXPECT_EQ(r.status, 3) << answer;
    EXPECT_EQ(r.path, "") << answer;
    EXPECT_EQ(Cols(run.DumpRow("empty", 3), 11, 55),
              "╔" + Repeat("═", 11) + "  No files  - enter filename  " + Repeat("═", 12) + "╗");
    EXPECT_NE(run.DumpRow("empty", 8).find("No files ... "), std::string::npos);
  }
  // A name typed there is the answer; a mask that matches lists again.
  TempFolder f;
  SevenFiles(f);
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  // The first Enter lists the seven files; Right and the last Enter then choose the second.
  PickerRun named(f, "type *.txt\nkey Enter\nkey Right Enter\n");
  EXPECT_EQ(named.Pick(o, f.path + "/*.ZZZ").path, f.File("a2.txt"));
}

TEST(PickerEnd, ScreenAndCursorComeBackOnEveryWayOut) {
  TempFolder f;
  SevenFiles(f);
  for (const char* script : {"key Esc\n", "key Enter\n", "type x\nkey Enter\n"}) {
    PickerRun run(f, script);
    run.s.machine.text.Write("under the box");
    // A position and a shape of the test's own, so that the checks below show these coming back
    // and not merely some default. The row is given first.
    run.s.machine.video.SetCursorPosition(12, 7);
    run.s.machine.video.SetCursorShape(6, 7);
    std::string before = ScreenText(run.s.machine);
    run.Pick(CallerOptions(), f.path + "/*.*");
    EXPECT_EQ(ScreenText(run.s.machine), before) << script;
    EXPECT_EQ(run.s.machine.video.cursor().row, 12) << script;
    EXPECT_EQ(run.s.machine.video.cursor().start_line, 6) << script;
  }
  PickerOptions o = CallerOptions();
  // Without restoring, the box stays on the screen, so the row of its top border is not blank.
  o.restore_screen = false;
  PickerRun kept(f, "key Esc\n");
  kept.Pick(o, f.path + "/*.*");
  EXPECT_NE(kept.s.Row(3), std::string(80, ' '));
}

TEST(PickerHelp, KeyHelpNamesTheCurrentOrder) {
  TempFolder f;
  SevenFiles(f);
  // The "a" only closes the help, which waits for a key; the Esc after it ends the picker.
  PickerRun run(f, "key Alt+S Alt+O F1\ndump help\nkey a\nkey Esc\n");
  run.Pick(CallerOptions(), f.path + "/*.*");
  EXPECT_NE(run.DumpRow("help", 4).find(" press any key ... "), std::string::npos);
  EXPECT_NE(run.DumpRow("help", 17).find(" Current:  SIZE in DESCENDING order (not zoomed) "), std::string::npos);
  EXPECT_NE(run.DumpRow("help", 6).find("Alt-D  sort in native DOS order"), std::string::npos);
  EXPECT_NE(run.DumpRow("help", 16).find("Alt-B  backup to parent directory"), std::string::npos);
}

// With top 5 and 8 rows the entries fill screen rows 10 to 17 and the border is on 18. Alt+Z moves
// the border to row 25, which makes 15 rows of entries; the last of them starts with entry 14 * 5
// + 1 = 71, n1070. Shrinking again has to scroll, or the current entry, the last of 200, would
// fall below the box.
TEST(PickerLongBox, AltZStretchesTheBoxToItsLongBottom) {
  TempFolder f;
  for (int i = 0; i < 200; ++i) f.Write("n" + std::to_string(1000 + i), "");
  PickerOptions o = CallerOptions();
  o.rows = 8;
  o.top = 5;
  o.directories_allowed = false;
  PickerRun run(f, "dump short\nkey Alt+Z\ndump long\nkey Ctrl+End Alt+Z\ndump back\nkey Enter\n");
  PickResult r = run.Pick(o, f.path + "/*");
  EXPECT_EQ(Cols(run.DumpRow("short", 18), 1, 4), "   └");
  EXPECT_EQ(Cols(run.DumpRow("long", 25), 1, 4), "   └");
  EXPECT_EQ(Cols(run.DumpRow("long", 24), 1, 11), "   │ n1070 ");  // 15 rows of 5
  EXPECT_EQ(Cols(run.DumpRow("back", 18), 1, 4), "   └");
  EXPECT_EQ(Cols(run.DumpRow("back", 17), 61, 8), " n1199  ");  // the last entry stays in sight
  EXPECT_EQ(r.path, f.File("n1199"));
}

// Bad input.

TEST(PickerBadInput, ThousandsOfEntriesPageSortAndChoose) {
  TempFolder f;
  // 7919 and 3000 have no common factor, so the product modulo 3000 takes each value from 0 to
  // 2999 once: the names e10000 to e12999 are all made, in scrambled order. The sizes 0 to 49 add
  // up to 1225 and occur 60 times, which gives the 73500 bytes checked at the end.
  for (int i = 0; i < 3000; ++i) f.Write("e" + std::to_string(10000 + (i * 7919) % 3000), std::string(size_t(i % 50), 'x'));
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  struct {
    const char* keys;
    const char* chosen;
  } cases[] = {
      {"Ctrl+End", "e12999"},              // DOS order: by name as found
      {"PgDn PgDn", "e10150"},             // a page is 5 x 15
      {"Ctrl+End PgUp", "e12924"},
      {"Ctrl+End Ctrl+Home", "e10000"},
      {"Alt+N Alt+O", "e12999"},
      {"Alt+S Alt+O", "e10049"},           // a largest file (49 bytes): its first in the sort's order
      {"PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn "
       "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn",
       "e12999"},                          // paging past the end stops on the last entry
  };
  for (const auto& c : cases) {
    PickerRun run(f, std::string("key ") + c.keys + " Enter\n");
    PickResult r = run.Pick(o, f.path + "/*.*");
    // Sixty files share the largest size, so the size of the chosen file is compared and not its
    // name.
    if (std::string(c.keys) == "Alt+S Alt+O") {
      EXPECT_EQ(f.Content(r.path.substr(f.path.size() + 1)).size(), 49u) << c.keys;
    } else {
      EXPECT_EQ(r.path, f.File(c.chosen)) << c.keys;
    }
  }
  PickerRun counted(f, "dump counted\nkey Esc\n");
  counted.Pick(o, f.path + "/*.*");
  EXPECT_NE(counted.DumpRow("counted", 6).find("Matching files: 3000"), std::string::npos);
  EXPECT_NE(counted.DumpRow("counted", 6).find("Total bytes: 73500"), std::string::npos);
}

TEST(PickerBadInput, NamesWithEveryPrintableCharacterAreChosenWhole) {
  TempFolder f;
  std::vector<std::string> names;
  for (int c = 32; c < 127; ++c) {
    // A slash separates directories and cannot be part of a name. The backslash is included: in a
    // name chosen from the list it must stay as it is, whereas in a typed name it turns into a
    // slash.
    if (c == '/') continue;
    std::string name = std::string("n") + char(c) + "-a-long-name-kept-whole.x";
    names.push_back(name);
    f.Write(name, "");
  }
  std::sort(names.begin(), names.end());  // the order they are found in
  PickerOptions o = CallerOptions();
  o.directories_allowed = false;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string keys = "key Ctrl+Home";
    // The names differ in their second character only, so the file is reached by its position: i
    // steps to the right from the first entry.
    for (size_t k = 0; k < i; ++k) keys += " Right";
    PickerRun run(f, keys + " Enter\n");
    PickResult r = run.Pick(o, f.path + "/*.*");
    EXPECT_EQ(r.path, f.path + "/" + names[i]) << names[i];
  }
  // Cut to 12 for the display only.
  PickerRun shown(f, "dump shown\nkey Esc\n");
  shown.Pick(o, f.path + "/*.*");
  EXPECT_EQ(Cols(shown.DumpRow("shown", 8), 5, 15), " n -a-long-na  ");
}

// What the picker gives, run as an ordinary user (root reads every folder).
PickResult PickAsUser(const TempFolder& f, const std::string& script, const PickerOptions& o, const std::string& mask,
                      uint32_t* tones = nullptr) {
  // The child hands back a single number, so status, tones and path are packed into it and taken
  // apart again below. If the child could not change user or met an unexpected status, the result
  // is status -1 and *tones is left as it was.
  int status_and_tones = RunInChild([&] {
    if (!BecomeOrdinaryUser()) return kChildCannot;
    Scripted s(script);
    PickResult r{-1, ""};
    s.Run([&] { r = picker::PickFile(s.machine, o, mask); });
    if (r.status != 0 && r.status != 1 && r.status != 3 && r.status != 99) return 250;
    int path_is_a1 = r.path == f.File("a1.txt") ? 1 : 0;
    // Status 99 travels as 4, so the largest value is 4 * 32 + 7 * 2 + 1 = 143, below the 250 used
    // as a marker. Status 0 with one tone and a1.txt chosen gives 3, which unpacks to 3 / 32 = 0,
    // 3 % 32 / 2 = 1 and an odd number. The tones are counted modulo 8, and a path other than
    // a1.txt comes back empty.
    return (r.status == 99 ? 4 : r.status) * 32 + int(s.machine.speaker.tones_started() % 8) * 2 + path_is_a1;
  });
  if (status_and_tones == kChildCannot || status_and_tones == 250) return {-1, "child"};
  if (tones) *tones = uint32_t(status_and_tones % 32 / 2);
  int status = status_and_tones / 32;
  return {status == 4 ? 99 : status, status_and_tones % 2 ? f.File("a1.txt") : ""};
}

TEST(PickerBadInput, AnUnreadableDirectory) {
  TempFolder f;
  SevenFiles(f);
  f.Write("locked/inside.txt", "");
  chmod(f.File("locked").c_str(), 0);
  PickerOptions o = CallerOptions();
  // Listing it at the start: status 99.
  EXPECT_EQ(PickAsUser(f, "key Esc\n", o, f.path + "/locked/*.*").status, 99);
  // Entering it (the last entry: files, "..", locked) or typing it in the
  // change-directory box: the tone, and the old listing stays.
  uint32_t tones = 0;
  PickResult entered = PickAsUser(f, "key Ctrl+End Enter Ctrl+Home Enter\n", o, f.path + "/*.*", &tones);
  EXPECT_EQ(entered.status, 0);
  EXPECT_EQ(entered.path, f.File("a1.txt"));
  EXPECT_EQ(tones, 1u);
  // The first Enter sends the path and is refused; the second chooses from the old listing, still
  // on its first file.
  PickResult typed = PickAsUser(f, "key Alt+C Alt+D\ntype " + f.path + "/locked/*.*\nkey Enter Enter\n", o, f.path + "/*.*", &tones);
  EXPECT_EQ(typed.path, f.File("a1.txt"));
  EXPECT_EQ(tones, 1u);
}

TEST(PickerBadInput, TheStartingDirectoryIsGone) {
  TempFolder f;
  f.Write("gone/x", "");
  // The current directory removed under the program (in a child: the
  // current directory is the process's): status 99.
  int result = RunInChild([&] {
    std::filesystem::remove(f.File("gone/x"));
    // The process has to be inside the directory before it is removed, and rmdir takes only an
    // empty one, hence the removal of x first. The mask "*.*" names no directory, so the picker
    // depends on the current one.
    if (chdir(f.File("gone").c_str()) != 0 || rmdir(f.File("gone").c_str()) != 0) return kChildCannot;
    Scripted s("key Esc\n");
    PickResult r;
    s.Run([&] { r = picker::PickFile(s.machine, CallerOptions(), "*.*"); });
    return r.status;
  });
  EXPECT_EQ(result, 99);
}

TEST(PickerBadInput, ADirectoryRemovedWhileListed) {
  TempFolder f;
  SevenFiles(f);
  f.Write("sub/inner.txt", "");
  PickerOptions o = CallerOptions();
  // Entries: a1..a7, "..", sub. The subdirectory goes once the list is shown.
  PickerRun run(f, "dump before\nkey Ctrl+End Enter\ndump after\nkey Ctrl+Home\ntype *.txt\nkey Enter Right Enter\n");
  bool removed = false;
  run.s.host.on_idle = [&] {
    // remove_all returns how many entries it deleted, so the flag is set only once something is
    // really gone, and later idle calls then do nothing.
    if (!removed) removed = std::filesystem::remove_all(f.File("sub")) > 0;
  };
  PickResult r = run.Pick(o, f.path + "/*.*");
  EXPECT_TRUE(removed);
  EXPECT_EQ(run.s.machine.speaker.tones_started(), 1u);
  // The 47 columns cover the cells of a6, a7 and "..", which must look the same after the failed
  // entry into sub.
  EXPECT_EQ(Cols(run.DumpRow("after", 9), 1, 47), Cols(run.DumpRow("before", 9), 1, 47));
  EXPECT_EQ(r.path, f.File("a2.txt"));
  // The listed directory itself removed: a new mask there keeps the old
  // listing with the tone; Alt-B still reaches the parent.
  TempFolder g;
  g.Write("inner/one.txt", "");
  g.Write("top.txt", "");
  // The first Enter submits the mask for the vanished directory and causes the one tone. Alt+B
  // then lists the fixture folder, whose first entry is top.txt.
  PickerRun gone(g, "type *.*\nkey Enter Alt+B Enter\n");
  bool gone_removed = false;
  gone.s.host.on_idle = [&] {
    if (!gone_removed) gone_removed = std::filesystem::remove_all(g.File("inner")) > 0;
  };
  PickResult rg = gone.Pick(o, g.path + "/inner/*.*");
  EXPECT_EQ(gone.s.machine.speaker.tones_started(), 1u);
  EXPECT_EQ(rg.path, g.File("top.txt"));
}

}  // namespace
