// Any bytes as the strips `zorvane stitch` joins, cut into up to four files
// at each "\n--strip--\n": the strips are joined into a PNG of the whole
// picture or refused with a reason, and a joined picture is no larger than
// the pictures a render makes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "render/render.h"
#include "render/strips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::string_view kCut = "\n--strip--\n";
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::vector<uint8_t>> strips;
  while (strips.size() < 4) {
    const size_t cut = strips.size() == 3 ? std::string_view::npos : rest.find(kCut);
    const std::string_view one = rest.substr(0, cut);
    strips.emplace_back(one.begin(), one.end());
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + kCut.size());
  }
  const std::variant<std::vector<uint8_t>, std::string> stitched = render::StitchStrips(strips);
  if (const std::string* refusal = std::get_if<std::string>(&stitched)) {
    if (refusal->empty()) __builtin_trap();
    return 0;
  }
  const std::vector<uint8_t>& png = std::get<std::vector<uint8_t>>(stitched);
  // The size in the header chunk: after the signature, the length and "IHDR".
  if (png.size() < 24) __builtin_trap();
  auto word = [&](size_t at) { return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3]; };
  const uint32_t width = word(16), height = word(20);
  if (width == 0 || height == 0 || int64_t(width) * height > render::kMaxPixels) __builtin_trap();
  return 0;
}
