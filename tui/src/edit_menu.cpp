// The sizes and places of boxes by their contents, and the set-up of a form's fields.
#include "tui/edit_menu.h"

#include <algorithm>

#include "tui/string_tools.h"

namespace tui {
namespace {

// Capped at 32767, so that a longer string does not turn into a negative width in the 16-bit
// result.
int16_t Len(const std::string& s) { return int16_t(std::min<size_t>(s.size(), 32767)); }

}  // namespace

EditMenu MenuIn(const core::VitalInfo& vital) {
  EditMenu m;
  m.text_colour = vital.menu_text_colour;
  m.background_colour = vital.menu_back_colour;
  return m;
}

void SetAllKinds(EditMenuValues& values, FieldKind kind) { values.kinds.fill(kind); }

// The empty text must be answered first, as text[0] would then hold no letter to convert.
char FirstLetter(const std::string& text, char empty) { return text.empty() ? empty : char(UpCase(uint8_t(text[0]))); }

void ClearAllSets(EditMenuValues& values) {
  for (CharSet& s : values.rejected) s.Clear();
}

// A title and a help line take two rows each: 5 lines with both give 9 rows, without either 5.
int16_t BoxHeight(const EditMenu& menu) {
  return int16_t(menu.count + (menu.title.empty() ? 0 : 2) + (menu.help_line.empty() ? 0 : 2));
}

// A line with a letter needs 3 cells more than its label; a blank letter means none.
void FitLabelWidth(EditMenu& menu) {
  int16_t w = std::max(Len(menu.title), Len(menu.help_line));
  for (int i = 0; i < std::min<int>(menu.count, kMenuLines); ++i)
    w = std::max<int16_t>(w, int16_t(Len(menu.labels[i]) + (menu.letters[i] != ' ' ? 3 : 0)));
  menu.label_width = w;
}

// For a number field widths holds its decimals, not cells: 2 decimals reserve 24 cells, and -1
// reserves 20.
void FitFormWidths(EditMenu& menu, const EditMenuValues& values) {
  int16_t labels = 1, fields = 1;
  for (int i = 0; i < std::min<int>(menu.count, kMenuLines); ++i) {
    labels = std::max(labels, Len(menu.labels[i]));
    int16_t w = values.kinds[i] == FieldKind::kText ? values.widths[i]
                : values.widths[i] == -1            ? int16_t(20)
                                                    : int16_t(values.widths[i] + 22);
    fields = std::max(fields, w);
  }
  menu.label_width = labels;
  menu.value_width = fields;
  // A longer title or help line widens the label column alone. Labels of 10 and fields of 20 under
  // a title of 40 give a label width of 19, since 19 + 20 + 1 = 40.
  for (const std::string* s : {&menu.title, &menu.help_line})
    if (menu.label_width + menu.value_width + 1 < Len(*s)) menu.label_width = int16_t(Len(*s) - menu.value_width - 1);
}

void CenterBox(EditMenu& menu) { menu.left = int16_t(std::max(1, (kWidestBoxLine - menu.label_width) / 2 + 1)); }

void CenterForm(EditMenu& menu) {
  menu.left = int16_t(std::max(1, (77 - menu.label_width - menu.value_width) / 2 + 1));
}

void CenterVertically(EditMenu& menu) {
  int16_t height = BoxHeight(menu);
  // A height of 9 starts at row (23 - 9) / 2 + 1 = 8; a box higher than 23 starts at row 1.
  menu.top = int16_t(height > 23 ? 1 : (23 - height) / 2 + 1);
}

}  // namespace tui
