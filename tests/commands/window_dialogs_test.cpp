// The window, settings and iteration-count dialogs (W's form, G, T), driven
// through their forms.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/stack.h"
#include "commands/window_dialogs.h"
#include "support/program_fixture.h"

namespace {

// Halves round up, so 2.5 gives 3 and 2.4 gives 2, and the result is held to 1..2146483647. The
// upper limit lies 1,000,000 below the largest 32-bit integer, so 3e9 must be limited before it is
// converted, as it would not fit.
TEST(IterationCount, TypedValuesAreRoundedAndLimited) {
  struct {
    double typed;
    int32_t want;
  } cases[] = {{0.4, 1}, {-5, 1}, {0, 1}, {3e9, 2146483647}, {2.5, 3}, {2.4, 2}, {300, 300},
               {2146483647, 2146483647}, {2146483647.4, 2146483647}};
  for (auto& c : cases) EXPECT_EQ(commands::IterationCountFrom(c.typed), c.want) << c.typed;
}

TEST(IterationCount, TheFormSetsTheCount) {
  // A refused character is dropped and the typing goes on, so "2.5" arrives as 25 and "3e9" as 39.
  // The limits apply to the number that is left, and Escape keeps the 300 from the start.
  struct {
    const char* script;
    int32_t want;
  } cases[] = {
      {"key Ctrl+End\ntype 5000\nkey Enter\n", 5000},
      {"key Ctrl+End\ntype -5\nkey Enter\n", 1},
      {"key Ctrl+End\ntype 0\nkey Enter\n", 1},
      {"key Ctrl+End\ntype 2.5\nkey Enter\n", 25},  // a whole-number field refuses the point
      {"key Ctrl+End\ntype 3e9\nkey Enter\n", 39},  // and the exponent
      {"key Ctrl+End\ntype 9999999999\nkey Enter\n", 2146483647},
      {"key Ctrl+End\ntype 5000\nkey Esc\n", 300},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    std::string seen;
    // The screens are collected while the form waits, because the form can be gone from the screen
    // by the time Run returns.
    r.host.on_idle = [&] { seen += ScreenText(r.machine); };
    r.Run([&] { commands::SetIterationCount(r.p); });
    EXPECT_EQ(r.p.run.vital.iteration_count, c.want) << c.script;
    EXPECT_NE(seen.find("Change the number of iterations"), std::string::npos);
    EXPECT_NE(seen.find("Number of iterations"), std::string::npos);
    EXPECT_NE(seen.find("<Enter> accept, <Esc> abort, <F1> help"), std::string::npos);
  }
}

TEST(AdjustSettings, ColourLimitsEditorAndLetters) {
  // The number of Tabs picks the field: none for the aspect ratio, then one for the plot colour,
  // two for menu text, three for menu back, four for the save default, five for the editor and six
  // for the keyboard repeat. A field added in between shifts every script after it.
  struct {
    const char* what;
    const char* script;
    // The menu colours are taken only from 0 to 63, and a value outside leaves the old one, 7 or
    // 3. The plot colour has no such limit, so 300 is stored as typed.
    int16_t plot, menu_text, menu_back;
    const char* editor;
    char save_default;
  } cases[] = {
      {"plot colour 4 is taken", "key Tab Ctrl+End\ntype 4\nkey Enter\n", 4, 7, 3, "(none)", 'Y'},
      {"plot colour 300 is taken as typed", "key Tab Ctrl+End\ntype 300\nkey Enter\n", 300, 7, 3, "(none)", 'Y'},
      {"menu text 64 is ignored", "key Tab Tab Ctrl+End\ntype 64\nkey Enter\n", 15, 7, 3, "(none)", 'Y'},
      {"menu text -1 is ignored", "key Tab Tab Ctrl+End\ntype -1\nkey Enter\n", 15, 7, 3, "(none)", 'Y'},
      {"menu text 63 is taken", "key Tab Tab Ctrl+End\ntype 63\nkey Enter\n", 15, 63, 3, "(none)", 'Y'},
      {"menu back 64 is ignored", "key Tab Tab Tab Ctrl+End\ntype 64\nkey Enter\n", 15, 7, 3, "(none)", 'Y'},
      {"menu back 1 is taken", "key Tab Tab Tab Ctrl+End\ntype 1\nkey Enter\n", 15, 7, 1, "(none)", 'Y'},
      {"the editor's blanks are removed", "key Tab Tab Tab Tab Tab Ctrl+End\ntype my ed .exe\nkey Enter\n", 15, 7, 3,
       "myed.exe", 'Y'},
      {"the editor refuses characters after z", "key Tab Tab Tab Tab Tab Ctrl+End\ntype a{b~c\nkey Enter\n", 15, 7,
       3, "abc", 'Y'},
      {"the save default takes only Y and N", "key Tab Tab Tab Tab Ctrl+End\ntype qn\nkey Enter\n", 15, 7, 3,
       "(none)", 'N'},
      {"Escape keeps everything", "key Tab Ctrl+End\ntype 4\nkey Tab Ctrl+End\ntype 1\nkey Esc\n", 15, 7, 3,
       "(none)", 'Y'},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    r.Run([&] { commands::AdjustSettings(r.p); });
    const core::VitalInfo& v = r.p.run.vital;
    EXPECT_EQ(v.plot_colour, c.plot) << c.what;
    EXPECT_EQ(v.menu_text_colour, c.menu_text) << c.what;
    EXPECT_EQ(v.menu_back_colour, c.menu_back) << c.what;
    EXPECT_EQ(v.text_editor, c.editor) << c.what;
    EXPECT_EQ(v.save_screen_default, c.save_default) << c.what;
  }
}

TEST(AdjustSettings, TheBoxTheFormAndTheKeyboardRepeat) {
  ProgramRun r("key Tab Tab Tab Tab Tab Tab Ctrl+End\ntype y\nkey Enter\n");
  r.StartUp();
  // Starts the keyboard with a delay and rate other than 0, so that the two zeros checked at the
  // end can only come from answering Y.
  r.machine.keyboard.SetTypematic(3, 31);
  std::string seen;
  r.host.on_idle = [&] { seen += ScreenText(r.machine); };
  r.Run([&] { commands::AdjustSettings(r.p); });
  for (const char* text : {"Adjust Aspect Ratio (to Correct For Your CRT and/or Printer) and Screen Color",
                           "printer) divided by the vertical size.  For most CRTs, it should be 1.333.",
                           "you change the graphics window.", "Aspect ratio", "1.3333333333",
                           "Default value for \"Save Graphics Screen\" (Y/N)", "Text editor for User Function Files",
                           "Change keyboard repeat rate on startup? (Y/N)"})
    EXPECT_NE(seen.find(text), std::string::npos) << text;
  EXPECT_EQ(r.p.run.vital.keyboard_repeat, 'Y');
  EXPECT_EQ(r.machine.keyboard.typematic_delay_code(), 0);
  EXPECT_EQ(r.machine.keyboard.typematic_rate_code(), 0);
}

TEST(AdjustSettings, ThePlotColourIsWhatTheNextBatchDraws) {
  ProgramRun r("key Tab Ctrl+End\ntype 4\nkey Enter\n", {"VGA"});
  r.StartUp();
  core::IterationStack& st = r.p.run.vital.stack;
  // One point waits on the stack with its start set, which gives the batch an orbit to draw after
  // the dialog.
  st.point_count = 1;
  st.entry(1).start = {0.1, 0.1};
  r.Run([&] {
    commands::AdjustSettings(r.p);
    // The batch runs in the same Run, straight after the dialog, so it must pick up the colour
    // from the settings and not from one read earlier.
    commands::RunBatch(r.p);
  });
  int red = 0, other = 0;
  for (uint8_t c : r.machine.graphics.pixels()) {
    // A pixel's byte is its colour number. Counting 4 apart from the other lit colours catches a
    // batch that still draws some points in the old colour.
    red += c == 4;
    other += c != 0 && c != 4;
  }
  EXPECT_GT(red, 0);
  EXPECT_EQ(other, 0);
}

// Types the four corners and the orientation letter into W's form.
std::string WindowScript(const char* xmin, const char* xmax, const char* ymin, const char* ymax, const char* h) {
  std::string s;
  // Every field is cleared, typed and left with Tab, so the order of this list must be the order
  // of the fields on the form. Enter then accepts the form as a whole.
  for (const char* v : {xmin, xmax, ymin, ymax, h}) s += std::string("key Ctrl+End\ntype ") + v + "\nkey Tab\n";
  return s + "key Enter\n";
}

// Fitting widens the side that is too short, about its centre, until the ratio is 4:3. The unit
// square needs a width of 4/3, so x becomes 0.5 ± 2/3, or -1/6..7/6. For -3..3 by -2..2 the width
// of 6 needs a height of 4.5, so y becomes -2.25..2.25.
TEST(SetGraphicsWindow, TheFormFitsTheWindow) {
  struct {
    const char* what;
    std::string script;
    double xmin, xmax, ymin, ymax;
    core::Horizontal horizontal;
  } cases[] = {
      {"a square across X", WindowScript("0", "1", "0", "1", "X"), -1.0 / 6, 7.0 / 6, 0, 1, core::Horizontal::kX},
      {"a square across Y", WindowScript("0", "1", "0", "1", "y"), 0, 1, -1.0 / 6, 7.0 / 6, core::Horizontal::kY},
      {"the corners are ordered", WindowScript("3", "-3", "-2", "2", "X"), -3, 3, -2.25, 2.25, core::Horizontal::kX},
      {"other letters are refused", WindowScript("0", "1", "0", "1", "q"), -1.0 / 6, 7.0 / 6, 0, 1,
       core::Horizontal::kX},
      {"Escape keeps the window", "key Ctrl+End\ntype 0\nkey Esc\n", -6.5, 5.5, -5, 4, core::Horizontal::kX},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    r.Run([&] { commands::SetGraphicsWindow(r.p); });
    const core::VitalInfo& v = r.p.run.vital;
    EXPECT_NEAR(v.window.xmin, c.xmin, 1e-9) << c.what;
    EXPECT_NEAR(v.window.xmax, c.xmax, 1e-9) << c.what;
    EXPECT_NEAR(v.window.ymin, c.ymin, 1e-9) << c.what;
    EXPECT_NEAR(v.window.ymax, c.ymax, 1e-9) << c.what;
    EXPECT_EQ(v.horizontal, c.horizontal) << c.what;
  }
}

TEST(SetGraphicsWindow, ThePictureAndTheStack) {
  struct {
    const char* what;
    // The last script has one key more, the n that answers the save question. That question comes
    // only when the window changes on a picture that is not saved.
    std::string script;
    bool saved;
    bool want_blank;
    bool want_question;
  } cases[] = {
      {"unchanged on a picture: nothing at all", "key Enter\n", false, false, false},
      {"changed on a saved picture: a new screen", WindowScript("0", "1", "0", "1", "X"), true, true, false},
      {"changed on an unsaved picture: the save question first", WindowScript("0", "1", "0", "1", "X") + "key n\n",
       false, true, true},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    core::VitalInfo& v = r.p.run.vital;
    v.screen_blank = false;
    v.picture_saved = c.saved;
    // Both counts are set alike, so that they show whether a new window touches the stack. It does
    // not: the points stay marked as plotted even though the screen is blank.
    v.stack.point_count = v.stack.plotted_count = 4;
    core::GraphicsWindow before = v.window;
    std::string seen;
    r.host.on_idle = [&] { seen += ScreenText(r.machine); };
    r.Run([&] { commands::SetGraphicsWindow(r.p); });
    EXPECT_EQ(v.screen_blank, c.want_blank) << c.what;
    EXPECT_EQ(seen.find("has not been saved") != std::string::npos, c.want_question) << c.what;
    EXPECT_EQ(v.stack.point_count, 4) << c.what;
    EXPECT_EQ(v.stack.plotted_count, 4) << c.what << ": plotted points need C";
    if (!c.want_blank) {
      EXPECT_EQ(double(v.window.xmin), double(before.xmin)) << c.what;
    }
  }
}

TEST(SetGraphicsWindow, AnAspectRatioOfOneTakesEffectAtTheNextWindow) {
  // The first Enter closes the settings with a ratio of 1, and the second accepts the window form
  // with nothing changed in it.
  ProgramRun r("key Ctrl+End\ntype 1\nkey Enter\nkey Enter\n");
  r.StartUp();
  r.Run([&] {
    commands::AdjustSettings(r.p);
    // Checked between the two dialogs, inside the same Run, since the second one fits the window
    // again. The starting window is 12 wide and 9 high, so a width of 12 means that it has not
    // been fitted to the new ratio yet.
    EXPECT_NEAR(r.p.run.vital.window.xmax - r.p.run.vital.window.xmin, 12, 1e-9) << "G does not refit";
    commands::SetGraphicsWindow(r.p);
  });
  const core::GraphicsWindow& w = r.p.run.vital.window;
  EXPECT_NEAR(w.xmax - w.xmin, w.ymax - w.ymin, 1e-9);
}

}  // namespace
