#pragma once
// The set of character codes a text field refuses: 256 bits, one per code.
#include <array>
#include <cstdint>
#include <string_view>

namespace tui {

// A set of character codes, one bit each: the characters a field refuses.
class CharSet {
 public:
  void Add(uint8_t c) { bits_[c / 8] |= uint8_t(1u << (c % 8)); }
  bool Contains(uint8_t c) const { return (bits_[c / 8] >> (c % 8)) & 1; }
  void Clear() { bits_.fill(0); }
  // Every code 1..255 but space, the signs, the point, the digits, E and e.
  static CharSet RealRejected();
  // Every code 1..255 but space, the signs and the digits.
  static CharSet IntegerRejected();
  // Every code 1..255 but the characters given.
  static CharSet AllBut(std::string_view allowed);

 private:
  std::array<uint8_t, 32> bits_{};
};

}  // namespace tui
