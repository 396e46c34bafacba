// Any directory mask against any name, split at the first zero byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t split = all.find('\0');
  std::string_view mask = all.substr(0, split);
  std::string_view name = split == std::string_view::npos ? std::string_view{} : all.substr(split + 1);
  bool match = pc::DosWildcardMatch(mask, name);
  // "*.*" matches every name; a mask matches itself when it has no wildcard.
  if (!pc::DosWildcardMatch("*.*", name)) __builtin_trap();
  if (mask.find_first_of("*?") == std::string_view::npos && !pc::DosWildcardMatch(mask, mask)) __builtin_trap();
  (void)match;
  return 0;
}
