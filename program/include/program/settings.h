#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/real48.h"
#include "core/run_state.h"
#include "program/places.h"
#include "program/program.h"

namespace program {

// What the settings file says, corrected: the preferences the run keeps in
// its vital info, the hidden text, and the PNG beside a save where the
// file's own section says (else the setting stays as it is).
struct Settings {
  int16_t menu_text_colour = 0, menu_back_colour = 0, plot_colour = 0, julia_colour = 0;
  core::Real48 aspect_ratio = 0;
  char save_screen_default = 0, keyboard_repeat = 0;
  std::string user_function_file, text_editor;
  bool text_hidden = false;
  std::optional<bool> png_beside_save;
};
// The settings of the file's lines, as read: a missing or bad line takes its
// default (the Julia colour's is the plot colour less one, and 0 the screen's
// `palette_size`). No file is opened here.
Settings ParseSettings(const std::vector<std::string>& lines, int16_t palette_size);
// The file at `path` read (the first 64 KiB of it) and parsed, with the DOS
// code of a read that failed on the way (the lines after it take their
// defaults); a user function file it names that does not open is the
// default name's. A file that does not open gives no settings and its code.
struct SettingsRead {
  std::optional<Settings> settings;
  uint16_t code = 0;
};
SettingsRead ReadSettingsFile(const std::string& path, int16_t palette_size);
// The preferences of the settings put into the vital info.
void TakeSettings(const Settings& settings, core::VitalInfo& vital);

// The settings file: ten lines of the display and program preferences, as
// the DOS program reads and writes them, then a section of this program's
// own that the DOS program never reads ("[Zorvane]", then
// "PngBesideSave=Y" or "=N"). Reading corrects what it finds; a missing file
// leaves every value alone.
uint16_t ReadSettings(program::Program& p, const std::string& path);
// Replaces the file whole (pc::DosFile::Replace), so that a failed write never
// leaves a cut file, and a file that may not be written stays as it is.
// Failures are not reported.
uint16_t WriteSettings(program::Program& p, const std::string& path);
// The word NOPNG (any case) turns the PNG beside a save off for this run
// alone; the setting in the file stays as it is.
void TakePngWord(program::Program& p);

// The settings file of a run: the one beside the program when it is there (a
// portable copy keeps its own, read and written there); else the one in the
// user's settings folder, read when it is there and written there at the end.
// None is ever made beside the program: an installed program's folder is not
// the user's. Without a settings folder (no HOME) there is none.
struct SettingsPlace {
  std::string path;       // read at the start, written at the end; empty: none
  bool in_config_folder;  // its folders are made before it is written
};
SettingsPlace FindSettings(const Origin& origin);
SettingsPlace FindSettings(pc::Machine& machine);
// WriteSettings at the place, its folders made first where they are the
// user's settings folder.
uint16_t SaveSettings(program::Program& p, const SettingsPlace& place);

}  // namespace program
