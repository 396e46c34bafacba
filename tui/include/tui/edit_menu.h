#pragma once
// The records of a box on the text screen (a form, a pick menu or a text
// box), and the rules that size and place one.
#include <array>
#include <cstdint>
#include <string>

#include "core/run_state.h"
#include "tui/char_set.h"

namespace tui {

constexpr int kMenuLines = 24;
// The lines that a box without a help line whose first row is `top`
// (1-based) shows, below its title's two rows where it has a title:
// KeepBoxOnScreen cuts a taller box at the screen's last row.
constexpr int LinesShownFrom(int top, bool titled) {
  const int shown = 25 - top - (titled ? 2 : 0);
  return shown < kMenuLines ? shown : kMenuLines;
}
// The longest line a text box shows whole: the screen's 80 columns less its frame.
constexpr int kWidestBoxLine = 78;

// The layout of a box: a form, a pick menu or a text box.
struct EditMenu {
  std::string title;
  std::string help_line;
  std::array<std::string, kMenuLines> labels;
  std::array<char, kMenuLines> letters;  // hot letters of a pick menu; ' ' for none
  int16_t left = 1, top = 1;
  int16_t label_width = 0, value_width = 0;
  int16_t count = 0;
  uint8_t initial = 1;
  int16_t background_colour = 0, text_colour = 7;
  EditMenu() { letters.fill(' '); }
};

enum class FieldKind : uint8_t { kNumber = 0, kText = 1 };

// The help box that F1 shows while a field of a form is edited.
enum class HelpBox : uint8_t { kNone, kEditMenu, kUserFunction };

// The values of a form's fields.
struct EditMenuValues {
  std::array<core::Real48, kMenuLines> numbers{};
  std::array<std::string, kMenuLines> texts;
  // Number field: decimals (-1 automatic, 0 whole, n places); text field: maximum length.
  std::array<int16_t, kMenuLines> widths{};
  std::array<CharSet, kMenuLines> rejected;
  std::array<FieldKind, kMenuLines> kinds{};
  HelpBox help = HelpBox::kNone;
};

// The help line of a form whose F1 shows the editing keys.
constexpr const char* kFormHelpLine = "<Enter> accept, <Esc> abort, <F1> help";

// A box in the menu colours of the settings.
EditMenu MenuIn(const core::VitalInfo& vital);
void SetAllKinds(EditMenuValues& values, FieldKind kind);
// The first character of a field's text upper-cased; `empty` for an empty field.
char FirstLetter(const std::string& text, char empty = ' ');
void ClearAllSets(EditMenuValues& values);
// Widths and places, by the box's contents.
void FitLabelWidth(EditMenu& menu);
void FitFormWidths(EditMenu& menu, const EditMenuValues& values);
void CenterBox(EditMenu& menu);
void CenterForm(EditMenu& menu);
void CenterVertically(EditMenu& menu);
// Lines of a box, with the title and the help line.
int16_t BoxHeight(const EditMenu& menu);

}  // namespace tui
