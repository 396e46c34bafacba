// Points onto the iteration stack: the grid of A and the typed points of P.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/adding_points.h"
#include "support/program_fixture.h"

namespace {

// The window start-up leaves on VGA: x -6.5 .. 5.5, y -5 .. 4.
void UseStartWindow(program::Program& p) { p.run.vital.window = {-6.5, 5.5, -5, 4}; }

// A stack of `count` points at (1000 + i, -i), all plotted.
void FillStack(program::Program& p, int count) {
  // Entries count from 1, so entry(point_count) is the last one: with 10 points it is (1010, -10).
  // Both counts start equal, so a point added without being plotted shows as a point_count above
  // plotted_count.
  core::IterationStack& st = p.run.vital.stack;
  st.point_count = st.plotted_count = int16_t(count);
  for (int i = 1; i <= count; ++i) st.entry(i).start = {1000.0 + i, double(-i)};
}

// Replaces field 1 and field 2 of the grid form, then accepts.
std::string GridSizes(const char* x, const char* y, const char* then = "") {
  // The leading std::string makes each + a string join, since two plain char pointers cannot be
  // added. The text of `then` comes before the final Enter, with field 2 still current, so it can
  // go on to later fields.
  return std::string("key Ctrl+End\ntype ") + x + "\nkey Tab Ctrl+End\ntype " + y + "\n" + then + "key Enter\n";
}

// A grid of n points cuts the window's side into n + 1 steps and leaves the edges free. Seven
// columns over x -6.5 .. 5.5 step by 12 / 8 = 1.5, so a row runs from -5 to 4; six rows over the
// height 9 step by 9 / 7. Rows fill from the bottom up. Behind 10 points, entry 999 is grid point
// 989, and 988 = 24 * 40 + 28 puts it in column 29 of row 25.
TEST(AddPointsGrid, SizesAndTheEntriesTheyFill) {
  struct {
    const char* what;
    int stack_before;
    std::string script;
    // The sizes are wanted as corrected to 1 to 999, and the count stops at 999 as well: 10 + 40 *
    // 40 would be 1610.
    int want_grid_x, want_grid_y, want_count;
    int entry;  // one entry to look at, with its start point
    double want_x, want_y;
  } cases[] = {
      {"7 x 6 on an empty stack: point 1", 0, "key Enter\n", 7, 6, 42, 1, -5, -5 + 9.0 / 7},
      {"7 x 6: point 7 ends the bottom row", 0, "key Enter\n", 7, 6, 42, 7, 4, -5 + 9.0 / 7},
      {"7 x 6: point 8 starts the second row", 0, "key Enter\n", 7, 6, 42, 8, -5, -5 + 18.0 / 7},
      {"1 x 1 is the centre", 0, GridSizes("1", "1"), 1, 1, 1, 1, -0.5, -0.5},
      {"0 and 5000 give 1 and 999", 0, GridSizes("0", "5000"), 1, 999, 999, 999, -0.5, -5 + 9.0 * 999 / 1000},
      {"a negative size gives 1", 0, GridSizes("-3", "2"), 1, 2, 2, 2, -0.5, 1},
      {"40 x 40 on 10 points: entry 11 is the first grid point", 10, GridSizes("40", "40"), 40, 40, 999, 11, -6.5 + 12.0 / 41,
       -5 + 9.0 / 41},
      {"40 x 40 on 10 points: entry 51 starts row 2", 10, GridSizes("40", "40"), 40, 40, 999, 51, -6.5 + 12.0 / 41,
       -5 + 18.0 / 41},
      {"40 x 40 on 10 points: entry 999 is node (29, 25)", 10, GridSizes("40", "40"), 40, 40, 999, 999,
       -6.5 + 12.0 * 29 / 41, -5 + 9.0 * 25 / 41},
      {"40 x 40 on 10 points: entry 10 is kept", 10, GridSizes("40", "40"), 40, 40, 999, 10, 1010, -10},
      {"A adds behind the stack", 10, "key Enter\n", 7, 6, 52, 11, -5, -5 + 9.0 / 7},
      {"E erases first", 10, "key Tab Tab\ntype e\nkey Enter\n", 7, 6, 42, 1, -5, -5 + 9.0 / 7},
      {"the answer field refuses other letters", 10, "key Tab Tab\ntype xd\nkey Enter\n", 7, 6, 52, 11, -5, -5 + 9.0 / 7},
      {"Escape keeps the stack and the sizes", 10, "key Ctrl+End\ntype 3\nkey Esc\n", 7, 6, 10, 1, 1001, -1},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    // Window and stack are set after StartUp, so that it cannot replace them, and before Run,
    // where the command reads them.
    UseStartWindow(r.p);
    FillStack(r.p, c.stack_before);
    r.Run([&] { commands::AddPointsGrid(r.p); });
    const core::VitalInfo& v = r.p.run.vital;
    EXPECT_EQ(v.grid_x, c.want_grid_x) << c.what;
    EXPECT_EQ(v.grid_y, c.want_grid_y) << c.what;
    EXPECT_EQ(v.stack.point_count, c.want_count) << c.what;
    // Only the E row ends at 42 with points there before; the rows that add to 10 points end at 52
    // or 999. An erasing row with another grid size needs this test changed.
    const bool erased = c.want_count == 42 && c.stack_before > 0;
    // Adding leaves plotted_count as it was, because the new points are not drawn yet; erasing
    // sets it to 0.
    EXPECT_EQ(v.stack.plotted_count, erased ? 0 : c.stack_before) << c.what;
    EXPECT_NEAR(double(v.stack.entry(c.entry).start.x), c.want_x, 1e-9) << c.what;
    EXPECT_NEAR(double(v.stack.entry(c.entry).start.y), c.want_y, 1e-9) << c.what;
  }
}

// The first word after a field's label on the screen ("" when the label is not there).
std::string ValueAfter(const std::string& screen, const std::string& label) {
  size_t at = screen.find(label);
  if (at == std::string::npos) return "";
  // Skips the blanks between label and value; the value then ends at the next blank, or at the end
  // of the text, where substr cuts the length short.
  at = screen.find_first_not_of(' ', at + label.size());
  return screen.substr(at, screen.find(' ', at) - at);
}

TEST(AddPointsGrid, TheEraseQuestionOnlyWhenTheStackHoldsPoints) {
  for (int count : {0, 3}) {
    ProgramRun r("key Enter\n");
    r.StartUp();
    FillStack(r.p, count);
    std::string seen;
    // Each idle adds the whole screen, because the form has to be read while it is up. Set after
    // StartUp, it gathers none of the start-up screens.
    r.host.on_idle = [&] { seen += ScreenText(r.machine); };
    r.Run([&] { commands::AddPointsGrid(r.p); });
    EXPECT_NE(seen.find("Automatically Add Points to the Iteration Stack"), std::string::npos);
    EXPECT_EQ(ValueAfter(seen, "Number of points in X direction "), "7");
    EXPECT_EQ(ValueAfter(seen, "Number of points in Y direction "), "6");
    // With an empty stack there is nothing to erase, so the label must be missing and ValueAfter
    // gives "".
    EXPECT_EQ(ValueAfter(seen, "Erase Iteration Stack, or Add points (E/A) "), count > 0 ? "A" : "") << count;
  }
}

// With points on the stack the erase question comes first, so those scripts begin with an answer
// to it; on an empty stack the first key already goes to the point form. Each point form starts at
// the last point: after x = 7 and Enter, typing only y = 3 adds (7, 3).
TEST(AddPointsTyped, FormsAndWhatTheyAdd) {
  struct {
    const char* what;
    int stack_before;
    const char* script;
    int want_count, want_plotted;
    double want_x, want_y;  // of the last entry
  } cases[] = {
      {"on an empty stack one point, D ends", 0, "key Ctrl+End\ntype 0.5\nkey Tab Ctrl+End\ntype -2e-3\nkey Tab\ntype d\nkey Enter\n",
       1, 0, 0.5, -0.002},
      {"Escape in the first point form adds nothing", 0, "key Esc\n", 0, 0, 0, 0},
      {"A asks again, starting at the last point", 0,
       "key Ctrl+End\ntype 7\nkey Enter\nkey Tab Ctrl+End\ntype 3\nkey Tab\ntype D\nkey Enter\n", 2, 0, 7, 3},
      {"points already added stay after Escape", 0, "key Ctrl+End\ntype 7\nkey Enter\nkey Esc\n", 1, 0, 7, 0},
      {"A adds behind the stack", 4, "key Enter\nkey Tab Tab\ntype d\nkey Enter\n", 5, 4, 1004, -4},
      {"E erases the stack first", 4, "type e\nkey Enter\nkey Tab Tab\ntype d\nkey Enter\n", 1, 0, 0, 0},
      {"Escape in the erase question changes nothing", 4, "key Esc\n", 4, 4, 1004, -4},
      {"the answer fields refuse other letters", 4, "type x\nkey Enter\nkey Tab Tab\ntype q\nkey Enter\nkey Esc\n", 5, 4, 1004,
       -4},
      {"a full stack: each point replaces entry 999", 999,
       "key Enter\nkey Ctrl+End\ntype 1\nkey Enter\nkey Ctrl+End\ntype 2\nkey Tab Tab\ntype d\nkey Enter\n", 999, 999, 2, -999},
  };
  for (auto& c : cases) {
    ProgramRun r(c.script);
    r.StartUp();
    FillStack(r.p, c.stack_before);
    r.Run([&] { commands::AddPointsTyped(r.p); });
    const core::IterationStack& st = r.p.run.vital.stack;
    EXPECT_EQ(st.point_count, c.want_count) << c.what;
    EXPECT_EQ(st.plotted_count, c.want_plotted) << c.what;
    // After Escape on an empty stack there is no last entry to look at.
    if (st.point_count > 0) {
      // The wanted value goes through Real48 to be rounded as the stored one is: -0.002 has no
      // exact binary form, so the plain double would differ.
      EXPECT_DOUBLE_EQ(double(st.entry(st.point_count).start.x), double(core::Real48(c.want_x))) << c.what;
      EXPECT_DOUBLE_EQ(double(st.entry(st.point_count).start.y), double(core::Real48(c.want_y))) << c.what;
    }
    if (c.stack_before == 999) {
      EXPECT_DOUBLE_EQ(double(st.entry(998).start.x), 1998) << "entry 998 is never touched";
    }
  }
}

// The titles in the order they came up: "Point #" and the number of the point it adds.
std::vector<std::string> TitlesSeen(const char* script, int stack_before) {
  ProgramRun r(script);
  r.StartUp();
  FillStack(r.p, stack_before);
  std::vector<std::string> titles;
  r.host.on_idle = [&] {
    std::string screen = ScreenText(r.machine), title;
    if (screen.find("Numerically Add Points to the Iteration Stack") != std::string::npos) title = "Numerically";
    // The search for the closing blank starts at the '#', six characters in; any earlier and the
    // blank inside "Point #" would end the title.
    if (size_t at = screen.find("Point #"); at != std::string::npos)
      title = screen.substr(at, screen.find(' ', at + 6) - at);
    // A form may idle many times while it is up, so a title equal to the one before is dropped.
    // Two forms in a row with the same title therefore count once.
    if (!title.empty() && (titles.empty() || titles.back() != title)) titles.push_back(title);
  };
  r.Run([&] { commands::AddPointsTyped(r.p); });
  return titles;
}

TEST(AddPointsTyped, TheTitleNumbersThePointItAdds) {
  using Titles = std::vector<std::string>;
  EXPECT_EQ(TitlesSeen("key Enter\nkey Esc\n", 0), (Titles{"Point #1", "Point #2"}));
  EXPECT_EQ(TitlesSeen("key Enter\nkey Enter\nkey Esc\n", 3), (Titles{"Numerically", "Point #4", "Point #5"}));
  EXPECT_EQ(TitlesSeen("type e\nkey Enter\nkey Esc\n", 3), (Titles{"Numerically", "Point #1"}));
  // The second Enter replaces entry 999 and the count stays 999, so the next form is again number
  // 1000 and its title is merged with the first.
  EXPECT_EQ(TitlesSeen("key Enter\nkey Enter\nkey Esc\n", 999), (Titles{"Numerically", "Point #1000"}));
}

}  // namespace
