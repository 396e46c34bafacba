#include "program/places.h"

#include "tui/string_tools.h"

namespace program {
namespace {

constexpr char kSeparator = pc::kPathSeparator;
constexpr const char* kDefaultUserFunctionFile = "ZORVANE!.FRM";

bool Absolute(const std::string& path) { return !path.empty() && path[0] == kSeparator; }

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

}  // namespace

std::string ProgramFolder(pc::Machine& machine) {
  const std::string& own = machine.dos.ParamStr(0);
  size_t slash = own.rfind(kSeparator);
  if (slash != std::string::npos) return own.substr(0, slash + 1);
  std::string current;
  if (machine.dos.GetCurrentDir(0, current) != 0) return "";
  return WithSeparator(current);
}

std::string ConfigFolder(pc::Machine& machine) {
  std::string base = machine.dos.GetEnv("XDG_CONFIG_HOME");
  if (!Absolute(base)) {
    std::string home = machine.dos.GetEnv("HOME");
    if (!Absolute(home)) return "";
    base = WithSeparator(home) + ".config";
  }
  return WithSeparator(base) + "zorvane" + kSeparator;
}

void MakeConfigFolder(pc::Machine& machine) {
  const std::string folder = ConfigFolder(machine);
  // Each folder on the way, from the top; those there already refuse (5).
  for (size_t slash = folder.find(kSeparator, 1); slash != std::string::npos;
       slash = folder.find(kSeparator, slash + 1))
    pc::DosMkDir(folder.substr(0, slash), 0700);
}

std::string ExampleFolder(pc::Machine& machine) {
  const std::string bin = std::string(1, kSeparator) + ZORVANE_BIN_DIR + kSeparator;
  const std::string own = ProgramFolder(machine);
  if (own.size() < bin.size() || own.compare(own.size() - bin.size(), bin.size(), bin) != 0) return "";
  const std::string doc = ZORVANE_DOC_DIR;
  if (Absolute(doc)) return WithSeparator(doc);
  return WithSeparator(own.substr(0, own.size() - bin.size() + 1) + doc);
}

std::string UserFunctionFileToOpen(pc::Machine& machine, const std::string& name) {
  std::string upper = name;
  tui::UpperCase(upper);
  if (upper != kDefaultUserFunctionFile) return name;
  if (Opens(name)) return name;
  for (const std::string& folder : {ProgramFolder(machine), ConfigFolder(machine), ExampleFolder(machine)})
    if (!folder.empty() && Opens(folder + name)) return folder + name;
  return name;
}

}  // namespace program
