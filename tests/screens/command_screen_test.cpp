// The command screen: where a click lands.
#include <gtest/gtest.h>

#include "screens/command_screen.h"
#include "support/program_fixture.h"
#include "tui/key_codes.h"

namespace {

TEST(CommandScreen, ClicksOnRowsAndColumns) {
  struct {
    int column, row;
    tui::KeyCode command;
  } cases[] = {
      {10, 6, 'F'}, {58, 6, 'Z'}, {0, 0, 'F'},  {5, 1, 'F'},   {3, 7, 'E'},  {3, 15, 'I'}, {39, 20, 'G'},
      {40, 20, 'U'}, {10, 23, 'H'}, {45, 23, 'J'}, {5, 24, tui::key::kF1}, {50, 24, tui::key::kEscape},
      {67, 24, tui::key::kEscape}, {68, 24, 'Q'}, {75, 24, 'Q'},
  };
  for (auto& c : cases) EXPECT_EQ(screens::CommandAt(c.column, c.row), c.command) << c.column << "," << c.row;
}

// A row the screen leaves empty means nothing wherever it is clicked.
TEST(CommandScreen, AClickOnAnEmptyRowIsABlank) {
  ProgramRun r("");
  const std::vector<std::string> rows = screens::CommandScreenRows(r.p);
  for (int row = 0; row < int(rows.size()); ++row) {
    if (!rows[size_t(row)].empty()) continue;
    for (int column = 0; column < 80; ++column)
      EXPECT_EQ(screens::CommandAt(column, row), tui::key::kSpace) << column << "," << row;
  }
}

}  // namespace
