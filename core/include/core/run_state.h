#pragma once
// The run state: one VitalInfo for the whole run, with everything the
// subsystems share, owned by one RunState object.
#include <array>
#include <cstdint>
#include <string>

#include "core/numeric.h"
#include "core/real48.h"
#include "core/user_function.h"

namespace core {

// The id of the user's Function U, as files store it; the other ids are the
// map catalogue's (core/maps.h).
constexpr int16_t kUserFunction = 14;

struct GraphicsWindow {
  Real48 xmin = -5, xmax = 4, ymin = -5, ymax = 4;
};

// Which world axis runs along the screen's width (Y: the picture is turned a
// quarter turn counter-clockwise).
enum class Horizontal : uint8_t { kX, kY };

struct WorldPoint {
  Real48 x, y;
};

struct IterationPoint {
  WorldPoint start;
  WorldPoint end;
};

// Points waiting for and done with iteration. Entries are numbered from 1;
// the commands that add points keep at most 999, entry 1000 is the one
// transient point of the Julia set and of Space.
struct IterationStack {
  static constexpr int16_t kMaxPoints = 999;
  int16_t point_count = 0;
  int16_t plotted_count = 0;
  int16_t last_batch_start = 0;
  std::array<IterationPoint, 1000> entries{};
  IterationPoint& entry(int number) { return entries[size_t(number - 1)]; }
  const IterationPoint& entry(int number) const { return entries[size_t(number - 1)]; }
};

struct VitalInfo {
  int16_t function_id = 1;
  int16_t function_picked = 1;
  Real48 a = 1, b = 1, c = 1, d = 1;
  Real48 mu = 0;
  Real48 cos_mu = 1, sin_mu = 0;  // of mu in degrees: see SetMu
  GraphicsWindow window;
  Horizontal horizontal = Horizontal::kX;
  GraphicsWindow working_window;
  Real48 aspect_ratio = 4.0 / 3.0;
  // Pixel extent along the world x and y axes (exchanged in the Y orientation).
  int16_t x_axis_span_px = 0, y_axis_span_px = 0;
  Real48 scale_x = 0, scale_y = 0;  // pixels per world unit
  int32_t iteration_count = 300;
  int32_t julia_iteration_count = 10000;
  int16_t plot_colour = 15;
  int16_t julia_colour = 14;  // 15 where the palette has 1 or 2 entries: see SetStartColours
  int16_t menu_text_colour = 7, menu_back_colour = 3;
  int16_t grid_x = 7, grid_y = 6;
  WorldPoint current;
  WorldPoint last_trace;
  IterationStack stack;
  bool picture_saved = true;
  bool screen_blank = true;
  char save_screen_default = 'Y';
  char keyboard_repeat = 'Y';
  std::string text_editor = "(none)";
  std::string user_function_file = "ZORVANE!.FRM";
  std::string graph_file_name = "Zorvane0";
  std::string retrieve_name = "Zorvane1";
};

// Sets mu and its cosine and sine, cos(mu * pi / 180) with the product first.
void SetMu(VitalInfo& vital, double mu_degrees);

// The Julia colour for a graphics mode with this many palette entries.
int16_t StartJuliaColour(int palette_size);

// Everything the program's run shares, numbers only. One per run; a test
// makes its own. The random generator starts from `seed` (the program's is
// the time of day, so that a script's fixed clock repeats a run exactly).
struct RunState {
  explicit RunState(uint64_t seed = 0);

  VitalInfo vital;
  RandomGenerator random;
  // Function U as the last user function file load left it (until one,
  // no codes: every point maps to (0, 0)).
  UserFunction user_function;
};

}  // namespace core
