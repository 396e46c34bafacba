// Pictures for the terminal through libchafa.
#include "terminal/picture.h"

#include <chafa.h>

#include <algorithm>
#include <vector>

#include "pc/cp437.h"
#include "pc/font.h"

namespace terminal {
namespace {

// Turns a rendered frame into terminal output, either as a whole picture through libchafa or, for
// a top row that reads as plain text, as characters. ChoosePictures settles the kind of picture
// from the environment, and PaintPicture draws with such a kind. ReadTopLine recovers text and its
// two colours from pixels, which is what PaintTopLine takes. The painters return strings and write
// nothing themselves. Rows and columns are counted from 0 throughout and become the terminal's
// 1-based ones in CursorTo.
std::string CursorTo(int row0, int column0) {
  return "\x1b[" + std::to_string(row0 + 1) + ";" + std::to_string(column0 + 1) + "H";
}

// Both symbol kinds share one mode; what tells them apart is the symbol map that PaintPicture
// selects.
ChafaPixelMode PixelModeOf(PictureKind kind) {
  switch (kind) {
    case PictureKind::kSixels: return CHAFA_PIXEL_MODE_SIXELS;
    case PictureKind::kKitty: return CHAFA_PIXEL_MODE_KITTY;
    case PictureKind::kIterm2: return CHAFA_PIXEL_MODE_ITERM2;
    case PictureKind::kSymbols: case PictureKind::kBlocks: break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

// A variable of the environment, or null.
const char* Variable(char** environment, std::string_view name) {
  for (char** e = environment; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry = *e;
    // The '=' must follow at once, so a search for TERM passes over TERMINFO=x. The size test
    // comes first because it keeps that index inside the entry.
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=')
      return *e + name.size() + 1;
  }
  return nullptr;
}

}  // namespace

std::optional<PictureKind> PictureKindNamed(std::string_view name) {
  if (name == "symbols") return PictureKind::kSymbols;
  if (name == "blocks") return PictureKind::kBlocks;
  if (name == "sixels") return PictureKind::kSixels;
  if (name == "kitty") return PictureKind::kKitty;
  if (name == "iterm2") return PictureKind::kIterm2;
  return std::nullopt;
}

PictureChoice ChoosePictures(char** environment) {
  // A name that is not recognised falls through to detection; a recognised one wins over
  // everything below.
  if (const char* named = Variable(environment, "ZORVANE_PICTURES"))
    if (std::optional<PictureKind> kind = PictureKindNamed(named)) return {*kind, true};
  // The Linux console's fonts hold code page 437 (and braille in a few).
  if (const char* term = Variable(environment, "TERM"); term != nullptr && std::string_view(term).starts_with("linux"))
    return {PictureKind::kBlocks, false};
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  PictureKind kind = PictureKind::kSymbols;
  // The order is the preference: a terminal that has several of these gets the first, and one with
  // none keeps symbols.
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) kind = PictureKind::kKitty;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) kind = PictureKind::kIterm2;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) kind = PictureKind::kSixels;
  chafa_term_info_unref(info);
  return {kind, false};
}

std::string PaintPicture(const pc::Frame& frame, PictureKind kind, ColourDepth depth, const CellArea& area,
                         int cell_width_px, int cell_height_px) {
  // Nothing to draw gives an empty string, without even the erase sequence, so a kitty image
  // already shown stays.
  if (frame.width_px <= 0 || frame.height_px <= 0 || area.columns <= 0 || area.rows <= 0) return {};
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, area.columns, area.rows);
  chafa_canvas_config_set_pixel_mode(config, PixelModeOf(kind));
  // Pixel kinds need the cell's size to know how many pixels the area covers: 80 x 25 cells at the
  // fallback 8 x 16 make 640 x 400.
  if (DrawsPixels(kind))
    chafa_canvas_config_set_cell_geometry(config, cell_width_px > 0 ? cell_width_px : 8,
                                          cell_height_px > 0 ? cell_height_px : 16);
  // Pixels carry their own colours; symbols the terminal's.
  const bool direct = DrawsPixels(kind) || depth == ColourDepth::kDirect;
  chafa_canvas_config_set_canvas_mode(config, direct ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_16);
  // The screen's few flat colours as they are: no dithering, no contrast stretched.
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_work_factor(config, 0.5f);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_apply_selectors(symbols, kind == PictureKind::kBlocks ? kBlockSymbols : kPictureSymbols, nullptr);
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  // Opaque RGBA, as pictures read from files come to libchafa: the same scaling for both.
  std::vector<guint8> rgba;
  rgba.reserve(frame.pixels.size() * 4);
  for (const pc::Rgb& p : frame.pixels) rgba.insert(rgba.end(), {p.red, p.green, p.blue, 0xFF});
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), frame.width_px, frame.height_px,
                               frame.width_px * 4);
  // The fallback description does not depend on the terminal detected, so a kind named in the
  // environment is printed even where detection would not have chosen it.
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  GString* printed = chafa_canvas_print(canvas, info);
  // Copied by length before the GString and its characters are freed.
  std::string drawn(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);

  // The erasing has to come before the drawing, or it would delete the new kitty image too.
  std::string out = ErasePictures(kind) + CursorTo(area.top0, area.left0);
  if (DrawsPixels(kind)) return out + drawn;
  // Symbol rows come one a line: each goes to its place in the area.
  int row = 0;
  // A bare newline would not return to the area's left edge. With top0 2 and left0 5 the first one
  // becomes a move to row 4, column 6 in the terminal's counting.
  for (char c : drawn) {
    if (c == '\n') out += CursorTo(area.top0 + ++row, area.left0);
    else out += c;
  }
  return out + "\x1b[0m";
}

// Reads the top eight pixel rows as 8 x 8 glyphs, and gives nothing unless every whole cell
// matches one in a single foreground colour. The background is taken from the pixel row just
// below, which must be of one colour across the full width; that is why the frame must be higher
// than eight pixels.
std::optional<TopLine> ReadTopLine(const pc::Frame& frame) {
  constexpr int kGlyphPx = 8;
  const int w = frame.width_px;
  if (w < kGlyphPx || frame.height_px <= kGlyphPx) return std::nullopt;
  auto at = [&frame, w](int x, int y) { return frame.pixels[size_t(y) * size_t(w) + size_t(x)]; };
  TopLine line{{}, {}, at(0, kGlyphPx)};
  for (int x = 0; x < w; ++x)
    if (!(at(x, kGlyphPx) == line.background)) return std::nullopt;
  // The font's glyphs by their rows; of glyphs alike, the printable ASCII one.
  static const std::vector<std::pair<uint64_t, uint8_t>> glyphs = [] {
    std::vector<std::pair<uint64_t, uint8_t>> all;
    for (int pass = 0; pass < 2; ++pass)
      for (int c = 0; c < 256; ++c) {
        // The first pass takes 0x20 to 0x7E, the second the rest. The search below stops at the
        // first match, so this order decides between glyphs alike.
        if ((c >= 0x20 && c < 0x7F) != (pass == 0)) continue;
        uint64_t rows = 0;
        // The top row ends up in the highest byte; the cells read below are packed the same way,
        // so one comparison covers a whole glyph.
        for (int r = 0; r < kGlyphPx; ++r) rows = rows << 8 | pc::kFont8x8[c][r];
        all.emplace_back(rows, uint8_t(c));
      }
    return all;
  }();
  bool foreground_seen = false;
  for (int left = 0; left + kGlyphPx <= w; left += kGlyphPx) {
    uint64_t rows = 0;
    for (int y = 0; y < kGlyphPx; ++y) {
      uint8_t bits = 0;
      for (int x = 0; x < kGlyphPx; ++x) {
        const pc::Rgb p = at(left + x, y);
        if (p == line.background) continue;
        // A third colour anywhere in the line means it is not plain text.
        if (foreground_seen && !(p == line.foreground)) return std::nullopt;
        line.foreground = p;
        foreground_seen = true;
        // The leftmost pixel is the highest bit: pixels 0 and 7 set give 0x81.
        bits = uint8_t(bits | 0x80 >> x);
      }
      rows = rows << 8 | bits;
    }
    auto glyph = std::find_if(glyphs.begin(), glyphs.end(), [rows](const auto& g) { return g.first == rows; });
    if (glyph == glyphs.end()) return std::nullopt;
    line.text += char(glyph->second);
  }
  // For a line of spaces the search gives npos, and npos + 1 is 0, so the whole text goes and the
  // line counts as none.
  line.text.erase(line.text.find_last_not_of(' ') + 1);
  if (line.text.empty()) return std::nullopt;
  return line;
}

std::string PaintTopLine(const TopLine& line, ColourDepth depth, const CellArea& area, int columns) {
  const std::string_view text = std::string_view(line.text).substr(0, size_t(std::max(0, columns)));
  // A line too long for its place moves left until it fits: with 80 columns, left0 10 and 75
  // characters it starts at column 5.
  const int left0 = std::max(0, std::min(area.left0, columns - int(text.size())));
  // The row's margins first: a longer line before may have reached into them.
  std::string out = "\x1b[0m" + CursorTo(area.top0, 0) + std::string(size_t(std::max(0, area.left0)), ' ') +
                    CursorTo(area.top0, area.left0 + area.columns) + "\x1b[K";
  out += CursorTo(area.top0, left0) + ColourSgr(line.foreground, line.background, depth);
  for (char c : text) pc::AppendUtf8(out, pc::Cp437ToUnicode(uint8_t(c)));
  return out + "\x1b[0m";
}

std::string ErasePictures(PictureKind kind) {
  // The kitty graphics protocol: delete every image shown.
  return kind == PictureKind::kKitty ? "\x1b_Ga=d\x1b\\" : "";
}

}  // namespace terminal
