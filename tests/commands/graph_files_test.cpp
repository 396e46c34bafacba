// Graph files: S writes the pair, R reads it back in every mode, X lists a
// folder; the DOS error box and the refusals of files that do not fit.
#include "commands/graph_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/auxiliary.h"
#include "core/graph_file.h"
#include "core/info_file.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"
#include "tui/string_tools.h"

namespace {

// The program at start-up in a folder of its own, every screen it waited on kept.
struct GraphRun : FolderRun {
  // Start-up runs in the constructor, so a test can call Draw, Save or UseMode at once on a
  // program that is ready.
  explicit GraphRun(std::string_view script) : FolderRun(script) { StartUp(); }

  // Another graphics mode, as start-up would have opened it.
  void UseMode(int16_t driver, int16_t mode) {
    // The order matters: the bands and the screen extent depend on the mode just opened, and the
    // scale on the orientation. Text mode comes last, so the command under test starts from the
    // text screen as it does after start-up.
    machine.graphics.InitGraph(driver, mode, "");
    program::AllocatePictureBands(p);
    core::SetOrientation(p.run.vital, core::Horizontal::kX, program::ScreenExtentOf(machine.graphics));
    core::ComputeWindowScale(p.run.vital);
    machine.text.TextMode();
  }
  // A picture of every colour the mode has, and vital info that is not the start's.
  void Draw() {
    program::EnterGraphicsMode(p);
    pc::Graphics& g = machine.graphics;
    // Every third column gets one pixel, and the remainders keep row and colour in range. On a
    // screen of 480 lines and 16 colours, i = 90 gives row 630 % 480 = 150 and colour 10. As 3 and
    // 16 share no factor, the 16 colours come round in turn.
    for (int i = 0; i <= g.GetMaxX(); i += 3) g.PutPixel(i, (i * 7) % (g.GetMaxY() + 1), uint8_t(i % (g.GetMaxColor() + 1)));
    program::LeaveGraphicsMode(p);
    core::VitalInfo& v = p.run.vital;
    // A picture that is neither blank nor saved is what makes the program offer to save it before
    // a new graphics screen.
    v.screen_blank = false;
    v.picture_saved = false;
    v.window = {-2, 2, -1.5, 1.5};
    v.iteration_count = 5000;
    v.stack.point_count = 3;
    // The plotted count differs from the point count, so a file that mixed up the two would not
    // pass. The entries count from 1, and entry 2 holds the pairs (0.5, -1) and (0.5, 4).
    v.stack.plotted_count = 2;
    for (int i = 1; i <= 3; ++i) v.stack.entry(i) = {{0.25 * i, -0.5 * i}, {1.0 / i, 2.0 * i}};
    v.function_id = v.function_picked = 3;
    v.a = 1.4;
    core::SetMu(v, 30);
  }
  // What R must give back.
  struct Kept {
    std::array<std::vector<uint8_t>, 4> bands;
    std::vector<uint8_t> info;
  };
  // The band images are copied, so the result outlives Forget. The vital info is kept in its
  // encoded form, so a comparison covers what the information file stores, at the file's own
  // precision.
  Kept Keep() const {
    Kept k;
    for (size_t i = 0; i < 4; ++i) k.bands[i] = p.screen.bands[i].image;
    k.info = core::EncodeInfoFile(p.run.vital);
    return k;
  }
  // A blank picture and the start's vital info.
  void Forget() {
    // The blank screen overwrites the drawn picture, and the values below differ from those Draw
    // sets: 0 points against 3, function 1 against 3. A field that R fails to restore therefore
    // shows in the comparison.
    program::OpenBlankGraphicsScreen(p);
    program::LeaveGraphicsMode(p);
    core::VitalInfo& v = p.run.vital;
    v.stack.point_count = v.stack.plotted_count = 0;
    v.window = {-5, 4, -5, 4};
    v.function_id = 1;
    v.iteration_count = 1;
  }
  // The run's status and the command's answer are kept apart: after Escape in the form the run
  // still ends with 0 while saved is false.
  int Save() {
    return Run([&] { saved = commands::SaveGraph(p); });
  }
  int Retrieve(const std::string& name) {
    return Run([&] { commands::RetrieveGraphFrom(p, folder.File(name)); });
  }

  bool saved = false;
};

// Enter takes the proposed name and x dismisses the box that follows.
constexpr const char* kAccept = "key Enter\nkey x\n";

TEST(SaveGraph, WritesThePictureAndTheVitalInfoAndSaysSo) {
  GraphRun r(kAccept);
  r.Draw();
  ASSERT_EQ(r.Save(), 0);
  EXPECT_TRUE(r.saved);
  EXPECT_TRUE(r.p.run.vital.picture_saved);
  EXPECT_TRUE(r.Shown("Save Current Graphics Screen"));
  EXPECT_TRUE(r.Shown("Graph saved as 'Zorvane1.gph' and 'Zorvane1.inf'"));
  EXPECT_EQ(r.folder.Names(), (std::set<std::string>{"Zorvane1.gph", "Zorvane1.inf", "Zorvane1.png"}))
      << "the picture to share beside them, nothing else left behind";

  const std::string info = r.folder.Content("Zorvane1.inf");
  // A record is 6 bytes long, and 27 x 6 = 162.
  EXPECT_EQ(info.size(), 162u) << "3 points: 27 records";
  const auto want_info = core::EncodeInfoFile(r.p.run.vital);
  EXPECT_EQ(info, std::string(want_info.begin(), want_info.end()));

  const std::string gph = r.folder.Content("Zorvane1.gph");
  size_t bands = 0;
  for (const auto& band : r.p.screen.bands) bands += band.image.size();
  // The header takes 142 bytes: 134 bytes of fixed fields and padding, then four band sizes of 2
  // bytes each. The band images follow without gaps.
  ASSERT_EQ(gph.size(), 142 + bands);
  // The length is given because the text holds zero bytes, at the first of which a plain C string
  // would end. Bytes 24 to 29 are three 16-bit numbers, low byte first, and byte 30 is the
  // orientation, 0 for X across.
  EXPECT_EQ(gph.substr(24, 7), std::string("\x09\0\x02\0\x01\0\0", 7)) << "VGA, mode 2, format 1, X across";
  EXPECT_EQ(gph.substr(31, 103), std::string(103, '\0'));
  size_t at = 142;
  for (size_t i = 0; i < 4; ++i) {
    const auto& image = r.p.screen.bands[i].image;
    // The sizes are stored low byte first, so bytes 0x10 0x27 mean 10000. Without the casts a char
    // of 0x80 or more could be negative and spoil the sum.
    EXPECT_EQ(uint8_t(gph[134 + 2 * i]) | uint8_t(gph[135 + 2 * i]) << 8, int(image.size())) << "size of band " << i;
    EXPECT_EQ(gph.substr(at, image.size()), std::string(image.begin(), image.end())) << "band " << i;
    at += image.size();
  }
}

// The name is stepped on before the form shows it, which is why Escape has to take the step back.
// Only a last digit below 9 moves: Zorvane9 and a name without a digit are proposed as they are.
TEST(SaveGraph, TheProposedNameStepsOnAndEscapeGivesItBack) {
  struct {
    const char* before;
    const char* script;
    const char* after;
    bool saved;
  } cases[] = {
      {"Zorvane0", kAccept, "Zorvane1", true},
      {"Zorvane1", kAccept, "Zorvane2", true},
      {"Zorvane9", kAccept, "Zorvane9", true},
      {"Picture", kAccept, "Picture", true},
      {"Zorvane0", "key Esc\n", "Zorvane0", false},
      {"Zorvane8", "key Esc\n", "Zorvane8", false},
  };
  for (const auto& c : cases) {
    GraphRun r(c.script);
    r.Draw();
    r.p.run.vital.graph_file_name = c.before;
    ASSERT_EQ(r.Save(), 0) << c.before;
    EXPECT_EQ(r.p.run.vital.graph_file_name, c.after) << c.before;
    EXPECT_EQ(r.saved, c.saved) << c.before;
    // The file must exist exactly when the row says saved, so this also checks that Escape creates
    // no graph file.
    EXPECT_EQ(std::filesystem::exists(r.folder.File(std::string(c.after) + ".gph")), c.saved) << c.before;
  }
}

TEST(SaveGraph, ANameTooLongForItsFilesIsRefusedAndEverySavedPictureComesBackWithR) {
  EXPECT_EQ(commands::GraphFilePath("ABCDEFGHIJKLMNOPQRSTUVWX", ".gph"), "ABCDEFGHIJKLMNOPQRSTUVWX.gph");
  // A file name is cut to 28 characters, so 24 leave room for the whole extension. At 26 only ".g"
  // is left, at 27 only the dot, and from 28 nothing. From 27 on the picture and its information
  // would share one name.
  EXPECT_EQ(commands::GraphFilePath("ABCDEFGHIJKLMNOPQRSTUVWXYZ", ".gph"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ.g");
  constexpr const char* kCutShort = "so the extensions would be cut short and R would not find the files.";
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  struct {
    size_t length;
    std::vector<std::string> shown;  // each whole on one line of the box; none for a refused name
    const char* refusal;
  } cases[] = {
      {23, {"Graph saved as 'ABCDEFGHIJKLMNOPQRSTUVW.gph' and 'ABCDEFGHIJKLMNOPQRSTUVW.inf'"}, nullptr},
      {24, {"Graph saved as 'ABCDEFGHIJKLMNOPQRSTUVWX.gph'", "and 'ABCDEFGHIJKLMNOPQRSTUVWX.inf'"}, nullptr},
      {25, {}, kCutShort},
      {26, {}, kCutShort},
      {27, {}, "so its files would overwrite one another as 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0.'."},
      {28, {}, "so its files would overwrite one another as 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01'."},
      {30, {}, "so its files would overwrite one another as 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01'."},
      {40, {}, "so its files would overwrite one another as 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01'."},
  };
  for (const auto& c : cases) {
    const std::string name = letters.substr(0, c.length);
    // Refused, the box goes and the form comes back, to be left with Escape;
    // saved, R picks the one graph file of the folder.
    GraphRun r("key Ctrl+End\ntype " + name + "\nkey Enter\nkey x\n" + (c.refusal ? "key Esc\n" : "key Enter\n"));
    r.Draw();
    ASSERT_EQ(r.Save(), 0) << name;
    EXPECT_EQ(r.saved, c.refusal == nullptr) << name;
    EXPECT_EQ(r.p.run.vital.picture_saved, r.saved) << name;
    // The blanks on both sides make sure that the line stands whole in the box, not broken off or
    // run together with its neighbour.
    for (const std::string& line : c.shown) EXPECT_TRUE(r.Shown(" " + line + " ")) << name << ": " << line;
    if (c.refusal) {
      EXPECT_TRUE(r.Shown("'" + name + "'")) << name;
      EXPECT_TRUE(r.Shown("is too long a name: with its extension a file name is cut to 28 characters,")) << name;
      EXPECT_TRUE(r.Shown(c.refusal)) << name;
      EXPECT_TRUE(r.Shown("Nothing was saved.  Use a name of at most 24 characters.")) << name;
      // The last screen waited on must be the form, with the refused name still in its field, so
      // the user can shorten it instead of typing it again.
      EXPECT_NE(r.screens.back().find("Filename " + name), std::string::npos) << name << ": the form again";
      EXPECT_EQ(r.folder.Names(), std::set<std::string>{}) << name;
      continue;
    }
    EXPECT_EQ(r.folder.Names(), (std::set<std::string>{name + ".gph", name + ".inf", name + ".png"}));
    // The state is kept after saving and wiped before R runs, so the comparisons below can succeed
    // only with what was read from the files.
    const GraphRun::Kept saved = r.Keep();
    r.Forget();
    ASSERT_EQ(r.Run([&] { commands::RetrieveGraph(r.p); }), 0) << name;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.p.screen.bands[i].image, saved.bands[i]) << name;
    EXPECT_EQ(core::EncodeInfoFile(r.p.run.vital), saved.info) << name;
  }
}

TEST(SaveGraph, ThePngBesideIsTheRetrievedPictureAndCanBeTurnedOff) {
  GraphRun first(kAccept);
  first.Draw();
  ASSERT_EQ(first.Save(), 0);
  const std::string shown_png = first.folder.Content("Zorvane1.png");
  ASSERT_FALSE(shown_png.empty());

  // A retrieved picture has not been on the screen yet: the PNG must still be it.
  GraphRun again(kAccept);
  // The pair goes into a second folder under another name, so the PNG written there can only come
  // from the retrieved picture. It must match the first PNG byte for byte.
  std::filesystem::copy(first.folder.File("Zorvane1.gph"), again.folder.File("Old.gph"));
  std::filesystem::copy(first.folder.File("Zorvane1.inf"), again.folder.File("Old.inf"));
  ASSERT_EQ(again.Retrieve("Old.gph"), 0);
  ASSERT_EQ(again.Save(), 0);
  EXPECT_EQ(again.folder.Content("Zorvane1.png"), shown_png);

  // Two switches govern the PNG, and each must be enough to stop it. With true, the setting is set
  // to false and the word is left alone; with false, word_off is set to true and the setting is
  // left alone.
  for (bool setting : {false, true}) {
    GraphRun off(kAccept);
    off.Draw();
    (setting ? off.p.png_beside_save.setting : off.p.png_beside_save.word_off) = !setting;
    ASSERT_EQ(off.Save(), 0);
    EXPECT_TRUE(off.saved);
    EXPECT_EQ(off.folder.Names(), (std::set<std::string>{"Zorvane1.gph", "Zorvane1.inf"})) << setting;
  }
}

TEST(SaveGraph, APngThatCannotBeWrittenShowsTheBoxAndKeepsThePair) {
  GraphRun r(kAccept);
  r.Draw();
  // A folder with the PNG's name makes the PNG impossible to write but does not stop the pair. The
  // save still counts as done, since R needs only the pair.
  std::filesystem::create_directory(r.folder.File("Zorvane1.png"));
  ASSERT_EQ(r.Save(), 0);
  EXPECT_TRUE(r.saved);
  EXPECT_TRUE(r.p.run.vital.picture_saved) << "the graph and its vital info are saved";
  EXPECT_TRUE(r.Shown("DOS Error"));
  EXPECT_TRUE(r.Shown("'Zorvane1.png'."));
  EXPECT_EQ(r.folder.Content("Zorvane1.inf").size(), 162u);
  EXPECT_FALSE(r.folder.Content("Zorvane1.gph").empty());
}

TEST(SaveGraph, AnExistingFileIsOverwrittenOnlyOnYes) {
  // The two ways of declining differ in the name they leave. Answering no and then leaving the
  // form gives back Zorvane0, while Escape at the question itself keeps the stepped name,
  // Zorvane1.
  struct {
    const char* what;
    const char* script;
    bool overwritten;
    const char* name_after;
  } cases[] = {
      {"yes", "key Enter\nkey y\nkey x\n", true, "Zorvane1"},
      {"no asks for another name, Escape there gives the old proposal back", "key Enter\nkey n\nkey Esc\n", false,
       "Zorvane0"},
      {"no, then another name", "key Enter\nkey n\nkey Ctrl+End\ntype Other\nkey Enter\nkey x\n", false, "Other"},
      {"Escape at the question", "key Enter\nkey Esc\n", false, "Zorvane1"},
  };
  for (const auto& c : cases) {
    GraphRun r(c.script);
    r.folder.Write("Zorvane1.gph", "old picture");
    r.folder.Write("Zorvane1.inf", "old info");
    r.Draw();
    ASSERT_EQ(r.Save(), 0) << c.what;
    EXPECT_TRUE(r.Shown("The file 'Zorvane1.gph' exists. Overwrite it? (y/n)")) << c.what;
    // The old contents are short marker texts, so any difference means the file was replaced. The
    // graph and information files must be replaced together or not at all.
    EXPECT_EQ(r.folder.Content("Zorvane1.gph") != "old picture", c.overwritten) << c.what;
    EXPECT_EQ(r.folder.Content("Zorvane1.inf") != "old info", c.overwritten) << c.what;
    EXPECT_EQ(r.p.run.vital.graph_file_name, c.name_after) << c.what;
  }
}

TEST(SaveGraph, ADosErrorShowsItsBoxAndLosesNothing) {
  struct {
    const char* what;
    const char* name;        // typed into the form
    const char* overwrite;   // the answer when the graph file exists
    const char* in_the_way;  // a folder where a file would go
    const char* error_line;
    const char* file_line;
  } cases[] = {
      {"the information file cannot be replaced", "Zorvane1", "key y\n", "Zorvane1.inf",
       "Error number 5: File access denied", "'Zorvane1.inf'."},
      {"the graph file is a folder", "Zorvane1", "", "Zorvane1.gph", "Error number 5: File access denied", "'Zorvane1.gph'."},
      {"a drive letter", "C:PIC", "", nullptr, "Error number 15: Invalid drive number", "'C:PIC.gph'."},
      {"a folder that is not there", "NOWHERE\\PIC", "", nullptr, "Error number 3: Path not found", "'NOWHERE\\PIC.gph'."},
  };
  for (const auto& c : cases) {
    GraphRun r(std::string("key Ctrl+End\ntype ") + c.name + "\nkey Enter\n" + c.overwrite + "key x\n");
    r.folder.Write("Zorvane1.gph", "old picture");
    if (c.in_the_way) {
      // Whatever has the name is removed first, because a folder cannot be created over a file.
      // Where nothing has the name, remove does nothing.
      std::filesystem::remove(r.folder.File(c.in_the_way));
      std::filesystem::create_directory(r.folder.File(c.in_the_way));
    }
    // The names are listed once the obstacle is in place. The same list after the failed save
    // shows that no half-written or temporary file stays behind.
    const auto before = r.folder.Names();
    r.Draw();
    ASSERT_EQ(r.Save(), 0) << c.what;
    EXPECT_FALSE(r.saved) << c.what;
    EXPECT_FALSE(r.p.run.vital.picture_saved) << c.what;
    EXPECT_TRUE(r.Shown("DOS Error")) << c.what;
    EXPECT_TRUE(r.Shown(c.error_line)) << c.what;
    EXPECT_TRUE(r.Shown("encountered while trying to SAVE or LOAD file")) << c.what;
    EXPECT_TRUE(r.Shown(c.file_line)) << c.what;
    EXPECT_TRUE(r.Shown("The SAVE or LOAD was unsuccessful")) << c.what;
    EXPECT_EQ(r.folder.Names(), before) << c.what;
    // In the row that turns Zorvane1.gph into a folder the old picture was removed by the set-up,
    // so there is no content to compare.
    if (!c.in_the_way || std::string(c.in_the_way) != "Zorvane1.gph") {
      EXPECT_EQ(r.folder.Content("Zorvane1.gph"), "old picture") << c.what;
    }
  }
}

TEST(SaveGraph, AFullDiskShowsTheBoxAndKeepsThePairSavedBefore) {
  TempFolder outside;
  // The file-size limit and the ignored signal hold for a whole process, so they are set in a
  // child, where they cannot disturb later tests. The child reports by number which check failed.
  const int code = RunInChild([&] {
    GraphRun r("key Enter\nkey y\nkey x\n");
    r.folder.Write("Zorvane1.gph", "old picture");
    r.folder.Write("Zorvane1.inf", "old info");
    r.Draw();
    // A file-size limit makes the write fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past 4096 bytes returns an error instead of ending the
    // process. The old files were written before the limit was set.
    rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kChildCannot;
    if (r.Save() != 0 || r.saved) return 1;
    if (!r.Shown("Error number 101: Disk Write error") || !r.Shown("'Zorvane1.gph'.")) return 2;
    if (r.folder.Content("Zorvane1.gph") != "old picture" || r.folder.Content("Zorvane1.inf") != "old info") return 3;
    if (r.folder.Names() != std::set<std::string>{"Zorvane1.gph", "Zorvane1.inf"}) return 4;
    return 0;
  });
  ASSERT_NE(code, kChildCannot);
  EXPECT_EQ(code, 0) << "1 saved, 2 no box, 3 a file changed, 4 something left behind";
}

TEST(SaveGraph, AnInformationFileThatDoesNotFitKeepsTheGraphFileSavedBefore) {
  // 999 points in CGA's two colours: the information file outgrows the graph
  // file, so a limit between the two lets the graph file be written in full
  // and stops the information file: neither may take the old ones' place.
  TempFolder outside;
  const int code = RunInChild([&] {
    GraphRun r("key Enter\nkey y\nkey x\n");
    r.UseMode(1, 4);
    r.folder.Write("Zorvane1.gph", "old picture");
    r.folder.Write("Zorvane1.inf", "old info");
    r.Draw();
    // The PNG is switched off so that only the pair is measured against the limit.
    r.p.png_beside_save.word_off = true;
    core::IterationStack& stack = r.p.run.vital.stack;
    stack.point_count = stack.plotted_count = core::IterationStack::kMaxPoints;
    size_t graph_bytes = 142;
    for (const auto& band : r.p.screen.bands) graph_bytes += band.image.size();
    const size_t info_bytes = core::EncodeInfoFile(r.p.run.vital).size();
    // The limit below must lie between the two sizes, so the test is meaningless unless the graph
    // file is the smaller. Sizes of 16000 and 24000, for example, would give a limit of 20000.
    if (graph_bytes >= info_bytes) return 5;
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{(graph_bytes + info_bytes) / 2, (graph_bytes + info_bytes) / 2};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kChildCannot;
    if (r.Save() != 0 || r.saved) return 1;
    if (!r.Shown("Error number 101: Disk Write error") || !r.Shown("'Zorvane1.inf'.")) return 2;
    if (r.folder.Content("Zorvane1.gph") != "old picture" || r.folder.Content("Zorvane1.inf") != "old info") return 3;
    if (r.folder.Names() != std::set<std::string>{"Zorvane1.gph", "Zorvane1.inf"}) return 4;
    return 0;
  });
  ASSERT_NE(code, kChildCannot);
  EXPECT_EQ(code, 0) << "1 saved, 2 no box, 3 a file changed, 4 something left behind, 5 the fixture's sizes";
}

TEST(SaveGraph, AReadOnlyTargetAndAnUnreadableGraphFileShowTheirBoxes) {
  // The run's folder inside one that the ordinary user may empty, and this test removes.
  TempFolder outside;
  chmod(outside.path.c_str(), 0777);
  const int code = RunInChild([&] {
    // TMPDIR is set before the run makes its temporary folder, so that the folder is created
    // inside the outer one.
    setenv("TMPDIR", outside.path.c_str(), 1);
    GraphRun r("key Enter\nkey y\nkey x\nkey x\n");
    chmod(r.folder.path.c_str(), 0777);
    r.folder.Write("Zorvane1.gph", "old picture", 0444);
    r.folder.Write("Locked.gph", "secret", 0000);
    r.Draw();
    // Root may write to any file, so the run first becomes an ordinary user and checks that the
    // file refuses writing while its folder allows it. A writable folder alone would let a new
    // file be renamed over the read-only one, so the refusal has to come from the file's own mode.
    if (!BecomeOrdinaryUser() || access(r.folder.File("Zorvane1.gph").c_str(), W_OK) == 0 ||
        access(r.folder.path.c_str(), W_OK) != 0)
      return kChildCannot;
    if (r.Save() != 0 || r.saved) return 1;
    if (!r.Shown("Error number 5: File access denied") || !r.Shown("'Zorvane1.gph'.")) return 2;
    if (r.folder.Content("Zorvane1.gph") != "old picture" || std::filesystem::exists(r.folder.File("Zorvane1.inf"))) return 3;
    // The first box showed the same error line. Clearing the screens makes sure the next match
    // belongs to the retrieve.
    r.screens.clear();
    if (r.Retrieve("Locked.gph") != 0 || !r.Shown("Error number 5: File access denied") || r.p.run.vital.screen_blank)
      return 4;
    return 0;
  });
  if (code == kChildCannot) GTEST_SKIP() << "cannot run as a user who may not write the file here";
  EXPECT_EQ(code, 0) << "1 saved, 2 no box, 3 a file changed or made, 4 the unreadable file";
}

TEST(SaveGraph, TheOfferOfANewGraphicsScreenSavesForReal) {
  // The y accepts the offer to save, Enter takes the proposed name and x closes the message. Only
  // then is the picture replaced by a blank screen.
  GraphRun r("key y\nkey Enter\nkey x\n");
  r.Draw();
  ASSERT_EQ(r.Run([&] { commands::NewGraphicsScreen(r.p); }), 0);
  EXPECT_TRUE(std::filesystem::exists(r.folder.File("Zorvane1.gph")));
  EXPECT_TRUE(std::filesystem::exists(r.folder.File("Zorvane1.inf")));
  EXPECT_TRUE(r.p.run.vital.screen_blank);
}

TEST(RetrieveGraph, GivesBackThePictureAndTheVitalInfoInEveryMode) {
  struct {
    int16_t driver, mode;
  } modes[] = {{pc::driver::kEga, 0},  {pc::driver::kEga, 1}, {pc::driver::kEga64, 0},  {pc::driver::kVga, 0},
               {pc::driver::kVga, 1},  {pc::driver::kVga, 2}, {pc::driver::kIbm8514, 0}, {pc::driver::kIbm8514, 1}};
  for (const auto& m : modes) {
    GraphRun r(kAccept);
    r.UseMode(m.driver, m.mode);
    r.Draw();
    ASSERT_EQ(r.Save(), 0);
    const GraphRun::Kept saved = r.Keep();
    // The shown pixels are taken as well as the bands, because equal bands alone would not prove
    // that the picture is drawn back in the right place.
    program::EnterGraphicsMode(r.p);
    const std::vector<uint8_t> pixels = r.machine.graphics.pixels();
    r.Forget();
    // The name is given in capitals although the file was saved as Zorvane1.gph, so this also
    // tests that files are found whatever the case of their letters.
    ASSERT_EQ(r.Retrieve("ZORVANE1.GPH"), 0) << m.driver << " " << m.mode << ": no box";
    std::string retrieve_name = r.folder.File("ZORVANE1");
    tui::UpperCase(retrieve_name);
    EXPECT_EQ(r.p.run.vital.retrieve_name, retrieve_name) << "the chosen path upper-cased, without its extension";
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.p.screen.bands[i].image, saved.bands[i]) << m.driver << " " << m.mode;
    EXPECT_EQ(core::EncodeInfoFile(r.p.run.vital), saved.info) << m.driver << " " << m.mode;
    EXPECT_TRUE(r.p.run.vital.picture_saved);
    EXPECT_FALSE(r.p.run.vital.screen_blank);
    EXPECT_EQ(r.p.run.vital.function_picked, 3);
    EXPECT_EQ(double(r.p.run.vital.working_window.xmax), 2);
    program::EnterGraphicsMode(r.p);
    EXPECT_TRUE(r.machine.graphics.pixels() == pixels) << m.driver << " " << m.mode << ": the picture shows again";
  }
}

TEST(RetrieveGraph, ARotatedGraphComesBackRotated) {
  GraphRun r(kAccept);
  r.Draw();
  // The orientation is changed after drawing and set back to X before the retrieve. The Y found
  // afterwards can then come only from byte 30 of the graph file.
  core::SetOrientation(r.p.run.vital, core::Horizontal::kY, program::ScreenExtentOf(r.machine.graphics));
  ASSERT_EQ(r.Save(), 0);
  EXPECT_EQ(r.folder.Content("Zorvane1.gph")[30], 1);
  r.Forget();
  core::SetOrientation(r.p.run.vital, core::Horizontal::kX, program::ScreenExtentOf(r.machine.graphics));
  ASSERT_EQ(r.Retrieve("Zorvane1.gph"), 0);
  EXPECT_EQ(r.p.run.vital.horizontal, core::Horizontal::kY);
  // With Y across the screen the spans change places: on a 640 by 480 screen x would span 479
  // pixels and y 639.
  EXPECT_EQ(r.p.run.vital.x_axis_span_px, r.machine.graphics.GetMaxY());
  EXPECT_EQ(r.p.run.vital.y_axis_span_px, r.machine.graphics.GetMaxX());
}

TEST(RetrieveGraph, AnInformationFileWithoutEndpointsTakesTheStartPoints) {
  GraphRun r(kAccept);
  r.Draw();
  ASSERT_EQ(r.Save(), 0);
  // 6 x (8 + 2 x 3) = 84 bytes: eight leading records and two for each of the three start points.
  // The end points and everything after them are missing.
  r.folder.Write("Zorvane1.inf", r.folder.Content("Zorvane1.inf").substr(0, 6 * (8 + 2 * 3)));
  r.Forget();
  ASSERT_EQ(r.Retrieve("Zorvane1"), 0) << "no box";
  const core::IterationStack& st = r.p.run.vital.stack;
  EXPECT_EQ(st.point_count, 3);
  // Draw left this count at 2. With the end points filled in from the start points, all three
  // points count as plotted.
  EXPECT_EQ(st.plotted_count, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(double(st.entry(i).end.y), double(st.entry(i).start.y));
  // The function number and b lie beyond the cut, so they keep the values they had before the
  // retrieve.
  EXPECT_EQ(r.p.run.vital.function_id, 1);
  EXPECT_EQ(double(r.p.run.vital.b), 1.0);
}

TEST(RetrieveGraph, AFileThatDoesNotFitIsRefusedAndChangesNothing) {
  struct {
    const char* what;
    // The damage strikes known places in the pair: byte 26 is the mode, 30 the orientation, 134
    // the low byte of the first band's size and 142 the first byte of its image. Each row spoils
    // one thing, so the message can be tied to its cause.
    void (*damage)(TempFolder&);
    const char* shown;
    // The graph file is read and checked before the information file. A fault in the first leaves
    // the screen blank, but a fault in the second is found when the picture has already been
    // taken.
    bool picture_taken;
  } cases[] = {
      {"another mode", [](TempFolder& f) { std::string g = f.Content("Zorvane1.gph"); g[26] = 1; f.Write("Zorvane1.gph", g); },
       "was saved in the graphics mode 640 x 350 VGA;", false},
      {"a band of another size", [](TempFolder& f) { std::string g = f.Content("Zorvane1.gph"); g[134] ^= 1; f.Write("Zorvane1.gph", g); },
       "is not a graph file of this graphics mode.", false},
      {"a band of another shape", [](TempFolder& f) { std::string g = f.Content("Zorvane1.gph"); g[142] = 7; f.Write("Zorvane1.gph", g); },
       "is not a graph file of this graphics mode.", false},
      {"no orientation", [](TempFolder& f) { std::string g = f.Content("Zorvane1.gph"); g[30] = 2; f.Write("Zorvane1.gph", g); },
       "is not a graph file of this graphics mode.", false},
      {"cut short in a band", [](TempFolder& f) { f.Write("Zorvane1.gph", f.Content("Zorvane1.gph").substr(0, 100000)); },
       "Error number 100: Disk read error", false},
      {"cut short in the header", [](TempFolder& f) { f.Write("Zorvane1.gph", f.Content("Zorvane1.gph").substr(0, 141)); },
       "Error number 100: Disk read error", false},
      {"no graph file", [](TempFolder& f) { std::filesystem::remove(f.File("Zorvane1.gph")); },
       "Error number 2: File not found or invalid filename", false},
      {"a folder for a graph file", [](TempFolder& f) {
         std::filesystem::remove(f.File("Zorvane1.gph"));
         std::filesystem::create_directory(f.File("Zorvane1.gph"));
       }, "Error number 5: File access denied", false},
      {"1000 points", [](TempFolder& f) {
         std::string i = f.Content("Zorvane1.inf");
         const auto r = core::ToReal48Bytes(1000);
         // The point count is the eighth record, at byte 7 x 6 = 42. Exactly six bytes are
         // replaced, so the file keeps its length and only the count, one above the highest
         // allowed, is wrong.
         i.replace(42, 6, std::string(r.begin(), r.end()));
         f.Write("Zorvane1.inf", i);
       }, "holds a point count outside 0 to 999.", true},
      {"start points cut short", [](TempFolder& f) { f.Write("Zorvane1.inf", f.Content("Zorvane1.inf").substr(0, 60)); },
       "Error number 100: Disk read error", true},
      {"no information file", [](TempFolder& f) { std::filesystem::remove(f.File("Zorvane1.inf")); },
       "Error number 2: File not found or invalid filename", true},
  };
  for (const auto& c : cases) {
    // The second x closes the box that the retrieve brings up; kAccept covers the save alone.
    GraphRun r(std::string(kAccept) + "key x\n");
    r.Draw();
    ASSERT_EQ(r.Save(), 0);
    const GraphRun::Kept saved = r.Keep();
    c.damage(r.folder);
    r.Forget();
    const GraphRun::Kept blank = r.Keep();
    ASSERT_EQ(r.Retrieve("Zorvane1.gph"), 0) << c.what;
    EXPECT_TRUE(r.Shown(c.shown)) << c.what << "\n" << r.screens.back();
    EXPECT_EQ(r.p.screen.bands[2].image == saved.bands[2], c.picture_taken) << c.what;
    EXPECT_EQ(r.p.run.vital.screen_blank, !c.picture_taken) << c.what;
    // This picks out the row with 1000 points. The encoded size grows with the number of points,
    // so an unchanged size shows that none were taken over.
    if (std::string(c.shown).find("outside") != std::string::npos) {
      EXPECT_EQ(core::EncodeInfoFile(r.p.run.vital).size(), blank.info.size()) << c.what << ": the stack stays";
    }
  }
}

TEST(RetrieveGraph, TheRetrieveNameLosesTheExtensionOfItsFileOnly) {
  GraphRun r("key x\n");
  // The name ends at the first dot after the last separator, so ".v2" goes along with ".gph", but
  // the dot in the folder's name stays.
  ASSERT_EQ(r.Run([&] { commands::RetrieveGraphFrom(r.p, "maps.old/spiral.v2.gph"); }), 0);
  EXPECT_EQ(r.p.run.vital.retrieve_name, "MAPS.OLD/SPIRAL");
  EXPECT_TRUE(r.Shown("'MAPS.OLD/SPIRAL.gph'."));
}

TEST(RetrieveGraph, ALongPathInTheErrorBoxKeepsTheFilesOwnName) {
  GraphRun r(std::string(kAccept) + "key x\n");
  r.Draw();
  ASSERT_EQ(r.Save(), 0);
  std::filesystem::remove(r.folder.File("Zorvane1.inf"));
  // A path of 26 characters or fewer would not need shortening, and the test would prove nothing.
  ASSERT_GT(r.folder.File("Zorvane1.inf").size(), 26u);
  ASSERT_EQ(r.Retrieve("Zorvane1.gph"), 0);
  EXPECT_TRUE(r.Shown("Error number 2: File not found or invalid filename"));
  std::string shown = r.folder.File("ZORVANE1");  // the retrieve name, upper-cased
  // The cast keeps toupper defined for characters above 127, which may be negative as char. The
  // extension is added afterwards because the program appends it in lower case to the upper-cased
  // name.
  for (char& c : shown) c = char(std::toupper(uint8_t(c)));
  shown += ".inf";
  // The shortened path is the mark and the last 25 characters, 26 in all. It is cut at the front,
  // so the file's own name can still be read.
  const std::string tail = shown.substr(shown.size() - 25);
  EXPECT_TRUE(r.Shown(char(17) + tail + "'.")) << r.screens.back();  // "◄" and the end of the path
}

TEST(RetrieveGraph, TheNewScreenComesFirstAndThePickerIsSetUpAsRWantsIt) {
  GraphRun r("key n\nkey Esc\n");
  r.Draw();
  // Two options are spoilt beforehand. The rows must end at 15 and the colours at their defaults,
  // which shows that the options are reset before R puts in its own.
  r.p.picker_options.rows = 2;
  r.p.picker_options.colours[0] = 9;
  ASSERT_EQ(r.Run([&] { commands::RetrieveGraph(r.p); }), 0);
  EXPECT_TRUE(r.Shown("Current Graphics Screen has not been saved. Save it? (Y/N)"));
  EXPECT_TRUE(r.p.run.vital.screen_blank) << "the new graphics screen replaced the picture";
  EXPECT_FALSE(r.p.screen.graphics_active);
  const picker::PickerOptions& o = r.p.picker_options;
  picker::PickerOptions defaults;
  picker::ResetPickerOptions(defaults);
  EXPECT_EQ(o.colours, defaults.colours) << "reset first";
  EXPECT_EQ(o.top, 3);
  EXPECT_EQ(o.columns, 5);
  EXPECT_EQ(o.rows, 15);
  EXPECT_FALSE(o.start_zoomed);
  EXPECT_TRUE(o.typing_allowed);
  EXPECT_EQ(o.sort_order, 6);
  EXPECT_EQ(o.current_file_name, "ZORVANE1.GPH") << "the graph file in use, listed first";
  EXPECT_EQ(r.p.run.vital.retrieve_name, "Zorvane1") << "nothing chosen: nothing more changes";
}

TEST(RetrieveGraph, ThePickerListsTheGraphInUseFirstSoEnterTakesIt) {
  // "A.gph" comes first in the folder's order; the saved graph is listed before it.
  GraphRun r(std::string(kAccept) + "key Enter\n");
  r.Draw();
  ASSERT_EQ(r.Save(), 0);
  const GraphRun::Kept saved = r.Keep();
  r.folder.Write("A.gph", "not a graph");
  r.Forget();
  // A picture marked as saved brings no question before the picker, so the one Enter left in the
  // script goes to the list.
  r.p.run.vital.picture_saved = true;
  ASSERT_EQ(r.Run([&] { commands::RetrieveGraph(r.p); }), 0);
  EXPECT_FALSE(r.Shown("DOS Error"));
  EXPECT_TRUE(r.p.run.vital.retrieve_name.ends_with("/ZORVANE1")) << r.p.run.vital.retrieve_name;
  EXPECT_EQ(core::EncodeInfoFile(r.p.run.vital), saved.info);
}

TEST(DirectoryListing, SixtyOneEntriesFillOnePageAndGoOnToASecond) {
  // 59 files and the "." and ".." of a folder.
  GraphRun r("key Ctrl+End\ntype list\nkey Enter\nkey x\nkey x\n");
  // File number i is i bytes long and the names run from F100 to F158. Three digits throughout
  // keep the order by name the same as the order by number.
  for (int i = 0; i < 59; ++i) r.folder.Write("list/F" + std::to_string(100 + i), std::string(size_t(i), 'x'));
  std::vector<std::string> pages;
  r.host.on_idle = [&] {
    // Only screens with the pause text in row 24 count as pages, so the form is not taken for one.
    if (r.Row(24).find("Press any key or mouse button to continue . . .") != std::string::npos) pages.push_back(ScreenText(r.machine));
  };
  ASSERT_EQ(r.Run([&] { commands::DirectoryListing(r.p); }), 0);
  ASSERT_EQ(pages.size(), 2u);
  // The screen text has 80 characters and a line break per row, so row n, counted from 1, starts
  // at (n - 1) x 81.
  const auto row = [&](size_t page, int n) { return pages[page].substr(size_t(n - 1) * 81, 80); };
  EXPECT_EQ(row(0, 1).substr(0, 21), "Directory of list/*.*") << pages[0];
  // An entry is 26 wide, 14 for the name and 12 for the size. Three of them fill 78 columns and
  // leave 2 blank.
  EXPECT_EQ(row(0, 3), tui::PadLeft(".", 14) + tui::PadLeft("0", 12) + tui::PadLeft("..", 14) + tui::PadLeft("0", 12) +
                           tui::PadLeft("F100", 14) + tui::PadLeft("0", 12) + "  ");
  // The first page holds 60 entries in rows 3 to 22: the two dot entries and 58 files, F100 to
  // F157. That leaves F158 alone on the second page.
  EXPECT_NE(row(0, 22).find("F157"), std::string::npos) << "twenty lines of three";
  EXPECT_EQ(row(0, 24), std::string(16, ' ') + "Press any key or mouse button to continue . . ." + std::string(17, ' '));
  EXPECT_EQ(row(1, 1).substr(0, 21), "Directory of list/*.*");
  EXPECT_EQ(row(1, 3), tui::PadLeft("F158", 14) + tui::PadLeft("58", 12) + std::string(54, ' ')) << pages[1];
}

TEST(DirectoryListing, TheFormAndItsEnds) {
  struct {
    const char* what;
    const char* script;
    const char* heading;  // none: the listing does not start
  } cases[] = {
      {"an empty path is the root", "key Enter\nkey x\nkey x\nkey x\nkey x\nkey x\n", "Directory of /*.*"},
      {"a mask", "key Ctrl+End\ntype list\nkey Tab Ctrl+End\ntype *.TXT\nkey Enter\nkey x\n", "Directory of list/*.TXT"},
      {"a path ending in a separator", "key Ctrl+End\ntype list\\\nkey Enter\nkey x\n", "Directory of list\\*.*"},
      {"Escape", "key Esc\n", nullptr},
  };
  for (const auto& c : cases) {
    GraphRun r(c.script);
    r.folder.Write("list/A.TXT", "12345");
    r.folder.Write("list/B.DAT", "1");
    std::vector<std::string> pages;
    r.host.on_idle = [&] {
      if (r.Row(24).find("Press any key") != std::string::npos) pages.push_back(ScreenText(r.machine));
    };
    // The root may hold more than a page: the script's keys may run out there.
    const int status = r.Run([&] { commands::DirectoryListing(r.p); });
    // After Escape no page may appear, so there is no heading to compare.
    if (c.heading == nullptr) {
      EXPECT_EQ(status, 0) << c.what;
      EXPECT_TRUE(pages.empty()) << c.what;
      continue;
    }
    ASSERT_FALSE(pages.empty()) << c.what;
    // Only as much of the first row is compared as the heading is long. The path appears as typed:
    // a slash is put before the mask unless the path already ends in a separator.
    EXPECT_EQ(pages[0].substr(0, std::string(c.heading).size()), c.heading) << c.what;
    if (std::string(c.what) == "a mask") {
      // The size, 5 bytes, stands right-aligned in its 12 columns straight after the name, which
      // explains the run of blanks.
      EXPECT_NE(pages[0].find("A.TXT           5"), std::string::npos) << pages[0];
      EXPECT_EQ(pages[0].find("B.DAT"), std::string::npos) << pages[0];
    }
  }
}

}  // namespace
