#pragma once
// A path split the DOS way: a directory part (up to and including the last
// "\", "/" or ":"), a name of up to 8 characters and an extension (the dot
// and up to 3 characters). "C:\MAPS\SPIRAL.FRM" gives "C", "\MAPS",
// "SPIRAL" and "FRM"; "C:\X.FRM" the directory "\".
#include <string>
#include <string_view>

#include "picker/picker.h"
#include "program/program.h"

namespace commands {

// The drive letter upper-cased, when a colon is the directory part's second character.
std::string PathDrive(std::string_view path);
// The directory part without its drive; a trailing separator is dropped
// unless the result is that one separator.
std::string PathDirectory(std::string_view path);
std::string PathName(std::string_view path);
// Without its dot; an empty extension, or a lone dot, as it is.
std::string PathExtension(std::string_view path);

// The picker's mask for files of one extension in the folder of `path`:
// drive and ":", directory and the separator, then "*." + extension.
std::string FolderMask(std::string_view path, std::string_view extension);
// NAME.EXT of the path upper-cased, as the picker is told to list it first.
std::string CurrentFileName(std::string_view path);
// The path without everything from the first "." of its last component on
// (a folder's name may hold dots of its own).
std::string WithoutExtension(std::string path);

// The picker as R and E open it: the grid of 5 columns and 15 rows from row
// 3, typing allowed, the file of `path` first (with the extension when it has
// none), the files of the extension in its folder.
picker::PickResult PickFileBeside(program::Program& p, std::string_view path, std::string_view extension);

}  // namespace commands
