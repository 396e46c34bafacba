#pragma once
// The boxes that show text and wait: text boxes, the yes/no box and the two
// help boxes, each a popup over the screen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "pc/machine.h"
#include "tui/edit_menu.h"
#include "tui/popups.h"
#include "tui/prompts.h"
#include "tui/text_cursor.h"

namespace tui {

// A text box in the menu colours: its lines centred, the box centred on the
// screen unless a place is given, as wide as its lines unless a width is given.
struct TextBox {
  std::string title;
  std::vector<std::string> lines;  // up to kMenuLines
  std::string help_line;
  std::optional<int16_t> left, top;
  std::optional<int16_t> label_width;
};

class Boxes {
 public:
  // The menu colours come from the run state's settings.
  Boxes(pc::Machine& machine, const core::VitalInfo& vital, Popups& popups, Prompts& prompts, TextCursor& cursor)
      : machine_(machine), vital_(vital), popups_(popups), prompts_(prompts), cursor_(cursor) {}

  // The labels centred on their lines until a key or a button.
  void ShowTextBox(EditMenu& menu);
  void ShowTextBox(const TextBox& box);
  // The same box left on the screen, with nothing saved and nothing waited for.
  void DrawTextBox(EditMenu& menu);
  void DrawTextBox(const TextBox& box);
  uint8_t AskYesNoBox(const std::string& prompt, uint8_t default_answer);
  void EditMenuHelp();
  void UserFunctionHelp();
  void ShowHelp(HelpBox help);

 private:
  bool DrawBox(EditMenu& menu, bool as_popup);
  EditMenu LaidOut(const TextBox& box) const;
  void ShowHelpBox(const std::string& title, const std::vector<std::string>& lines);

  pc::Machine& machine_;
  const core::VitalInfo& vital_;
  Popups& popups_;
  Prompts& prompts_;
  TextCursor& cursor_;
};

}  // namespace tui
