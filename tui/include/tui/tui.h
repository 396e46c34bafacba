#pragma once
// The program's text user interface: keys and the mouse, the field editor
// and its prompts, forms, pick menus, text boxes and popups.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "pc/machine.h"
#include "tui/text_tools.h"

namespace tui {

constexpr int kMenuLines = 24;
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

// The values of a form's fields.
struct EditMenuValues {
  std::array<core::Real48, kMenuLines> numbers{};
  std::array<std::string, kMenuLines> texts;
  // Number field: decimals (-1 automatic, 0 whole, n places); text field: maximum length.
  std::array<int16_t, kMenuLines> widths{};
  std::array<CharSet, kMenuLines> rejected;
  std::array<FieldKind, kMenuLines> kinds{};
  std::function<void()> help;
};

// The help line of a form whose F1 shows the editing keys.
constexpr const char* kFormHelpLine = "<Enter> accept, <Esc> abort, <F1> help";

// A box in the menu colours of the settings.
EditMenu MenuIn(const core::VitalInfo& vital);
void SetAllKinds(EditMenuValues& values, FieldKind kind);
// A text field of a form: its text, its longest length, what it refuses.
void SetTextField(EditMenuValues& values, int field, std::string text, int16_t max_length, CharSet rejected);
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

// The mouse pointer shapes of the graphics screens: 16 words of screen mask, 16 of cursor mask.
extern const std::array<uint16_t, 32> kArrowPointer;
extern const std::array<uint16_t, 32> kCrosshairPointer;

// Motion reported by the driver's counters.
enum Motion : uint8_t { kRight = 0, kLeftward = 1, kUpward = 2, kDownward = 3, kNoMotion = 4 };

// Thrown from a wait of the program when the user asks to end it (the
// window's close button): the main loop catches it and asks as Q does.
struct CloseRequested {};

class Tui {
 public:
  // The menu colours come from the run state's settings.
  Tui(pc::Machine& machine, const core::VitalInfo& vital);

  // What this layer does when the program starts: the mouse reset with the
  // arrow pointer, and the exit action that resets it again at the end.
  void StartUp();

  // Keyboard.
  KeyCode ReadKeyCode();
  KeyCode ReadKeyOrMouse();
  uint8_t ReadBiosKey();
  bool KeyWaiting() { return machine_.keyboard.KeyWaiting(); }
  void FlushKeyboard() { machine_.keyboard.Flush(); }
  bool HasExtendedKeyboard();
  void SetTypematic(int delay, int rate);
  bool ShiftDown() const;
  bool CtrlDown() const;
  bool CapsLockOn() const;
  void SetCapsLock(bool on);
  uint8_t last_scan_code() const { return last_scan_code_; }
  bool alt_numeric_entry() const { return alt_numeric_entry_; }

  // The text cursor through the video BIOS: whole screen, 1-based.
  int BiosWhereX() const;
  int BiosWhereY() const;
  void BiosGotoXY(int column, int row);
  int ScreenColumns() const { return machine_.video.columns(); }
  void CursorBack(int cells);
  void SetCursorShape(uint8_t start_line, uint8_t end_line) { machine_.video.SetCursorShape(start_line, end_line); }
  void GetCursorShape(uint8_t& start_line, uint8_t& end_line) const;
  void HideTextCursor();
  void RestoreTextCursor();

  // The mouse; without a driver each gives its "no mouse" value at once.
  void MouseReset();
  // A reset after a change of video mode: the driver learns the mode, and
  // whether a mouse is present stays as it was.
  void MouseResetKeepingPresence() {
    bool present = mouse_present_;
    MouseReset();
    mouse_present_ = present;
  }
  void MouseShow();
  void MouseHide();
  int16_t MouseX();
  int16_t MouseY();
  bool MouseButtonUp(uint16_t mask);
  // The batch's poll after every iterate: kept inline.
  bool MouseAnyButton() { return mouse_present_ && (machine_.mouse.Buttons() & 7) != 0; }
  void MouseMoveTo(int x, int y);
  void MouseSetGraphicsCursor(int hot_x, int hot_y, const std::array<uint16_t, 32>& masks);
  void MouseSetHardwareCursor(uint8_t start_line, uint8_t end_line);
  // One reading of the motion counters: whether the mouse moved on either axis.
  bool MouseMoved();
  Motion MouseHorizontalMotion();
  Motion MouseVerticalMotion();
  void MouseArrowCursor() { MouseSetGraphicsCursor(1, 1, kArrowPointer); }
  void MouseCrosshairCursor() { MouseSetGraphicsCursor(7, 7, kCrosshairPointer); }
  void WaitButtonRelease(int hundredths);
  void MouseCheckCommandLine();
  void SetHerculesMouseFix(bool on) { hercules_mouse_fix_ = on; }
  bool mouse_present() const { return mouse_present_; }
  bool mouse_disabled() const { return mouse_disabled_; }
  bool mouse_in_use() const { return mouse_present_ && !mouse_disabled_; }
  bool pointer_shown() const { return pointer_shown_; }

  // The field editor and the prompts.
  void EditLine(std::string& text, int maximum, CharSet rejected);
  std::string EditStr(std::string text, int maximum, const CharSet& rejected);
  double EditReal(double value, int decimals);
  void WriteReal(double value, int decimals) { machine_.text.Write(FormatReal(value, decimals)); }
  double ValueAfter(std::string& text, int count);
  void ReadCommand(KeyCode default_key, KeyCode& key, bool& clicked, int& column, int& row);
  uint8_t AskYesNo(uint8_t default_answer);
  void WaitKeyOrButton();
  void PressAnyKey();
  void Beep();
  KeyCode last_edit_key() const { return last_edit_key_; }
  void set_last_edit_key(KeyCode k) { last_edit_key_ = k; }
  std::function<void()> help_proc;

  // Forms, menus and boxes.
  void RunEditMenu(EditMenu& menu, EditMenuValues& values);
  // RunEditMenu of a form fitted to its fields and centred on the screen.
  void RunCentredForm(EditMenu& menu, EditMenuValues& values);
  int PickMenu(EditMenu& menu);
  void ShowTextBox(EditMenu& menu);
  // ShowTextBox of a box fitted to its lines and centred on the screen.
  void ShowCentredTextBox(EditMenu& menu);
  void DrawTextBox(EditMenu& menu);
  uint8_t AskYesNoBox(const std::string& prompt, uint8_t default_answer);
  void EditMenuHelp();
  void UserFunctionHelp();
  // False (and nothing changed) when 10 popups are open already.
  bool OpenPopup(int left, int top, int right, int bottom);
  void ClosePopup();
  int popup_depth() const { return int(popups_.size()); }
  bool in_edit_menu() const { return in_edit_menu_; }
  int edit_menu_field() const { return edit_menu_field_; }

  static constexpr int kMaxPopups = 10;

  // The program waits for the user: one pass of a waiting loop. A request
  // to close ends the wait with CloseRequested.
  // A request made while another loop waited (the picker's) is taken at once.
  void Wait() {
    if (!machine_.exit_requested()) [[likely]] machine_.Idle();
    if (machine_.exit_requested()) [[unlikely]] {
      machine_.set_exit_requested(false);
      throw CloseRequested{};
    }
  }
  // The open popups are forgotten (their dialogs were left by CloseRequested).
  void DropPopups() { popups_.clear(); in_edit_menu_ = false; }

 private:
  bool Monochrome() const { return machine_.video.mode_byte() == 7; }
  void ShowEditShape(bool insert);
  void RedrawFrom(const std::string& text, size_t from, int back, int blanks, bool insert);
  void InsertCode(std::string& text, size_t& place, int maximum, const CharSet& rejected, bool insert, uint8_t c);
  void DrawLine(const EditMenu& menu, int line, bool highlighted);
  void DrawTitleAndHelp(const EditMenu& menu, int width, int height);
  void WriteCentred(const std::string& text, int width);
  void PutText(int column, const std::string& text);
  bool DrawBox(EditMenu& menu, bool as_popup);
  void KeepBoxOnScreen(EditMenu& menu, int16_t& height, bool form);
  void ShowHelpBox(const std::string& title, const std::vector<std::string>& lines);
  void SetColours(int16_t background, int16_t text);
  void UseMonochromeColours(EditMenu& menu) const;

  pc::Machine& machine_;
  const core::VitalInfo& vital_;

  uint8_t last_scan_code_ = 0;
  bool alt_numeric_entry_ = false;
  bool mouse_present_ = false;
  bool mouse_disabled_ = false;
  bool pointer_shown_ = false;
  bool hercules_mouse_fix_ = false;
  int16_t motion_count_ = 0;
  uint8_t hidden_cursor_start_ = 6, hidden_cursor_end_ = 7;

  KeyCode last_edit_key_ = 0;

  struct SavedScreen {
    int left, top, right, bottom;  // the window as it was
    std::array<uint16_t, pc::TextVideo::kColumns * pc::TextVideo::kRows> cells;
  };
  std::vector<SavedScreen> popups_;
  bool in_edit_menu_ = false;
  int edit_menu_field_ = 1;
  int pick_line_ = 1;
  int16_t box_height_ = 0;
  int row_offset_ = -1;  // +1 with a title, -1 without
};

}  // namespace tui
