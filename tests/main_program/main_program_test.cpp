// The program shell: the settings file, start-up and shutdown around the
// run, the close button and the abnormal end.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "main_program/main_program.h"
#include "program/settings.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The program started from `dir`, its settings file kept there too.
pc::MachineConfig StartedIn(const TempFolder& dir) {
  pc::MachineConfig c;
  // RunProgram reads its own path and the environment from this configuration. With
  // XDG_CONFIG_HOME set to dir/config, the run's settings end up in config/zorvane/Zorvane!.ini
  // below the folder, where the tests look for them.
  c.arguments = {dir.File("zorvane")};
  c.environment = {"XDG_CONFIG_HOME=" + dir.File("config")};
  return c;
}


// Each case feeds ReadSettings one file and compares what it leaves in the run. A value is
// corrected by itself and does not spoil its neighbours: in the first case 20 comes out as 15 and
// each -3 as 0, while the aspect ratio, absent from that file, stays 4/3. Lines that hold no
// number, such as "seven" and "3x", leave 7 and 3 in place.
TEST(Settings, ReadingCorrectsWhatItFinds) {
  TempFolder dir;
  // Both names exist, the one with the blank and the one without it, so the case about blanks
  // shows which of the two the reader settles on: it expects myfn.frm.
  dir.Write("my fn.frm", "");
  dir.Write("myfn.frm", "; a user function\r\n");
  struct {
    const char* what;
    std::string file;
    int text, back, plot;
    double aspect;
    // The cases give this as a letter in the file: "n" is taken as 'N', and "x", which is neither
    // letter, as 'Y'.
    char save;
    std::string user_function, editor;
    int julia;
    bool hidden;
    char repeat;
  } cases[] = {
      {"colours out of range", "20\r\n-3\r\n-3\r\n", 15, 0, 0, 4.0 / 3, 'Y', "Zorvane!.frm", "(none)", 0, false, 'Y'},
      {"a negative aspect ratio", "7\r\n3\r\n15\r\n-2\r\n", 7, 3, 15, 2, 'Y', "Zorvane!.frm", "(none)", 14, false, 'Y'},
      {"aspect 0", "7\r\n3\r\n15\r\n0\r\n", 7, 3, 15, 1e-8, 'Y', "Zorvane!.frm", "(none)", 14, false, 'Y'},
      {"aspect 5e9", "7\r\n3\r\n15\r\n5e9\r\nn\r\n", 7, 3, 15, 1e8, 'N', "Zorvane!.frm", "(none)", 14, false, 'Y'},
      {"letters corrected", "7\r\n3\r\n15\r\n1\r\nx\r\n\r\n e d \r\n9\r\n1\r\nq\r\n", 7, 3, 15, 1, 'Y', "Zorvane!.frm", "ed",
       9, true, 'Y'},
      {"blanks in the user function's name", "7\r\n3\r\n15\r\n1\r\nY\r\n my fn.frm \r\n(none)\r\n", 7, 3, 15, 1, 'Y',
       dir.File("myfn.frm"), "(none)", 14, false, 'Y'},
      {"a Julia colour of 0 is the palette size", "7\r\n3\r\n15\r\n1\r\nY\r\nZorvane!.frm\r\n(none)\r\n0\r\n0\r\nN\r\n", 7,
       3, 15, 1, 'Y', "Zorvane!.frm", "(none)", 16, false, 'N'},
      {"no number where one belongs", "seven\r\n3x\r\n", 7, 3, 15, 4.0 / 3, 'Y', "Zorvane!.frm", "(none)", 14, false, 'Y'},
  };
  for (auto& c : cases) {
    std::string file = c.file;
    // The user function's name is written relative to the folder of the test.
    if (std::string(c.what) == "blanks in the user function's name")
      file = "7\r\n3\r\n15\r\n1\r\nY\r\n " + dir.path + "/my fn.frm \r\n(none)\r\n";
    dir.Write("Zorvane!.ini", file);
    // A new run for each case, so that a value read in one case cannot pass for a default in the
    // next.
    ProgramRun r("", {"VGA2"});
    // The graphics come before the settings because the expected colours depend on the palette: a
    // Julia colour of 0 in the file becomes the palette size, 16 in this mode.
    program::SetUpGraphics(r.p);
    program::ReadSettings(r.p, dir.File("Zorvane!.ini"));
    const core::VitalInfo& v = r.p.run.vital;
    EXPECT_EQ(v.menu_text_colour, c.text) << c.what;
    EXPECT_EQ(v.menu_back_colour, c.back) << c.what;
    EXPECT_EQ(v.plot_colour, c.plot) << c.what;
    // The tolerance is relative to the expected value, as the cases run from 1e-8 to 1e8. A fixed
    // 1e-9 would be a tenth of the smallest ratio and needlessly strict for the largest.
    EXPECT_NEAR(v.aspect_ratio, c.aspect, 1e-9 * c.aspect) << c.what;
    EXPECT_EQ(v.save_screen_default, c.save) << c.what;
    EXPECT_EQ(v.user_function_file, c.user_function) << c.what;
    EXPECT_EQ(v.text_editor, c.editor) << c.what;
    EXPECT_EQ(v.julia_colour, c.julia) << c.what;
    EXPECT_EQ(r.p.screen.text_hidden, c.hidden) << c.what;
    EXPECT_EQ(v.keyboard_repeat, c.repeat) << c.what;
  }
}

TEST(Settings, AMissingFileLeavesTheDefaultsAndWritingThenReadingGivesTheValuesBack) {
  TempFolder dir;
  ProgramRun r("", {"VGA2"});
  program::SetUpGraphics(r.p);
  core::VitalInfo& v = r.p.run.vital;
  // A missing file gives a nonzero code, yet the run goes on with usable values, which the rest of
  // the test changes and writes.
  EXPECT_NE(program::ReadSettings(r.p, dir.File("Zorvane!.ini")), 0);
  EXPECT_EQ(v.user_function_file, "ZORVANE!.FRM") << "no test for its existence";
  // Each value set from here on differs from the one a run has when its file gives none (7, 3, 15,
  // 4/3 and so on), so reading back a default would show up as a failure.
  v.menu_text_colour = 14;
  v.menu_back_colour = 1;
  v.plot_colour = 12;
  v.aspect_ratio = 1.2345678901;
  v.save_screen_default = 'N';
  v.text_editor = "/usr/bin/vi";
  v.julia_colour = 9;
  r.p.screen.text_hidden = true;
  v.keyboard_repeat = 'N';
  EXPECT_EQ(program::WriteSettings(r.p, dir.File("Zorvane!.ini")), 0);
  EXPECT_FALSE(fs::exists(dir.File("Zorvane!.ini.new"))) << "the new file took the old one's place";
  // The file is read into a second run, which knows nothing of the values above except through the
  // file.
  ProgramRun back("", {"VGA2"});
  program::SetUpGraphics(back.p);
  program::ReadSettings(back.p, dir.File("Zorvane!.ini"));
  const core::VitalInfo& w = back.p.run.vital;
  EXPECT_EQ(w.menu_text_colour, 14);
  EXPECT_EQ(w.menu_back_colour, 1);
  EXPECT_EQ(w.plot_colour, 12);
  // The file keeps ten decimals of the ratio, so the value read back is compared to within 1e-10.
  EXPECT_NEAR(w.aspect_ratio, 1.2345678901, 1e-10);
  EXPECT_EQ(w.save_screen_default, 'N');
  EXPECT_EQ(w.user_function_file, "Zorvane!.frm") << "the default name, which does not exist, falls back to itself";
  EXPECT_EQ(w.text_editor, "/usr/bin/vi");
  EXPECT_EQ(w.julia_colour, 9);
  EXPECT_TRUE(back.p.screen.text_hidden);
  EXPECT_EQ(w.keyboard_repeat, 'N');
  std::ifstream in(dir.File("Zorvane!.ini"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The first 33 bytes are the first five lines with their CR LF: 4 + 3 + 4 + 19 + 3. The ratio
  // has a leading blank and a two-digit exponent, a layout that must be kept byte for byte.
  EXPECT_EQ(text.substr(0, 33), "14\r\n1\r\n12\r\n 1.2345678901E+00\r\nN\r\n");
  EXPECT_NE(program::WriteSettings(r.p, dir.File("no/such/folder/Zorvane!.ini")), 0) << "failure is only a code";
}

TEST(Settings, ThePngBesideASaveIsInASectionAfterTheTenLines) {
  // The ten lines in their fixed order, ending with the Julia colour, the hidden text flag and the
  // keyboard repeat. The cases append their sections to this text.
  const std::string ten = "7\r\n3\r\n15\r\n 1.3333333333E+00\r\nY\r\nZorvane!.frm\r\n(none)\r\n14\r\n0\r\nY\r\n";
  const struct {
    const char* what;
    std::string file;
    bool on;
  } cases[] = {
      {"the DOS program's ten lines alone", ten, true},
      {"turned off", ten + "[Zorvane]\r\nPngBesideSave=N\r\n", false},
      {"any case, blanks anywhere", ten + "  [zorVANE] \r\n png beside save = n\r\n", false},
      {"on", ten + "[Zorvane]\r\nPngBesideSave=Y\r\n", true},
      {"neither Y nor N is Y", ten + "[Zorvane]\r\nPngBesideSave=0\r\n", true},
      {"another section's key", ten + "[Other]\r\nPngBesideSave=N\r\n", true},
      {"the key before any section", ten + "PngBesideSave=N\r\n", true},
      {"the section after another", ten + "[Other]\r\nx=1\r\n[Zorvane]\r\nPngBesideSave=N\r\n", false},
  };
  // Y is the value when nothing valid says otherwise: the key counts in its own section alone, and
  // there only an N turns it off. Case and blanks are ignored in the section's name and in the
  // key, and the section need not come first.
  for (const auto& c : cases) {
    TempFolder dir;
    dir.Write("Zorvane!.ini", c.file);
    ProgramRun r("", {"VGA2"});
    program::SetUpGraphics(r.p);
    program::ReadSettings(r.p, dir.File("Zorvane!.ini"));
    EXPECT_EQ(r.p.png_beside_save.setting, c.on) << c.what;
    // The keyboard repeat is the tenth line, the last before the sections, so it would be the
    // first to suffer if the two parts ran into each other.
    EXPECT_EQ(r.p.run.vital.keyboard_repeat, 'Y') << c.what << ": the ten lines read as before";
  }

  // Written after the ten lines, which stay as the DOS program writes them.
  TempFolder dir;
  ProgramRun r("", {"VGA2"});
  program::SetUpGraphics(r.p);
  r.p.png_beside_save.setting = false;
  ASSERT_EQ(program::WriteSettings(r.p, dir.File("Zorvane!.ini")), 0);
  const std::string text = dir.Content("Zorvane!.ini");
  const std::string section = "\r\nY\r\n[Zorvane]\r\nPngBesideSave=N\r\n";
  // The section must be the very end of the file. The minimum keeps the start position from
  // wrapping below zero when the text is shorter than expected, so a short file fails the
  // comparison instead of throwing.
  EXPECT_EQ(text.substr(text.size() - std::min(text.size(), section.size())), section);
  // Ten lines, the section's heading and its one key make twelve line ends.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
  ProgramRun back("", {"VGA2"});
  program::SetUpGraphics(back.p);
  program::ReadSettings(back.p, dir.File("Zorvane!.ini"));
  EXPECT_FALSE(back.p.png_beside_save.setting);
}

TEST(Settings, TheWordNopngTurnsThePngOffForTheRunAlone) {
  // The word counts in either case and at either place among the arguments, but it must match as a
  // whole: NOPNGS leaves the PNG on.
  for (const auto& [words, on] : std::vector<std::pair<std::vector<std::string>, bool>>{
           {{"VGA2"}, true}, {{"nopng", "VGA2"}, false}, {{"VGA2", "NoPng"}, false}, {{"NOPNGS"}, true}}) {
    ProgramRun r("", words);
    program::TakePngWord(r.p);
    // The word changes what on() answers while the stored setting stays true. Were the two one
    // value, writing the settings at the end of the run would make a one-time choice permanent.
    EXPECT_EQ(r.p.png_beside_save.on(), on) << words[0];
    EXPECT_TRUE(r.p.png_beside_save.setting) << "what the settings file keeps is its own";
  }
}

TEST(Program, CapsLockIsOffWhileItRunsAndBackAfterwardsAndTheSettingsAreWritten) {
  TempFolder dir;
  const pc::MachineConfig c = StartedIn(dir);
  PauseWatchingHost host(Parse("key x\nkey q\n"));
  pc::Machine m(host, c);
  m.keyboard.set_flags(pc::key_flags::kCapsLock);
  // Starts as true so that the test fails if the callback never runs; after that it holds what the
  // latest wait saw.
  bool caps_while_running = true;
  host.on_idle = [&] { caps_while_running = (m.keyboard.flags() & pc::key_flags::kCapsLock) != 0; };
  EXPECT_EQ(pc::RunProgram(m, main_program::RunZorvane), 0);
  EXPECT_FALSE(caps_while_running);
  EXPECT_TRUE(m.keyboard.flags() & pc::key_flags::kCapsLock);
  EXPECT_TRUE(fs::exists(dir.File("config/zorvane/Zorvane!.ini")));
  EXPECT_EQ(m.keyboard.typematic_rate_code(), 0) << "the fastest repeat at start-up";
}

TEST(Program, TheCloseButtonIsQ) {
  TempFolder dir;
  pc::MachineConfig c;
  c.arguments = {dir.File("zorvane")};
  // Close on the graphics screen after Space made the picture unsaved: asked; N goes on.
  PauseWatchingHost host(Parse("key x\nkey Space\nkey n\nkey q\nkey y\n"));
  pc::Machine m(host, c);
  int idles = 0;
  std::string question;
  host.on_idle = [&] {
    ++idles;
    // The third wait is the moment for the close, when the script has pressed Space but not yet N.
    // The N then answers the question the close brings up, and the later Q and Y end the run.
    if (idles == 3) m.set_exit_requested(true);
    // The search ends at the first screen that holds the question, so the one the script's own Q
    // brings up later does not replace the one from the close.
    for (int row = 1; row <= 25 && question.empty(); ++row) {
      std::string s = ScreenRow(m, row);
      if (s.find("Really quit?") != std::string::npos) question = s;
    }
  };
  EXPECT_EQ(pc::RunProgram(m, main_program::RunZorvane), 0);
  EXPECT_NE(question.find("(Current Graphics Screen has not been saved.) (Y/N)"), std::string::npos);
  // With nothing to lose the close ends the run at once, the settings written.
  TempFolder quiet;
  const pc::MachineConfig qc = StartedIn(quiet);
  PauseWatchingHost qhost(Parse("key x\n"));
  pc::Machine qm(qhost, qc);
  // The script has no Q, so the close request is what ends this run.
  qhost.on_idle = [&] { qm.set_exit_requested(true); };
  EXPECT_EQ(pc::RunProgram(qm, main_program::RunZorvane), 0);
  EXPECT_TRUE(fs::exists(quiet.File("config/zorvane/Zorvane!.ini")));
}

// The script host, also telling the test each time the program has spent a
// budget of polls while it computes.
struct BudgetWatchingHost : PauseWatchingHost {
  using PauseWatchingHost::PauseWatchingHost;
  // The callback comes first, so a signal it raises is already pending when the base class decides
  // how the run goes on. The base's answer is passed back unchanged.
  uint32_t PollBudgetSpent(pc::Machine& m) override {
    if (on_budget) on_budget();
    return PauseWatchingHost::PollBudgetSpent(m);
  }
  std::function<void()> on_budget;
};

// Each case raises one signal at a chosen moment inside a child process. The child's exit code
// tells what went wrong, or is 128 plus the signal when the run ended as it should: 143 for
// SIGTERM, 129 for SIGHUP.
TEST(Program, ATerminationSignalEndsTheRunAskingNothingAndTheSettingsAreWritten) {
  // H hides the status line (a setting); the keys after the signal's place
  // would answer a question or quit, were one asked or the run not ended.
  constexpr const char* kComputing = nullptr;
  struct {
    const char* what;
    int signal;
    const char* script;
    const char* shown;  // the signal comes at the first wait that shows it, or while computing
  } cases[] = {
      {"on the command screen, the picture not saved", SIGTERM, "key x\nkey h\nkey Space\nkey Esc\nkey q\nkey y\n",
       "F1 shows a help screen"},
      {"while Q asks", SIGHUP, "key x\nkey h\nkey Space\nkey q\nkey y\n", "Really quit?"},
      {"in the picker", SIGHUP, "key x\nkey h\nkey r\nkey Esc\nkey q\n", "*.gph"},
      {"in a batch", SIGTERM,
       "key x\nkey h\nkey t\nkey Ctrl+End\ntype 1000000000\nkey Enter\nkey p\nkey i\nkey q\nkey y\n", kComputing},
  };
  for (auto& c : cases) {
    // Made outside the child, so the folder and the settings written there are still at hand when
    // the child has ended.
    TempFolder dir;
    // A run whose signal is not taken ends the child that runs it, not the tests.
    const int code = RunInChild([&] {
      BudgetWatchingHost host(Parse(c.script));
      pc::Machine m(host, StartedIn(dir));
      bool raised = false, asked = false;
      int budgets_after = 0;
      // Later waits may show the same text again, and the flag keeps the signal from being raised
      // a second time.
      auto raise_once = [&] {
        if (!raised) raise(c.signal);
        raised = true;
      };
      host.on_idle = [&] {
        const std::string screen = ScreenText(m);
        // Remembered across waits, as the question may be gone from the screen by the end. It is
        // held against each case but the one where Q itself asked.
        asked = asked || screen.find("Really quit?") != std::string::npos;
        if (c.shown != kComputing && screen.find(c.shown) != std::string::npos) raise_once();
      };
      // A batch spends a quiet budget (a million polls) without waiting; the start-up none.
      host.on_budget = [&] {
        // The budget in which the signal is raised is not counted, since the flag is still false
        // here. One more is accepted below, and a second means that the batch carried on.
        if (raised) ++budgets_after;
        if (c.shown == kComputing && m.scheduler.polls_since_wait() >= 1000000) raise_once();
      };
      const int status = pc::RunProgram(m, main_program::RunZorvane);
      if (!raised) return 1;
      if (asked && std::string_view(c.shown) != "Really quit?") return 2;
      if (budgets_after > 1) return 3;  // the batch went on
      return status;
    });
    EXPECT_EQ(code, 128 + c.signal) << c.what << " (1: no signal raised, 2: asked to quit, 3: the batch went on)";
    const std::string settings = dir.Content("config/zorvane/Zorvane!.ini");
    // These are the file's last three plain lines: Julia colour 14, text hidden 1, keyboard repeat
    // Y. The 1 comes from the H in the script, so it proves that changes made during the run were
    // saved.
    EXPECT_NE(settings.find("\r\n14\r\n1\r\nY\r\n[Zorvane]"), std::string::npos) << c.what << ": " << settings;
  }
}

TEST(Program, ClosingTheWindowDuringTheGraphicsDialogEndsTheStart) {
  TempFolder dir;
  pc::MachineConfig c;
  c.arguments = {dir.File("zorvane"), "MAN"};
  PauseWatchingHost host(Parse("key Enter\n"));
  pc::Machine m(host, c);
  m.keyboard.set_flags(pc::key_flags::kCapsLock);
  // The request is there from the first wait, while the dialog opened by MAN is still up. The run
  // must end from there with code 0.
  host.on_idle = [&] { m.set_exit_requested(true); };
  EXPECT_EQ(pc::RunProgram(m, main_program::RunZorvane), 0);
  EXPECT_TRUE(m.keyboard.flags() & pc::key_flags::kCapsLock) << "Caps Lock given back";
}

TEST(Program, AFirstStartHasTheExampleAsFunctionUAndEListsTheUsersCopy) {
  TempFolder f;
  // The example lies in share beside the bin folder of the program's path, and the run has to find
  // it from that path.
  f.Write("usr/share/zorvane/ZORVANE!.FRM", "N  Example map\r\nx = y\r\ny = x\r\n");
  f.Write("work/.keep", "");
  pc::MachineConfig c;
  c.arguments = {f.File("usr/bin/zorvane"), "NOMOUSE"};
  c.environment = {"HOME=" + f.File("home")};
  // F's list, then E's picker, from a current folder of the user's own.
  PauseWatchingHost host(Parse("key x\nkey f\nkey Esc\nkey Esc\nkey e\nkey Esc\nkey q\n"));
  std::vector<std::string> screens;
  // The child is needed because changing the current folder affects the whole process. The screens
  // are gathered in the child's memory too, so they are searched there and the outcome returns as
  // a code.
  const int code = RunInChild([&] {
    if (chdir(f.File("work").c_str()) != 0) return 1;
    pc::Machine m(host, c);
    // Each wait's screen is kept, since F's list is gone by the time E's picker appears.
    host.on_idle = [&] { screens.push_back(ScreenText(m)); };
    if (pc::RunProgram(m, main_program::RunZorvane) != 0) return 2;
    auto shown = [&](const std::string& text) {
      for (const std::string& s : screens)
        if (s.find(text) != std::string::npos) return true;
      return false;
    };
    if (!shown(" U. EXAMPLE MAP")) return 3;
    if (!shown("/home/.config/zorvane/*.frm") || !shown(" ZORVANE!.FRM ")) return 4;
    return 0;
  });
  EXPECT_EQ(code, 0) << "2: the run failed, 3: F did not list the example, 4: E did not list the user's copy";
  EXPECT_EQ(f.Content("home/.config/zorvane/ZORVANE!.FRM"), "N  Example map\r\nx = y\r\ny = x\r\n");
  EXPECT_EQ(f.Names().count("work/ZORVANE!.FRM"), 0u) << "nothing made in the current folder";
}

TEST(Program, ARunTimeErrorIsReportedAndOffersTheSave) {
  for (int code : {205, 203}) {
    TempFolder dir;
    const pc::MachineConfig c = StartedIn(dir);
    PauseWatchingHost host(Parse("key x\nkey n\n"));
    pc::Machine m(host, c);
    bool raised = false;
    host.on_idle = [&] {
      if (!raised) {
        // Set before the error is raised, as the report waits for keys too and this callback then
        // runs again.
        raised = true;
        // The address holds the segment in its upper half and the offset in its lower: 0x0012 is
        // 18 and 0x0034 is 52, the numbers looked for below.
        m.RunError(code, 0x00120034);
      }
    };
    EXPECT_EQ(pc::RunProgram(m, main_program::RunZorvane), code);
    const std::string all = ScreenText(m);
    EXPECT_NE(all.find("The program is terminating abnormally as a result of runtime"), std::string::npos) << code;
    EXPECT_NE(all.find(code == 205 ? "error 205: Floating point overflow" : "error 203: Heap overflow error"),
              std::string::npos);
    EXPECT_NE(all.find("The error was encountered at segment: 18"), std::string::npos);
    EXPECT_NE(all.find("                              offset: 52"), std::string::npos);
    // The offer to save must appear for 205 and be absent for 203, the heap overflow.
    EXPECT_EQ(all.find("Do you want to do this? (Y/N)") != std::string::npos, code != 203) << code;
    EXPECT_FALSE(fs::exists(dir.File("config/zorvane/Zorvane!.ini"))) << "an abnormal end writes no settings";
  }
}

}  // namespace

