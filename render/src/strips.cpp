// Strips read back with libpng, checked to be the parts of one picture, and
// their columns laid side by side.
#include "render/strips.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/png.h"
#include "render/parameter_render.h"

namespace render {
namespace {

// One strip as read: its palette, one index a pixel, its texts, and where it
// stands in the whole picture.
struct ReadStrip {
  int width = 0, height = 0;
  std::vector<pc::Rgb> palette;
  std::vector<uint8_t> indices;
  std::vector<pc::PngText> texts;  // without the strip's own
  Strip strip;
  RenderSize whole;
};

struct ByteSource {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
};
extern "C" void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
  if (count > source->bytes.size() - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
}

// libpng's word on a file, kept for the job's one line instead of printed on
// standard error: its first warning (a chunk it dropped, a limit passed), and
// its error after it.
extern "C" void KeepError(png_structp png, png_const_charp message) {
  auto* said = static_cast<std::string*>(png_get_error_ptr(png));
  *said += (said->empty() ? "" : "; ") + std::string(message);
  png_longjmp(png, 1);
}
extern "C" void KeepWarning(png_structp png, png_const_charp message) {
  auto* said = static_cast<std::string*>(png_get_error_ptr(png));
  if (said->empty()) *said = message;
}

// The strip's place from its text: "K/N of WxH".
bool ReadPlace(const std::string& value, ReadStrip& s) {
  int k = 0, n = 0, w = 0, h = 0;
  char end = 0;
  if (std::sscanf(value.c_str(), "%d/%d of %dx%d%c", &k, &n, &w, &h, &end) != 4) return false;
  s.strip = {k, n};
  s.whole = {w, h};
  // The whole picture no larger than a render draws: its columns and strips
  // are counted out before any strip is checked against the others.
  return w <= kMaxSide && h <= kMaxSide && int64_t(w) * h <= kMaxPixels && n >= 1 && n <= w && k >= 0 && k < n && h >= 1 && s.width == s.strip.EndColumn(w) - s.strip.FirstColumn(w) &&
         s.height == h && StripTextValue(s.strip, s.whole) == value;
}

// The PNG signature's length, before the first chunk.
constexpr size_t kSignatureBytes = 8;

// True when every chunk's length (the file's own word) stays inside the file:
// libpng makes room for what a chunk claims before it finds the file shorter.
bool ChunksFit(const std::vector<uint8_t>& bytes) {
  constexpr size_t kLengthAndType = 8, kCrc = 4;
  for (size_t at = kSignatureBytes; at + kLengthAndType <= bytes.size();) {
    const uint64_t length = uint64_t(bytes[at]) << 24 | uint64_t(bytes[at + 1]) << 16 | uint64_t(bytes[at + 2]) << 8 |
                            bytes[at + 3];
    if (length > bytes.size() - at - kLengthAndType) return false;
    at += kLengthAndType + size_t(length) + kCrc;
  }
  return true;
}

// Reads an indexed PNG of 8 bits or fewer a pixel into `s` (palette and texts
// included); false for anything else, with what libpng said of it in `said`.
bool Decode(const std::vector<uint8_t>& bytes, ReadStrip& s, std::string& said) {
  // A file that is no PNG at all is libpng's to name.
  const bool png_signature = bytes.size() >= kSignatureBytes && png_sig_cmp(bytes.data(), 0, kSignatureBytes) == 0;
  if (png_signature && !ChunksFit(bytes)) {
    said = "a chunk is longer than the file";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &said, KeepError, KeepWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  ByteSource source{bytes};
  bool read = false;
  if (!setjmp(png_jmpbuf(png))) {
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_read_fn(png, &source, ReadBytes);
    png_read_info(png, info);
    s.width = int(png_get_image_width(png, info));
    s.height = int(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int colour_count = 0;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_PLTE(png, info, &colours, &colour_count) != 0 && s.width <= kMaxSide && s.height <= kMaxSide &&
        int64_t(s.width) * s.height <= kMaxPixels) {
      for (int i = 0; i < colour_count; ++i) s.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
      png_set_packing(png);
      png_read_update_info(png, info);
      // Row by row, so that a header that claims more rows than its data holds
      // costs only the rows there are.
      for (int row = 0; row < s.height; ++row) {
        s.indices.resize(size_t(row + 1) * size_t(s.width));
        png_read_row(png, s.indices.data() + size_t(row) * size_t(s.width), nullptr);
      }
      png_read_end(png, info);
      png_textp texts = nullptr;
      const int text_count = png_get_text(png, info, &texts, nullptr);
      bool placed = false;
      for (int i = 0; i < text_count; ++i) {
        const std::string value(texts[i].text, texts[i].text_length ? texts[i].text_length : texts[i].itxt_length);
        if (texts[i].key == kStripText) placed = ReadPlace(value, s);
        else s.texts.push_back({texts[i].key, value});
      }
      read = placed;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return read;
}

bool SamePicture(const ReadStrip& a, const ReadStrip& b) {
  auto same_text = [](const pc::PngText& x, const pc::PngText& y) { return x.key == y.key && x.value == y.value; };
  return a.strip.count == b.strip.count && a.whole == b.whole && a.palette == b.palette &&
         std::equal(a.texts.begin(), a.texts.end(), b.texts.begin(), b.texts.end(), same_text);
}

}  // namespace

std::variant<StitchedPicture, std::string> StitchPicture(const std::vector<std::vector<uint8_t>>& strips) {
  std::vector<ReadStrip> read(strips.size());
  for (size_t i = 0; i < strips.size(); ++i) {
    std::string said;
    if (!Decode(strips[i], read[i], said))
      return "file " + std::to_string(i + 1) + " is not a strip of a render" + (said.empty() ? "" : " (" + said + ")");
  }
  if (read.empty()) return std::string("no strips given");
  std::vector<const ReadStrip*> by_index(size_t(read[0].strip.count), nullptr);
  for (const ReadStrip& s : read) {
    if (!SamePicture(s, read[0])) return std::string("the strips are not all of one picture");
    const ReadStrip*& slot = by_index[size_t(s.strip.index)];
    if (slot != nullptr) return "strip " + std::to_string(s.strip.index) + " is given twice";
    slot = &s;
  }
  for (size_t k = 0; k < by_index.size(); ++k)
    if (by_index[k] == nullptr) return "strip " + std::to_string(k) + " of " + std::to_string(by_index.size()) + " is missing";

  StitchedPicture stitched;
  const RenderSize whole = stitched.size = read[0].whole;
  std::vector<uint8_t>& indices = stitched.indices;
  indices.resize(size_t(whole.width_px) * size_t(whole.height_px));
  for (const ReadStrip* s : by_index) {
    const int first = s->strip.FirstColumn(whole.width_px);
    for (int row = 0; row < whole.height_px; ++row)
      std::copy_n(s->indices.begin() + ptrdiff_t(size_t(row) * size_t(s->width)), s->width,
                  indices.begin() + ptrdiff_t(size_t(row) * size_t(whole.width_px) + size_t(first)));
  }
  stitched.palette = read[0].palette;
  stitched.texts = read[0].texts;
  return stitched;
}

pc::PngPicture StitchedPicture::Picture() const {
  pc::PngPicture picture;
  picture.width_px = size.width_px;
  picture.height_px = size.height_px;
  picture.pixels_per_unit_x = picture.pixels_per_unit_y = 1;
  picture.palette = palette;
  picture.indices = indices;
  picture.texts = texts;
  return picture;
}

std::variant<std::vector<uint8_t>, std::string> StitchStrips(const std::vector<std::vector<uint8_t>>& strips) {
  std::variant<StitchedPicture, std::string> stitched = StitchPicture(strips);
  if (const std::string* refusal = std::get_if<std::string>(&stitched)) return *refusal;
  return pc::EncodePng(std::get<StitchedPicture>(stitched).Picture());
}

}  // namespace render
