// Pictures for the terminal through libchafa.
#include "terminal/picture.h"

#include <chafa.h>

#include <vector>

namespace terminal {
namespace {

std::string CursorTo(int row0, int column0) {
  return "\x1b[" + std::to_string(row0 + 1) + ";" + std::to_string(column0 + 1) + "H";
}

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
  if (const char* named = Variable(environment, "ZORVANE_PICTURES"))
    if (std::optional<PictureKind> kind = PictureKindNamed(named)) return {*kind, true};
  // The Linux console's fonts hold code page 437 (and braille in a few).
  if (const char* term = Variable(environment, "TERM"); term != nullptr && std::string_view(term).starts_with("linux"))
    return {PictureKind::kBlocks, false};
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  PictureKind kind = PictureKind::kSymbols;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) kind = PictureKind::kKitty;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) kind = PictureKind::kIterm2;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) kind = PictureKind::kSixels;
  chafa_term_info_unref(info);
  return {kind, false};
}

std::string PaintPicture(const pc::Frame& frame, PictureKind kind, ColourDepth depth, const CellArea& area,
                         int cell_width_px, int cell_height_px) {
  if (frame.width_px <= 0 || frame.height_px <= 0 || area.columns <= 0 || area.rows <= 0) return {};
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, area.columns, area.rows);
  chafa_canvas_config_set_pixel_mode(config, PixelModeOf(kind));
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
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  GString* printed = chafa_canvas_print(canvas, info);
  std::string drawn(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);

  std::string out = ErasePictures(kind) + CursorTo(area.top0, area.left0);
  if (DrawsPixels(kind)) return out + drawn;
  // Symbol rows come one a line: each goes to its place in the area.
  int row = 0;
  for (char c : drawn) {
    if (c == '\n') out += CursorTo(area.top0 + ++row, area.left0);
    else out += c;
  }
  return out + "\x1b[0m";
}

std::string ErasePictures(PictureKind kind) {
  // The kitty graphics protocol: delete every image shown.
  return kind == PictureKind::kKitty ? "\x1b_Ga=d\x1b\\" : "";
}

}  // namespace terminal
