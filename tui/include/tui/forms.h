#pragma once
// Forms and pick menus: a box of fields edited one at a time, left with
// Enter (keep all) or Escape (undo all), and a box of lines to choose from;
// each also described as data, which one routine lays out and runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "pc/machine.h"
#include "tui/char_set.h"
#include "tui/edit_menu.h"
#include "tui/field_editor.h"
#include "tui/keys.h"
#include "tui/popups.h"
#include "tui/prompts.h"
#include "tui/text_cursor.h"

namespace tui {

// One field of a form: its label, what it holds and its value.
struct FormField {
  std::string label;
  FieldKind kind = FieldKind::kNumber;
  // Number field: decimals (-1 automatic, 0 whole, n places); text field: maximum length.
  int16_t width = -1;
  core::Real48 number;
  std::string text;
  CharSet rejected;  // what a text field refuses

  static FormField Number(std::string label, core::Real48 value, int16_t decimals);
  static FormField Text(std::string label, std::string text, int16_t max_length, CharSet rejected = {});
};

// A form in the menu colours. It stands centred unless a place is given, its
// columns fitted to its labels and fields unless their widths are given.
struct Form {
  std::string title;
  std::string help_line = kFormHelpLine;
  std::vector<FormField> fields;  // up to kMenuLines
  HelpBox help = HelpBox::kEditMenu;
  uint8_t initial = 1;
  std::optional<int16_t> left, top;
  std::optional<int16_t> label_width, value_width;

  // The values as the form was left (as they came, after Escape).
  const core::Real48& number(int field) const { return fields[size_t(field)].number; }
  const std::string& text(int field) const { return fields[size_t(field)].text; }
};

// A pick menu in the menu colours, centred on the screen unless a row is given.
struct PickList {
  struct Line {
    char letter;  // ' ' for none
    std::string label;
  };
  std::string title;
  std::string help_line;
  std::vector<Line> lines;  // up to kMenuLines
  uint8_t initial = 1;
  std::optional<int16_t> top;
};

class Forms {
 public:
  // The menu colours come from the run state's settings.
  Forms(pc::Machine& machine, const core::VitalInfo& vital, Keys& keys, TextCursor& cursor, Popups& popups,
        Prompts& prompts, FieldEditor& editor)
      : machine_(machine), vital_(vital), keys_(keys), cursor_(cursor), popups_(popups), prompts_(prompts),
        editor_(editor) {}

  // Lays the form out and runs it; false when it was left with Escape.
  bool RunForm(Form& form);
  // The line chosen, 0 on Escape.
  int PickMenu(const PickList& list);

  // The caller then reads the prompts' last edit key: Escape, and the values are as they came.
  void RunEditMenu(EditMenu& menu, EditMenuValues& values);
  int PickMenu(EditMenu& menu);
  bool in_edit_menu() const { return in_edit_menu_; }

 private:
  struct Frame;
  void DrawForm(const EditMenu& menu, const EditMenuValues& values, const Frame& frame);
  void WriteValue(const EditMenuValues& values, const Frame& frame, int field);
  void EditField(const EditMenu& menu, EditMenuValues& values, const Frame& frame, int field);

  pc::Machine& machine_;
  const core::VitalInfo& vital_;
  Keys& keys_;
  TextCursor& cursor_;
  Popups& popups_;
  Prompts& prompts_;
  FieldEditor& editor_;
  bool in_edit_menu_ = false;
  int edit_menu_field_ = 1;
};

}  // namespace tui
