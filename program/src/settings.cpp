#include "program/settings.h"

#include <cmath>
#include <optional>

#include "pc/command_words.h"
#include "program/places.h"
#include "tui/number_text.h"
#include "tui/string_tools.h"

namespace program {
namespace {

constexpr const char* kSettingsFile = "Zorvane!.ini";
constexpr const char* kDefaultUserFunctionFile = "Zorvane!.frm";
// Ten short lines fit many times over: reading stops here, so that a file that
// never ends (a link to a device) cannot hold up the start.
constexpr uint64_t kLongestSettingsFile = 64 * 1024;
constexpr size_t kLongestText = 50;
// The user function file's name is read whole, up to the longest path Linux
// opens (PATH_MAX); the DOS program kept the first 50 characters of it.
constexpr size_t kLongestPath = 4096;

// The first word of a line as a 16-bit integer, as a read of one takes it.
std::optional<int16_t> Integer(std::string line) {
  tui::TrimLeft(line);
  std::string word = line.substr(0, line.find_first_of(" \t"));
  size_t i = (!word.empty() && (word[0] == '+' || word[0] == '-')) ? 1 : 0;
  if (i == word.size() || word.find_first_not_of("0123456789", i) != std::string::npos) return std::nullopt;
  long v = std::strtol(word.c_str(), nullptr, 10);
  if (v < -32768 || v > 32767) return std::nullopt;
  return int16_t(v);
}

std::optional<double> Real(std::string line) {
  tui::TrimLeft(line);
  return tui::ParseNumber(line.substr(0, line.find_first_of(" \t")));
}

// After the ten lines, which are all that the DOS program reads, a section
// of this program's own: a "[Zorvane]" line, then "Name=value" lines.
constexpr const char* kOwnSection = "[ZORVANE]";
constexpr const char* kPngKey = "PNGBESIDESAVE=";

char YesOrNo(char c) {
  c = char(tui::UpCase(uint8_t(c)));
  return c == 'N' || c == 'Y' ? c : 'Y';
}

}  // namespace

uint16_t ReadSettings(program::Program& p, const std::string& path) {
  core::VitalInfo& v = p.run.vital;
  pc::DosFile file;
  if (uint16_t code = file.Open(path)) return code;
  file.LimitReading(kLongestSettingsFile);
  uint16_t last = 0;
  // The next line, or nothing at the end of the file.
  auto next = [&](size_t max_length = pc::DosFile::kMaxLineLength) -> std::optional<std::string> {
    if (file.Eof()) return std::nullopt;
    std::string line;
    if ((last = file.ReadLine(line, max_length)) != 0) return std::nullopt;
    return line;
  };
  auto integer = [&](int16_t fallback) {
    std::optional<std::string> line = next();
    std::optional<int16_t> value = line ? Integer(*line) : std::nullopt;
    return value.value_or(fallback);
  };
  auto character = [&](char fallback) {
    std::optional<std::string> line = next(1);
    return !line ? fallback : line->empty() ? '\r' : (*line)[0];
  };
  auto text = [&](const char* fallback, size_t max_length = kLongestText) {
    std::optional<std::string> line = next(max_length);
    return line ? *line : std::string(fallback);
  };

  v.menu_text_colour = integer(7);
  v.menu_back_colour = integer(3);
  v.plot_colour = integer(15);
  {
    std::optional<std::string> line = next();
    std::optional<double> value = line ? Real(*line) : std::nullopt;
    v.aspect_ratio = value.value_or(4.0 / 3.0);
  }
  v.save_screen_default = character('Y');
  v.user_function_file = text(kDefaultUserFunctionFile, kLongestPath);
  v.text_editor = text("(none)");
  v.julia_colour = integer(int16_t(v.plot_colour - 1));
  if (v.julia_colour == 0) v.julia_colour = p.machine().graphics.GetPaletteSize();
  p.screen.text_hidden = integer(0) != 0;
  v.keyboard_repeat = character('Y');
  bool in_own_section = false;
  while (std::optional<std::string> line = next()) {
    tui::TrimLeft(*line);
    tui::TrimRight(*line);
    tui::UpperCase(*line);
    tui::RemoveSpaces(*line);
    if (!line->empty() && (*line)[0] == '[') in_own_section = *line == kOwnSection;
    else if (in_own_section && line->rfind(kPngKey, 0) == 0)
      p.png_beside_save.setting = YesOrNo(line->size() > std::string_view(kPngKey).size() ? (*line)[std::string_view(kPngKey).size()] : 'Y') == 'Y';
  }
  file.Close();

  auto clamp = [](int16_t& c, int16_t hi) { c = std::clamp<int16_t>(c, 0, hi); };
  clamp(v.menu_text_colour, 15);
  clamp(v.menu_back_colour, 15);
  clamp(v.plot_colour, 255);
  clamp(v.julia_colour, 255);
  v.aspect_ratio = std::clamp(std::fabs(v.aspect_ratio), core::R48(1e-8), core::R48(1e8));
  v.save_screen_default = YesOrNo(v.save_screen_default);
  tui::RemoveSpaces(v.user_function_file);
  if (v.user_function_file.empty()) v.user_function_file = kDefaultUserFunctionFile;
  pc::DosFile user_function;
  if (user_function.Open(v.user_function_file) != 0) v.user_function_file = kDefaultUserFunctionFile;
  user_function.Close();
  tui::RemoveSpaces(v.text_editor);
  if (v.text_editor.empty()) v.text_editor = "(none)";
  v.keyboard_repeat = YesOrNo(v.keyboard_repeat);
  return last;
}

uint16_t WriteSettings(program::Program& p, const std::string& path) {
  const core::VitalInfo& v = p.run.vital;
  pc::DosFile file;
  if (uint16_t code = file.Replace(path)) return code;
  const std::string lines[] = {
      tui::FormatInteger(v.menu_text_colour),
      tui::FormatInteger(v.menu_back_colour),
      tui::FormatInteger(v.plot_colour),
      tui::FormatRealWide(v.aspect_ratio),
      std::string(1, v.save_screen_default),
      v.user_function_file,
      v.text_editor,
      tui::FormatInteger(v.julia_colour),
      p.screen.text_hidden ? "1" : "0",
      std::string(1, v.keyboard_repeat),
      "[Zorvane]",
      std::string("PngBesideSave=") + (p.png_beside_save.setting ? "Y" : "N"),
  };
  for (const std::string& line : lines)
    if (uint16_t code = file.WriteLine(line)) return code;  // the old file stays
  return file.Close();
}

SettingsPlace FindSettings(pc::Machine& machine) {
  const std::string beside = program::ProgramFolder(machine) + kSettingsFile;
  pc::DosFile file;
  if (file.Open(beside) == 0) {
    file.Close();
    return {beside, false};
  }
  const std::string config_folder = program::ConfigFolder(machine);
  if (config_folder.empty()) return {"", false};
  return {config_folder + kSettingsFile, true};
}

uint16_t SaveSettings(program::Program& p, const SettingsPlace& place) {
  if (place.path.empty()) return pc::dos_error::kPathNotFound;
  if (place.in_config_folder) program::MakeConfigFolder(p.machine());
  return WriteSettings(p, place.path);
}

void TakePngWord(program::Program& p) {
  if (p.machine().dos.HasParameter(pc::word::kNoPng.word)) p.png_beside_save.word_off = true;
}

}  // namespace program
