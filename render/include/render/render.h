#pragma once
// A saved graph drawn again at any size on every core: the stack's start
// points iterated with the batch's arithmetic (the same maps, the same
// Real48 rounding of every iterate, the same strictly-inside test and pixel
// mapping), shared out over threads, the hits gathered in one canvas.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "pc/png.h"

namespace render {

struct RenderSize {
  int width_px = 0, height_px = 0;
  bool operator==(const RenderSize&) const = default;
};
// Each side 1 .. 16384 and at most 2^26 pixels (an 8K picture and some), so
// that a canvas of hit counts stays below 512 MiB.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(1) << 26;
// "WxH" (or "WXH") in decimal digits within those limits, else nothing.
std::optional<RenderSize> ParseRenderSize(std::string_view text);

// Fits the vital info's window to a picture of this size as the program fits
// its own: square pixels, so the aspect ratio is width / height, the X
// orientation, then the spans and scales of that size.
void FitWindowToPicture(core::VitalInfo& vital, RenderSize size);

// Threads beyond this many are not started: each plot thread keeps a bitmap
// of the whole picture (8 MiB at the largest size), each density thread 16-bit
// counts of it, and density threads are fewer where those would pass 1 GiB.
constexpr int kMaxThreads = 64;

struct RenderJob {
  // As read from the information file: function, parameters, the window
  // (fitted by RenderPicture), the stack's start points and the iteration count.
  core::VitalInfo vital;
  core::UserFunction user_function;  // Function U's codes
  RenderSize size;
  int thread_count = 1;  // 1 .. kMaxThreads (and at most one per point)
  bool density = false;  // count the hits of each pixel, not only whether it was hit
  // Given: each start point and its first `transient` iterates are not
  // plotted, and the iteration count of iterates after them are (as the
  // orbit diagram's transient). Nothing: the start point plotted too.
  std::optional<int32_t> transient;
};

// Shared with the threads while they run: what is done, what the work no
// longer needs (the iterates after an orbit's escape, where a job counts
// them), and a stop request (Ctrl-C) that ends every point where it is.
struct RenderProgress {
  std::atomic<int> points_done{0};
  std::atomic<uint64_t> iterates_done{0};
  std::atomic<uint64_t> iterates_spared{0};
  std::atomic<bool> stop{false};
};

struct RenderCanvas {
  RenderSize size;
  std::vector<uint8_t> lit;     // plot: 1 for every pixel hit, rows top first
  std::vector<uint64_t> hits;   // density: iterates that fell on each pixel
  std::vector<pc::Rgb> palette;  // a finished picture: an index into it for each pixel
  std::vector<uint8_t> indices;
  bool stopped = false;         // by the stop request: a partial picture
};

// Every start point's own pixel when strictly inside the window, then its
// iteration count of steps, each iterate strictly inside plotted (with
// Function F its mirror image too); with a transient, that many steps first
// that plot nothing, the start point's pixel neither. The threads take the points two by two
// and iterate both in one loop (F's one by one); what each plots does not
// depend on which thread, when, or beside which other point, so the
// canvas is the same for any thread count: an OR of the lit pixels, a sum of
// the hits. The random generator that Function F and Function U's rn and
// intran draw from is seeded per start point (from its number), and F's look
// at the screen sees a blank one; for every other map the render plots
// exactly the pixels that I plots on a screen of the same size and window.
RenderCanvas RenderPicture(const RenderJob& job, RenderProgress& progress);

// What a picture draws on: black (the screen's), or white (for print).
enum class Background : uint8_t { kBlack, kWhite };
pc::Rgb BackgroundColour(Background background);
// The plot colour (an index of the 16-colour palette) as a picture on that
// background draws it, so that it stands out: on black as it is, black
// drawn white; on white, white and light grey drawn black and the other
// bright colours (9 to 14) as their dark halves (1 to 6), the rest as they are.
pc::Rgb PlotColourOn(int colour_index, Background background);

// The density ramp: 0 for no hit, else 1 + round(254 ln(hits) / ln(most)),
// so one hit is the faintest colour and the most-hit pixel the full one (all
// 255 when the most is 1).
uint8_t DensityLevel(uint64_t hits, uint64_t most_hits);

// The density's 256 colours from the background to the plot colour: step L
// is the background plus (the plot colour less the background) times L / 255.
std::vector<pc::Rgb> DensityPalette(pc::Rgb plot_colour, pc::Rgb background = {0, 0, 0});

// The canvas as an indexed picture of square pixels (pHYs 1:1): the
// background and the plot colour, or for density the 256 steps of
// DensityPalette (their levels held in `levels`), or a finished picture in
// its own palette; with these text chunks.
pc::PngPicture CanvasPicture(const RenderCanvas& canvas, pc::Rgb plot_colour, std::vector<pc::PngText> texts,
                             pc::Rgb background, std::vector<uint8_t>& levels);
// That picture as a PNG.
std::vector<uint8_t> EncodeCanvasPng(const RenderCanvas& canvas, pc::Rgb plot_colour, std::vector<pc::PngText> texts,
                                     pc::Rgb background = {0, 0, 0});

}  // namespace render
