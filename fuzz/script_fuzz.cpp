// Any bytes as a key script: the parser gives lines or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = script::ParseScript({reinterpret_cast<const char*>(data), size});
  if (auto* error = std::get_if<script::ParseError>(&parsed)) {
    if (error->line < 1 || error->message.empty()) __builtin_trap();
  }
  return 0;
}
