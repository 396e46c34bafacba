#pragma once
// Graph files: the picture and the vital info that made it, on disk (S and
// R), the directory listing (X), and the box of a DOS error on a file.
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/dos.h"
#include "program/program.h"

namespace commands {

// Whose file a DOS error box reports: a graph or information file's name is
// cut to 26 characters and graphics, when it was showing, comes back after
// the box; the built-in editor's file is named whole and text stays.
enum class ErrorBoxFile : uint8_t { kGraphFile, kEditorFile };

// The "DOS Error" box: closes `file` first (its own error ignored), beeps
// and waits for a key or a button.
void ShowDosErrorBox(program::Program& p, int16_t code, std::string_view name, pc::DosFile* file,
                     ErrorBoxFile which = ErrorBoxFile::kGraphFile);

// The name of a graph file and of its information file: the name with the
// extension, cut to 28 characters.
std::string GraphFilePath(std::string_view name, std::string_view extension);

// S, the abnormal end's offer and the offer of a new graphics screen: asks
// for the name, writes both files; true when they were saved. A name whose
// paths the cut would shorten is refused in a box, and the name asked again.
bool SaveGraph(program::Program& p);

// Each file of a save written into a replacement of its target (see
// pc::DosFile::Replace): nothing is in place until the caller closes it.
uint16_t WriteGraphFile(program::Program& p, std::string_view path, pc::DosFile& file);
uint16_t WriteInfoFile(program::Program& p, std::string_view path, pc::DosFile& file);

// R: a new graphics screen, the picker on the retrieve name's folder, then
// RetrieveGraphFrom the chosen file.
void RetrieveGraph(program::Program& p);
// What R does with the path the picker gave: the retrieve name becomes it
// without its extension, and the graph and information files of that name
// are read. A graph file of another mode, or not of this mode's layout, and
// an information file whose point count or function id is out of range are
// refused in a box and change nothing.
void RetrieveGraphFrom(program::Program& p, std::string chosen_path);

// X.
void DirectoryListing(program::Program& p);

}  // namespace commands
