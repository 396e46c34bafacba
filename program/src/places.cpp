/*
 * Finds the folders the program reads from and writes to, and the user function file that a name
 * stands for. An Origin holds the start path, the program file and two environment values, taken
 * from a running Machine or from a MachineConfig, and the folder functions work from it. They give
 * a folder as text that ends in a separator, or an empty string where there is none, so callers
 * can append a file name directly but must test for empty first. The lookup of the default user
 * function file and the copying of the example both build on these folders.
 */
#include "program/places.h"

#include <unistd.h>

#include "tui/string_tools.h"

namespace program {
namespace {

constexpr char kSeparator = pc::kPathSeparator;
constexpr const char* kDefaultUserFunctionFile = "ZORVANE!.FRM";

bool Absolute(const std::string& path) { return !path.empty() && path[0] == kSeparator; }

// The folder part of a path, with its separator; empty when it has none.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind(kSeparator);
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != kSeparator) folder += kSeparator;
  return folder;
}

bool Opens(const std::string& path) {
  pc::DosFile file;
  if (file.Open(path) != 0) return false;
  file.Close();
  return true;
}

// "ZORVANE!.FRM" in any case: the settings file spells it "Zorvane!.frm".
bool IsDefaultName(std::string name) {
  tui::UpperCase(name);
  return name == kDefaultUserFunctionFile;
}

}  // namespace

Origin OriginOf(const pc::Machine& machine) {
  return {machine.dos.ParamStr(0), machine.dos.ProgramFile(), machine.dos.GetEnv("XDG_CONFIG_HOME"),
          machine.dos.GetEnv("HOME")};
}

Origin OriginOf(const pc::MachineConfig& config) {
  const std::string started_as = config.arguments.empty() ? "" : config.arguments[0];
  // Without a program file of its own, the configuration's start path serves for both.
  return {started_as, config.program_file.empty() ? started_as : config.program_file,
          pc::EnvironmentValue(config.environment, "XDG_CONFIG_HOME"),
          pc::EnvironmentValue(config.environment, "HOME")};
}

std::string ProgramFolder(const Origin& origin) {
  // "./zorvane" gives "./", while a bare "zorvane" has no folder part and takes the current
  // folder.
  if (std::string own = FolderOf(origin.started_as); !own.empty()) return own;
  char current[4096];
  if (getcwd(current, sizeof current) == nullptr) return "";
  return WithSeparator(current);
}
std::string ProgramFolder(pc::Machine& machine) { return ProgramFolder(OriginOf(machine)); }

std::string ConfigFolder(const Origin& origin) {
  std::string base = origin.config_home;
  // A relative XDG_CONFIG_HOME is passed over for HOME, which must be absolute too: HOME "/home/u"
  // gives "/home/u/.config/zorvane/".
  if (!Absolute(base)) {
    if (!Absolute(origin.home)) return "";
    base = WithSeparator(origin.home) + ".config";
  }
  return WithSeparator(base) + "zorvane" + kSeparator;
}
std::string ConfigFolder(pc::Machine& machine) { return ConfigFolder(OriginOf(machine)); }

void MakeConfigFolder(pc::Machine& machine) {
  const std::string folder = ConfigFolder(machine);
  // Each folder on the way, from the top; those there already refuse (5).
  for (size_t slash = folder.find(kSeparator, 1); slash != std::string::npos;
       slash = folder.find(kSeparator, slash + 1))
    pc::DosMkDir(folder.substr(0, slash), 0700);
}

std::string ExampleFolder(const Origin& origin) {
  // Where the program really is: a link to it elsewhere (~/bin/zorvane)
  // finds the examples of the build or the installation it points into.
  const std::string own = FolderOf(origin.program_file);
  const std::string build = WithSeparator(ZORVANE_BUILD_DIR);
  // Both texts end in a separator, so "/x/build2/" is not taken for a folder inside "/x/build/".
  if (own.compare(0, build.size(), build) == 0) return WithSeparator(ZORVANE_SOURCE_EXAMPLE_DIR);
  const std::string bin = std::string(1, kSeparator) + ZORVANE_BIN_DIR + kSeparator;
  // The length is compared first, as the subtraction after it would wrap around for a shorter
  // path.
  if (own.size() < bin.size() || own.compare(own.size() - bin.size(), bin.size(), bin) != 0) return "";
  const std::string data = ZORVANE_DATA_DIR;
  // The added 1 keeps the separator in front of the bin folder: "/usr/bin/" less "/bin/" leaves
  // "/usr/".
  const std::string prefix = own.substr(0, own.size() - bin.size() + 1);
  return WithSeparator(Absolute(data) ? data : prefix + data) + "zorvane" + kSeparator;
}

std::string ExampleFolder(pc::Machine& machine) { return ExampleFolder(OriginOf(machine)); }

std::string UserFunctionFileToOpen(const Origin& origin, const std::string& name) {
  // Other names go back untouched, without any search.
  if (!IsDefaultName(name)) return name;
  if (Opens(name)) return name;
  for (const std::string& folder : {ProgramFolder(origin), ConfigFolder(origin), ExampleFolder(origin)})
    if (!folder.empty() && Opens(folder + name)) return folder + name;
  return name;
}
std::string UserFunctionFileToOpen(pc::Machine& machine, const std::string& name) {
  return UserFunctionFileToOpen(OriginOf(machine), name);
}

void CopyExampleUserFunctionFile(pc::Machine& machine, const std::string& name) {
  const std::string config = ConfigFolder(machine), examples = ExampleFolder(machine);
  if (!IsDefaultName(name) || config.empty() || examples.empty()) return;
  for (const std::string& file : {std::string(kDefaultUserFunctionFile), ProgramFolder(machine) + kDefaultUserFunctionFile,
                                  config + kDefaultUserFunctionFile})
    if (Opens(file)) return;
  pc::DosFile example;
  if (example.Open(examples + kDefaultUserFunctionFile) != 0) return;
  MakeConfigFolder(machine);
  pc::DosFile copy;
  if (copy.Replace(config + kDefaultUserFunctionFile) != 0) return;
  // A read that fills less than the buffer ends the loop, so 10000 bytes go over as 4096, 4096 and
  // 1808.
  uint8_t buffer[4096];
  // Any failure drops the copy: never half a file.
  for (size_t count = sizeof buffer; count == sizeof buffer;)
    if (example.Read(buffer, count) != 0 || copy.Write(std::span<const uint8_t>(buffer, count)) != 0) return;
  copy.Close();
}

std::string UserFunctionFileName(pc::Machine& machine, const std::string& path) {
  // A path that the default lookup reaches is named by the plain default name, so a later lookup
  // can search the folders again.
  const bool found_by_default = pc::SameDosFile(path, UserFunctionFileToOpen(machine, kDefaultUserFunctionFile));
  return found_by_default ? kDefaultUserFunctionFile : path;
}

}  // namespace program
