#pragma once
// libtermkey 0.22 misreads some malformed CSI sequences: it reads outside its
// tables (a crash, or a key nobody pressed) or arguments it never set, for
//  - the final byte of a cursor or function key (A B C D E F H P Q R S Z)
//    after an intermediate byte (0x20..0x2F), or after an initial byte
//    (< = > ?) other than in the cursor position report CSI ? ... R;
//  - CSI ~ without a parameter, and CSI 27 ; m ; c ~ with fewer than three
//    parameters or a negative character code;
//  - CSI u without a parameter or with a negative first one.
// (An empty parameter is -1 to it, and a number past 2^63 wraps to a negative
// one.) The guard follows the bytes as libtermkey cuts them into keys and puts
// DEL in place of such a sequence's final byte: libtermkey still ends the
// sequence there, and reads it as a CSI it does not know, which the host
// passes over.
// With more than 129 Escapes in a row before a key it waits for the rest of,
// libtermkey reads outside its buffer when the next bytes come; as it makes
// one key with Alt of two Escapes or more and the key after them, the guard
// keeps two of a row.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

class CsiGuard {
 public:
  // A string of the terminal's entry that libtermkey reads as a key before
  // any CSI: a sequence that spells one ends with it.
  void AddKeyString(std::string_view key);
  // Makes `bytes`, the next ones libtermkey receives, safe for it.
  void Filter(std::string& bytes);
  // libtermkey holds no byte: the next one starts a key.
  void Reset();

 private:
  enum class State { kGround, kEscape, kCsi, kCharacter, kMousePayload };

  // False for a byte that libtermkey is better without.
  bool Take(char& byte);
  void StartKey(uint8_t byte);
  void StartCsi(std::string_view introducer);
  void TakeInCsi(char& byte);
  void EndParameter();
  // Of a key's parameters, libtermkey reads three at most.
  int64_t Parameter(int i) const { return i < count_ && i < 3 ? parameters_[i] : -1; }
  bool Misread(uint8_t final_byte) const;

  std::vector<std::string> key_strings_;
  State state_ = State::kGround;
  // kCharacter: the UTF-8 continuation bytes still to come; kMousePayload:
  // the bytes of an X10 mouse report still to come.
  int remaining_ = 0;
  // Within an OSC or DCS string: only its ST ends it. Its content is followed
  // as keys all the same, as libtermkey reads it when the string is cut short.
  bool in_string_ = false;
  bool after_escape_ = false;
  int escapes_ = 0;  // kEscape: the Escapes in a row

  // The CSI sequence being read, as libtermkey reads its parameters.
  std::string csi_;
  size_t introducer_size_ = 0;
  uint8_t initial_ = 0;
  bool intermediate_ = false;
  // libtermkey reads no parameter after an intermediate byte or the 17th.
  bool done_reading_ = false;
  int count_ = 0;
  bool digits_ = false;
  uint64_t value_ = 0;
  int64_t parameters_[3] = {};
};

}  // namespace terminal
