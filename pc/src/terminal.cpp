// The terminal of child programs: libvterm does the emulation (escape
// sequences, cursor, scrolling, colours, line drawing); this file only maps
// its cells onto the text video memory and the BIOS's keystrokes onto its
// keyboard.
#include "pc/terminal.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "pc/cp437.h"
#include "pc/keys.h"

namespace pc {
namespace {

// The 16 colours of the text attribute as the VGA's default DAC shows them.
constexpr std::array<std::array<int, 3>, 16> kTextColours = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// A terminal numbers its first eight colours red-green-blue from bit 0, the
// PC's attribute from bit 2: black, red, green, yellow, blue, magenta, cyan, white.
constexpr uint8_t kTerminalToText[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint8_t NearestTextColour(int red, int green, int blue) {
  uint8_t best = 0;
  int best_distance = INT_MAX;
  for (size_t i = 0; i < kTextColours.size(); ++i) {
    int dr = red - kTextColours[i][0], dg = green - kTextColours[i][1], db = blue - kTextColours[i][2];
    int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = uint8_t(i);
    }
  }
  return best;
}

// Characters code page 437 lacks, drawn by their nearest look-alike.
struct Substitute {
  char32_t from;
  uint8_t to;
};
constexpr Substitute kSubstitutes[] = {
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, ','},  {0x201C, '"'},  {0x201D, '"'},  {0x201E, '"'},
    {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'},  {0x2013, '-'},  {0x2014, '-'},  {0x2212, '-'},
    {0x2026, '.'},  {0x00A9, 'c'},  {0x00AE, 'r'},  {0x2122, 'T'},  {0x00D7, 'x'},  {0x2022, 0x07},
    // Heavy, rounded and dashed lines as the light ones.
    {0x2501, 0xC4}, {0x2503, 0xB3}, {0x250F, 0xDA}, {0x2513, 0xBF}, {0x2517, 0xC0}, {0x251B, 0xD9},
    {0x2523, 0xC3}, {0x252B, 0xB4}, {0x2533, 0xC2}, {0x253B, 0xC1}, {0x254B, 0xC5}, {0x256D, 0xDA},
    {0x256E, 0xBF}, {0x256F, 0xD9}, {0x2570, 0xC0}, {0x2504, 0xC4}, {0x2505, 0xC4}, {0x2508, 0xC4},
    {0x2509, 0xC4}, {0x254C, 0xC4}, {0x254D, 0xC4}, {0x2506, 0xB3}, {0x2507, 0xB3}, {0x250A, 0xB3},
    {0x250B, 0xB3}, {0x254E, 0xB3}, {0x254F, 0xB3}, {0x2574, 0xC4}, {0x2576, 0xC4}, {0x2575, 0xB3},
    {0x2577, 0xB3}, {0x2578, 0xC4}, {0x257A, 0xC4}, {0x2579, 0xB3}, {0x257B, 0xB3},
};

// The extended keys of the BIOS (character 0 or E0h) by scan code, with the
// modifiers their own scan codes stand for.
struct ExtendedKey {
  uint8_t scan_code;
  VTermKey key;
  int modifiers;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {make_code::kUp, VTERM_KEY_UP, 0},        {make_code::kDown, VTERM_KEY_DOWN, 0},
    {make_code::kLeft, VTERM_KEY_LEFT, 0},    {make_code::kRight, VTERM_KEY_RIGHT, 0},
    {make_code::kHome, VTERM_KEY_HOME, 0},    {make_code::kEnd, VTERM_KEY_END, 0},
    {make_code::kPgUp, VTERM_KEY_PAGEUP, 0},  {make_code::kPgDn, VTERM_KEY_PAGEDOWN, 0},
    {make_code::kIns, VTERM_KEY_INS, 0},      {make_code::kDel, VTERM_KEY_DEL, 0},
    {make_code::kTab, VTERM_KEY_TAB, VTERM_MOD_SHIFT},
    {0x73, VTERM_KEY_LEFT, VTERM_MOD_CTRL},   {0x74, VTERM_KEY_RIGHT, VTERM_MOD_CTRL},
    {0x75, VTERM_KEY_END, VTERM_MOD_CTRL},    {0x76, VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL},
    {0x77, VTERM_KEY_HOME, VTERM_MOD_CTRL},   {0x84, VTERM_KEY_PAGEUP, VTERM_MOD_CTRL},
    {0x8D, VTERM_KEY_UP, VTERM_MOD_CTRL},     {0x91, VTERM_KEY_DOWN, VTERM_MOD_CTRL},
    {0x92, VTERM_KEY_INS, VTERM_MOD_CTRL},    {0x93, VTERM_KEY_DEL, VTERM_MOD_CTRL},
    {0x97, VTERM_KEY_HOME, VTERM_MOD_ALT},    {0x98, VTERM_KEY_UP, VTERM_MOD_ALT},
    {0x99, VTERM_KEY_PAGEUP, VTERM_MOD_ALT},  {0x9B, VTERM_KEY_LEFT, VTERM_MOD_ALT},
    {0x9D, VTERM_KEY_RIGHT, VTERM_MOD_ALT},   {0x9F, VTERM_KEY_END, VTERM_MOD_ALT},
    {0xA0, VTERM_KEY_DOWN, VTERM_MOD_ALT},    {0xA1, VTERM_KEY_PAGEDOWN, VTERM_MOD_ALT},
    {0xA2, VTERM_KEY_INS, VTERM_MOD_ALT},     {0xA3, VTERM_KEY_DEL, VTERM_MOD_ALT},
    {0x01, VTERM_KEY_ESCAPE, VTERM_MOD_ALT},  {0x0E, VTERM_KEY_BACKSPACE, VTERM_MOD_ALT},
    {0x1C, VTERM_KEY_ENTER, VTERM_MOD_ALT},   {0xA5, VTERM_KEY_TAB, VTERM_MOD_ALT},
};

// F1..F12: the BIOS's scan codes of the plain, Shift, Ctrl and Alt forms.
std::optional<std::pair<int, int>> FunctionKey(uint8_t scan) {
  if (scan >= 0x3B && scan <= 0x44) return std::pair{scan - 0x3B + 1, 0};
  if (scan >= 0x54 && scan <= 0x5D) return std::pair{scan - 0x54 + 1, int(VTERM_MOD_SHIFT)};
  if (scan >= 0x5E && scan <= 0x67) return std::pair{scan - 0x5E + 1, int(VTERM_MOD_CTRL)};
  if (scan >= 0x68 && scan <= 0x71) return std::pair{scan - 0x68 + 1, int(VTERM_MOD_ALT)};
  if (scan >= 0x85 && scan <= 0x8C) {
    constexpr int kMods[] = {0, VTERM_MOD_SHIFT, VTERM_MOD_CTRL, VTERM_MOD_ALT};
    return std::pair{11 + (scan - 0x85) % 2, kMods[(scan - 0x85) / 2]};
  }
  return std::nullopt;
}

// The character of a letter, digit or sign key that Alt held gives no
// character for (the BIOS stores its scan code alone).
char AltCharacter(uint8_t scan) {
  static constexpr const char* kRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  if (scan >= 0x10 && scan <= 0x1B) return kRows[0][scan - 0x10];
  if (scan >= 0x1E && scan <= 0x29) return kRows[1][scan - 0x1E];
  if (scan >= 0x2B && scan <= 0x35) return kRows[2][scan - 0x2B];
  if (scan >= 0x78 && scan <= 0x83) return "1234567890-="[scan - 0x78];
  return 0;
}

}  // namespace

struct Terminal::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::string input;
  bool cursor_visible = true;
  int mouse_mode = VTERM_PROP_MOUSE_NONE;  // what the child asked to be told of the mouse

  static void Output(const char* s, size_t len, void* user) { static_cast<Impl*>(user)->input.append(s, len); }
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Impl*>(user)->cursor_visible = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE) static_cast<Impl*>(user)->mouse_mode = value->number;
    return 1;
  }
  static constexpr VTermScreenCallbacks kCallbacks = {nullptr, nullptr, nullptr, &SetTermProp,
                                                      nullptr, nullptr, nullptr, nullptr};

  uint8_t Colour(VTermColor colour, bool foreground) const {
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
      return uint8_t(kTerminalToText[colour.indexed.idx & 7] | (colour.indexed.idx & 8));
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return NearestTextColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
  }
};

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {
  impl_->vt = vterm_new(TextVideo::kRows, TextVideo::kColumns);
  vterm_set_utf8(impl_->vt, 1);
  vterm_output_set_callback(impl_->vt, &Impl::Output, impl_.get());
  VTermState* state = vterm_obtain_state(impl_->vt);
  vterm_state_set_bold_highbright(state, 1);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  vterm_screen_set_callbacks(impl_->screen, &Impl::kCallbacks, impl_.get());
  vterm_screen_enable_altscreen(impl_->screen, 1);
  vterm_screen_reset(impl_->screen, 1);
}

Terminal::~Terminal() { vterm_free(impl_->vt); }

void Terminal::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

void Terminal::Key(Keystroke key, uint8_t flags) {
  int mod = 0;
  if (flags & (key_flags::kLeftShift | key_flags::kRightShift)) mod |= VTERM_MOD_SHIFT;
  if (flags & key_flags::kCtrl) mod |= VTERM_MOD_CTRL;
  if (flags & key_flags::kAlt) mod |= VTERM_MOD_ALT;
  VTerm* vt = impl_->vt;
  uint8_t c = key.character;
  if (c != 0 && !(c == 0xE0 && key.scan_code != 0)) {
    // Enter, Backspace, Tab and Esc by their keys; Ctrl+M, Ctrl+H ... give their bytes as they are.
    if (c == '\r' && key.scan_code == make_code::kEnter) return vterm_keyboard_key(vt, VTERM_KEY_ENTER, VTERM_MOD_NONE);
    if (c == '\b' && key.scan_code == make_code::kBackspace)
      return vterm_keyboard_key(vt, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
    if (c == '\t' && key.scan_code == make_code::kTab) return vterm_keyboard_key(vt, VTERM_KEY_TAB, VTERM_MOD_NONE);
    if (c == 0x1B && key.scan_code == make_code::kEsc) return vterm_keyboard_key(vt, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
    if (c < 0x20 || c == 0x7F) {
      impl_->input += char(c);
      return;
    }
    // The character already holds Shift (and AltGr); Alt typed with the keypad is a character too.
    return vterm_keyboard_unichar(vt, Cp437ToUnicode(c), VTERM_MOD_NONE);
  }
  uint8_t scan = key.scan_code;
  for (const ExtendedKey& e : kExtendedKeys)
    if (e.scan_code == scan) return vterm_keyboard_key(vt, e.key, VTermModifier(mod | e.modifiers));
  if (auto f = FunctionKey(scan))
    return vterm_keyboard_key(vt, VTermKey(VTERM_KEY_FUNCTION(f->first)), VTermModifier(mod | f->second));
  if (char a = AltCharacter(scan)) return vterm_keyboard_unichar(vt, uint8_t(a), VTERM_MOD_ALT);
}

void Terminal::Wheel(int clicks, int column0, int row0) {
  // libvterm reports the wheel whether asked or not; a terminal reports it only when asked.
  if (impl_->mouse_mode == VTERM_PROP_MOUSE_NONE) return;
  vterm_mouse_move(impl_->vt, row0, column0, VTERM_MOD_NONE);
  for (; clicks != 0; clicks += clicks > 0 ? -1 : 1) {
    int button = clicks > 0 ? 5 : 4;
    vterm_mouse_button(impl_->vt, button, true, VTERM_MOD_NONE);
  }
}

void Terminal::StartFrom(const TextVideo& video) {
  std::string bytes;
  int pen = -1;
  for (int row = 0; row < TextVideo::kRows; ++row) {
    bytes += "\033[" + std::to_string(row + 1) + ";1H";
    for (int column = 0; column < TextVideo::kColumns; ++column) {
      if (uint8_t attribute = video.attribute(column, row); attribute != pen) {
        pen = attribute;
        // The PC's colours in the terminal's numbering (the same swap of red and blue both ways).
        int fg = kTerminalToText[attribute & 7] | (attribute & 8);
        int bg = kTerminalToText[attribute >> 4 & 7];
        bytes += "\033[0;38;5;" + std::to_string(fg) + ";48;5;" + std::to_string(bg) + (attribute & 0x80 ? ";5m" : "m");
      }
      AppendUtf8(bytes, Cp437ToUnicode(video.character(column, row)));
    }
  }
  const CursorState& cursor = video.cursor();
  bytes += "\033[0m\033[" + std::to_string(cursor.row + 1) + ";" + std::to_string(cursor.column + 1) + "H";
  Feed(bytes);
}

std::string Terminal::TakeInput() {
  std::string out;
  out.swap(impl_->input);
  return out;
}

void Terminal::Show(TextVideo& video) const {
  VTermScreenCell cell;
  for (int row = 0; row < TextVideo::kRows; ++row) {
    for (int column = 0; column < TextVideo::kColumns; ++column) {
      if (!vterm_screen_get_cell(impl_->screen, VTermPos{row, column}, &cell)) continue;
      // The right half of a wide character holds no character of its own.
      char32_t c = cell.chars[0];
      uint8_t character = c == 0 || c == char32_t(-1) ? ' ' : NearestCp437(c);
      uint8_t fg = impl_->Colour(cell.fg, true);
      uint8_t bg = impl_->Colour(cell.bg, false);
      if (cell.attrs.bold && fg < 8) fg = uint8_t(fg + 8);
      if (cell.attrs.reverse) std::swap(fg, bg);
      // Bit 7 of the attribute blinks: the background has only the dark eight.
      uint8_t attribute = uint8_t((bg & 7) << 4 | fg | (cell.attrs.blink ? 0x80 : 0));
      video.Put(column, row, character, attribute);
    }
  }
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &cursor);
  // libvterm can leave its cursor off the screen (a stray UTF-8 continuation after a control byte puts it at column -1).
  video.SetCursorPosition(uint8_t(std::clamp(cursor.row, 0, TextVideo::kRows - 1)),
                          uint8_t(std::clamp(cursor.col, 0, TextVideo::kColumns - 1)));
  video.SetCursorShape(impl_->cursor_visible ? 6 : 6 | TextVideo::kCursorHidden, 7);
}

uint8_t Terminal::NearestCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return uint8_t(c);
  static const std::array<char32_t, 256> kDrawn = [] {
    std::array<char32_t, 256> drawn{};
    for (int i = 0; i < 256; ++i) drawn[size_t(i)] = Cp437ToUnicode(uint8_t(i));
    return drawn;
  }();
  // Control characters are not drawn (their glyphs stand for other characters).
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return ' ';
  for (int i = 1; i < 256; ++i)
    if (kDrawn[size_t(i)] == c) return uint8_t(i);
  for (const Substitute& s : kSubstitutes)
    if (s.from == c) return s.to;
  return '?';
}

}  // namespace pc
