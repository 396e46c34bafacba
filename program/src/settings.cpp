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
  // " 15 x" gives 15 and "+7" gives 7, while "12abc", a lone sign and an empty line give nothing.
  // "40000" also gives nothing, so the caller's fallback is used and not the nearest limit.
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
// In upper case because the lines are upper-cased before they are compared.
constexpr const char* kPngKey = "PNGBESIDESAVE=";

char YesOrNo(char c) {
  // Anything but N or n counts as Y, so a damaged line falls back to yes.
  c = char(tui::UpCase(uint8_t(c)));
  return c == 'N' || c == 'Y' ? c : 'Y';
}

}  // namespace

Settings ParseSettings(const std::vector<std::string>& lines, int16_t palette_size) {
  Settings s;
  size_t next_line = 0;
  // The next line, at most `max_length` characters of it, or nothing at the end.
  auto next = [&](size_t max_length = pc::DosFile::kMaxLineLength) -> std::optional<std::string> {
    if (next_line == lines.size()) return std::nullopt;
    return lines[next_line++].substr(0, max_length);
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

  s.menu_text_colour = integer(7);
  s.menu_back_colour = integer(3);
  s.plot_colour = integer(15);
  {
    std::optional<std::string> line = next();
    std::optional<double> value = line ? Real(*line) : std::nullopt;
    s.aspect_ratio = value.value_or(4.0 / 3.0);
  }
  s.save_screen_default = character('Y');
  s.user_function_file = text(kDefaultUserFunctionFile, kLongestPath);
  s.text_editor = text("(none)");
  s.julia_colour = integer(int16_t(s.plot_colour - 1));
  if (s.julia_colour == 0) s.julia_colour = palette_size;
  s.text_hidden = integer(0) != 0;
  s.keyboard_repeat = character('Y');
  bool in_own_section = false;
  while (std::optional<std::string> line = next()) {
    tui::TrimLeft(*line);
    tui::TrimRight(*line);
    tui::UpperCase(*line);
    tui::RemoveSpaces(*line);
    if (!line->empty() && (*line)[0] == '[') in_own_section = *line == kOwnSection;
    else if (in_own_section && line->rfind(kPngKey, 0) == 0)
      s.png_beside_save = YesOrNo(line->size() > std::string_view(kPngKey).size()
                                      ? (*line)[std::string_view(kPngKey).size()]
                                      : 'Y') == 'Y';
  }

  auto clamp = [](int16_t& c, int16_t hi) { c = std::clamp<int16_t>(c, 0, hi); };
  clamp(s.menu_text_colour, 15);
  clamp(s.menu_back_colour, 15);
  clamp(s.plot_colour, 255);
  clamp(s.julia_colour, 255);
  s.aspect_ratio = std::clamp(std::fabs(s.aspect_ratio), core::R48(1e-8), core::R48(1e8));
  s.save_screen_default = YesOrNo(s.save_screen_default);
  tui::RemoveSpaces(s.user_function_file);
  if (s.user_function_file.empty()) s.user_function_file = kDefaultUserFunctionFile;
  tui::RemoveSpaces(s.text_editor);
  if (s.text_editor.empty()) s.text_editor = "(none)";
  s.keyboard_repeat = YesOrNo(s.keyboard_repeat);
  return s;
}

SettingsRead ReadSettingsFile(const std::string& path, int16_t palette_size) {
  pc::DosFile file;
  if (uint16_t code = file.Open(path)) return {std::nullopt, code};
  file.LimitReading(kLongestSettingsFile);
  // Each line as long as the longest the parse keeps (the user function
  // file's path); it keeps less of the others.
  std::vector<std::string> lines;
  uint16_t code = 0;
  while (!file.Eof()) {
    std::string line;
    if ((code = file.ReadLine(line, kLongestPath)) != 0) break;
    lines.push_back(std::move(line));
  }
  file.Close();
  Settings s = ParseSettings(lines, palette_size);
  // A file that is not there leaves Function U to the default name's file.
  pc::DosFile user_function;
  if (user_function.Open(s.user_function_file) != 0) s.user_function_file = kDefaultUserFunctionFile;
  return {std::move(s), code};
}

void TakeSettings(const Settings& s, core::VitalInfo& v) {
  v.menu_text_colour = s.menu_text_colour;
  v.menu_back_colour = s.menu_back_colour;
  v.plot_colour = s.plot_colour;
  v.aspect_ratio = s.aspect_ratio;
  v.save_screen_default = s.save_screen_default;
  v.user_function_file = s.user_function_file;
  v.text_editor = s.text_editor;
  v.julia_colour = s.julia_colour;
  v.keyboard_repeat = s.keyboard_repeat;
}

uint16_t ReadSettings(program::Program& p, const std::string& path) {
  const SettingsRead read = ReadSettingsFile(path, p.machine().graphics.GetPaletteSize());
  if (!read.settings) return read.code;
  TakeSettings(*read.settings, p.run.vital);
  p.screen.text_hidden = read.settings->text_hidden;
  if (read.settings->png_beside_save) p.png_beside_save.setting = *read.settings->png_beside_save;
  return read.code;
}

uint16_t WriteSettings(program::Program& p, const std::string& path) {
  const core::VitalInfo& v = p.run.vital;
  pc::DosFile file;
  if (uint16_t code = file.Replace(path)) return code;
  // The same order as the reads in ReadSettings. The PNG line takes `setting` and not on(), so
  // that NOPNG does not carry over to the next run.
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

SettingsPlace FindSettings(const Origin& origin) {
  const std::string beside = program::ProgramFolder(origin) + kSettingsFile;
  pc::DosFile file;
  if (file.Open(beside) == 0) {
    file.Close();
    return {beside, false};
  }
  const std::string config_folder = program::ConfigFolder(origin);
  if (config_folder.empty()) return {"", false};
  return {config_folder + kSettingsFile, true};
}

SettingsPlace FindSettings(pc::Machine& machine) { return FindSettings(OriginOf(machine)); }

uint16_t SaveSettings(program::Program& p, const SettingsPlace& place) {
  // No place to write is reported as an error code, and nothing is created.
  if (place.path.empty()) return pc::dos_error::kPathNotFound;
  // MakeConfigFolder returns no result; if a folder could not be made, WriteSettings returns the
  // error from its Replace.
  if (place.in_config_folder) program::MakeConfigFolder(p.machine());
  return WriteSettings(p, place.path);
}

void TakePngWord(program::Program& p) {
  if (p.machine().dos.HasParameter(pc::word::kNoPng.word)) p.png_beside_save.word_off = true;
}

}  // namespace program
