// The field editor, the numeric field and the prompts, typed at by scripts.
#include <gtest/gtest.h>

#include "support/scripted.h"
#include "tui/key_codes.h"
#include "tui/number_text.h"

namespace {

using tui::KeyCode;
namespace key = tui::key;

// One edit of a field: start is the text on entry, maximum the length that typing may fill it to,
// want the text afterwards, and last_key the key that the prompts must report as the one that
// ended the edit.
struct EditCase {
  const char* what;
  std::string start;
  int maximum;
  const char* script;
  std::string want;
  KeyCode last_key;
};

TEST(EditLine, EditingKeys) {
  // Typing replaces the character under the cursor until Ins is pressed. In a full field the
  // cursor stays on the last character, so 9 and then 7 typed at the end of 12345 give 12347. A
  // text already over its maximum is not cut: z at its end is refused, while Z at its start still
  // replaces the a.
  const EditCase cases[] = {
      {"overstrike on the last character of a full field", "12345", 5, "key End 9 7 Enter\n", "12347", key::kEnter},
      {"F2 puts the entry text back", "ab", 10, "key End\ntype cdef\nkey F2 Enter\n", "ab", key::kEnter},
      {"Escape keeps the edits", "ab", 10, "key End x Esc\n", "abx", key::kEscape},
      {"Backspace", "abc", 10, "key End Backspace Enter\n", "ab", key::kEnter},
      {"Backspace at the start does nothing", "abc", 10, "key Backspace Enter\n", "abc", key::kEnter},
      {"Del", "abc", 10, "key Del Enter\n", "bc", key::kEnter},
      {"Ctrl-Home", "abcdef", 10, "key Right Right Right Ctrl+Home Enter\n", "def", key::kEnter},
      {"Ctrl-End", "abcdef", 10, "key Right Right Ctrl+End Enter\n", "ab", key::kEnter},
      {"Ins toggles insert", "ac", 10, "key Right Ins b Enter\n", "abc", key::kEnter},
      {"overstrike at the start", "abc", 10, "key X Enter\n", "Xbc", key::kEnter},
      {"insert on a full field is refused", "abc", 3, "key Ins Right z Enter\n", "abc", key::kEnter},
      {"Alt on the keypad types its character", "x", 5, "key End Alt+133 Enter\n", "x\x85", key::kEnter},
      {"a text longer than the maximum is kept", "abcdefgh", 5, "key End z Home Z Enter\n", "Zbcdefgh", key::kEnter},
      {"Left and Right", "abc", 10, "key Right Right Left q Enter\n", "aqc", key::kEnter},
      {"Up stops", "a", 5, "key Up\n", "a", key::kUp},
      {"Down stops", "a", 5, "key Down\n", "a", key::kDown},
      {"Tab stops", "a", 5, "key Tab\n", "a", key::kTab},
      {"Shift-Tab stops", "a", 5, "key Shift+Tab\n", "a", key::kShiftTab},
      {"an unknown key does nothing", "a", 5, "key F11 Enter\n", "a", key::kEnter},
      {"a left click accepts", "a", 5, "key b\nclick left\n", "b", key::kEnter},
      {"a right click aborts", "a", 5, "click right\n", "a", key::kEscape},
      {"the mouse up four polls stops with Up", "a", 5, "mouse 320 90\nmouse 320 80\nmouse 320 70\nmouse 320 60\n", "a",
       key::kUp},
  };
  for (const EditCase& c : cases) {
    Scripted s(c.script);
    std::string text = c.start;
    s.Run([&] {
      s.mouse.MouseReset();
      // Text positions count from 1 and string offsets from 0, so column 10 is offset 9 in the row
      // read back below.
      s.machine.text.GotoXY(10, 5);
      s.editor.EditLine(text, c.maximum, {});
    });
    // EditLine changes the string it is given, so the result is read from the same variable that
    // held the start text.
    EXPECT_EQ(text, c.want) << c.what;
    EXPECT_EQ(s.prompts.last_edit_key(), c.last_key) << c.what;
    // Compares only as many cells as the wanted text has. Cells left over from a longer edit are
    // the matter of the next test.
    EXPECT_EQ(s.Row(5).substr(9, c.want.size()), c.want) << "the field shows its text: " << c.what;
  }
}

TEST(EditLine, F2BlanksTheCellsOfALongerEditAndTheEntryShapeComesBack) {
  Scripted s("key End\ntype cdef\nkey F2 Enter\n");
  std::string text = "ab";
  s.Run([&] {
    s.machine.text.GotoXY(10, 5);
    s.editor.EditLine(text, 10, {});
  });
  // The edit had grown to abcdef, six cells. After F2 the four cells behind ab must be blank
  // again; eight cells are compared, two more than the edit ever used.
  EXPECT_EQ(s.Row(5).substr(9, 8), "ab      ");
  // The field starts in column 10 and its text takes two cells, which gives column 12.
  EXPECT_EQ(s.text_cursor.BiosWhereX(), 12) << "after Enter the cursor stands after the text";
  EXPECT_EQ(s.machine.video.cursor().start_line, 6) << "the entry shape is back";
}

TEST(EditReal, NumbersTypedIntoNumericFields) {
  // A decimals value of -1 is a real field shown with the digits it needs, 0 an integer field, and
  // 2 a field with two fixed places. Ctrl+End empties the field first, as the cursor starts on its
  // first character. A refused key is dropped and the rest stays: 1e3 in an integer field becomes
  // 13. An integer that is too large becomes 2147483647, the largest signed 32-bit value.
  struct {
    const char* what;
    double start;
    int decimals;
    const char* script;
    double want;
    const char* shown;
  } cases[] = {
      {"blanks inside are removed", 0, -1, "key Ctrl+End\ntype 1 000\nkey Enter\n", 1000, "1000"},
      {"scientific in a real field", 0, -1, "key Ctrl+End\ntype 1e3\nkey Enter\n", 1000, "1000"},
      {"no e in an integer field", 0, 0, "key Ctrl+End\ntype 1e3\nkey Enter\n", 13, "13"},
      {"letters are refused", 0, -1, "key Ctrl+End\ntype 2x5\nkey Enter\n", 25, "25"},
      {"two minus signs are no number", 0, -1, "key Ctrl+End\ntype --5\nkey Enter\n", 0, "0"},
      {"an integer field keeps its limit", 0, 0, "key Ctrl+End\ntype 5000000000\nkey Enter\n", 2147483647,
       "2147483647"},
      {"fixed places", 1.5, 2, "key Enter\n", 1.5, "1.50"},
      {"empty is 0", 4, -1, "key Ctrl+End Enter\n", 0, "0"},
  };
  for (auto& c : cases) {
    Scripted s(c.script);
    // No case wants -1, so a run that ends before EditReal returns shows up as a failure.
    double got = -1;
    s.Run([&] {
      s.machine.text.GotoXY(5, 3);
      got = s.editor.EditReal(c.start, c.decimals);
    });
    EXPECT_EQ(got, c.want) << c.what;
    std::string row = s.Row(3);
    // One cell more than the number is compared and must be blank, so 13 is not taken for the
    // start of a longer number.
    EXPECT_EQ(row.substr(4, std::string(c.shown).size() + 1), std::string(c.shown) + " ") << c.what;
  }
}

TEST(Prompts, AskYesNoAnswers) {
  // Enter and a left click take the default, letters come back in upper case, and an extended key
  // such as F1 gives 0. The middle button, or left and right together, gives 27, the Escape
  // character.
  struct {
    const char* script;
    uint8_t answer;
  } cases[] = {
      {"key Enter\n", 'Y'}, {"key n\n", 'N'},           {"key q\n", 'Q'},           {"key F1\n", 0},
      {"click left\n", 'Y'}, {"click right\n", 'N'}, {"click left+right\n", 27}, {"click middle\n", 27},
  };
  for (auto& c : cases) {
    Scripted s(c.script);
    // 1 is none of the answers, so it shows when no answer came.
    uint8_t got = 1;
    s.Run([&] {
      s.mouse.MouseReset();
      s.machine.text.GotoXY(20, 9);
      got = s.prompts.AskYesNo('Y');
    });
    EXPECT_EQ(got, c.answer) << c.script;
    // Video cells count from 0, so text position (20, 9) is cell (19, 8). It still shows Y in the
    // cases answered otherwise.
    EXPECT_EQ(s.machine.video.character(19, 8), 'Y') << "the default is shown";
  }
}

TEST(Prompts, ReadCommandTellsTheCellOfALeftClick) {
  Scripted s("mouse 323 58\nclick left\nkey Enter\nkey x\nclick right\n");
  s.Run([&] {
    s.mouse.MouseReset();
    KeyCode k = 0;
    bool clicked = false;
    int column = -1, row = -1;
    // The click gives the default key and sets clicked. A cell is 8 by 8 mouse units and counts
    // from 0: 323 / 8 is column 40 and 58 / 8 is row 7.
    s.prompts.ReadCommand(' ', k, clicked, column, row);
    EXPECT_EQ(k, ' ');
    EXPECT_TRUE(clicked);
    EXPECT_EQ(column, 40);
    EXPECT_EQ(row, 7);
    // The flag is still true from the click, so ReadCommand itself must clear it.
    s.prompts.ReadCommand(' ', k, clicked, column, row);
    EXPECT_EQ(k, ' ') << "Enter is the default key";
    EXPECT_FALSE(clicked);
    s.prompts.ReadCommand(' ', k, clicked, column, row);
    EXPECT_EQ(k, 'x');
    s.prompts.ReadCommand(' ', k, clicked, column, row);
    EXPECT_EQ(k, key::kEscape);
  });
}

TEST(Prompts, WaitKeyOrButtonAndPressAnyKey) {
  Scripted s("key F3\nclick left\nclick right\n");
  s.Run([&] {
    s.mouse.MouseReset();
    s.prompts.PressAnyKey();
    EXPECT_EQ(s.prompts.last_edit_key(), 0x3D) << "an extended key gives its scan code";
    EXPECT_EQ(s.Row(1).substr(0, 47), "Press any key or mouse button to continue. . . ");
    // The earlier key code stays after a left click, so this value alone cannot tell the click
    // from the key before it.
    s.prompts.WaitKeyOrButton();
    EXPECT_EQ(s.prompts.last_edit_key(), 0x3D) << "a left click leaves it";
    s.prompts.WaitKeyOrButton();
    EXPECT_EQ(s.prompts.last_edit_key(), key::kEscape);
  });
}

TEST(Prompts, ValueAfterAndBeep) {
  Scripted s("");
  std::string text = "XMIN=  -2.5";
  // The first 5 characters, XMIN=, are skipped and the blanks after them dropped. The string
  // itself is cut down to the number's text, so the caller's copy changes.
  EXPECT_EQ(tui::ValueAfter(text, 5), -2.5);
  EXPECT_EQ(text, "-2.5");
  std::string bad = "A=two";
  EXPECT_EQ(tui::ValueAfter(bad, 2), 0);
  s.prompts.Beep();
  // One tone was started, and a frequency of 0 afterwards means that the speaker is silent again.
  EXPECT_EQ(s.machine.speaker.tones_started(), 1u);
  EXPECT_EQ(s.machine.speaker.frequency_hz(), 0u);
}

}  // namespace
