// The terminal host's parts: the text screen's cells as a terminal (libvterm)
// reads them back, colours, the cursor, the layout, keys and mouse as
// libtermkey decodes them, and pictures (sixels read back by libsixel).
#include <gtest/gtest.h>
#include <sixel.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "pc/cp437.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "support/quiet_host.h"
#include "terminal/bell.h"
#include "terminal/csi_guard.h"
#include "terminal/input.h"
#include "terminal/key_queue.h"
#include "terminal/layout.h"
#include "terminal/picture.h"
#include "terminal/text_screen.h"

namespace terminal {
namespace {

namespace kf = pc::key_flags;
namespace mc = pc::make_code;

// A terminal that the host's output is fed into, to read its cells back.
class Vt {
 public:
  Vt(int columns, int rows) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Vt() { vterm_free(vt_); }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell Cell(int column0, int row0) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row0, column0}, &cell);
    return cell;
  }
  char32_t Char(int column0, int row0) const { return Cell(column0, row0).chars[0]; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

Cells Blank() {
  Cells cells;
  cells.fill(0x0720);
  return cells;
}

TEST(TextPainter, CellsReadBackAsCp437InTheirColoursAndOnlyChangesAreWrittenAgain) {
  Vt vt(100, 30);
  const CellArea area = TextArea({100, 30});
  ASSERT_EQ(area, (CellArea{10, 2, 80, 25}));
  TextPainter painter(ColourDepth::kDirect);
  Cells cells = Blank();
  // Box drawing, a block, a control character's glyph, blinking yellow on blue.
  cells[0] = 0x1FC9;
  cells[1] = 0x1FCD;
  cells[79] = 0x1EDB;
  cells[24 * 80 + 79] = 0x9E01;
  vt.Feed(painter.Paint(cells, area));
  EXPECT_EQ(vt.Char(10, 2), pc::Cp437ToUnicode(0xC9));
  EXPECT_EQ(vt.Char(11, 2), U'═');
  EXPECT_EQ(vt.Char(89, 2), U'█');
  EXPECT_EQ(vt.Char(89, 26), U'☺');
  EXPECT_EQ(vt.Char(9, 2), 0u) << "nothing left of the area";
  VTermScreenCell last = vt.Cell(89, 26);
  ASSERT_TRUE(VTERM_COLOR_IS_RGB(&last.fg));
  EXPECT_EQ(last.fg.rgb.red, 0xFF);
  EXPECT_EQ(last.fg.rgb.green, 0xFF);
  EXPECT_EQ(last.fg.rgb.blue, 0x55);
  EXPECT_EQ(last.bg.rgb.blue, 0xAA);
  EXPECT_TRUE(last.attrs.blink);
  EXPECT_FALSE(vt.Cell(10, 2).attrs.blink);

  EXPECT_EQ(painter.Paint(cells, area), "") << "nothing changed";
  // A mark the painter does not know of stays where nothing changed.
  vt.Feed("\x1b[10;40HZ");
  cells[5 * 80 + 3] = 0x0741;
  std::string changed = painter.Paint(cells, area);
  EXPECT_LT(changed.size(), 60u) << changed;
  vt.Feed(changed);
  EXPECT_EQ(vt.Char(13, 7), U'A');
  EXPECT_EQ(vt.Char(39, 9), U'Z');
  painter.Forget();
  vt.Feed(painter.Paint(cells, area));
  EXPECT_EQ(vt.Char(39, 9), U' ') << "after Forget every cell is written";
}

TEST(TextPainter, SixteenColoursAreTheAnsiColoursOfTheSameLook) {
  // {text colour, ANSI colour}: the PC and ANSI orders differ (blue 1 against 4).
  const std::pair<uint8_t, int> rows[] = {{0, 0}, {1, 4}, {2, 2}, {3, 6},  {4, 1},   {5, 5},   {6, 3},   {7, 7},
                                          {8, 8}, {9, 12}, {10, 10}, {11, 14}, {12, 9}, {13, 13}, {14, 11}, {15, 15}};
  for (auto [text, ansi] : rows) EXPECT_EQ(NearestAnsiColour(text), ansi) << int(text);
  EXPECT_EQ(AttributeSgr(0x1E, ColourDepth::kAnsi16), "\x1b[0;93;44m");
  EXPECT_EQ(AttributeSgr(0xF0, ColourDepth::kAnsi16), "\x1b[0;5;30;47m");
  EXPECT_EQ(ColourDepthFrom("truecolor"), ColourDepth::kDirect);
  EXPECT_EQ(ColourDepthFrom("24bit"), ColourDepth::kDirect);
  EXPECT_EQ(ColourDepthFrom(nullptr), ColourDepth::kAnsi16);
  EXPECT_EQ(ColourDepthFrom("yes"), ColourDepth::kAnsi16);
}

TEST(CursorSequence, PlaceAndShapeOfThePcCursor) {
  const CellArea area{26, 9, 80, 25};
  struct Row {
    pc::CursorState cursor;
    bool shown;
    const char* expected;
  } rows[] = {
      {{0, 0, 6, 7}, true, "\x1b[10;27H\x1b[3 q\x1b[?25h"},     // the underline
      {{79, 24, 0, 7}, true, "\x1b[34;106H\x1b[1 q\x1b[?25h"},  // a block
      {{5, 5, 2, 7}, true, "\x1b[15;32H\x1b[1 q\x1b[?25h"},     // lines 5..14 of 16
      {{5, 5, 4, 7}, true, "\x1b[15;32H\x1b[3 q\x1b[?25h"},     // lines 9..14
      {{5, 5, 13, 14}, true, "\x1b[15;32H\x1b[3 q\x1b[?25h"},   // the VGA's own lines
      {{5, 5, 0x20, 7}, false, "\x1b[?25l"},
      {{5, 5, 7, 6}, true, "\x1b[?25l"},  // start past the end shows nothing
  };
  for (const Row& r : rows) EXPECT_EQ(CursorSequence(r.cursor, r.shown, area), r.expected) << r.expected;
}

TEST(Layout, TextCentredPictureFourByThreeInTheCellsShape) {
  EXPECT_EQ(TextArea({80, 25}), (CellArea{0, 0, 80, 25}));
  EXPECT_EQ(TextArea({132, 43}), (CellArea{26, 9, 80, 25}));
  EXPECT_FALSE(Fits({79, 25}));
  EXPECT_FALSE(Fits({80, 24}));
  // Cells twice as high as wide unless told: 4:3 is 8 columns for 3 rows.
  EXPECT_EQ(PictureArea({80, 25}, false), (CellArea{6, 0, 67, 25}));
  EXPECT_EQ(PictureArea({132, 43}, false), (CellArea{8, 0, 115, 43}));
  // A wide-celled terminal fills its width first; pixels spare the last row.
  EXPECT_EQ(PictureArea({80, 43, 10, 20}, true), (CellArea{0, 6, 80, 30}));
  EXPECT_EQ(PictureArea({132, 43, 8, 16}, true), (CellArea{10, 0, 112, 42}));
  EXPECT_NE(EnlargeMessage({60, 20}).find("60 x 20"), std::string::npos);
}

std::vector<TerminalEvent> Decode(std::string_view bytes, bool pixels = false, const char* term = "xterm-256color") {
  InputDecoder decoder(term);
  decoder.set_pixel_mouse(pixels);
  decoder.Push(bytes);
  std::vector<TerminalEvent> events;
  while (std::optional<TerminalEvent> e = decoder.Next()) events.push_back(*e);
  if (decoder.Undecided())
    while (std::optional<TerminalEvent> e = decoder.Next(true)) events.push_back(*e);
  return events;
}

KeyInput Key(uint8_t character, uint8_t scan, uint8_t flags = 0) { return {{character, scan}, flags}; }

TEST(InputDecoder, KeysBecomeThePcKeystrokesOfTheWindow) {
  const struct {
    const char* bytes;
    KeyInput expected;
  } rows[] = {
      {"a", Key('a', 0x1E)},
      {"A", Key('A', 0x1E, kf::kLeftShift)},
      {";", Key(';', 0x27)},
      {"\xc3\xa9", Key(0x82, 0)},  // é, typed in the user's layout
      {"\r", Key(0x0D, mc::kEnter)},
      {"\t", Key(0x09, mc::kTab)},
      {"\x1b[Z", Key(0, mc::kTab, kf::kLeftShift)},
      {"\x7f", Key(0x08, mc::kBackspace)},
      {"\x1b", Key(0x1B, mc::kEsc)},
      {"\x03", Key(0x03, 0x2E, kf::kCtrl)},  // Ctrl-C is the PC's key
      {"\x17", Key(0x17, 0x11, kf::kCtrl)},
      {"\x1b" "d", Key(0, 0x20, kf::kAlt)},
      {"\x1b[A", Key(0, mc::kUp)},
      {"\x1bOB", Key(0, mc::kDown)},
      {"\x1b[1;2A", Key(0, mc::kUp, kf::kLeftShift)},
      {"\x1b[1;5D", Key(0, 0x73, kf::kCtrl)},
      {"\x1b[1;5F", Key(0, 0x75, kf::kCtrl)},
      {"\x1b[H", Key(0, mc::kHome)},
      {"\x1b[F", Key(0, mc::kEnd)},
      {"\x1b[1~", Key(0, mc::kHome)},  // as tmux sends them, whatever TERM says
      {"\x1b[4~", Key(0, mc::kEnd)},
      {"\x1b[1;5~", Key(0, 0x77, kf::kCtrl)},
      {"\x1b[5~", Key(0, mc::kPgUp)},
      {"\x1b[6~", Key(0, mc::kPgDn)},
      {"\x1b[2~", Key(0, mc::kIns)},
      {"\x1b[3~", Key(0, mc::kDel)},
      {"\x1bOP", Key(0, mc::kF1)},
      {"\x1b[21~", Key(0, mc::kF10)},
      {"\x1b[24~", Key(0, 0x86)},  // F12 as the extended read gives it
      {"\x1b[1;2R", Key(0, 0x56, kf::kLeftShift)},  // Shift-F3
      {"\x1b[15;5~", Key(0, 0x62, kf::kCtrl)},      // Ctrl-F5
      {"\x1b[24;3~", Key(0, 0x8C, kf::kAlt)},       // Alt-F12
  };
  for (const auto& r : rows) {
    std::vector<TerminalEvent> events = Decode(r.bytes);
    ASSERT_EQ(events.size(), 1u) << r.bytes;
    const KeyInput* k = std::get_if<KeyInput>(&events[0]);
    ASSERT_NE(k, nullptr) << r.bytes;
    EXPECT_EQ(k->keystroke, r.expected.keystroke) << r.bytes;
    EXPECT_EQ(k->held_flags, r.expected.held_flags) << r.bytes;
  }
}

TEST(InputDecoder, EscapeIsTakenApartFromTheSequenceItMayStart) {
  InputDecoder decoder("xterm-256color");
  decoder.Push("\x1b");
  EXPECT_FALSE(decoder.Next().has_value()) << "an Escape alone waits for what may follow";
  EXPECT_TRUE(decoder.Undecided());
  decoder.Push("[B");
  std::optional<TerminalEvent> down = decoder.Next();
  ASSERT_TRUE(down && std::holds_alternative<KeyInput>(*down));
  EXPECT_EQ(std::get<KeyInput>(*down).keystroke, Key(0, mc::kDown).keystroke);
  decoder.Push("\x1b");
  ASSERT_FALSE(decoder.Next().has_value());
  std::optional<TerminalEvent> escape = decoder.Next(true);
  ASSERT_TRUE(escape && std::holds_alternative<KeyInput>(*escape));
  EXPECT_EQ(std::get<KeyInput>(*escape).keystroke, Key(0x1B, mc::kEsc).keystroke);
  EXPECT_GT(decoder.escape_wait_ms(), 0);
}

TEST(InputDecoder, MouseReportsAnswersAndCtrlZ) {
  const struct {
    const char* bytes;
    bool pixels;
    TerminalEvent expected;
  } rows[] = {
      {"\x1b[<0;10;5M", false, MouseInput{MouseInput::kPress, 0, 0, 10, 5}},
      {"\x1b[<2;10;5M", false, MouseInput{MouseInput::kPress, 1, 0, 10, 5}},
      {"\x1b[<1;10;5M", false, MouseInput{MouseInput::kPress, 2, 0, 10, 5}},
      {"\x1b[<0;10;5m", false, MouseInput{MouseInput::kRelease, 0, 0, 10, 5}},
      {"\x1b[<32;11;5M", false, MouseInput{MouseInput::kMotion, 0, 0, 11, 5}},
      {"\x1b[<35;12;6M", false, MouseInput{MouseInput::kMotion, 0, 0, 12, 6}},
      {"\x1b[<64;1;1M", false, MouseInput{MouseInput::kWheel, 0, -1, 1, 1}},
      {"\x1b[<65;1;1M", false, MouseInput{MouseInput::kWheel, 0, 1, 1, 1}},
      {"\x1b[<0;1500;900M", true, MouseInput{MouseInput::kPress, 0, 0, 1499, 899}},
      {"\x1b[6;16;8t", false, CellSizeReport{8, 16}},
      {"\x1b[?62;4;22c", false, DeviceAttributes{true}},
      {"\x1b[?1;2c", false, DeviceAttributes{false}},
      {"\x1b[?1016;2$y", false, PixelMouseReport{true}},
      {"\x1b[?1016;0$y", false, PixelMouseReport{false}},
      {"\x1a", false, SuspendRequest{}},
  };
  for (const auto& r : rows) {
    std::vector<TerminalEvent> events = Decode(r.bytes, r.pixels);
    ASSERT_EQ(events.size(), 1u) << r.bytes + 1;
    EXPECT_TRUE(events[0] == r.expected) << r.bytes + 1;
  }
  EXPECT_TRUE(Decode("\x1b[6;0;0t\x1b[6;16;4294967304t\x1b[I\x1b[99~").empty()) << "answers and keys of no use pass";
  for (const char* unknown : {"\x1b[?1Sa", "\x1b[<Sa", "\x1b[<65;3;Sa"}) {
    const std::vector<TerminalEvent> events = Decode(unknown);
    ASSERT_EQ(events.size(), 1u) << unknown + 1 << ": a report libtermkey leaves unfilled passes";
    EXPECT_TRUE(events[0] == TerminalEvent{Key('a', 0x1e)}) << unknown + 1;
  }
}

TEST(InputDecoder, SequencesLibtermkeyMisreadsAreDroppedAndEveryOtherDecodesAsBefore) {
  const TerminalEvent a = Key('a', 0x1E), shift_s = Key('S', 0x1F, kf::kLeftShift);
  const struct {
    std::string_view bytes;
    std::vector<TerminalEvent> expected;
    const char* term = "xterm-256color";
  } rows[] = {
      // A key's final byte after an intermediate byte: libtermkey reads far
      // outside its table and crashes.
      {"\x1b[<6+;3;S", {}},
      {"\x1b[+Sa", {a}},
      {"\x1b[1;5$A", {}},
      {"\x9b+S", {}},
      {"\x1b\x1b[+S", {}},
      // ... after an initial byte: it reads a key nobody pressed.
      {"\x1b[?1;2S", {}},
      {"\x1b[<A", {}},
      {"\x1b[=Ba", {a}},
      // Parameters it reads without their being there, or as negative.
      {"\x1b[~", {}},
      {"\x1b[27;5~", {}},
      {"\x1b[27;5;18446744073709551615~", {}},
      {"\x1b[u", {}},
      {"\x1b[;5u", {}},
      {"\x1b[18446744073709551584u", {}},
      // A string cut short is read as keys, and the sequence in it too.
      {"\x1b]0;\x1b[+S", {Key(0, 0x1B, kf::kAlt), Key('0', 0x0B), Key(';', 0x27)}},
      // Its ST ends a sequence left open in it.
      {"\x1b]0;\x1b[1\x9c\x1b[+Sa", {a}},
      // What is well formed comes as before, bytes that would start a
      // misread sequence elsewhere among them.
      {"\x1b[A", {Key(0, mc::kUp)}},
      {"\x1b[1;5D", {Key(0, 0x73, kf::kCtrl)}},
      {"\x1bOP", {Key(0, mc::kF1)}},
      {"\x1b[15;5~", {Key(0, 0x62, kf::kCtrl)}},
      {"\x1b[1~\x1b[4~\x1b[H\x1b[F", {Key(0, mc::kHome), Key(0, mc::kEnd), Key(0, mc::kHome), Key(0, mc::kEnd)}},
      {"\x1b[<0;10;5M\x1b[<35;12;6M\x1b[<0;12;6m",
       {MouseInput{MouseInput::kPress, 0, 0, 10, 5}, MouseInput{MouseInput::kMotion, 0, 0, 12, 6},
        MouseInput{MouseInput::kRelease, 0, 0, 12, 6}}},
      // X10 reports; a release names no button, and comes as a motion.
      {"\x1b[M #!\x1b[MC$%\x1b[M#$%",
       {MouseInput{MouseInput::kPress, 0, 0, 3, 1}, MouseInput{MouseInput::kMotion, 0, 0, 4, 5},
        MouseInput{MouseInput::kMotion, 0, 0, 4, 5}}},
      {"\x1b[M \x9b+S", {MouseInput{MouseInput::kPress, 0, 0, 123, 11}, shift_s}},  // column 123
      {"\xe2\x95\x9b+S", {Key(0xBE, 0), Key('+', 0x0D, kf::kLeftShift), shift_s}},  // U+255B
      {"\x1b[6;16;8t\x1b[?1016;2$y", {CellSizeReport{8, 16}, PixelMouseReport{true}}},
      {"\x1b[?62;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;4c", {DeviceAttributes{true}}},  // 17 parameters
      // Shift-Insert, as the entry of rxvt-unicode names it, and a key.
      {"\x1b[2$S", {Key(0, mc::kIns, kf::kLeftShift), shift_s}, "rxvt-unicode-256color"},
  };
  for (const auto& r : rows) {
    const std::vector<TerminalEvent> events = Decode(r.bytes, false, r.term);
    EXPECT_EQ(events, r.expected) << r.bytes.substr(1);
  }
}

TEST(InputDecoder, ASequenceCutShortByTheWaitLeavesTheKeysAfterItAlone) {
  InputDecoder decoder("xterm-256color");
  decoder.Push("\x1b[+");
  EXPECT_FALSE(decoder.Next().has_value());
  ASSERT_TRUE(decoder.Undecided());
  std::vector<TerminalEvent> events;
  while (std::optional<TerminalEvent> e = decoder.Next(true)) events.push_back(*e);
  decoder.Push("S");
  while (std::optional<TerminalEvent> e = decoder.Next()) events.push_back(*e);
  const std::vector<TerminalEvent> expected = {Key(0, 0x1A, kf::kAlt), Key('+', 0x0D, kf::kLeftShift),
                                               Key('S', 0x1F, kf::kLeftShift)};
  EXPECT_EQ(events, expected);
}

TEST(CsiGuard, TheFinalByteOfASequenceLibtermkeyMisreadsAndOfNoOtherBecomesDel) {
  const std::string seventeen = "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1";
  const struct {
    std::string bytes;
    bool misread;  // its last byte becomes DEL
  } rows[] = {
      {"\x1b[<6+;3;S", true},
      {"\x1b[?1;2S", true},
      {"\x1b[?1;2R", false},  // the cursor position report, read right
      {"\x1b[<0;10;5M", false},
      {"\x1b[?1016;2$y", false},
      {"\x1b[~", true},
      {"\x1b[27;5~", true},
      {"\x1b[27;5;97~", false},
      {"\x1b[27;5;18446744073709551615~", true},
      {"\x1b[u", true},
      {"\x1b[97;5u", false},
      {"\x1b[9223372036854775808u", true},  // wraps to a negative number
      {seventeen + "+A", true},
      {seventeen + ";1+A", false},  // libtermkey reads no further than the 17th parameter
      {"\x1b[3$S", true},
      {"\x1b[2$S", false},            // a key of the terminal's entry
      {"\x1b[M \x9b+S", false},       // an X10 report's column
      {"\xe2\x95\x9b+S", false},      // a UTF-8 continuation
      {"\xe2\x9b+S", false},          // ... of a character cut short
      {"\x1b]0;\x9b+S", true},        // in a string, for when it is cut short
      {"\x1b]0;\x1b[1\x9c\x1b[+S", true},
  };
  for (const auto& r : rows) {
    CsiGuard guard;
    guard.AddKeyString("\x1b[2$");
    std::string bytes = r.bytes;
    guard.Filter(bytes);
    std::string expected = r.bytes;
    if (r.misread) expected.back() = '\x7f';
    EXPECT_EQ(bytes, expected) << r.bytes.substr(1);
  }
}

TEST(InputDecoder, AReadLongerThanLibtermkeysBufferKeepsEveryKey) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += "a\x1b[A";
  const std::vector<TerminalEvent> events = Decode(bytes);
  ASSERT_EQ(events.size(), 400u);
  EXPECT_TRUE(events[398] == TerminalEvent{Key('a', 0x1E)});
  EXPECT_TRUE(events[399] == TerminalEvent{Key(0, mc::kUp)});
}

TEST(InputDecoder, ALongRunOfEscapesBeforeAKeyInPiecesIsThatKeyWithAlt) {
  InputDecoder decoder("xterm-256color");
  decoder.Push(std::string(130, '\x1b') + "[");
  EXPECT_FALSE(decoder.Next().has_value());
  decoder.Push("A");
  std::vector<TerminalEvent> events;
  while (std::optional<TerminalEvent> e = decoder.Next()) events.push_back(*e);
  EXPECT_EQ(events, std::vector<TerminalEvent>{Key(0, 0x98, kf::kAlt)});
  EXPECT_EQ(Decode("\x1b\x1b\x1b[A"), events) << "as with a few Escapes at once";
}

// What the program reads: each key with the Shift the flag byte shows as it
// takes it, with the host's delivery between any two reads.
struct Typed {
  pc::Keystroke keystroke;
  bool shift = false;
  bool operator==(const Typed&) const = default;
};
std::vector<Typed> ReadAll(KeyQueue& queue, pc::Keyboard& keyboard) {
  std::vector<Typed> read;
  for (queue.Deliver(keyboard, true); keyboard.waiting_count() > 0; queue.Deliver(keyboard, true)) {
    const pc::Keystroke k = keyboard.ExtendedRead();
    read.push_back({k, (keyboard.flags() & (kf::kLeftShift | kf::kRightShift)) != 0});
  }
  return read;
}

TEST(KeyQueue, EveryKeyOfABurstIsReadWithItsOwnModifiers) {
  QuietHost host;
  pc::Machine machine{host, pc::MachineConfig{}};
  KeyQueue queue;
  const KeyInput shift_right{*pc::KeystrokeOf(mc::kRight, kf::kLeftShift), kf::kLeftShift};
  const KeyInput up{*pc::KeystrokeOf(mc::kUp, 0), 0};
  // More than the BIOS buffer holds, then keys without Shift.
  std::vector<Typed> want;
  for (int i = 0; i < 40; ++i) {
    queue.Add(shift_right);
    want.push_back({shift_right.keystroke, true});
  }
  for (int i = 0; i < 3; ++i) {
    queue.Add(up);
    want.push_back({up.keystroke, false});
  }
  queue.Add(shift_right);
  want.push_back({shift_right.keystroke, true});
  EXPECT_EQ(ReadAll(queue, machine.keyboard), want);
  EXPECT_EQ(machine.keyboard.flags() & kf::kLeftShift, 0) << "Shift is let go once its key was read";
}

TEST(KeyQueue, KeysWaitWhileTheScreenIsNotShown) {
  QuietHost host;
  pc::Machine machine{host, pc::MachineConfig{}};
  KeyQueue queue;
  queue.Add(Key(0x1B, mc::kEsc));
  queue.Add(Key(' ', mc::kSpace));
  EXPECT_FALSE(queue.Deliver(machine.keyboard, false));
  EXPECT_EQ(machine.keyboard.waiting_count(), 0);
  EXPECT_TRUE(queue.Deliver(machine.keyboard, true));
  EXPECT_EQ(machine.keyboard.ExtendedRead(), (pc::Keystroke{0x1B, mc::kEsc}));
  EXPECT_EQ(machine.keyboard.ExtendedRead(), (pc::Keystroke{' ', mc::kSpace}));
}

TEST(Bell, RingsForATonesStartAtMostOnceASecondAndNeverWhenSilenced) {
  Bell bell(true);
  // {tone, at ms, rings}: the clock is the test's.
  const struct {
    uint32_t hz;
    double at_ms;
    bool rings;
  } steps[] = {{0, 0, false},       {880, 5, true},      {0, 10, false},     {440, 500, false},
               {440, 1004, false},  {440, 1005, true},   {440, 1006, false}, {0, 3000, false},
               {880, 3000.5, true}, {880, 4000, false}};
  for (const auto& s : steps) EXPECT_EQ(bell.Rings(s.hz, s.at_ms), s.rings) << s.hz << " at " << s.at_ms;
  Bell silent(false);
  for (double at_ms : {0.0, 2000.0, 9000.0}) EXPECT_FALSE(silent.Rings(880, at_ms));
}

TEST(Pictures, KindsByName) {
  EXPECT_EQ(PictureKindNamed("sixels"), PictureKind::kSixels);
  EXPECT_EQ(PictureKindNamed("kitty"), PictureKind::kKitty);
  EXPECT_EQ(PictureKindNamed("iterm2"), PictureKind::kIterm2);
  EXPECT_EQ(PictureKindNamed("symbols"), PictureKind::kSymbols);
  EXPECT_EQ(PictureKindNamed("blocks"), PictureKind::kBlocks);
  EXPECT_FALSE(PictureKindNamed("png").has_value());
  // The Linux console's fonts have code page 437's blocks, not braille or quadrants.
  const struct {
    std::vector<const char*> environment;
    PictureChoice want;
  } cases[] = {
      {{"TERM=linux"}, {PictureKind::kBlocks, false}},
      {{"TERM=linux-16color"}, {PictureKind::kBlocks, false}},
      {{"TERM=linux", "ZORVANE_PICTURES=symbols"}, {PictureKind::kSymbols, true}},
      {{"TERM=xterm-256color", "ZORVANE_PICTURES=blocks"}, {PictureKind::kBlocks, true}},
      {{"TERM=dumb"}, {PictureKind::kSymbols, false}},
  };
  for (const auto& c : cases) {
    std::vector<char*> environment;
    for (const char* v : c.environment) environment.push_back(const_cast<char*>(v));
    environment.push_back(nullptr);
    const PictureChoice got = ChoosePictures(environment.data());
    EXPECT_EQ(got.kind, c.want.kind) << c.environment[0];
    EXPECT_EQ(got.named, c.want.named) << c.environment[0];
  }
}

// A 16-colour graphics screen with a few shapes in colours of its palette.
struct Drawn {
  QuietHost host;
  pc::Machine machine{host, pc::MachineConfig{}};
  Drawn() {
    pc::Graphics& g = machine.graphics;
    g.RegisterBGIdriver(pc::HeldDriver::kEgaVga);
    int16_t driver = pc::driver::kVga, mode = 2;
    g.InitGraph(driver, mode, "");
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) g.PutPixel(x, y, uint8_t((x / 40 + y / 60) % 16));
    g.SetRGBPalette(3, 63, 20, 5);
  }
};

// The sixel image of a painted picture (from its DCS on), decoded by
// libsixel: its size, and each pixel's colour as its registers hold it.
struct DecodedSixel {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<unsigned char> pixels, palette;
};
DecodedSixel DecodeSixel(const std::string& out) {
  DecodedSixel d;
  const size_t start = out.find("\x1bP");
  if (start == std::string::npos) return d;
  std::string sixel = out.substr(start);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int colours = 0;
  d.ok = sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), int(sixel.size()), &pixels, &d.width,
                          &d.height, &palette, &colours, nullptr) == SIXEL_OK;
  if (d.ok) {
    d.pixels.assign(pixels, pixels + size_t(d.width) * size_t(d.height));
    d.palette.assign(palette, palette + 3 * size_t(colours));
  }
  free(pixels);
  free(palette);
  return d;
}

TEST(Pictures, ASixelFrameDecodesToTheFramebuffersColours) {
  Drawn d;
  pc::Frame frame = pc::RenderDisplay(d.machine);
  ASSERT_EQ(frame.width_px * frame.height_px, 640 * 480);
  // Cells of 8 x 16 pixels: 80 x 30 of them are the screen's own pixels.
  std::string out = PaintPicture(frame, PictureKind::kSixels, ColourDepth::kDirect, {0, 0, 80, 30}, 8, 16);
  ASSERT_EQ(out.rfind("\x1b[1;1H", 0), 0u);
  const DecodedSixel sixel = DecodeSixel(out);
  ASSERT_TRUE(sixel.ok);
  ASSERT_EQ(sixel.width, 640);
  ASSERT_EQ(sixel.height, 480);
  // Sixel colour registers hold percentages: a colour comes back within 3 of its 255.
  int wrong = 0;
  for (int i = 0; i < sixel.width * sixel.height; ++i) {
    const unsigned char* c = sixel.palette.data() + 3 * sixel.pixels[size_t(i)];
    const pc::Rgb want = frame.pixels[size_t(i)];
    if (std::abs(c[0] - want.red) > 3 || std::abs(c[1] - want.green) > 3 || std::abs(c[2] - want.blue) > 3) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Pictures, ASixelPictureFillsAnXtermOfNineByNineteenCellsAtFourByThreeCentred) {
  // xterm -ti vt340 at 80 x 25 does not answer CSI 16 t: its window's 720 x 475
  // pixels over its cells tell their size.
  const struct {
    int width_px, height_px;
    int cell_width_px, cell_height_px;
  } sizes[] = {{720, 475, 9, 19}, {724, 479, 9, 19}, {0, 0, 0, 0}, {79, 25, 0, 0}};
  for (const auto& c : sizes) {
    TerminalSize size{80, 25};
    CellSizeFromPixels(size, c.width_px, c.height_px);
    EXPECT_EQ(size.cell_width_px, c.cell_width_px) << c.width_px;
    EXPECT_EQ(size.cell_height_px, c.cell_height_px) << c.height_px;
  }
  TerminalSize size{80, 25};
  CellSizeFromPixels(size, 720, 475);
  const CellArea area = PictureArea(size, true);
  EXPECT_EQ(PictureArea({100, 35, 9, 19}, true), (CellArea{2, 0, 96, 34}));
  Drawn d;
  const std::string out = PaintPicture(pc::RenderDisplay(d.machine), PictureKind::kSixels, ColourDepth::kDirect, area,
                                       size.cell_width_px, size.cell_height_px);
  // Its place: the cell of its top left corner.
  int row = 0, column = 0;
  ASSERT_EQ(std::sscanf(out.c_str(), "\x1b[%d;%dH", &row, &column), 2);
  const DecodedSixel sixel = DecodeSixel(out);
  ASSERT_TRUE(sixel.ok);
  const int width = sixel.width, height = sixel.height;
  // The whole height but the last row (a sixel reaching it would scroll), 4:3
  // to within a cell, as far from the left edge as from the right.
  EXPECT_EQ(height, 24 * 19);
  EXPECT_LE(std::abs(width * 3 - height * 4), 3 * 9) << width << " x " << height;
  EXPECT_EQ(row, 1);
  const int left_px = (column - 1) * 9;
  EXPECT_EQ(left_px, 720 - left_px - width) << "at " << left_px << ", " << width << " wide";
}

TEST(Pictures, TheStatusLineIsReadBackAsTextAndDrawnAsCellsOnThePicturesTopRow) {
  Drawn d;
  pc::Graphics& g = d.machine.graphics;
  const pc::Frame plain = pc::RenderDisplay(d.machine);
  EXPECT_FALSE(ReadTopLine(plain).has_value()) << "a picture without a line of text";
  // As the graphics screen draws its status line: a bar of colour 0, text on it.
  g.SetFillStyle(0, 0);
  g.Bar(0, 0, g.GetMaxX(), g.TextHeight("M") + 1);
  EXPECT_FALSE(ReadTopLine(pc::RenderDisplay(d.machine)).has_value()) << "the bar alone";
  const std::string text = "x= 2.6000000000E-01 y=-1.0000000000E+00  (CTRL) W to complete, or <Esc>";
  g.OutTextXY(0, 0, text);
  const pc::Frame frame = pc::RenderDisplay(d.machine);
  const std::optional<TopLine> line = ReadTopLine(frame);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->text, text);
  EXPECT_EQ(line->background, frame.pixels[size_t(9) * 640]);
  // The text's colour: any pixel of the top rows not the bar's.
  const auto drawn = std::find_if(frame.pixels.begin(), frame.pixels.begin() + 8 * 640,
                                  [&line](pc::Rgb p) { return !(p == line->background); });
  ASSERT_NE(drawn, frame.pixels.begin() + 8 * 640);
  EXPECT_EQ(line->foreground, *drawn);
  // On an 80 x 25 terminal the picture is 67 columns from column 6: the line
  // starts there and runs on into the margin; a longer one moves left to fit.
  const struct {
    std::string text;
    int left0;
  } cases[] = {{text, 6}, {std::string(78, 'M'), 2}, {std::string(90, 'M'), 0}};
  for (const auto& c : cases) {
    Vt vt(80, 25);
    // What a longer line left in the margins goes.
    vt.Feed(PaintTopLine({std::string(80, 'W'), line->foreground, line->background}, ColourDepth::kDirect,
                         {6, 0, 67, 25}, 80));
    vt.Feed(PaintTopLine({c.text, line->foreground, line->background}, ColourDepth::kDirect, {6, 0, 67, 25}, 80));
    std::string seen;
    for (int column = c.left0; column < 80 && column < c.left0 + int(c.text.size()); ++column)
      seen += char(vt.Char(column, 0));
    EXPECT_EQ(seen, c.text.substr(0, 80));
    if (c.left0 > 0) {
      EXPECT_EQ(vt.Char(c.left0 - 1, 0), U' ') << c.text.size();
    }
    if (const int end = c.left0 + int(c.text.size()); end < 80) {
      EXPECT_EQ(vt.Char(end, 0), 0u) << c.text.size();
    }
    EXPECT_EQ(vt.Cell(c.left0, 1).chars[0], 0u) << "the one row";
  }
}

TEST(Pictures, SymbolsFillTheAreaRowByRowAtItsPlace) {
  Drawn d;
  pc::Frame frame = pc::RenderDisplay(d.machine);
  const CellArea area{9, 2, 20, 6};
  std::string out = PaintPicture(frame, PictureKind::kSymbols, ColourDepth::kAnsi16, area, 0, 0);
  Vt vt(40, 10);
  vt.Feed(out);
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 40; ++column) {
      const bool inside = column >= 9 && column < 29 && row >= 2 && row < 8;
      EXPECT_EQ(vt.Char(column, row) != 0, inside) << column << "," << row;
    }
  }
  EXPECT_EQ(out.find("\n"), std::string::npos);
  EXPECT_EQ(ErasePictures(PictureKind::kKitty), "\x1b_Ga=d\x1b\\");
}

// The characters of a symbol picture, each once.
std::set<char32_t> SymbolsDrawn(const pc::Frame& frame, PictureKind kind, const CellArea& area) {
  Vt vt(area.columns, area.rows);
  vt.Feed(PaintPicture(frame, kind, ColourDepth::kDirect, area, 0, 0));
  std::set<char32_t> drawn;
  for (int row = 0; row < area.rows; ++row)
    for (int column = 0; column < area.columns; ++column) drawn.insert(vt.Char(column, row));
  return drawn;
}

TEST(Pictures, BlankCellsAreSpacesAndBlocksAreCodePage437s) {
  Drawn d;
  // Fine detail for every symbol to be of use: dots and thin lines on black.
  pc::Graphics& g = d.machine.graphics;
  g.ClearDevice();
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 3 + (y / 7) % 5) g.PutPixel(x, y, uint8_t(1 + (x + y) % 15));
  g.Bar(320, 0, 639, 479);
  const pc::Frame frame = pc::RenderDisplay(d.machine);
  const CellArea area{0, 0, 80, 30};
  const std::set<char32_t> symbols = SymbolsDrawn(frame, PictureKind::kSymbols, area);
  EXPECT_TRUE(symbols.contains(U' '));
  EXPECT_FALSE(symbols.contains(U'\u2800')) << "braille's blank pattern";
  EXPECT_GT(symbols.size(), 10u) << "the symbols are still there for the detail";
  const std::set<char32_t> cp437 = {U' ', U'▀', U'▄', U'█', U'▌', U'▐', U'░', U'▒', U'▓'};
  const std::set<char32_t> blocks = SymbolsDrawn(frame, PictureKind::kBlocks, area);
  EXPECT_TRUE(blocks.contains(U' '));
  EXPECT_GT(blocks.size(), 2u);
  for (char32_t c : blocks) EXPECT_TRUE(cp437.contains(c)) << "U+" << std::hex << uint32_t(c);
  EXPECT_EQ(ErasePictures(PictureKind::kSixels), "");
}

}  // namespace
}  // namespace terminal
