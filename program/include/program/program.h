#pragma once
// The one run state object of the program: the run state of the iteration
// core, the parts of the text user interface, the graphics set-up, the screen switching
// state and the graphics screen's cursor. Every operation of the program
// takes it (or the part it needs); a test builds a fresh one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "picker/picker.h"
#include "tui/text_interface.h"

namespace program {

// What the graphics set-up chose (driver and mode in the BGI numbering).
struct GraphicsSetup {
  int16_t driver = 0, mode = 0;
  int16_t detected_driver = 0, detected_mode = 0;
  std::string bgi_path = "./bgi";
  bool initialised = false;
  int16_t max_x = 0, max_y = 0, palette_size = 0;
};

// Which screen shows, and the held copy of the picture in four bands.
struct ScreenState {
  bool graphics_active = false;
  bool picture_held = false;
  bool status_line_mode = false;
  bool text_hidden = false;
  struct Band {
    int first_row = 0, last_row = 0;
    std::vector<uint8_t> image;  // GetImage's block, ImageSize bytes
  };
  std::array<Band, 4> bands;
};

// The graphics screen's cursor, kept for the whole run.
struct CursorState {
  int16_t column = 0, row = 0;
  int16_t anchor_column = 0, anchor_row = 0;
  int16_t trace_column = 0, trace_row = 0;
};

// The PNG that S writes beside NAME.gph and NAME.inf, beyond the DOS
// program's files: on unless the settings file's own section turns it off
// (`setting`, kept from run to run) or the word NOPNG does for one run.
struct PngBesideSave {
  bool setting = true;
  bool word_off = false;
  bool on() const { return setting && !word_off; }
};

// The run state comes first, so that the text interface is built on it. Its
// random generator is seeded once from the time of day: a script's fixed
// clock repeats a run exactly.
struct ProgramRun {
  explicit ProgramRun(pc::Machine& machine) : machine_(machine), run(machine.scheduler.ClockMs()) {}
  pc::Machine& machine_;
  core::RunState run;
};

// The text interface's parts (`p.keys`, `p.forms` ...) are the program's own.
struct Program : ProgramRun, tui::TextInterface {
  explicit Program(pc::Machine& machine) : ProgramRun(machine), tui::TextInterface(machine, run.vital) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pc::Machine& machine() { return machine_; }

  GraphicsSetup graphics;
  ScreenState screen;
  CursorState cursor;
  // Reset by each caller of the picker before use.
  picker::PickerOptions picker_options;
  // The point U offers: (0, 0) at the start, then each result.
  core::WorldPoint last_test_point;
  PngBesideSave png_beside_save;
  // Cleared by a confirmed Q: the program ends.
  bool running = true;
};

}  // namespace program
