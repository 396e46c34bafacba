/*
 * Draws a picture as a figure, with optional axes, title and colour bar, and returns its bytes as
 * PNG, SVG or PDF. Text is measured and ticks are chosen first, since the margins come from their
 * sizes; then a cairo surface of the resulting size gets the paper, the picture and the frame with
 * its labels. Vector output arrives through a write callback and is complete only once the surface
 * is finished, while PNG output is read back from the surface's pixels and encoded. SVG labels are
 * gathered apart from cairo and put in before the closing tag.
 */
#include "render/figure.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "render/axes.h"

namespace render {
namespace {

// The freeing function is part of the type, so the deleter holds no data and a pointer cannot be
// paired with the wrong one.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Freer<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Freer<cairo_t, cairo_destroy>>;
struct Unref {
  void operator()(PangoLayout* p) const { g_object_unref(p); }
};
using Layout = std::unique_ptr<PangoLayout, Unref>;

// The figure's text: one font (DejaVu Sans, as fontconfig finds it), laid
// out with no hinting, so that a label measures the same on every surface.
class Pen {
 public:
  explicit Pen(double size_px) : size_px_(size_px) {
    PangoFontMap* map = pango_cairo_font_map_get_default();  // not ours to free
    context_ = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Hinted metrics would round glyph widths to the target's pixels, and margins measured here
    // would not suit a vector surface.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    font_ = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in pixels, whatever the resolution set for points; 20 px is passed as 20
    // * 1024 units.
    pango_font_description_set_absolute_size(font_, size_px * PANGO_SCALE);
  }
  ~Pen() {
    pango_font_description_free(font_);
    g_object_unref(context_);
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  struct Extent {
    double width = 0, height = 0;
  };
  Extent Measure(std::string_view text) const {
    Layout layout = Lay(text);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    return {double(w), double(h)};
  }
  // The text with its point (ax, ay) of its box (0 left or top .. 1 right
  // or bottom) at (x, y); turned a quarter left when `upward`. Into an SVG
  // it goes as a text element (`svg_texts`), which stays text there, where
  // cairo would write each glyph as a shape.
  void Write(cairo_t* cr, std::string_view text, double x, double y, double ax, double ay, bool upward = false) const {
    Layout layout = Lay(text);
    const Extent e = Measure(text);
    if (svg_texts != nullptr) {
      // SVG places text by its baseline while the box is counted from its top, so the baseline's
      // depth is added to y. Pango gives it in 1/1024 pixel.
      const double baseline = pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
      double ink[3];
      // Works for a plain colour source alone; with an image as source `ink` would stay unset.
      // DrawFigure sets the ink colour before its first Write.
      cairo_pattern_get_rgba(cairo_get_source(cr), &ink[0], &ink[1], &ink[2], nullptr);
      char head[320];
      std::snprintf(head, sizeof head,
                    "<text transform=\"translate(%.3f %.3f)%s\" x=\"%.3f\" y=\"%.3f\" "
                    "font-family=\"DejaVu Sans\" font-size=\"%.3fpx\" fill=\"rgb(%d,%d,%d)\">",
                    x, y, upward ? " rotate(-90)" : "", -ax * e.width, -ay * e.height + baseline, size_px_,
                    int(std::lround(ink[0] * 255)), int(std::lround(ink[1] * 255)), int(std::lround(ink[2] * 255)));
      *svg_texts += head + XmlEscaped(text) + "</text>\n";
      return;
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The move to (x, y) comes first, so the turn is about that point. Afterwards the text's own x
    // runs up the page and its y to the right: ay = 1 puts it left of x, ay = 0 right of it.
    if (upward) cairo_rotate(cr, -M_PI / 2);
    cairo_move_to(cr, -ax * e.width, -ay * e.height);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
  }
  std::string* svg_texts = nullptr;

 private:
  Layout Lay(std::string_view text) const {
    Layout layout(pango_layout_new(context_));
    pango_layout_set_font_description(layout.get(), font_);
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    return layout;
  }
  static std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
      }
    }
    return out;
  }
  double size_px_;
  PangoContext* context_ = nullptr;
  PangoFontDescription* font_ = nullptr;
};

// The picture as a cairo image, pixel for pixel.
Surface PictureSurface(const pc::PngPicture& picture) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width_px, picture.height_px));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Cairo wants a flush before its pixels are touched directly and mark_dirty after, or it may go
  // on using what it had cached.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < picture.height_px; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < picture.width_px; ++x) {
      const size_t i = size_t(y) * size_t(picture.width_px) + size_t(x);
      const pc::Rgb c = picture.palette.empty() ? picture.colours[i] : picture.palette[picture.indices[i]];
      // Red 0x12, green 0x34 and blue 0x56 become 0xFF123456, the packing CAIRO_FORMAT_RGB24 wants
      // in a native 32-bit word; the top byte is not used by that format.
      row[x] = 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// The first colour belongs at the bottom of the bar, but an image's first row is its top, hence
// the reversal. The image is one pixel wide and PaintImage stretches it.
Surface BarSurface(const std::vector<pc::Rgb>& colours) {
  pc::PngPicture column;
  column.width_px = 1;
  column.height_px = int(colours.size());
  std::vector<pc::Rgb> top_first(colours.rbegin(), colours.rend());
  column.colours = top_first;
  return PictureSurface(column);
}

// The image at (x, y), each of its pixels `scale_x` by `scale_y`, unsmoothed.
void PaintImage(cairo_t* cr, cairo_surface_t* image, double x, double y, double scale_x, double scale_y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale_x, scale_y);
  cairo_set_source_surface(cr, image, 0, 0);
  // Set on the pattern that is the source now, so it must follow cairo_set_source_surface; the
  // default filter would blur the edges between pixels that are scaled up.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
  cairo_fill(cr);
  cairo_restore(cr);
}

// Cairo calls this as it produces the file, the last part during cairo_surface_finish, so the
// vector must outlive the surface.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Where everything goes, in pixels of the figure (points of a vector one).
struct Placement {
  double width = 0, height = 0;
  // Whole numbers, so that at scale 1 the picture's pixels fall on the figure's own and stay
  // exact.
  int left = 0, top = 0;  // the picture's top-left pixel
};

struct Ticks {
  std::vector<AxisTick> across, up, bar;  // the colour bar's up its right side
};

double Widest(const Pen& pen, const std::vector<AxisTick>& ticks) {
  double widest = 0;
  for (const AxisTick& t : ticks) widest = std::max(widest, pen.Measure(t.label).width);
  return widest;
}

}  // namespace

FigureFormat FigureFormatOf(std::string_view path) {
  // `end` must be in lower case, as just the path's letters are lowered. The cast keeps bytes
  // above 127 from reaching tolower as negative values, which it does not allow.
  auto ends = [&](std::string_view end) {
    if (path.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - end.size() + i])) != end[i]) return false;
    return true;
  };
  if (ends(".svg")) return FigureFormat::kSvg;
  if (ends(".pdf")) return FigureFormat::kPdf;
  return FigureFormat::kPng;
}

// Gives an empty vector for an empty picture, or when cairo or the search for the SVG's closing
// tag fails. Without a frame the figure is the picture alone, at its own size.
std::vector<uint8_t> DrawFigure(const pc::PngPicture& picture, const std::optional<FigureFrame>& frame,
                                FigureFormat format, pc::Rgb paper) {
  const int w = picture.width_px, h = picture.height_px;
  if (w <= 0 || h <= 0) return {};
  Surface image = PictureSurface(picture);
  if (image == nullptr) return {};

  // The text's size follows the picture's, within what reads on paper.
  const double font_px = std::clamp(std::round(std::min(w, h) / 28.0), 10.0, 48.0);
  // A 1120 by 840 picture gets 840 / 28 = 30 px; a shorter side of 200 would give 7 and is raised
  // to 10.
  Pen pen(font_px);
  std::string svg_texts;
  if (format == FigureFormat::kSvg) pen.svg_texts = &svg_texts;
  const double margin = std::round(font_px * 0.8), tick = std::round(font_px * 0.4),
               pad = std::round(font_px * 0.3), gap = font_px * 0.8;
  const double line_px = std::max(1.0, std::round(font_px / 14));
  Placement at;
  Ticks ticks;
  if (frame) {
    const double text_height = pen.Measure("0123456789").height;
    auto width_of = [&](std::string_view s) { return pen.Measure(s).width; };
    auto height_of = [&](std::string_view) { return text_height; };
    ticks.across = ChooseTicks(frame->across.low, frame->across.high, w, width_of, gap);
    ticks.up = ChooseTicks(frame->up.low, frame->up.high, h, height_of, gap * 0.5);
    if (frame->bar)
      ticks.bar = frame->bar->logarithmic
                      ? ChooseLogTicks(frame->bar->low, frame->bar->high, h, height_of, gap * 0.5)
                      : ChooseTicks(frame->bar->low, frame->bar->high, h, height_of, gap * 0.5);
    // Measured over both names at once so that one height suits both; "Ag" adds a tall and a
    // descending letter for names without them.
    const double name_height = pen.Measure(frame->up.name + frame->across.name + "Ag").height;
    // A label is centred on its tick, so one 40 wide at position 5 sticks out 20 - 5 = 15 past the
    // picture's left side, and the margin has to take that in.
    const double first_overhang = ticks.across.empty() ? 0 : width_of(ticks.across.front().label) / 2 - ticks.across.front().position_px;
    const double last_overhang =
        ticks.across.empty() ? 0 : width_of(ticks.across.back().label) / 2 - (w - ticks.across.back().position_px);
    double left = margin + name_height + pad + Widest(pen, ticks.up) + pad + tick;
    left = std::max(left, margin + first_overhang);
    double top = margin + text_height / 2;
    if (!frame->title.empty()) top = margin + pen.Measure(frame->title).height + pad + text_height / 2;
    double right = std::max(margin, margin + last_overhang);
    if (frame->bar)
      right = std::max(right, gap + font_px + tick + pad + Widest(pen, ticks.bar) + pad +
                                  pen.Measure(frame->bar->name).height + margin);
    const double bottom = tick + pad + text_height + pad + name_height + margin;
    at.left = int(std::ceil(left));
    at.top = int(std::ceil(top));
    at.width = at.left + w + std::ceil(right);
    at.height = at.top + h + std::ceil(bottom);
    if (!frame->title.empty()) at.width = std::max(at.width, pen.Measure(frame->title).width + 2 * margin);
    at.width = std::ceil(at.width);
  } else {
    at.width = w;
    at.height = h;
  }

  // Declared before `surface` and so destroyed after it: on an early return cairo may still write
  // into it while the surface is destroyed.
  std::vector<uint8_t> bytes;
  Surface surface;
  switch (format) {
    case FigureFormat::kPng:
      surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(at.width), int(at.height)));
      break;
    case FigureFormat::kSvg:
      surface.reset(cairo_svg_surface_create_for_stream(AppendBytes, &bytes, at.width, at.height));
      break;
    case FigureFormat::kPdf:
      surface.reset(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, at.width, at.height));
      break;
  }
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  {
    // The context lives in this block alone, so its hold on the surface ends before the surface is
    // finished or read.
    Context cr(cairo_create(surface.get()));
    // Sums below 384 count as dark: paper 40, 40, 40 sums to 120 and gets white ink.
    const bool dark = paper.red + paper.green + paper.blue < 3 * 128;
    const double ink = dark ? 1 : 0;
    cairo_set_source_rgb(cr.get(), paper.red / 255.0, paper.green / 255.0, paper.blue / 255.0);
    cairo_paint(cr.get());
    PaintImage(cr.get(), image.get(), at.left, at.top, 1, 1);
    if (frame) {
      cairo_t* c = cr.get();
      cairo_set_source_rgb(c, ink, ink, ink);
      cairo_set_line_width(c, line_px);
      // The frame just outside the picture, never over its pixels.
      const double out = line_px / 2;
      // A stroke is centred on its path. With a 2 px line the path is 1 px out, so the stroke
      // covers the two pixels beside the picture.
      cairo_rectangle(c, at.left - out, at.top - out, w + 2 * out, h + 2 * out);
      cairo_stroke(c);
      const double bottom_edge = at.top + h + line_px, left_edge = at.left - line_px;
      for (const AxisTick& t : ticks.across) {
        const double x = at.left + t.position_px;
        cairo_move_to(c, x, bottom_edge);
        cairo_line_to(c, x, bottom_edge + tick);
        cairo_stroke(c);
        pen.Write(c, t.label, x, bottom_edge + tick + pad, 0.5, 0);
      }
      double widest_up = Widest(pen, ticks.up);
      for (const AxisTick& t : ticks.up) {
        // Positions count up from the picture's bottom, cairo's y down from the top.
        const double y = at.top + h - t.position_px;
        cairo_move_to(c, left_edge, y);
        cairo_line_to(c, left_edge - tick, y);
        cairo_stroke(c);
        pen.Write(c, t.label, left_edge - tick - pad, y, 1, 0.5);
      }
      const double text_height = pen.Measure("0123456789").height;
      pen.Write(c, frame->across.name, at.left + w / 2.0, bottom_edge + tick + pad + text_height + pad, 0.5, 0);
      pen.Write(c, frame->up.name, left_edge - tick - pad - widest_up - pad, at.top + h / 2.0, 0.5, 1, true);
      if (!frame->title.empty()) pen.Write(c, frame->title, at.width / 2, margin, 0.5, 0);
      if (frame->bar && !frame->bar->colours.empty()) {
        const ColourBar& bar = *frame->bar;
        const double bar_left = std::round(at.left + w + gap), bar_width = font_px;
        Surface colours = BarSurface(bar.colours);
        // One image row per colour: 256 colours on a height of 840 get 840 / 256, about 3.28 px,
        // apiece.
        if (colours != nullptr) PaintImage(c, colours.get(), bar_left, at.top, bar_width, double(h) / bar.colours.size());
        cairo_set_source_rgb(c, ink, ink, ink);
        cairo_rectangle(c, bar_left - out, at.top - out, bar_width + 2 * out, h + 2 * out);
        cairo_stroke(c);
        const double right_edge = bar_left + bar_width + line_px;
        for (const AxisTick& t : ticks.bar) {
          const double y = at.top + h - t.position_px;
          cairo_move_to(c, right_edge, y);
          cairo_line_to(c, right_edge + tick, y);
          cairo_stroke(c);
          pen.Write(c, t.label, right_edge + tick + pad, y, 0, 0.5);
        }
        pen.Write(c, bar.name, right_edge + tick + pad + Widest(pen, ticks.bar) + pad, at.top + h / 2.0, 0.5, 0,
                  true);
      }
    }
  }
  cairo_surface_flush(surface.get());
  if (format != FigureFormat::kPng) {
    // The rest of the file is written here, so `bytes` is not complete before it and errors in
    // writing show up after it.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    if (!svg_texts.empty()) {
      const std::string end = "</svg>";
      // Searches backwards for the last closing tag. base() points just past it, so six characters
      // back is its start; labels put there are drawn over the rest.
      auto at_end = std::search(bytes.rbegin(), bytes.rend(), end.rbegin(), end.rend());
      if (at_end == bytes.rend()) return {};
      bytes.insert(at_end.base() - ptrdiff_t(end.size()), svg_texts.begin(), svg_texts.end());
    }
    return bytes;
  }
  // The figure's pixels as a PNG of the program's own writer, with the picture's texts.
  const int fw = cairo_image_surface_get_width(surface.get()), fh = cairo_image_surface_get_height(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  std::vector<pc::Rgb> pixels(size_t(fw) * size_t(fh));
  for (int y = 0; y < fh; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < fw; ++x)
      pixels[size_t(y) * size_t(fw) + size_t(x)] = {uint8_t(row[x] >> 16), uint8_t(row[x] >> 8), uint8_t(row[x])};
  }
  pc::PngPicture out;
  out.width_px = fw;
  out.height_px = fh;
  out.colours = pixels;
  out.pixels_per_unit_x = out.pixels_per_unit_y = 1;
  out.texts = picture.texts;
  // Records where the picture lies in the figure as left, top and size, for example
  // "96,40,1120x840".
  if (frame)
    out.texts.push_back({std::string(kPictureAreaText), std::to_string(at.left) + "," + std::to_string(at.top) + "," +
                                                            std::to_string(w) + "x" + std::to_string(h)});
  return pc::EncodePng(out);
}

}  // namespace render

// Fontconfig keeps the configuration and the font lists it reads for the
// life of the process (only FcFini frees them, and the process's one pango
// font map outlives any figure): not a leak of ours, for the leak checker.
#if defined(__SANITIZE_ADDRESS__)
#define ZORVANE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined with &&, since a preprocessor without __has_feature could not parse
// its call.
#define ZORVANE_LEAK_CHECKED 1
#endif
#endif
#ifdef ZORVANE_LEAK_CHECKED
// LeakSanitizer looks this function up by name, hence the C linkage. A leak is left out of its
// report when a frame of the allocation's stack matches the pattern, and this holds for the whole
// program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
