// A terminal's input through libtermkey, into keystrokes and mouse reports.
#include "terminal/input.h"

#include <termkey.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>

#include "host_input/input.h"
#include "pc/keys.h"
#include "terminal/csi_guard.h"

namespace terminal {
namespace {

namespace kf = pc::key_flags;
namespace mc = pc::make_code;

// The terminfo strings that libtermkey would read wrongly: a key_mouse of
// CSI < (the SGR reports' start) taken for the old three-byte reports, and
// the function keys past F12, which name Shift and Ctrl forms of F1..F12 as
// keys of their own (libtermkey's CSI decoding gives them with modifiers).
// The strings kept are the guard's too.
const char* SkipMisreadStrings(const char* name, const char* value, void* guard) {
  if (std::strcmp(name, "key_mouse") == 0) return nullptr;
  if (std::strncmp(name, "key_f", 5) == 0 && std::atoi(name + 5) > 12) return nullptr;
  if (value != nullptr) static_cast<CsiGuard*>(guard)->AddKeyString(value);
  return value;
}

uint8_t FlagsOf(int termkey_modifiers) {
  uint8_t flags = 0;
  if (termkey_modifiers & TERMKEY_KEYMOD_SHIFT) flags |= kf::kLeftShift;
  if (termkey_modifiers & TERMKEY_KEYMOD_CTRL) flags |= kf::kCtrl;
  if (termkey_modifiers & TERMKEY_KEYMOD_ALT) flags |= kf::kAlt;
  return flags;
}

std::optional<uint8_t> MakeCodeOfSym(TermKeySym sym) {
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE: return mc::kBackspace;
    case TERMKEY_SYM_TAB: return mc::kTab;
    case TERMKEY_SYM_ENTER: case TERMKEY_SYM_KPENTER: return mc::kEnter;
    case TERMKEY_SYM_ESCAPE: return mc::kEsc;
    case TERMKEY_SYM_SPACE: return mc::kSpace;
    case TERMKEY_SYM_UP: return mc::kUp;
    case TERMKEY_SYM_DOWN: return mc::kDown;
    case TERMKEY_SYM_LEFT: return mc::kLeft;
    case TERMKEY_SYM_RIGHT: return mc::kRight;
    case TERMKEY_SYM_BEGIN: return mc::kKeypadCentre;
    case TERMKEY_SYM_INSERT: return mc::kIns;
    case TERMKEY_SYM_DELETE: return mc::kDel;
    // CSI 1 ~ and CSI 4 ~ are Find and Select where a terminal's entry does
    // not name them: tmux and the Linux console send them for Home and End.
    case TERMKEY_SYM_HOME: case TERMKEY_SYM_FIND: return mc::kHome;
    case TERMKEY_SYM_END: case TERMKEY_SYM_SELECT: return mc::kEnd;
    case TERMKEY_SYM_PAGEUP: return mc::kPgUp;
    case TERMKEY_SYM_PAGEDOWN: return mc::kPgDn;
    case TERMKEY_SYM_KPPLUS: return mc::kKeypadPlus;
    case TERMKEY_SYM_KPMINUS: return mc::kKeypadMinus;
    case TERMKEY_SYM_KPMULT: return mc::kKeypadStar;
    default: return std::nullopt;
  }
}

std::optional<KeyInput> Keyed(uint8_t make, uint8_t flags) {
  std::optional<pc::Keystroke> k = pc::KeystrokeOf(make, flags);
  if (!k) return std::nullopt;
  return KeyInput{*k, flags};
}

// A character with the modifiers libtermkey saw: an ASCII one as the US key
// that types it (Shift held where that key needs it), any other as its code
// page 437 byte with no scan code, as composed text comes.
std::optional<KeyInput> CharacterKey(long codepoint, uint8_t flags) {
  if (codepoint >= 0x20 && codepoint < 0x7F) {
    if (std::optional<pc::TypingKey> key = pc::KeyTyping(uint8_t(codepoint)))
      return Keyed(key->make, uint8_t(flags | (key->shifted ? kf::kLeftShift : 0)));
  }
  if (flags != 0) return std::nullopt;
  std::optional<uint8_t> byte = host_input::ToCp437(char32_t(codepoint));
  if (!byte) return std::nullopt;
  return KeyInput{{*byte, 0}, 0};
}

std::optional<TerminalEvent> MouseEvent(TermKey* tk, const TermKeyKey& key, bool pixels) {
  TermKeyMouseEvent event;
  int button = 0, line = 0, col = 0;
  if (termkey_interpret_mouse(tk, &key, &event, &button, &line, &col) != TERMKEY_RES_KEY) return std::nullopt;
  MouseInput m;
  // Cells count from 1, pixels from 0.
  m.x = pixels ? col - 1 : col;
  m.y = pixels ? line - 1 : line;
  // libtermkey's buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel up and down.
  if (event == TERMKEY_MOUSE_PRESS && (button == 4 || button == 5)) {
    m.kind = MouseInput::kWheel;
    m.wheel_clicks = button == 4 ? -1 : 1;
    return m;
  }
  const int ours = button == 1 ? 0 : button == 3 ? 1 : button == 2 ? 2 : -1;
  if (event == TERMKEY_MOUSE_PRESS && ours >= 0) {
    m.kind = MouseInput::kPress;
  } else if (event == TERMKEY_MOUSE_RELEASE && ours >= 0) {
    m.kind = MouseInput::kRelease;
  } else {
    // A drag, or a motion with no button down (reported as a release of none).
    m.kind = MouseInput::kMotion;
    return m;
  }
  m.button = ours;
  return m;
}

std::optional<TerminalEvent> CsiEvent(TermKey* tk, const TermKeyKey& key) {
  // libtermkey reads as many as 17 parameters and fills in that many,
  // whatever room it is told of.
  long args[17];
  size_t count = std::size(args);
  unsigned long command = 0;
  if (termkey_interpret_csi(tk, &key, args, &count, &command) != TERMKEY_RES_KEY) return std::nullopt;
  // CSI 6 ; height ; width t: the cell size in pixels, of which a row or a
  // column of the terminal's at most 65535 cells must count in an int.
  constexpr long kMaxCellPx = 32767;
  const auto cell_px = [](long px) { return px > 0 && px <= kMaxCellPx; };
  if (command == 't' && count == 3 && args[0] == 6 && cell_px(args[1]) && cell_px(args[2]))
    return CellSizeReport{int(args[2]), int(args[1])};
  // CSI ? Ps ; ... c: the device's attributes, 4 among them for sixel graphics.
  if (command == ('?' << 8 | 'c')) {
    DeviceAttributes a;
    for (size_t i = 1; i < count; ++i) a.sixels = a.sixels || args[i] == 4;
    return a;
  }
  return std::nullopt;
}

// The event of a key, if it is one the host acts on.
std::optional<TerminalEvent> EventOf(TermKey* tk, const TermKeyKey& key, bool pixel_mouse) {
  const uint8_t flags = FlagsOf(key.modifiers);
  // A misread key's type may hold any bits, no value of the enumeration: it
  // is read as the plain number it is, and a number no case knows is passed over.
  int type = 0;
  static_assert(sizeof type == sizeof key.type);
  std::memcpy(&type, &key.type, sizeof type);
  switch (type) {
    case TERMKEY_TYPE_UNICODE:
      // Ctrl-Z suspends, as it does in a terminal's own programs; Ctrl-C
      // is the PC's key, for the program to decide.
      if (key.code.codepoint == 'z' && key.modifiers == TERMKEY_KEYMOD_CTRL) return SuspendRequest{};
      if (std::optional<KeyInput> k = CharacterKey(key.code.codepoint, flags)) return *k;
      break;
    case TERMKEY_TYPE_KEYSYM:
      if (std::optional<uint8_t> make = MakeCodeOfSym(key.code.sym)) {
        if (std::optional<KeyInput> k = Keyed(*make, flags)) return *k;
      }
      break;
    case TERMKEY_TYPE_FUNCTION:
      if (key.code.number >= 1 && key.code.number <= 12) {
        const int n = key.code.number;
        const uint8_t make = uint8_t(n <= 10 ? mc::kF1 + n - 1 : mc::kF11 + n - 11);
        if (std::optional<KeyInput> k = Keyed(make, flags)) return *k;
      }
      break;
    case TERMKEY_TYPE_MOUSE:
      return MouseEvent(tk, key, pixel_mouse);
    case TERMKEY_TYPE_MODEREPORT: {
      int initial = 0, mode = 0, value = 0;
      termkey_interpret_modereport(tk, &key, &initial, &mode, &value);
      // DECRPM: 1 set, 2 reset, 0 unknown. libtermkey keeps only the low
      // byte of the mode's number, and 1016 is the one mode asked about.
      if (initial == '?' && (mode & 0xFF) == (1016 & 0xFF)) return PixelMouseReport{value == 1 || value == 2};
      break;
    }
    case TERMKEY_TYPE_UNKNOWN_CSI:
      return CsiEvent(tk, key);
    default:
      break;
  }
  // Anything else (a key the PC has not, a report not asked for) is passed over.
  return std::nullopt;
}

// A key libtermkey returns without filling it in stays one that is passed over.
TermKeyKey Unfilled() {
  TermKeyKey key{};
  key.type = TERMKEY_TYPE_POSITION;
  return key;
}

bool Empty(TermKey* tk) { return termkey_get_buffer_remaining(tk) == termkey_get_buffer_size(tk); }

}  // namespace

struct InputDecoder::Impl {
  TermKey* tk = nullptr;
  CsiGuard guard;
  // Events decoded ahead of Next, in their order.
  std::deque<TerminalEvent> waiting;
};

InputDecoder::InputDecoder(const char* term) : impl_(std::make_unique<Impl>()) {
  impl_->tk = termkey_new_abstract(term != nullptr && *term != 0 ? term : "xterm",
                                   TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_NOSTART);
  termkey_hook_terminfo_getstr(impl_->tk, SkipMisreadStrings, &impl_->guard);
  termkey_start(impl_->tk);
  // DEL is the Backspace key, as terminals send it.
  termkey_set_canonflags(impl_->tk, termkey_get_canonflags(impl_->tk) | TERMKEY_CANON_DELBS);
}

InputDecoder::~InputDecoder() { termkey_destroy(impl_->tk); }

void InputDecoder::Push(std::string_view bytes) {
  TermKey* tk = impl_->tk;
  while (!bytes.empty()) {
    if (termkey_get_buffer_remaining(tk) == 0) {
      DecodeHeld(false);
      if (termkey_get_buffer_remaining(tk) == 0) {
        // One sequence fills the buffer: its bytes make no event and are dropped.
        const size_t before = impl_->waiting.size();
        DecodeHeld(true);
        impl_->waiting.resize(before);
        impl_->guard.Reset();
      }
    }
    const size_t room = termkey_get_buffer_remaining(tk);
    // The guard sees the bytes as libtermkey takes them: a forced decoding
    // between two of them starts its keys afresh.
    std::string piece(bytes.substr(0, room));
    bytes.remove_prefix(piece.size());
    impl_->guard.Filter(piece);
    termkey_push_bytes(tk, piece.data(), piece.size());
  }
  undecided_ = false;
}

int InputDecoder::escape_wait_ms() const { return termkey_get_waittime(impl_->tk); }

void InputDecoder::DecodeHeld(bool force) {
  TermKey* tk = impl_->tk;
  for (;;) {
    TermKeyKey key = Unfilled();
    if ((force ? termkey_getkey_force(tk, &key) : termkey_getkey(tk, &key)) != TERMKEY_RES_KEY) return;
    if (std::optional<TerminalEvent> event = EventOf(tk, key, pixel_mouse_)) impl_->waiting.push_back(*event);
  }
}

std::optional<TerminalEvent> InputDecoder::Next(bool force) {
  TermKey* tk = impl_->tk;
  if (force) {
    // All that waits is decoded at once: bytes a forced key left behind would
    // otherwise meet new ones that the guard took as starting afresh.
    DecodeHeld(true);
    impl_->guard.Reset();
    undecided_ = false;
  }
  if (!impl_->waiting.empty()) {
    TerminalEvent event = impl_->waiting.front();
    impl_->waiting.pop_front();
    return event;
  }
  for (;;) {
    TermKeyKey key = Unfilled();
    TermKeyResult r = termkey_getkey(tk, &key);
    undecided_ = r == TERMKEY_RES_AGAIN;
    if (r != TERMKEY_RES_KEY) {
      // Nothing waits in libtermkey: what comes next starts a key, whatever
      // the guard made of the bytes before.
      if (Empty(tk)) impl_->guard.Reset();
      return std::nullopt;
    }
    if (std::optional<TerminalEvent> event = EventOf(tk, key, pixel_mouse_)) return event;
  }
}

}  // namespace terminal
