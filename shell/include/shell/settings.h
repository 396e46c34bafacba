#pragma once
#include <cstdint>
#include <string>

#include "program/program.h"

namespace shell {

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

// The settings file of a run: the one in the program's folder when it is
// there (a copy of the program keeps its own); else the one in the user's
// settings folder when that is there; else none yet, and the end of the run
// makes one in the program's folder, or in the settings folder when the
// program's folder may not be written (an installed program's).
struct SettingsPlace {
  std::string path;      // read at the start, written at the end
  std::string fallback;  // written when `path` cannot be; empty when none
};
SettingsPlace FindSettings(pc::Machine& machine);
// WriteSettings at the place; its fallback (with its folders made) when the
// first path's folder or file may not be written.
uint16_t SaveSettings(program::Program& p, const SettingsPlace& place);

}  // namespace shell
