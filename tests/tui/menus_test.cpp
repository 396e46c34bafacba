// Forms, pick menus, boxes and popups on the text screen.
#include <gtest/gtest.h>

#include "support/scripted.h"
#include "tui/key_codes.h"
#include "tui/wait.h"

namespace {

using tui::EditMenu;
using tui::EditMenuValues;
namespace key = tui::key;

// A form of three number fields, 1, 2 and 3, in light grey on cyan.
struct Form {
  Form() {
    menu.title = "Test Form";
    menu.help_line = "<Enter> accept";
    menu.labels[0] = "First";
    menu.labels[1] = "Second";
    menu.labels[2] = "Third";
    menu.count = 3;
    menu.top = 5;
    menu.text_colour = 7;
    menu.background_colour = 3;
    tui::SetAllKinds(values, tui::FieldKind::kNumber);
    for (int i = 0; i < 3; ++i) {
      values.numbers[i] = i + 1;
      // Minus one asks for automatic decimals, so the values show as plain 1, 2 and 3 rather than
      // with a fixed number of places.
      values.widths[i] = -1;
    }
    // The widths come first, as the centred place depends on them. "Second" gives a label column
    // of 6 and the numbers a value column of 20. With the two margins and the gap between the
    // columns the box is 6 + 20 + 3 = 29 wide, and (80 - 29) / 2 + 1 puts its left edge at column
    // 26.
    tui::FitFormWidths(menu, values);
    tui::CenterForm(menu);
  }
  EditMenu menu;
  EditMenuValues values;
};

// What a popup must put back: every cell with its colours, the cursor's place and shape, and the
// attribute for later writing. Comparing cells alone would miss a cursor left in the wrong field.
struct Snapshot {
  // The screen is 25 rows of 80 cells, row after row. The low byte of a cell is its character and
  // the high byte its attribute, background in the upper four bits.
  std::array<uint16_t, 2000> cells;
  pc::CursorState cursor;
  uint8_t attribute;
  bool operator==(const Snapshot& o) const {
    return cells == o.cells && cursor.row == o.cursor.row && cursor.column == o.cursor.column &&
           cursor.start_line == o.cursor.start_line && cursor.end_line == o.cursor.end_line &&
           attribute == o.attribute;
  }
};
// The cells are copied into the snapshot, so it keeps its moment while the screen changes on.
Snapshot Take(const pc::Machine& m) { return {m.video.cells(), m.video.cursor(), m.text.text_attribute()}; }

TEST(Form, TheBoxStandsAtItsCellsInItsColours) {
  Form f;
  ASSERT_EQ(f.menu.label_width, 6);
  ASSERT_EQ(f.menu.value_width, 20);
  ASSERT_EQ(f.menu.left, 26);
  // The script answers one wait after another: F1 opens the help, x closes it, and the 5 and Enter
  // go to the form again.
  Scripted s("key F1\nkey x\ntype 5\nkey Enter\n");
  Snapshot before{}, after{}, during{};
  std::string help_title;
  // The form waits for F1, the help box for x, the form again for 5.
  int waits = 0;
  // The idle hook runs while the program waits for input, when the drawing for that wait is done.
  // Counting the calls tells the form, the help box and the returned form apart.
  s.host.on_idle = [&] {
    ++waits;
    if (waits == 1) before = Take(s.machine);
    if (waits == 2) {
      during = Take(s.machine);
      for (int r = 1; r <= 25; ++r) help_title += s.Row(r);
    }
    if (waits == 3) after = Take(s.machine);
  };
  f.values.help = tui::HelpBox::kEditMenu;
  s.Run([&] { s.forms.RunEditMenu(f.menu, f.values); });

  // The form as F1 found it: title, labels, values, help line, the edited field highlighted.
  auto row = [&](int r) {
    std::string t;
    // Rows count from 1 and c from 0 here, and masking with 0xFF drops the attribute. The substr
    // positions below are therefore one less than the screen column: position 25 is column 26, the
    // box's left margin.
    for (int c = 0; c < 80; ++c) t += char(before.cells[size_t(r - 1) * 80 + c] & 0xFF);
    return t;
  };
  // Column and row both count from 1 here, as in the box's own layout. For example, attr(26, 7)
  // reads cell 6 * 80 + 25 = 505 and keeps its high byte.
  auto attr = [&](int c, int r) { return uint8_t(before.cells[size_t(r - 1) * 80 + c - 1] >> 8); };
  EXPECT_EQ(row(5).substr(35, 9), "Test Form");
  EXPECT_EQ(row(7).substr(25, 9), " First  1");
  EXPECT_EQ(row(8).substr(25, 9), " Second 2");
  EXPECT_EQ(row(9).substr(25, 9), " Third  3");
  EXPECT_EQ(row(11).substr(32, 14), "<Enter> accept");
  EXPECT_EQ(row(4).substr(25, 29), std::string(29, ' ')) << "nothing above the box";
  EXPECT_EQ(attr(26, 7), 0x37);
  EXPECT_EQ(attr(54, 12), 0x37) << "the box's bottom right cell";
  EXPECT_EQ(attr(55, 12), 0x07) << "beside the box";
  // The value column starts after the left margin, six label cells and the gap: 26 + 1 + 6 + 1 =
  // 34. It is 20 cells long, so the highlight ends at column 53.
  EXPECT_EQ(attr(34, 7), 0x73) << "the field being edited, colours swapped";
  EXPECT_EQ(attr(53, 7), 0x73);
  EXPECT_EQ(attr(34, 8), 0x37);
  // The cursor state counts from 0, so column 33 and row 6 are the cell at column 34 of row 7, the
  // first of the edited field.
  EXPECT_EQ(before.cursor.column, 33);
  EXPECT_EQ(before.cursor.row, 6);

  // F1: the help box over the form, and back to the same field, colours and cursor.
  EXPECT_NE(help_title.find("Edit Menu Help"), std::string::npos) << help_title;
  // Without this check, a help box that never drew anything would also pass the comparison that
  // follows.
  EXPECT_NE(during.cells, before.cells);
  EXPECT_TRUE(after == before);
  // The result is 5, not 15 or 51: the typed digit takes the place of the 1 that stood there.
  EXPECT_EQ(double(f.values.numbers[0]), 5) << "the digit went into the same field";
  EXPECT_EQ(s.prompts.last_edit_key(), key::kEnter);
  EXPECT_EQ(s.Row(7).substr(25, 9), std::string(9, ' ')) << "the popup is gone";
  EXPECT_EQ(s.popups.popup_depth(), 0);
  EXPECT_FALSE(s.forms.in_edit_menu());
}

// Escape undoes the whole form and not just the field it is pressed in: the 7 and 8 were already
// left with Tab, and the 9 was still being edited.
TEST(Form, EscapeInTheThirdFieldPutsAllThreeBack) {
  Form f;
  Scripted s("type 7\nkey Tab\ntype 8\nkey Tab\ntype 9\nkey Esc\n");
  std::string shown;
  // The restored values can be read only while the form is still up, since its popup is gone once
  // Run returns. The 100 ms delay falls in that moment; position 33 is the first cell of each
  // value.
  s.host.on_delay = [&](uint32_t ms) {
    if (ms == 100) shown = s.Row(7).substr(33, 1) + s.Row(8).substr(33, 1) + s.Row(9).substr(33, 1);
  };
  s.Run([&] { s.forms.RunEditMenu(f.menu, f.values); });
  EXPECT_EQ(s.prompts.last_edit_key(), key::kEscape);
  EXPECT_EQ(double(f.values.numbers[0]), 1);
  EXPECT_EQ(double(f.values.numbers[1]), 2);
  EXPECT_EQ(double(f.values.numbers[2]), 3);
  EXPECT_EQ(shown, "123") << "and on the screen before the box closes";
}

// Three Tabs go 1, 2, 3 and back to 1, so the 9 lands in the first field. Shift+Tab from the first
// field goes to the third. Down and Up keep what was typed in the field they leave.
TEST(Form, TabAndShiftTabWrapAround) {
  struct {
    const char* script;
    double want[3];
  } cases[] = {
      {"key Tab Tab Tab\ntype 9\nkey Enter\n", {9, 2, 3}},
      {"key Shift+Tab\ntype 7\nkey Enter\n", {1, 2, 7}},
      {"key Down\ntype 4\nkey Up\ntype 6\nkey Enter\n", {6, 4, 3}},
  };
  for (auto& c : cases) {
    Form f;
    Scripted s(c.script);
    s.Run([&] { s.forms.RunEditMenu(f.menu, f.values); });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(double(f.values.numbers[i]), c.want[i]) << c.script << " field " << i + 1;
  }
}

TEST(Form, ALongTitleWidensTheLabelColumnAndTextFieldsEditTheirText) {
  EditMenu menu;
  EditMenuValues values;
  menu.title = "A title much longer than both columns together";
  menu.labels[0] = "Name";
  menu.count = 1;
  tui::SetAllKinds(values, tui::FieldKind::kText);
  values.widths[0] = 12;
  values.texts[0] = "Zorvane0";
  tui::FitFormWidths(menu, values);
  EXPECT_EQ(menu.value_width, 12);
  // The title's 46 characters must fit over the label column, the gap and the value column. The
  // value column keeps the 12 of its text field, so the label column takes the rest, 33, though
  // "Name" needs only 4.
  EXPECT_EQ(menu.label_width, 46 - 12 - 1);
  // End moves behind the last character, so the 1 is added to the text. The nine characters that
  // result stay within the maximum of 12.
  Scripted s("key End\ntype 1\nkey Enter\n");
  s.Run([&] { s.forms.RunEditMenu(menu, values); });
  EXPECT_EQ(values.texts[0], "Zorvane01");
}

// A form described as data: a number and a text field, in the menu colours.
tui::Form DataForm() {
  // Place and widths are left unset, so RunForm works them out unless a test fills them in. The
  // answer holds one character, and its set refuses everything but the two letters in either case.
  return {.title = "Data Form",
          .fields = {tui::FormField::Number("Count", 5, 0),
                     tui::FormField::Text("Answer (Y/N)", "Y", 1, tui::CharSet::AllBut("YNyn"))}};
}

// The second case types an x, which the field refuses, so the Y stays while the form is still
// accepted. The third leaves with Escape, which also takes back the 12 already left with Tab.
TEST(RunForm, LeavesTheTypedValuesInTheFieldsAndTellsEscapeApart) {
  struct {
    const char* script;
    bool accepted;
    double count;
    const char* answer;
  } cases[] = {
      {"type 12\nkey Tab\ntype n\nkey Enter\n", true, 12, "n"},
      {"type 12\nkey Tab\ntype x\nkey Enter\n", true, 12, "Y"},
      {"type 12\nkey Tab\ntype n\nkey Esc\n", false, 5, "Y"},
  };
  for (auto& c : cases) {
    Scripted s(c.script);
    s.vital.menu_text_colour = 14;
    s.vital.menu_back_colour = 1;
    tui::Form form = DataForm();
    uint8_t colour = 0;
    s.host.on_idle = [&] {
      // The title is searched for because its place depends on the layout. The colour is kept from
      // the first find, and find counts from 0 where Attr counts columns from 1.
      for (int r = 1; r <= 25 && colour == 0; ++r)
        if (size_t at = s.Row(r).find("Data Form"); at != std::string::npos) colour = s.Attr(int(at) + 1, r);
    };
    // Starting from the opposite of the expected answer makes the check fail if RunForm never
    // hands back a result.
    bool accepted = !c.accepted;
    s.Run([&] { accepted = s.forms.RunForm(form); });
    EXPECT_EQ(accepted, c.accepted) << c.script;
    EXPECT_EQ(double(form.number(0)), c.count) << c.script;
    EXPECT_EQ(form.text(1), c.answer) << c.script;
    EXPECT_EQ(colour, 0x1E) << "the menu colours of the settings";
  }
}

TEST(RunForm, StandsCentredUnlessGivenAPlaceAndWidths) {
  // Each entry packs row and column of the title into one number, 100 * row + column. The centred
  // form gives 900 + 22 + 14 = 936 and the placed one 200 + 3 + 12 = 215.
  std::array<int, 2> title_column{};
  for (int placed = 0; placed < 2; ++placed) {
    Scripted s("key Enter\n");
    tui::Form form = DataForm();
    if (placed) {
      form.left = 3;
      form.top = 2;
      form.label_width = 20;
      form.value_width = 10;
    }
    s.host.on_idle = [&] {
      for (int r = 1; r <= 25; ++r)
        if (size_t at = s.Row(r).find("Data Form"); at != std::string::npos) title_column[size_t(placed)] = int(at) + 1 + 100 * r;
    };
    s.Run([&] { s.forms.RunForm(form); });
  }
  // Centred: labels of 12 and the number field's 22, a box 37 wide from column 22 on row 9.
  EXPECT_EQ(title_column[0], 9 * 100 + 22 + (37 - 9) / 2);
  // Placed: the box 33 wide from column 3 on row 2.
  EXPECT_EQ(title_column[1], 2 * 100 + 3 + (33 - 9) / 2);
}

// Closing the window leaves RunForm by an exception, so the editing flag must be cleared on that
// way out too, or the forms would go on reporting an open form.
TEST(Form, ALeftFormIsNoLongerBeingEditedWhenTheWindowClosesDuringIt) {
  Scripted s("close\n");
  tui::Form form = DataForm();
  bool closed = false;
  s.Run([&] {
    try {
      s.forms.RunForm(form);
    } catch (const tui::CloseRequested&) {
      closed = true;
    }
  });
  EXPECT_TRUE(closed);
  EXPECT_FALSE(s.forms.in_edit_menu());
}

struct PickCase {
  const char* script;
  uint8_t initial;
  int want;
};

// Letters match in either case. Space and a left click take the current line; Escape and a right
// click give 0. An initial line of 30 is beyond the four lines and becomes 1. Up from the first
// line wraps to the fourth, and four Tabs come round to the first.
TEST(PickMenu, LettersArrowsSpaceAndEscape) {
  const PickCase cases[] = {
      {"key c\n", 1, 3},         {"key C\n", 1, 3},     {"key Space\n", 2, 2}, {"key Esc\n", 1, 0},
      {"key Space\n", 30, 1},    {"key Down Down Enter\n", 1, 3}, {"key Up Enter\n", 1, 4},
      {"key Tab Tab Tab Tab Enter\n", 1, 1}, {"click left\n", 2, 2}, {"click right\n", 1, 0},
  };
  for (const PickCase& c : cases) {
    Scripted s(c.script);
    EditMenu menu;
    menu.title = "Pick";
    menu.help_line = "<Enter> accepts, <Esc> aborts";
    const char* labels[] = {"Alpha", "Beta", "Gamma", "Delta"};
    for (int i = 0; i < 4; ++i) {
      menu.labels[i] = labels[i];
      menu.letters[i] = char('A' + i);
    }
    menu.count = 4;
    menu.initial = c.initial;
    tui::FitLabelWidth(menu);
    tui::CenterBox(menu);
    tui::CenterVertically(menu);
    Snapshot before = Take(s.machine);
    // Minus one is no possible result, so it cannot pass for Escape's 0 or a chosen line.
    int got = -1;
    s.Run([&] {
      s.mouse.MouseReset();
      got = s.forms.PickMenu(menu);
    });
    EXPECT_EQ(got, c.want) << c.script;
    EXPECT_EQ(s.machine.video.cells(), before.cells) << "the screen under the menu is back";
  }
}

TEST(PickMenu, TheLinesAndTheHighlight) {
  Scripted s("key Esc\n");
  EditMenu menu;
  menu.title = "Add endpoints back onto Iteration Stack";
  menu.labels[0] = "Continue";
  menu.letters[0] = 'L';
  menu.labels[1] = "All";
  menu.letters[1] = 'A';
  menu.count = 2;
  menu.left = 10;
  menu.top = 3;
  menu.text_colour = 15;
  menu.background_colour = 1;
  tui::FitLabelWidth(menu);
  std::string line1, line2;
  uint8_t highlight = 0, plain = 0;
  s.host.on_idle = [&] {
    // Title row 3 and a blank row put the first line on row 5. Column 10 is position 9, and the
    // two extra cells are the margins on either side of the label column.
    line1 = s.Row(5).substr(9, menu.label_width + 2);
    line2 = s.Row(6).substr(9, 7);
    highlight = s.Attr(10, 5);
    plain = s.Attr(10, 6);
  };
  s.Run([&] { s.forms.PickMenu(menu); });
  EXPECT_EQ(line1.substr(0, 13), " L. Continue ");
  EXPECT_EQ(line2, " A. All");
  EXPECT_EQ(highlight, 0x71) << "the current line: colours swapped (a background has 8 colours)";
  EXPECT_EQ(plain, 0x1F);
}

TEST(Popups, NestedPopupsCloseBackToTheExactScreen) {
  Scripted s("");
  pc::TextOutput& out = s.machine.text;
  // Each cell gets its own pair of character and attribute, so one restored to a wrong place
  // shows. Cell 1, for instance, holds 0x0721: attribute 7 and character 33.
  for (int i = 0; i < 2000; ++i) s.machine.video.cells()[size_t(i)] = uint16_t(((i * 7) % 256) << 8 | (i % 95 + 32));
  out.Window(2, 3, 70, 20);
  Snapshot original = Take(s.machine);
  ASSERT_TRUE(s.popups.OpenPopup(10, 5, 40, 12));
  out.TextBackground(4);
  out.ClrScr();
  out.Write("first");
  ASSERT_TRUE(s.popups.OpenPopup(20, 8, 50, 15));
  out.ClrScr();
  s.popups.ClosePopup();
  // Closing the inner popup brings back the window of the outer one, not the one that stood before
  // both.
  EXPECT_EQ(out.window_left(), 10);
  s.popups.ClosePopup();
  EXPECT_EQ(s.machine.video.cells(), original.cells);
  EXPECT_EQ(out.window_left(), 2);
  EXPECT_EQ(out.window_bottom(), 20);

  for (int i = 0; i < tui::Popups::kMaxPopups; ++i) ASSERT_TRUE(s.popups.OpenPopup(1, 1, 10, 10));
  EXPECT_FALSE(s.popups.OpenPopup(1, 1, 10, 10)) << "an eleventh is refused";
  EXPECT_EQ(s.popups.popup_depth(), tui::Popups::kMaxPopups);
  // One close more than there are popups: closing with none open must leave the depth at 0 and the
  // screen as it is.
  for (int i = 0; i < tui::Popups::kMaxPopups + 1; ++i) s.popups.ClosePopup();
  EXPECT_EQ(s.popups.popup_depth(), 0);
  EXPECT_EQ(s.machine.video.cells(), original.cells);
}

TEST(Boxes, ABoxLargerThanTheScreenIsMovedAndCut) {
  Scripted s("key Space\n");
  EditMenu menu;
  menu.count = 10;
  for (int i = 0; i < 10; ++i) menu.labels[i] = "line " + std::to_string(i + 1) + " of a long label";
  menu.left = 75;
  menu.top = 20;
  tui::FitLabelWidth(menu);
  std::string rows;
  bool row_19_untouched = false;
  s.host.on_idle = [&] {
    rows = s.Row(20).substr(74, 6) + "|" + s.Row(25).substr(74, 6);
    row_19_untouched = s.Attr(75, 19) == 0x07 && s.Attr(74, 20) == 0x07;
  };
  int got = 0;
  s.Run([&] { got = s.forms.PickMenu(menu); });
  EXPECT_EQ(got, 1);
  EXPECT_EQ(menu.left, 75);
  // PickMenu writes the cut width back into the caller's record. From column 75 to 80 there are
  // six cells, and two of them are margins, which leaves 4 for the label.
  EXPECT_EQ(menu.label_width, 4) << "cut to the screen's edge";
  EXPECT_EQ(rows, " line |      ") << "the box's last row is its blank margin";
  EXPECT_TRUE(row_19_untouched);
}

// The room LinesShownFrom gives a box below its top is the lines the box
// shows there: one line more is cut.
TEST(Boxes, LinesShownFromIsWhatABoxShowsBelowItsTop) {
  for (const bool titled : {false, true}) {
    const int16_t top = 6;
    const int room = tui::LinesShownFrom(top, titled);
    Scripted s("key Esc\n");
    EditMenu menu;
    if (titled) menu.title = "Lines";
    menu.count = int16_t(room + 1);
    for (int i = 0; i <= room; ++i) menu.labels[size_t(i)] = "<" + std::to_string(i + 1) + ">";
    menu.left = 10;
    menu.top = top;
    tui::FitLabelWidth(menu);
    std::string screen;
    s.host.on_idle = [&] {
      screen.clear();
      for (int row = 1; row <= 25; ++row) screen += s.Row(row) + "\n";
    };
    s.Run([&] { s.forms.PickMenu(menu); });
    EXPECT_NE(screen.find("<" + std::to_string(room) + ">"), std::string::npos) << titled << "\n" << screen;
    EXPECT_EQ(screen.find("<" + std::to_string(room + 1) + ">"), std::string::npos) << titled << "\n" << screen;
  }
}

TEST(Boxes, TextBoxesYesNoBoxAndHelpColours) {
  Scripted s("key x\nkey n\nkey x\nkey x\n");
  s.vital.menu_text_colour = 1;
  s.vital.menu_back_colour = 3;
  std::vector<std::string> seen;
  std::vector<uint8_t> colours;
  s.host.on_idle = [&] {
    for (int r = 1; r <= 25; ++r) {
      std::string row = s.Row(r);
      // The topmost row with text stands for the whole box, and one is noted for each wait. The
      // four keys of the script thus give four entries, in the order the boxes open.
      if (row.find_first_not_of(' ') != std::string::npos) {
        seen.push_back(row);
        colours.push_back(s.Attr(int(row.find_first_not_of(' ')) + 1, r));
        break;
      }
    }
  };
  s.Run([&] {
    EditMenu box;
    box.title = "Iterate Points";
    box.labels[0] = "short";
    box.labels[1] = "a longer line";
    box.count = 2;
    box.help_line = "Press any key";
    tui::FitLabelWidth(box);
    tui::CenterBox(box);
    tui::CenterVertically(box);
    s.boxes.ShowTextBox(box);
    s.text_cursor.BiosGotoXY(1, 9);
    EXPECT_EQ(s.boxes.AskYesNoBox("Clear Iteration Stack? (Y/N)", 'Y'), 'N');
    EXPECT_EQ(s.text_cursor.BiosWhereY(), 11) << "the row below the prompt's";
    EXPECT_EQ(s.text_cursor.BiosWhereX(), 1);
    s.boxes.EditMenuHelp();
    // The boxes read the settings anew each time they draw, so this change shows in the next help
    // box.
    s.vital.menu_back_colour = 1;
    s.boxes.EditMenuHelp();
  });
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[0].find("Iterate Points"), std::string::npos);
  EXPECT_NE(seen[1].find("Clear Iteration Stack? (Y/N)"), std::string::npos);
  EXPECT_EQ(colours[1], 0x31) << "the menu colours";
  EXPECT_EQ(colours[2], 0x21) << "help: the text colour 1 equals the blue: background 2";
  EXPECT_EQ(colours[3], 0x01) << "help over a blue menu: black";
  EXPECT_EQ(s.machine.video.cells()[0], 0x0720) << "every box closed";
}

TEST(Boxes, DrawTextBoxLeavesTheBoxAndTheWindowAsItWas) {
  Scripted s("");
  EditMenu box;
  box.labels[0] = "Zorvane";
  box.count = 1;
  box.left = 5;
  box.top = 2;
  box.background_colour = 1;
  box.text_colour = 14;
  tui::FitLabelWidth(box);
  s.boxes.DrawTextBox(box);
  // With no title the label stands on the box's first row. Column 5 is the left margin, so the
  // name runs from column 6 to 12.
  EXPECT_EQ(s.Row(2).substr(4, 9), " Zorvane ");
  EXPECT_EQ(s.Attr(6, 2), 0x1E);
  EXPECT_EQ(s.machine.text.window_left(), 1);
  EXPECT_EQ(s.machine.text.text_attribute(), 0x07);
  EXPECT_EQ(s.popups.popup_depth(), 0);
}

}  // namespace
