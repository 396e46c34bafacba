#pragma once
#include <cstdint>
#include <string>

#include "program/program.h"

namespace program {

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
SettingsPlace FindSettings(pc::Machine& machine);
// WriteSettings at the place, its folders made first where they are the
// user's settings folder.
uint16_t SaveSettings(program::Program& p, const SettingsPlace& place);

}  // namespace program
