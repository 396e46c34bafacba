#pragma once
// The parts of the text user interface wired together, each built on those
// above it: what the program's state and the tests' fixtures hold alike.
#include "core/run_state.h"
#include "pc/machine.h"
#include "tui/boxes.h"
#include "tui/field_editor.h"
#include "tui/forms.h"
#include "tui/keys.h"
#include "tui/mouse.h"
#include "tui/popups.h"
#include "tui/prompts.h"
#include "tui/text_cursor.h"

namespace tui {

struct TextInterface {
  TextInterface(pc::Machine& machine, const core::VitalInfo& vital)
      : text_cursor(machine),
        mouse(machine),
        keys(machine, mouse),
        prompts(machine, keys, mouse, text_cursor),
        popups(machine),
        boxes(machine, vital, popups, prompts, text_cursor),
        editor(machine, keys, text_cursor, prompts, boxes),
        forms(machine, vital, keys, text_cursor, popups, prompts, editor) {}
  TextInterface(const TextInterface&) = delete;
  TextInterface& operator=(const TextInterface&) = delete;

  TextCursor text_cursor;
  Mouse mouse;
  Keys keys;
  Prompts prompts;
  Popups popups;
  Boxes boxes;
  FieldEditor editor;
  Forms forms;
};

}  // namespace tui
