#pragma once
// Forms and pick menus: a box of fields edited one at a time, left with
// Enter (keep all) or Escape (undo all), and a box of lines to choose from.
#include "pc/machine.h"
#include "tui/edit_menu.h"
#include "tui/field_editor.h"
#include "tui/keys.h"
#include "tui/popups.h"
#include "tui/prompts.h"
#include "tui/text_cursor.h"

namespace tui {

class Forms {
 public:
  Forms(pc::Machine& machine, Keys& keys, TextCursor& cursor, Popups& popups, Prompts& prompts, FieldEditor& editor)
      : machine_(machine), keys_(keys), cursor_(cursor), popups_(popups), prompts_(prompts), editor_(editor) {}

  // The caller then reads the prompts' last edit key: Escape, and the values are as they came.
  void RunEditMenu(EditMenu& menu, EditMenuValues& values);
  // RunEditMenu of a form fitted to its fields and centred on the screen.
  void RunCentredForm(EditMenu& menu, EditMenuValues& values);
  // The line chosen, 0 on Escape.
  int PickMenu(EditMenu& menu);
  bool in_edit_menu() const { return in_edit_menu_; }
  int edit_menu_field() const { return edit_menu_field_; }

 private:
  struct Frame;
  void DrawForm(const EditMenu& menu, const EditMenuValues& values, const Frame& frame);
  void WriteValue(const EditMenuValues& values, const Frame& frame, int field);
  void EditField(const EditMenu& menu, EditMenuValues& values, const Frame& frame, int field);

  pc::Machine& machine_;
  Keys& keys_;
  TextCursor& cursor_;
  Popups& popups_;
  Prompts& prompts_;
  FieldEditor& editor_;
  bool in_edit_menu_ = false;
  int edit_menu_field_ = 1;
};

}  // namespace tui
