/*
 * Checks the DOS-like services of the pc library against real files, processes and links of a
 * Linux system: searching, reading and writing, error codes, running children, the environment and
 * the printer. Tests on the fixture work in a temporary folder of their own, and the others need
 * none. Results are mostly compared with the codes in pc::dos_error. What would alter the test
 * process for good, such as giving up root or changing mounts, happens in a forked child, whose
 * exit status carries the code back. A TestMachine supplies arguments, environment, clock and text
 * screen where a test needs them.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::dos_error;

// A fresh folder for each test, removed afterwards.
class DosTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // Refers to the path inside folder, so folder has to be declared first and live as long.
  const std::string& root = folder.path;
  std::string Path(const std::string& relative) const { return root + "/" + relative; }
  void MakeFile(const std::string& relative, const std::string& content = "x") { folder.Write(relative, content); }
  // Gives the names in the order of the search, so comparing the result checks the sorting as
  // well. Any code but kOk ends the loop, which means that a failed search looks the same as an
  // empty one.
  std::vector<std::string> Find(const std::string& mask, uint8_t attributes) {
    pc::DirSearch search;
    pc::DirEntry e;
    std::vector<std::string> names;
    for (uint16_t code = search.FindFirst(root + "/" + mask, attributes, e); code == kOk; code = search.FindNext(e))
      names.push_back(e.name);
    return names;
  }
};

// Letters match in either case. A question mark may stand for nothing at the end of a part, so
// A?.TXT takes A.TXT, but in the middle it uses up a character: in SP?RAL it takes the "r" of
// "spral", and the R then meets an "a". The extension starts at the last dot, as a.b.frm shows.
TEST(DosWildcards, MatchLikeDos) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},        {"*.*", "spiral.gph", true},   {"*.GPH", "spiral.gph", true},
      {"*.GPH", "spiral.inf", false}, {"*.GPH", "spiral", false},    {"SP?RAL.*", "spiral.gph", true},
      {"SP?RAL.*", "spral.gph", false}, {"A?.TXT", "A.TXT", true},   {"A?.TXT", "ABC.TXT", false},
      {"*", "any.thing", true},       {"*.", "noext", true},         {"*.", "has.ext", false},
      {"ZORV*.FRM", "Zorvane!.frm", true}, {"*.FRM", "a.b.frm", true}, {"?", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::DosWildcardMatch(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST_F(DosTest, DirectoriesAndHiddenFilesOnlyWhenAskedFor) {
  MakeFile("b.gph");
  MakeFile("a.inf");
  MakeFile(".hidden");
  fs::create_directory(Path("maps"));
  using namespace pc::dos_attr;
  EXPECT_EQ(Find("*.*", 0), (std::vector<std::string>{"a.inf", "b.gph"}));
  // Attributes add to the ordinary files and do not replace them. Asking for folders also brings
  // "." and "..", but leaves the hidden file out.
  EXPECT_EQ(Find("*.*", kDirectory), (std::vector<std::string>{".", "..", "a.inf", "b.gph", "maps"}));
  EXPECT_EQ(Find("*.*", kHidden), (std::vector<std::string>{".hidden", "a.inf", "b.gph"}));
  EXPECT_EQ(Find("*.gph", kAnyFile), (std::vector<std::string>{"b.gph"}));
}

TEST_F(DosTest, SearchEntriesCarrySizeAttributesAndTime) {
  MakeFile("spiral.gph", "12345");
  pc::DirSearch search;
  pc::DirEntry e;
  // The mask has a backslash and capitals, and the entry still comes back with the name as the
  // disk has it.
  ASSERT_EQ(search.FindFirst(root + "\\SPIRAL.GPH", 0, e), kOk);
  EXPECT_EQ(e.name, "spiral.gph");
  EXPECT_EQ(e.size, 5u);
  EXPECT_EQ(e.attributes & pc::dos_attr::kArchive, pc::dos_attr::kArchive);
  // The year is in the top seven bits, so 40 stands for 2020, which a file made just now reaches
  // on any clock that is set properly.
  EXPECT_GE(e.packed_time >> 25, 40u);  // the year since 1980
  EXPECT_EQ(search.FindNext(e), kNoMoreFiles);
  // Three failures kept apart: a folder without a match, a folder that does not exist, and a drive
  // letter.
  EXPECT_EQ(search.FindFirst(root + "/nothing.*", 0, e), kNoMoreFiles);
  EXPECT_EQ(search.FindFirst(root + "/nowhere/*.*", 0, e), kPathNotFound);
  EXPECT_EQ(search.FindFirst("C:*.*", 0, e), kInvalidDrive);
}

TEST_F(DosTest, AnUpperCasedPathOpensTheFile) {
  // The content mixes CR LF with a bare LF. Both end a line, and the CR must not remain in the
  // text.
  MakeFile("Maps/Spirals/zorvane!.frm", "N=spiral\r\nX=x\ny=y\r\n");
  std::string upper = root + "/MAPS\\SPIRALS/ZORVANE!.FRM";
  pc::DosFile f;
  ASSERT_EQ(f.Open(upper), kOk);
  // Every part of the path, folders included, is matched without regard to case, and host_path
  // gives the spelling found on the disk.
  EXPECT_EQ(f.host_path(), Path("Maps/Spirals/zorvane!.frm"));
  std::string line;
  std::vector<std::string> lines;
  while (!f.Eof()) {
    ASSERT_EQ(f.ReadLine(line), kOk);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"N=spiral", "X=x", "y=y"}));
  EXPECT_EQ(f.Close(), kOk);
  EXPECT_EQ(f.Close(), kFileNotOpen);
}

TEST_F(DosTest, CreatingOverwritesACaseInsensitiveNamesakeAndWritesCrLf) {
  MakeFile("Zorvane!.ini", "old");
  {
    // The block ends before the file is read back, so that the destructor has closed it and the
    // text is complete.
    pc::DosFile f;
    ASSERT_EQ(f.Create(root + "/ZORVANE!.INI"), kOk);
    EXPECT_EQ(f.WriteLine("one"), kOk);
    EXPECT_EQ(f.WriteLine("two"), kOk);
  }  // closed by its destructor
  std::ifstream in(Path("Zorvane!.ini"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\r\ntwo\r\n");
  EXPECT_FALSE(fs::exists(Path("ZORVANE!.INI")));
  pc::DosFile g;
  // With no namesake in the folder, the new file takes the spelling it was asked for.
  ASSERT_EQ(g.Create(root + "/new.GPH"), kOk);
  EXPECT_TRUE(fs::exists(Path("new.GPH")));
}

TEST_F(DosTest, ANewFileRenamedOverTheOldReplacesIt) {
  MakeFile("Zorvane!.ini", "old");
  MakeFile("Zorvane!.new", "new");
  // Source and target are both found in spite of their capitals. The target keeps its old
  // spelling, so no second settings file appears beside it.
  EXPECT_EQ(pc::DosRename(root + "/ZORVANE!.NEW", root + "/ZORVANE!.INI"), kOk);
  std::ifstream in(Path("Zorvane!.ini"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  EXPECT_FALSE(fs::exists(Path("Zorvane!.new")));
  EXPECT_EQ(pc::DosRename(root + "/gone", root + "/x"), kFileNotFound);
  EXPECT_EQ(pc::DosErase(root + "/zorvane!.INI"), kOk);
  EXPECT_EQ(pc::DosErase(root + "/zorvane!.INI"), kFileNotFound);
  EXPECT_EQ(pc::DosErase(root), kAccessDenied);
}

TEST_F(DosTest, RecordsAreReadWholeOrNotAtAll) {
  MakeFile("v.inf", std::string("ABCDEFGHIJ"));
  pc::DosFile f;
  ASSERT_EQ(f.Open(root + "/V.INF"), kOk);
  // Ten bytes hold one record of six. The four that remain are too few for a second, which is
  // reported as a read error and not as a short record.
  uint8_t record[6];
  EXPECT_EQ(f.ReadRecord(record), kOk);
  EXPECT_EQ(std::string(record, record + 6), "ABCDEF");
  EXPECT_EQ(f.ReadRecord(record), kDiskReadError);
  EXPECT_EQ(f.WriteText("no"), kNotOpenForOutput);
}

TEST_F(DosTest, MissingFilesAndFoldersGiveTheirDosCodes) {
  MakeFile("here.txt");
  pc::DosFile f;
  EXPECT_EQ(f.Open(root + "/missing.txt"), kFileNotFound);
  EXPECT_EQ(f.Open(root + "/nodir/file.txt"), kPathNotFound);
  EXPECT_EQ(f.Create(root + "/nodir/file.txt"), kPathNotFound);
  // A file used as a folder counts as a missing path, not as a missing file.
  EXPECT_EQ(f.Open(root + "/here.txt/inside"), kPathNotFound);
  EXPECT_EQ(f.Open("D:\\MAPS\\SPIRAL.FRM"), kInvalidDrive);
  EXPECT_EQ(f.Open(root), kAccessDenied);
  // The closed state is reported even for a record of no bytes, so it is not hidden by there being
  // nothing to read.
  EXPECT_EQ(f.ReadRecord(std::span<uint8_t>()), kFileNotOpen);
}

// Runs `body` in a child process and gives its result; kCannot when the
// child could not set itself up.
constexpr int kCannot = 255;
// The child leaves through _exit, which skips the exit handlers and does not flush output buffers
// copied from the parent. An exit status carries eight bits, so results must lie between 0 and
// 255.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kCannot;
}

TEST_F(DosTest, NoPermissionIsAccessDenied) {
  MakeFile("locked.txt");
  // Without any permission bits, opening fails even for the owner, unless that is root.
  chmod(Path("locked.txt").c_str(), 0);
  int code = InChild([&] {
    // Root may open any file: drop to an ordinary user first.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kCannot;
    pc::DosFile f;
    return int(f.Open(root + "/locked.txt"));
  });
  if (code == kCannot) GTEST_SKIP() << "cannot run as an ordinary user here";
  EXPECT_EQ(code, kAccessDenied);
}

TEST_F(DosTest, AReadOnlyFileSystemIsWriteProtected) {
  fs::create_directory(Path("ro"));
  // The order matters: the child gets its own mount table, cuts it off from the system's so that
  // nothing spreads, and binds the folder onto itself. The bind becomes read-only in a separate
  // remount, since the first bind call does not apply that flag.
  int code = InChild([&] {
    // A private mount of the folder, read-only, seen by this child alone.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(Path("ro").c_str(), Path("ro").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, Path("ro").c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return kCannot;
    pc::DosFile f;
    return int(f.Create(root + "/ro/new.gph"));
  });
  if (code == kCannot) GTEST_SKIP() << "cannot mount a read-only folder here";
  EXPECT_EQ(code, kWriteProtected);
}

// The direction decides where errno does not: EIO is a read error or a write error depending on
// the flag. An errno without a code of its own, like 12345 here, becomes a read error when
// reading.
TEST(DosErrors, EveryErrnoBecomesADosCode) {
  struct Case {
    int error;
    bool writing;
    uint16_t code;
  } cases[] = {{ENOENT, false, kFileNotFound}, {ENOTDIR, false, kPathNotFound}, {EMFILE, false, kTooManyOpenFiles},
               {EACCES, false, kAccessDenied}, {EPERM, true, kAccessDenied},    {EROFS, true, kWriteProtected},
               {ENOSPC, true, kDiskWriteError}, {EIO, false, kDiskReadError},   {EIO, true, kDiskWriteError},
               {12345, false, kDiskReadError}};
  for (const Case& c : cases) EXPECT_EQ(pc::DosErrorFromErrno(c.error, c.writing), c.code) << c.error;
}

TEST_F(DosTest, AChildsEndStatusIsReported) {
  MakeFile("exits3.sh", "#!/bin/sh\nexit 3\n");
  MakeFile("interrupted.sh", "#!/bin/sh\nkill -INT $$\n");
  MakeFile("args.sh", "#!/bin/sh\n[ \"$1\" = one ] && [ \"$2\" = two ] && [ $# = 2 ]\n");
  for (const char* s : {"exits3.sh", "interrupted.sh", "args.sh"}) chmod(Path(s).c_str(), 0755);
  TestMachine t;
  pc::Dos& dos = t.machine.dos;
  EXPECT_EQ(dos.Exec(root + "/EXITS3.SH", ""), kOk);
  // The low byte is the child's exit status and the high byte tells how it ended. A child killed
  // by SIGINT therefore gives 1 in the high byte.
  EXPECT_EQ(dos.DosExitCode(), 0x0003);
  EXPECT_EQ(dos.Exec(root + "/interrupted.sh", ""), kOk);
  EXPECT_EQ(dos.DosExitCode() >> 8, 1);
  // The tail is split at blanks, and a run of blanks counts as one separator. The script succeeds
  // with exactly two arguments, so an empty extra one would make it fail.
  EXPECT_EQ(dos.Exec(root + "/args.sh", "  one   two "), kOk);
  EXPECT_EQ(dos.DosExitCode(), 0);
  EXPECT_EQ(dos.Exec(root + "/absent", ""), kFileNotFound);
  MakeFile("plain.txt");
  // The file exists but has no execute permission, which is told apart from a missing file.
  EXPECT_EQ(dos.Exec(root + "/plain.txt", ""), kAccessDenied);
}

TEST_F(DosTest, AChildRunsOnATerminalOfItsOwnWithTheProgramsEnvironment) {
  // Standard input and output are a terminal that is the child's controlling
  // one, 80 x 25; the environment is the program's (TERM aside) and so is the
  // folder. A child that writes nothing on it leaves the text screen as it was.
  MakeFile("probe.sh",
           "#!/bin/sh\n[ -t 1 ] && [ -t 2 ] && out=terminal\n"
           "{ [ -t 0 ] && : </dev/tty && echo $out; echo \"$TERM $PROBE\"; stty size; pwd; } >\"$1\" 2>&1\n");
  chmod(Path("probe.sh").c_str(), 0755);
  const char* path = std::getenv("PATH");
  // PATH is handed on because the child sees this environment and not the test's, and the script
  // has to find stty. TERM=dumb is given to show that it gets replaced.
  TestMachine t({.environment = {"PROBE=kept", "TERM=dumb", std::string("PATH=") + (path ? path : "/usr/bin:/bin")}});
  t.machine.video.Put(3, 4, 'Z', 0x1E);
  t.machine.video.SetCursorPosition(7, 9);
  auto cells = t.machine.video.cells();
  ASSERT_EQ(t.machine.dos.Exec(Path("probe.sh"), Path("out")), kOk);
  EXPECT_EQ(t.machine.dos.DosExitCode(), 0);
  std::ifstream in(Path("out"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The script tests its output and error streams before it redirects them to the file, so
  // "terminal" speaks of what it was started with. The size is printed as rows, then columns.
  EXPECT_EQ(text, "terminal\nxterm-256color kept\n25 80\n" + fs::current_path().string() + "\n");
  EXPECT_EQ(t.machine.video.cells(), cells);
  EXPECT_EQ(t.machine.video.cursor().row, 7);
  EXPECT_EQ(t.machine.video.cursor().column, 9);
}

TEST_F(DosTest, AChildWritesOnTheTextScreenAsItIsAndOverAPictureOnOneOfItsOwn) {
  // From the text screen the child goes on at the cursor, and what it wrote stays there; over a
  // graphics picture the program's text screen comes back as it was.
  MakeFile("hello.sh", "#!/bin/sh\nprintf hi\n");
  chmod(Path("hello.sh").c_str(), 0755);
  for (bool over_picture : {false, true}) {
    TestMachine t;
    pc::TextVideo& video = t.machine.video;
    video.Put(3, 4, 'Z', 0x1E);
    // Row 13, column 0 is where the child's output should begin when no picture is shown.
    video.SetCursorPosition(13, 0);
    video.set_graphics_shown(over_picture);
    auto before = video.cells();
    ASSERT_EQ(t.machine.dos.Exec(Path("hello.sh"), ""), kOk);
    auto expected = before;
    if (!over_picture) {
      // A cell holds the character in its low byte and the attribute in its high byte, so 0x0700 |
      // 'h' is an "h" in attribute 07. Cells are stored row by row.
      expected[13 * pc::TextVideo::kColumns] = 0x0700 | 'h';
      expected[13 * pc::TextVideo::kColumns + 1] = 0x0700 | 'i';
    }
    EXPECT_EQ(video.cells(), expected) << over_picture;
    EXPECT_EQ(video.cursor().row, 13) << over_picture;
    // The child prints two characters and no line end, which moves the cursor from column 0 to 2.
    // Over a picture the cursor returns to where it was.
    EXPECT_EQ(video.cursor().column, over_picture ? 0 : 2) << over_picture;
    EXPECT_EQ(video.graphics_shown(), over_picture);
  }
}

TEST(DosServices, ComspecFallsBackToTheShell) {
  struct Case {
    std::vector<std::string> environment;
    const char* comspec;
  } cases[] = {{{"COMSPEC=/bin/dash", "SHELL=/bin/bash"}, "/bin/dash"},
               {{"SHELL=/bin/bash"}, "/bin/bash"},
               {{}, "/bin/sh"}};
  // COMSPEC wins if set, then SHELL, then /bin/sh. Another name that is not set gives an empty
  // string.
  for (const Case& c : cases) {
    TestMachine t({.environment = c.environment});
    EXPECT_EQ(t.machine.dos.GetEnv("COMSPEC"), c.comspec);
    EXPECT_EQ(t.machine.dos.GetEnv("NOSUCH"), "");
  }
}

TEST(DosServices, ParametersAndTime) {
  TestMachine t({.arguments = {"/opt/z/zorvane", "vga1", "NOMOUSE"}});
  // The count leaves out the program's path, which is parameter 0. An index past the last gives an
  // empty string and no error.
  EXPECT_EQ(t.machine.dos.ParamCount(), 2);
  EXPECT_EQ(t.machine.dos.ParamStr(0), "/opt/z/zorvane");
  EXPECT_EQ(t.machine.dos.ParamStr(2), "NOMOUSE");
  EXPECT_EQ(t.machine.dos.ParamStr(3), "");
  // Milliseconds since midnight for 13:04:05.67, which is 47,045,670. The 670 ms become 67
  // hundredths.
  t.host.clock_ms = ((13 * 60 + 4) * 60 + 5) * 1000 + 670;
  pc::TimeOfDay time = t.machine.dos.GetTime();
  EXPECT_EQ(time.hours, 13);
  EXPECT_EQ(time.minutes, 4);
  EXPECT_EQ(time.seconds, 5);
  EXPECT_EQ(time.hundredths, 67);
  std::string dir;
  EXPECT_EQ(t.machine.dos.GetCurrentDir(0, dir), kOk);
  EXPECT_EQ(dir, fs::current_path().string());
  // Drive 0 means the current one and works; a numbered drive is refused.
  EXPECT_EQ(t.machine.dos.GetCurrentDir(3, dir), kInvalidDrive);
}

TEST_F(DosTest, TheProgramPathIsNotResolvedThroughLinks) {
  MakeFile("bin/zorvane", "#!/bin/sh\n");
  chmod(Path("bin/zorvane").c_str(), 0755);
  fs::create_directory(Path("other"));
  fs::create_symlink(Path("bin/zorvane"), Path("other/zorvane"));
  // The "./" is removed from the path, but the link is not followed to bin/zorvane.
  EXPECT_EQ(pc::AbsoluteProgramPath(Path("other/./zorvane"), ""), Path("other/zorvane"));
  // A bare name is looked up along the search path, and a folder there that does not exist is
  // passed over.
  EXPECT_EQ(pc::AbsoluteProgramPath("zorvane", "/nonexistent:" + Path("other")), Path("other/zorvane"));
  fs::path cwd = fs::current_path();
  fs::current_path(Path("other"));
  // The expected path is built from the current folder as the system reports it, since the
  // temporary folder may itself be reached through a link.
  EXPECT_EQ(pc::AbsoluteProgramPath("./zorvane", ""), fs::current_path().string() + "/zorvane");
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  fs::current_path(cwd);
}

// Started through a link, the program keeps the link's path as its own and
// knows its real file too; a machine told no file has the path alone.
TEST_F(DosTest, TheProgramsOwnFileIsItsRealOne) {
  // The running test program plays the real file, because /proc/self/exe names the executable of
  // this process whatever path is claimed for it.
  const std::string real = fs::canonical("/proc/self/exe").string();
  fs::create_directory(Path("other"));
  fs::create_symlink(real, Path("other/zorvane"));
  pc::MachineConfig config = pc::MachineConfigFor(Path("other/zorvane"), {});
  EXPECT_EQ(config.arguments[0], Path("other/zorvane"));
  EXPECT_EQ(config.program_file, real);
  TestMachine linked(std::move(config));
  EXPECT_EQ(linked.machine.dos.ParamStr(0), Path("other/zorvane"));
  EXPECT_EQ(linked.machine.dos.ProgramFile(), real);
  // With no real file given, ProgramFile falls back to the path in the arguments.
  TestMachine told_none({.arguments = {"/opt/z/zorvane"}});
  EXPECT_EQ(told_none.machine.dos.ProgramFile(), "/opt/z/zorvane");
}

TEST_F(DosTest, ThePrinterHandsEachJobToTheSpooler) {
  std::string spool = Path("printed.txt");
  // The script appends what it receives, so text from two writes ends up in one file in the order
  // written.
  MakeFile("spooler.sh", "#!/bin/sh\ncat >> '" + spool + "'\n");
  chmod(Path("spooler.sh").c_str(), 0755);
  pc::Printer printer({Path("spooler.sh")});
  EXPECT_EQ(printer.Write("x= 1\r\n"), kOk);
  EXPECT_EQ(printer.Write("y= 2\r\n"), kOk);
  // The job has to be ended before the file is read, as the spooler sees the end of its input only
  // then.
  EXPECT_EQ(printer.EndJob(), kOk);
  std::ifstream in(spool, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x= 1\r\ny= 2\r\n");
  // A spooler that cannot be started is reported by the first write.
  pc::Printer none({Path("no-such-spooler")});
  EXPECT_EQ(none.Write("x"), kPrinterWriteError);
  // This spooler takes all its input and then fails. The write therefore succeeds, and the error
  // comes out when EndJob learns the exit status.
  MakeFile("failing.sh", "#!/bin/sh\ncat >/dev/null; exit 1\n");
  chmod(Path("failing.sh").c_str(), 0755);
  pc::Printer failing({Path("failing.sh")});
  EXPECT_EQ(failing.Write("x"), kOk);
  EXPECT_EQ(failing.EndJob(), kPrinterWriteError);
}

}  // namespace
