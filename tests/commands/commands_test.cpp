// The stack's commands (C, N, the I notice), the point list, the printed
// vital info, and the error texts.
#include <gtest/gtest.h>

#include "commands/auxiliary.h"
#include "commands/errors.h"
#include "commands/help.h"
#include "commands/stack.h"
#include "support/program_fixture.h"

namespace {

// A stack of `count` points whose endpoints are (i, -i); `plotted` of them done.
void FillStack(program::Program& p, int count, int plotted, int last_batch_start) {
  core::IterationStack& st = p.run.vital.stack;
  st.point_count = int16_t(count);
  st.plotted_count = int16_t(plotted);
  st.last_batch_start = int16_t(last_batch_start);
  for (int i = 1; i <= count; ++i) {
    st.entry(i).start = {0.5 * i, 0};
    st.entry(i).end = {double(i), double(-i)};
  }
}

// Each script answers the menu with A (all points), L (the last batch) or S (a first and last
// point typed in the form).
TEST(AddEndpointsBack, TheRangeRules) {
  struct {
    const char* what;
    // last_batch_start is the entry before the batch, so 10 with a count of 20 stands for points
    // 11 to 20, and L brings the count to 30.
    int count, plotted, last_batch_start;
    const char* script;
    // The stack stops at 999 points, so 600 and 600 more make 999, which is 399 added. A range of
    // 3 to 5000 on 10 points ends at 10, so 8 points are added and make 18.
    int want_count;
    int first_copied;  // whose endpoint became the first new start point (0: none)
  } cases[] = {
      {"A on 600 points adds 399", 600, 600, 0, "key a\n", 999, 1},
      {"L after a batch of 11 to 20", 20, 20, 10, "key l\n", 30, 11},
      {"S: first 5, last 2 copies point 2", 10, 10, 0, "key s\nkey Ctrl+End\ntype 5\nkey Tab Ctrl+End\ntype 2\nkey Enter\n", 11, 2},
      {"S: last 5000 on 10 points stops at 10", 10, 10, 0, "key s\nkey Ctrl+End\ntype 3\nkey Tab Ctrl+End\ntype 5000\nkey Enter\n", 18, 3},
      {"Escape in the menu changes nothing", 10, 10, 0, "key Esc\n", 10, 0},
      {"Escape in the form changes nothing", 10, 10, 0, "key s\nkey Esc\n", 10, 0},
      {"L with the last batch beyond the count adds nothing", 5, 5, 7, "key l\n", 5, 0},
      {"S on an empty stack, as the form proposes, adds nothing", 0, 0, 0, "key s\nkey Enter\n", 0, 0},
      {"A on an empty stack adds nothing", 0, 0, 0, "key a\n", 0, 0},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    FillStack(r.p, c.count, c.plotted, c.last_batch_start);
    r.Run([&] { commands::AddEndpointsBack(r.p); });
    const core::IterationStack& st = r.p.run.vital.stack;
    EXPECT_EQ(st.point_count, c.want_count) << c.what;
    EXPECT_EQ(st.plotted_count, c.plotted) << c.what;
    if (c.first_copied > 0) {
      // FillStack gave entry i an endpoint with x equal to i, so this start's x is the number of
      // the point it was copied from.
      EXPECT_EQ(double(st.entry(c.count + 1).start.x), c.first_copied) << c.what;
    }
  }
}

TEST(IterateStack, WithNothingToIterateTheNoticeAndNothingDrawn) {
  ProgramRun r("key x\n");
  r.StartUp();
  std::string notice;
  // The text is gathered at each idle call, while the program waits for the key; when Run returns
  // the notice may be gone.
  r.host.on_idle = [&] {
    notice += ScreenText(r.machine);
  };
  r.Run([&] { commands::IterateStack(r.p, false); });
  EXPECT_NE(notice.find("Iterate Points"), std::string::npos);
  EXPECT_NE(notice.find("Before you can iterate the points on the iteration stack, you have to enter"), std::string::npos);
  EXPECT_TRUE(r.p.run.vital.screen_blank);
  // The script holds no key, so the quiet form has to end without waiting for one.
  ProgramRun quiet("");
  quiet.StartUp();
  quiet.Run([&] { commands::IterateStack(quiet.p, true); });
  EXPECT_FALSE(quiet.p.run.vital.picture_saved) << "the quiet form still makes the picture unsaved";
}

// A close request stops the batch where it is, as a key does, and stays for
// the screen's next wait (which asks as Q does).
TEST(IterateStack, TheCloseButtonStopsTheBatch) {
  ProgramRun r("");
  r.StartUp();
  FillStack(r.p, 3, 0, 0);
  // Large enough that the first point is not done before the close request is seen.
  r.p.run.vital.iteration_count = 100000;
  r.machine.set_exit_requested(true);
  r.Run([&] { commands::IterateStack(r.p, true); });
  EXPECT_EQ(r.p.run.vital.stack.plotted_count, 1) << "stopped in the first point";
  EXPECT_TRUE(r.machine.exit_requested());
}

TEST(EraseGraphics, OnABlankScreenOnlyTheStackQuestion) {
  ProgramRun r("key y\n");
  r.StartUp();
  FillStack(r.p, 3, 3, 0);
  std::vector<std::string> questions;
  // Adds one entry for each idle call, so a size of 1 also shows that the program waited only
  // once.
  r.host.on_idle = [&] { questions.push_back(r.Row(10)); };
  r.Run([&] { commands::EraseGraphics(r.p); });
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("Clear Iteration Stack? (Y/N)"), std::string::npos);
  EXPECT_EQ(r.p.run.vital.stack.point_count, 0);
  ProgramRun empty("");
  empty.StartUp();
  EXPECT_EQ(empty.Run([&] { commands::EraseGraphics(empty.p); }), 0) << "and nothing at all with an empty stack";
}

TEST(ListPoints, PagesOfFifteenWithNoneForUnplottedPoints) {
  ProgramRun r("key x\nkey x\n");
  r.StartUp();
  // 16 points at 15 a page give two pages and so need two keys. With 14 plotted and the batch
  // starting after 4, the heading has to say points 5 to 14.
  FillStack(r.p, 16, 14, 4);
  std::vector<std::string> pages;
  r.host.on_idle = [&] { pages.push_back(ScreenText(r.machine)); };
  r.Run([&] { commands::ListPoints(r.p); });
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("16 total iteration points"), std::string::npos);
  EXPECT_NE(pages[0].find("The first 14 have already been plotted"), std::string::npos);
  EXPECT_NE(pages[0].find("Points 5 to 14 were iterated in the last batch"), std::string::npos);
  EXPECT_NE(pages[0].find("  1   5.0000000000E-01  0.0000000000E+00     1.0000000000E+00 -1.0000000000E+00"),
            std::string::npos);
  // FillStack gave entry 15 an endpoint too, but it lies past the 14 plotted ones, so the list
  // must not show it.
  EXPECT_NE(pages[0].find(" 15   7.5000000000E+00  0.0000000000E+00                  (none)"), std::string::npos);
  EXPECT_EQ(pages[0].find(" 16 "), std::string::npos) << "the pause after entry 15";
  EXPECT_NE(pages[1].find(" 16   8.0000000000E+00"), std::string::npos);
  ProgramRun esc("key Esc\n");
  esc.StartUp();
  FillStack(esc.p, 40, 40, 0);
  EXPECT_EQ(esc.Run([&] { commands::ListPoints(esc.p); }), 0) << "Escape at the pause ends the list";
  ProgramRun none("key x\n");
  none.StartUp();
  std::string screen_text;
  none.host.on_idle = [&] { screen_text = none.Row(9); };
  none.Run([&] { commands::ListPoints(none.p); });
  EXPECT_EQ(screen_text.substr(0, 26), ">>No points on the stack<<");
}

TEST(DumpVitalInfo, EnterPrintsNothingAndAFailingPrinterSaysWhy) {
  // Enter takes the answer that does not print, so no error box follows and one key is enough.
  ProgramRun no("key Enter\n");
  no.StartUp();
  EXPECT_EQ(no.Run([&] { commands::DumpVitalInfo(no.p); }), 0);
  // Y starts the printing, which fails here, and the second key closes the error box. The box has
  // the text that ErrorCodeText gives for 160.
  ProgramRun yes("key y\nkey x\n");
  yes.StartUp();
  std::string box;
  yes.host.on_idle = [&] {
    box += ScreenText(yes.machine);
  };
  EXPECT_EQ(yes.Run([&] { commands::DumpVitalInfo(yes.p); }), 0) << "the run goes on";
  EXPECT_NE(box.find("Error writing to Printer"), std::string::npos);
}

TEST(ErrorTexts, CodesAndChildEndings) {
  // Codes without a text of their own get the generic one with their number, negative ones such as
  // -5 too, while -1 and -3 give an empty text.
  struct {
    int16_t code;
    const char* text;
  } cases[] = {{2, "File not found or invalid filename"}, {7, "Error result #7"}, {-5, "Error result #-5"},
               {-1, ""},  {-3, ""}, {160, "Error writing to Printer"}, {1005, "Memory overflow"}};
  for (auto& c : cases) EXPECT_EQ(commands::ErrorCodeText(c.code), c.text) << c.code;
  EXPECT_EQ(commands::ChildEndText(0), "Normal");
  // The high byte says how the child ended and the low byte is its exit code, so 255 in the low
  // byte is still a normal end, 0x0100 is Ctrl-C and 0x0400 gives the generic text with 4.
  EXPECT_EQ(commands::ChildEndText(0x00FF), "Normal");
  EXPECT_EQ(commands::ChildEndText(0x0100), "Ctrl-C");
  EXPECT_EQ(commands::ChildEndText(0x0400), "Error result #4");
}

}  // namespace

namespace {

TEST(QuickCommandSummary, TwentyThreeRowsThenAKey) {
  std::vector<std::string> rows = commands::QuickCommandSummaryRows();
  ASSERT_EQ(rows.size(), 23u);
  for (const std::string& r : rows) EXPECT_EQ(r.size(), 79u);
  // The pieces stand at their columns counted from 0: the longest rows end in column 78.
  const std::string title = std::string(" Zorvane! Ver. ") + ZORVANE_VERSION;
  EXPECT_EQ(rows[0].substr(0, title.size()), title);
  EXPECT_EQ(rows[0].substr(25, 21), "Quick Command Summary");
  EXPECT_EQ(rows[8].substr(40, 11), "L&R Buttons");
  // Without a length, substr runs to the end of the row: these 39 characters fill columns 40 to 78
  // exactly.
  EXPECT_EQ(rows[10].substr(40), "MButton/RButton=Escape most of the time");
  EXPECT_EQ(rows[21].substr(40), "arccosh,arctanh,exp,exp10,logn,log,inv,");
  // One blank, 36 dashes, 3 blanks and 39 dashes make 79, which puts the right half at column 40,
  // where the pieces above are looked up.
  EXPECT_EQ(rows[2], " " + std::string(36, '-') + "   " + std::string(39, '-'));
  EXPECT_EQ(rows[13], rows[2]);
  ProgramRun r("key x\n");
  r.StartUp();
  std::string shown;
  r.host.on_idle = [&] { shown = r.Row(1) + "|" + r.Row(25); };
  r.Run([&] { commands::QuickCommandSummary(r.p); });
  EXPECT_EQ(shown.substr(0, title.size()), title);
  EXPECT_NE(shown.find("Press any key or mouse button to continue. . . "), std::string::npos);
}

}  // namespace

namespace {

TEST(ShellToDos, TheBoxTheShellAndBack) {
  pc::MachineConfig config;
  // This shell ends at once with 0, so the run comes back without anyone typing Exit.
  config.environment = {"COMSPEC=/bin/true"};
  ProgramRun r("settle\nkey x\n", {}, config);
  r.StartUp();
  std::string shown;
  r.host.on_idle = [&] {
    shown += ScreenText(r.machine);
  };
  EXPECT_EQ(r.Run([&] { commands::ShellToDos(r.p); }), 0);
  EXPECT_NE(shown.find("Shell to DOS"), std::string::npos);
  EXPECT_NE(shown.find("Now attempting to shell to DOS."), std::string::npos);
  EXPECT_NE(shown.find("Type 'Exit' to return to Zorvane!"), std::string::npos);
  EXPECT_NE(shown.find("Returning to Zorvane!"), std::string::npos);
  EXPECT_EQ(r.machine.dos.DosExitCode(), 0) << "the shell ran";
}

TEST(ShellToDos, AMachineThatRunsNoProgramsSaysSoAndStartsNone) {
  pc::MachineConfig config;
  config.environment = {"COMSPEC=/bin/false"};
  config.child_programs = false;
  ProgramRun r("key x\n", {}, config);
  r.StartUp();
  std::string shown;
  r.host.on_idle = [&] { shown += ScreenText(r.machine); };
  EXPECT_EQ(r.Run([&] { commands::ShellToDos(r.p); }), 0);
  EXPECT_NE(shown.find("Other programs cannot be run here: there is no shell to go to."), std::string::npos);
  EXPECT_EQ(shown.find("Returning to Zorvane!"), std::string::npos);
  EXPECT_EQ(r.machine.dos.DosExitCode(), 0) << "no shell ran (/bin/false would have ended with 1)";
}

TEST(NewGraphicsScreen, ANewGraphicsScreenIsBlankAndAsksToSaveAnUnsavedPicture) {
  // "Y" and a save left with Escape asks again; "N" goes on.
  ProgramRun r("key y\nkey Esc\nkey n\n");
  int questions = 0;
  r.host.on_idle = [&] {
    // Counts the idle calls that show the question, so one question may add more than 1; the check
    // below is therefore for at least 2.
    if (r.Row(10).find("Current Graphics Screen has not been saved. Save it? (Y/N)") != std::string::npos) ++questions;
  };
  r.StartUp();
  r.Run([&] {
    program::EnterGraphicsMode(r.p);
    r.machine.graphics.PutPixel(1, 1, 3);
    // Makes a held copy for NewGraphicsScreen to drop; without one the picture_held check below
    // would prove nothing.
    program::SavePicture(r.p);
    r.p.run.vital.picture_saved = false;
    r.p.run.vital.screen_blank = false;
    commands::NewGraphicsScreen(r.p);
  });
  EXPECT_GE(questions, 2);
  EXPECT_TRUE(r.p.run.vital.screen_blank);
  EXPECT_TRUE(r.p.screen.graphics_active);
  EXPECT_FALSE(r.p.screen.picture_held);
  EXPECT_EQ(r.LitPixels(), 0);
  // Entering graphics mode again would bring back a picture that was still held, so this looks
  // past the flag at the pixels themselves.
  program::LeaveGraphicsMode(r.p);
  program::EnterGraphicsMode(r.p);
  EXPECT_EQ(r.LitPixels(), 0) << "still blank after leaving and coming back";
  // A saved picture is not asked about.
  ProgramRun quiet("");
  quiet.StartUp();
  // Only this flag is changed: picture_saved is left as StartUp set it, and with no key in the
  // script a question would get no answer.
  quiet.p.run.vital.screen_blank = false;
  EXPECT_EQ(quiet.Run([&] { commands::NewGraphicsScreen(quiet.p); }), 0);
}

}  // namespace
