/*
 * Converts between a double and six bytes: the exponent first, then 39 fraction bits from the low
 * byte up, the sign topping the last byte.
 */
#include "core/real48.h"

namespace core {

Real48Bytes ToReal48Bytes(double v) {
  Real48Bytes out{};
  double r = RoundToReal48(v);
  if (r == 0) return out;
  uint64_t bits = std::bit_cast<uint64_t>(r);
  // 1.0 gives 1023 - 1023 + 129 = 129.
  int exponent = int((bits >> 52) & 0x7FF) - 1023 + 129;  // 1..255 for the format's range
  uint64_t fraction = (bits & ((uint64_t(1) << 52) - 1)) >> 13;
  out[0] = uint8_t(exponent);
  for (int i = 0; i < 4; ++i) out[1 + i] = uint8_t(fraction >> (8 * i));
  out[5] = uint8_t(((fraction >> 32) & 0x7F) | ((bits >> 63) << 7));
  return out;
}

double FromReal48Bytes(const Real48Bytes& b) {
  // A zero exponent byte means 0, whatever the other bytes hold.
  if (b[0] == 0) return 0.0;
  uint64_t fraction = uint64_t(b[5] & 0x7F) << 32;
  for (int i = 0; i < 4; ++i) fraction |= uint64_t(b[1 + i]) << (8 * i);
  uint64_t bits = uint64_t(b[0] - 129 + 1023) << 52 | fraction << 13 | uint64_t(b[5] >> 7) << 63;
  return std::bit_cast<double>(bits);
}

}  // namespace core
