/*
 * Follows the terminal's input byte by byte, as libtermkey will cut it into keys, and changes or
 * drops the few bytes that libtermkey would misread. Filter hands each byte to Take, which moves a
 * small state machine on; StartKey and StartCsi enter its states, and TakeInCsi collects a
 * sequence until its final byte, where Misread judges it. The state lasts from one Filter call to
 * the next, so a sequence may arrive in pieces. Bytes must therefore come in the order libtermkey
 * gets them, with Reset called when it holds none.
 */
#include "terminal/csi_guard.h"

namespace terminal {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kDel = 0x7F;
constexpr uint8_t kCsi8 = 0x9B, kSt8 = 0x9C, kOsc8 = 0x9D, kDcs8 = 0x90;

}  // namespace

void CsiGuard::AddKeyString(std::string_view key) {
  if (key.starts_with("\x1b[") || key.starts_with("\x9b")) key_strings_.emplace_back(key);
}

void CsiGuard::Filter(std::string& bytes) {
  size_t kept = 0;
  for (char byte : bytes) {
    // Compacts in place: `kept` never passes the byte being read, so no unread byte is
    // overwritten.
    if (Take(byte)) bytes[kept++] = byte;
  }
  bytes.resize(kept);
}

void CsiGuard::Reset() {
  state_ = State::kGround;
  in_string_ = false;
  after_escape_ = false;
}

bool CsiGuard::Take(char& byte) {
  const uint8_t b = uint8_t(byte);
  const bool escaped = after_escape_;
  after_escape_ = b == kEsc;
  // Tested before the state, because the string's content is followed as keys and may have left
  // any state behind, such as kEscape from the Escape of this very ST.
  if (in_string_ && (b == kSt8 || (escaped && b == '\\'))) {
    Reset();
    return true;
  }
  switch (state_) {
    case State::kCsi:
      TakeInCsi(byte);
      return true;
    case State::kMousePayload:
      if (--remaining_ == 0) state_ = State::kGround;
      return true;
    case State::kCharacter:
      if (b >= 0x80 && b <= 0xBF) {
        if (--remaining_ == 0) state_ = State::kGround;
        return true;
      }
      break;  // the character ends short, and this byte starts a key
    case State::kEscape:
      if (b == '[') {
        StartCsi("\x1b[");
        return true;
      }
      if (b == ']' || b == 'P') {
        in_string_ = true;
        state_ = State::kGround;
        return true;
      }
      if (b == kEsc) {
        // The state stays kEscape, so five Escapes and an "a" come out as two Escapes and the "a".
        if (escapes_ == 2) return false;
        ++escapes_;
        return true;
      }
      break;  // Escape and the key this byte starts: that key with Alt
    case State::kGround:
      break;
  }
  StartKey(b);
  return true;
}

void CsiGuard::StartKey(uint8_t b) {
  state_ = State::kGround;
  if (b == kEsc) {
    state_ = State::kEscape;
    escapes_ = 1;
  } else if (b == kCsi8) {
    StartCsi("\x9b");
  } else if (b == kOsc8 || b == kDcs8) {
    in_string_ = true;
  } else if (b >= 0xC0 && b <= 0xFD) {
    // libtermkey's UTF-8 takes the leading byte's count of continuations, up to five.
    state_ = State::kCharacter;
    remaining_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : b < 0xFC ? 4 : 5;
  }
}

void CsiGuard::StartCsi(std::string_view introducer) {
  state_ = State::kCsi;
  // `parameters_` keeps its old values; Parameter reads only those below `count_`, which starts
  // again at 0.
  csi_ = introducer;
  introducer_size_ = introducer.size();
  initial_ = 0;
  intermediate_ = false;
  done_reading_ = false;
  count_ = 0;
  digits_ = false;
  value_ = 0;
}

void CsiGuard::EndParameter() {
  // Parameters after the third are counted but not stored.
  if (count_ < 3) parameters_[count_] = digits_ ? int64_t(value_) : -1;
  ++count_;
  digits_ = false;
  value_ = 0;
}

void CsiGuard::TakeInCsi(char& byte) {
  const uint8_t b = uint8_t(byte);
  csi_ += byte;
  // Any byte from 0x40 to 0x7F ends the sequence; libtermkey passes over
  // every other byte that is no digit, ';' or intermediate.
  const bool final_byte = b >= 0x40 && b <= 0x7F;
  if (!final_byte && !done_reading_) {
    // `csi_` already holds this byte, so the size test is true only right after the introducer.
    if (csi_.size() == introducer_size_ + 1 && b >= '<' && b <= '?') {
      initial_ = b;
    } else if (b >= '0' && b <= '9') {
      value_ = value_ * 10 + (b - '0');
      digits_ = true;
    } else if (b == ';') {
      EndParameter();
      done_reading_ = count_ > 16;
    } else if (b >= 0x20 && b <= 0x2F) {
      intermediate_ = true;
      done_reading_ = true;
    }
  }
  // Checked at every byte and ahead of Misread: a key string may end at a byte that is not final,
  // and one that matches is passed on unchanged.
  for (const std::string& key : key_strings_) {
    if (key == csi_) {
      state_ = State::kGround;
      return;
    }
  }
  if (!final_byte) return;
  // Only digits make a last parameter: "27;5;9~" has three, "27;5;~" has two and is replaced by
  // the next line.
  if (digits_) EndParameter();
  if (Misread(b)) byte = char(kDel);
  // CSI M with fewer than three parameters: an X10 mouse report, three bytes follow.
  if (b == 'M' && initial_ == 0 && !intermediate_ && count_ < 3) {
    state_ = State::kMousePayload;
    remaining_ = 3;
  } else {
    state_ = State::kGround;
  }
}

bool CsiGuard::Misread(uint8_t final_byte) const {
  // A cursor position report is exempt for its initial ? alone; with an intermediate byte it is
  // still replaced.
  if (std::string_view("ABCDEFHPQRSZ").find(char(final_byte)) != std::string_view::npos)
    return intermediate_ || (initial_ != 0 && !(initial_ == '?' && final_byte == 'R'));
  if (final_byte == '~') return count_ == 0 || (Parameter(0) == 27 && (count_ < 3 || Parameter(2) < 0));
  // With an initial or intermediate byte the sequence passes unchanged, whatever its parameters.
  if (final_byte == 'u') return initial_ == 0 && !intermediate_ && (count_ == 0 || Parameter(0) < 0);
  return false;
}

}  // namespace terminal
