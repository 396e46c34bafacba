/*
 * Takes path names apart in the DOS manner and builds from the parts what the file picker needs: a
 * folder mask and the name of the file in use. Split does the dividing for most helpers, while
 * WithoutExtension scans the path itself. Backslash and the host's separator are both accepted.
 */
#include "commands/path_names.h"

#include "pc/dos.h"
#include "picker/screen.h"
#include "tui/string_tools.h"

namespace commands {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == pc::kPathSeparator; }

// The views point into the caller's path and must not outlive it.
struct SplitPath {
  std::string_view directory, name, extension;  // name and extension whole; DOS cuts them to 8 and 3
};

// The last separator or colon ends the directory, and the last dot after it starts the extension,
// dot included: "C:A.B.GPH" gives "C:", "A.B" and ".GPH".
SplitPath Split(std::string_view path) {
  size_t end_of_directory = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (IsSeparator(path[i]) || path[i] == ':') end_of_directory = i + 1;
  SplitPath s;
  s.directory = path.substr(0, end_of_directory);
  std::string_view rest = path.substr(end_of_directory);
  const size_t dot = rest.rfind('.');
  s.name = rest.substr(0, dot);
  if (dot != std::string_view::npos) s.extension = rest.substr(dot);
  return s;
}

}  // namespace

// Gives the upper-case letter without its colon, or an empty string when the path names no drive.
std::string PathDrive(std::string_view path) {
  const std::string_view directory = Split(path).directory;
  if (directory.size() < 2 || directory[1] != ':') return "";
  return std::string(1, char(tui::UpCase(uint8_t(directory[0]))));
}

std::string PathDirectory(std::string_view path) {
  std::string_view directory = Split(path).directory;
  if (directory.size() >= 2 && directory[1] == ':') directory.remove_prefix(2);
  // A lone separator is the root and stays: "C:\A.GPH" gives "\", while "C:\PICS\A.GPH" gives
  // "\PICS".
  if (directory.size() > 1 && IsSeparator(directory.back())) directory.remove_suffix(1);
  return std::string(directory);
}

std::string PathName(std::string_view path) { return std::string(Split(path).name.substr(0, 8)); }

std::string PathExtension(std::string_view path) {
  const std::string_view extension = Split(path).extension.substr(0, 4);
  // A name ending in a dot yields ".", not an empty string, so PickFileBeside can tell it from a
  // name with no extension.
  if (extension.size() <= 1) return std::string(extension);
  return std::string(extension.substr(1));
}

std::string FolderMask(std::string_view path, std::string_view extension) {
  std::string mask = PathDrive(path);
  if (!mask.empty() && mask.back() != ':') mask += ':';
  mask += PathDirectory(path);
  // An empty mask gets no separator, which would turn the current folder into the root.
  if (!mask.empty() && !IsSeparator(mask.back())) mask += pc::kPathSeparator;
  return mask + "*." + std::string(extension);
}

// The picker lists long names whole, so the file in use is named whole too.
std::string CurrentFileName(std::string_view path) {
  const SplitPath s = Split(path);
  std::string name = std::string(s.name) + "." + std::string(s.extension.empty() ? s.extension : s.extension.substr(1));
  tui::UpperCase(name);
  return name;
}

std::string WithoutExtension(std::string path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (IsSeparator(path[i]) || path[i] == ':') start = i + 1;
  // Searching from the file name on keeps dots in folder names. The cut is at the first dot, where
  // Split divides at the last.
  const size_t dot = path.find('.', start);
  if (dot != std::string::npos) path.erase(dot);
  return path;
}

}  // namespace commands

namespace commands {

picker::PickResult PickFileBeside(program::Program& p, std::string_view path, std::string_view extension) {
  picker::PickerOptions& options = p.picker_options;
  // The options are shared program state, so they are reset first; a reset after the settings
  // below would undo them.
  picker::ResetPickerOptions(options, picker::ColourDisplay(p.machine()));
  options.top = 3;
  options.columns = 5;
  options.rows = 15;
  options.start_zoomed = false;
  options.typing_allowed = true;
  options.sort_order = 6;
  // A retrieve name is kept without its extension; the file in use is its graph file.
  const std::string in_use = PathExtension(path).empty() ? std::string(path) + "." + std::string(extension) : std::string(path);
  options.current_file_name = CurrentFileName(in_use);
  return picker::PickFile(p.machine(), options, FolderMask(path, extension));
}

}  // namespace commands
