#include "commands/graph_files.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "commands/auxiliary.h"
#include "commands/errors.h"
#include "commands/path_names.h"
#include "core/graph_file.h"
#include "core/info_file.h"
#include "core/maps.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "program/switching.h"
#include "render/picture_png.h"
#include "tui/char_set.h"
#include "tui/key_codes.h"
#include "tui/string_tools.h"

namespace commands {
namespace {

namespace key = tui::key;

constexpr const char* kContinue = "Press any key or mouse button to continue . . .";
constexpr size_t kMaxPathLength = 28;
constexpr std::string_view kGraphExtension = ".gph", kInfoExtension = ".inf", kPngExtension = ".png";

// The file name field refuses the controls, the dot, "{|}~" and 127 to 255.
tui::CharSet FileNameRejected(bool blank_too, bool dot_too) {
  tui::CharSet set;
  for (int c = 0; c < 32; ++c) set.Add(uint8_t(c));
  for (int c = 127; c < 256; ++c) set.Add(uint8_t(c));
  for (char c : std::string_view("{|}~")) set.Add(uint8_t(c));
  if (blank_too) set.Add(' ');
  if (dot_too) set.Add('.');
  return set;
}

// "Zorvane0" -> "Zorvane1" on every offer; an offer left with Escape gives it back.
void StepLastDigit(std::string& name, int step) {
  if (name.empty()) return;
  char& last = name.back();
  if (step > 0 && last >= '0' && last <= '8') ++last;
  if (step < 0 && last >= '1' && last <= '9') --last;
}

void ShowSaveBox(program::Program& p, const std::vector<std::string>& lines) {
  p.boxes.ShowTextBox({.title = "Save Current Graphics Screen", .lines = lines, .help_line = kContinue});
}

// The files a save writes are named by the cut to 28 characters: a longer
// name would make two of them one file (the last written would be all that
// is left), or shorten their extensions, so that R neither lists them nor
// finds the information file. Such a name is refused before anything is
// written; true when it was.
bool RefuseTooLongName(program::Program& p, const std::string& name, const std::vector<std::string_view>& extensions) {
  bool cut = false;
  std::string same;  // a path two files would share
  std::vector<std::string> paths;
  size_t longest_extension = 0;
  for (std::string_view extension : extensions) {
    const std::string path = GraphFilePath(name, extension);
    cut = cut || path.size() < name.size() + extension.size();
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) same = path;
    paths.push_back(path);
    longest_extension = std::max(longest_extension, extension.size());
  }
  if (!cut) return false;
  p.prompts.Beep();
  ShowSaveBox(p, {"'" + name + "'",
                  "is too long a name: with its extension a file name is cut to " + std::to_string(kMaxPathLength) +
                      " characters,",
                  same.empty() ? "so the extensions would be cut short and R would not find the files."
                               : "so its files would overwrite one another as '" + same + "'.",
                  "", "Nothing was saved.  Use a name of at most " + std::to_string(kMaxPathLength - longest_extension) +
                          " characters."});
  return true;
}

std::string ModeName(int16_t driver, int16_t mode) {
  if (const pc::GraphicsMode* m = pc::FindMode(driver, mode)) return m->name;
  return "of driver " + std::to_string(driver) + ", mode " + std::to_string(mode);
}

// A file that was read but not taken: what was wrong with it, and that it changed nothing.
void ShowRefusedBox(program::Program& p, const std::string& name, std::vector<std::string> reasons, const char* outcome) {
  std::vector<std::string> lines{"'" + name.substr(0, 60) + "'"};
  lines.insert(lines.end(), reasons.begin(), reasons.end());
  lines.push_back("");
  lines.push_back(outcome);
  p.prompts.Beep();
  p.boxes.ShowTextBox({.title = "Retrieve Graph", .lines = lines, .help_line = kContinue});
}

// Reads the whole of an open file, up to `limit` bytes.
uint16_t ReadAll(pc::DosFile& file, std::vector<uint8_t>& bytes, uint64_t limit) {
  file.LimitReading(limit);
  bytes.clear();
  std::array<uint8_t, 4096> chunk;
  for (;;) {
    size_t got = 0;
    if (uint16_t code = file.Read(chunk, got)) return code;
    if (got == 0) return pc::dos_error::kOk;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(got));
  }
}

uint16_t ReadExactly(pc::DosFile& file, std::span<uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t got = 0;
    if (uint16_t code = file.Read(bytes.subspan(done), got)) return code;
    if (got == 0) return pc::dos_error::kDiskReadError;
    done += got;
  }
  return pc::dos_error::kOk;
}

// The graph file of the retrieve name into the bands, the window and the
// orientation; false when it was not taken (its box was shown).
bool ReadGraphFile(program::Program& p, const std::string& path, int16_t& format) {
  pc::Graphics& g = p.machine().graphics;
  pc::DosFile file;
  if (uint16_t code = file.Open(path)) {
    ShowDosErrorBox(p, int16_t(code), path, &file);
    return false;
  }
  std::array<uint8_t, core::kGraphHeaderBytes> head;
  if (uint16_t code = ReadExactly(file, head)) {
    ShowDosErrorBox(p, int16_t(code), path, &file);
    return false;
  }
  const core::GraphFileHeader header = core::DecodeGraphFileHeader(head);
  if (header.driver != g.GetDriver() || header.mode != g.GetGraphMode()) {
    file.Close();
    ShowRefusedBox(p, path,
                   {"was saved in the graphics mode " + ModeName(header.driver, header.mode) + ";",
                    "this run shows " + ModeName(g.GetDriver(), g.GetGraphMode()) + "."},
                   "Nothing was retrieved.");
    return false;
  }
  // The bands must be this mode's, each the size and shape its part of the
  // screen takes: SavePicture later copies the screen into them.
  bool fits = header.horizontal <= 1;
  for (size_t i = 0; i < 4; ++i) fits = fits && header.band_sizes[i] == p.screen.bands[i].image.size();
  std::array<std::vector<uint8_t>, 4> images;
  for (size_t i = 0; i < 4 && fits; ++i) {
    images[i].resize(header.band_sizes[i]);
    if (uint16_t code = ReadExactly(file, images[i])) {
      ShowDosErrorBox(p, int16_t(code), path, &file);
      return false;
    }
    const program::ScreenState::Band& band = p.screen.bands[i];
    const int width = g.GetMaxX(), height = band.last_row - band.first_row;
    const std::array<uint8_t, 4> shape{uint8_t(width & 0xFF), uint8_t(width >> 8), uint8_t(height & 0xFF),
                                       uint8_t(height >> 8)};
    fits = images[i].size() >= 4 && std::equal(shape.begin(), shape.end(), images[i].begin());
  }
  if (!fits) {
    file.Close();
    ShowRefusedBox(p, path, {"is not a graph file of this graphics mode."}, "Nothing was retrieved.");
    return false;
  }
  if (uint16_t code = file.Close()) {
    ShowDosErrorBox(p, int16_t(code), path, nullptr);
    return false;
  }
  core::VitalInfo& v = p.run.vital;
  for (size_t i = 0; i < 4; ++i) p.screen.bands[i].image = std::move(images[i]);
  p.graphics.driver = header.driver;
  p.graphics.mode = header.mode;
  v.window = header.window;
  core::SetOrientation(v, header.horizontal == 1 ? core::Horizontal::kY : core::Horizontal::kX, program::ScreenExtentOf(g));
  v.screen_blank = false;
  v.picture_saved = true;
  p.screen.picture_held = true;
  format = header.format;
  return true;
}

void ReadInfoFile(program::Program& p, const std::string& path) {
  core::VitalInfo& v = p.run.vital;
  pc::DosFile file;
  std::vector<uint8_t> bytes;
  uint16_t code = file.Open(path);
  if (code == 0) code = ReadAll(file, bytes, core::kLongestInfoFileBytes);
  if (code == 0) code = file.Close();
  if (code != 0) {
    ShowDosErrorBox(p, int16_t(code), path, &file);
    return;
  }
  core::VitalInfo read = v;
  switch (core::DecodeInfoFile(bytes, read)) {
    case core::InfoFileStatus::kRead: v = read; break;
    case core::InfoFileStatus::kEndedEarly:
      // As a read past the end: what came before the missing start points stays.
      v = read;
      ShowDosErrorBox(p, int16_t(pc::dos_error::kDiskReadError), path, nullptr);
      break;
    case core::InfoFileStatus::kBadPointCount:
      ShowRefusedBox(p, path, {"holds a point count outside 0 to 999."}, "The picture was retrieved, its vital info was not.");
      break;
    case core::InfoFileStatus::kBadFunctionId:
      ShowRefusedBox(p, path, {"names a function outside 1 to " + std::to_string(core::kFunctionCount) + "."},
                     "The picture was retrieved, its vital info was not.");
      break;
  }
}

}  // namespace

void ShowDosErrorBox(program::Program& p, int16_t code, std::string_view name, pc::DosFile* file, ErrorBoxFile which) {
  const bool editor = which == ErrorBoxFile::kEditorFile;
  // A chosen file's name is its whole host path: a cut to 26 keeps the end,
  // the file's own name, behind a "◄", so the box still says which file failed.
  std::string shown(name);
  if (!editor && shown.size() > 26) shown = char(17) + shown.substr(shown.size() - 25);
  if (file != nullptr) file->Close();
  const bool was_graphics = p.screen.graphics_active;
  program::LeaveGraphicsMode(p);
  p.prompts.Beep();
  p.boxes.ShowTextBox({.title = "DOS Error",
                       .lines = {"Error number " + std::to_string(code) + ": " + ErrorCodeText(code),
                                 "encountered while trying to SAVE or LOAD file", "'" + shown + "'.", "",
                                 "The SAVE or LOAD was unsuccessful"},
                       .help_line = "Press any key or mouse button to continue"});
  if (was_graphics && !editor) {
    program::EnterGraphicsMode(p);
    p.text_cursor.BiosGotoXY(1, 1);
  }
}

std::string GraphFilePath(std::string_view name, std::string_view extension) {
  return (std::string(name) + std::string(extension)).substr(0, kMaxPathLength);
}

uint16_t WriteGraphFile(program::Program& p, std::string_view path, pc::DosFile& file) {
  if (uint16_t code = file.Replace(path)) return code;
  const pc::Graphics& g = p.machine().graphics;
  core::GraphFileHeader header;
  header.window = p.run.vital.window;
  header.driver = g.GetDriver();
  header.mode = g.GetGraphMode();
  header.format = 1;
  header.horizontal = p.run.vital.horizontal == core::Horizontal::kY ? 1 : 0;
  std::array<std::span<const uint8_t>, 4> bands;
  for (size_t i = 0; i < 4; ++i) bands[i] = p.screen.bands[i].image;
  return file.Write(core::EncodeGraphFile(header, bands));
}

uint16_t WriteInfoFile(program::Program& p, std::string_view path, pc::DosFile& file) {
  if (uint16_t code = file.Replace(path)) return code;
  return file.Write(core::EncodeInfoFile(p.run.vital));
}

bool SaveGraph(program::Program& p) {
  core::VitalInfo& v = p.run.vital;
  StepLastDigit(v.graph_file_name, +1);
  for (;;) {
    program::LeaveGraphicsMode(p);
    tui::Form form{.title = "Save Current Graphics Screen",
                   .help_line = "<Enter> accept, <Esc> abort   (do not include extension in filename)",
                   .fields = {tui::FormField::Text("Filename", v.graph_file_name, 59, FileNameRejected(false, true))}};
    if (!p.forms.RunForm(form)) {
      StepLastDigit(v.graph_file_name, -1);
      return false;
    }
    v.graph_file_name = form.text(0);
    std::vector<std::string_view> extensions{kGraphExtension, kInfoExtension};
    if (p.png_beside_save.on()) extensions.push_back(kPngExtension);
    if (RefuseTooLongName(p, v.graph_file_name, extensions)) continue;
    const std::string graph_path = GraphFilePath(v.graph_file_name, kGraphExtension);
    pc::DosFile probe;
    const uint16_t found = probe.Open(graph_path);
    probe.Close();
    if (found == 0) {
      p.text_cursor.BiosGotoXY(1, 9);
      const uint8_t answer = p.boxes.AskYesNoBox("The file '" + v.graph_file_name + ".gph' exists. Overwrite it? (y/n)", 'N');
      if (answer == key::kEscape) return false;
      if (answer != 'Y') continue;
    } else if (found != pc::dos_error::kFileNotFound && found != pc::dos_error::kInvalidFunction) {
      ShowDosErrorBox(p, int16_t(found), graph_path, nullptr);
      return false;
    }

    if (!p.screen.picture_held) {
      program::EnterGraphicsMode(p);
      program::LeaveGraphicsMode(p);
    }
    // Both files are written beside their targets and flushed to the disk,
    // and only then put in place, the graph first: a failure at any step
    // (a disk that fills with the second, too) leaves the pair saved before.
    const std::string info_path = GraphFilePath(v.graph_file_name, kInfoExtension);
    pc::DosFile graph, info;
    const auto failed = [&p](uint16_t code, const std::string& path) {
      if (code != 0) ShowDosErrorBox(p, int16_t(code), path, nullptr);
      return code != 0;
    };
    if (failed(WriteGraphFile(p, graph_path, graph), graph_path) || failed(WriteInfoFile(p, info_path, info), info_path) ||
        failed(graph.Flush(), graph_path) || failed(info.Flush(), info_path) || failed(graph.Close(), graph_path) ||
        failed(info.Close(), info_path))
      return false;
    v.picture_saved = true;
    if (p.png_beside_save.on()) {
      // The PNG is drawn from the framebuffer: a retrieved picture is there
      // only once the graphics screen has shown it.
      program::EnterGraphicsMode(p);
      program::LeaveGraphicsMode(p);
      const std::string png_path = GraphFilePath(v.graph_file_name, kPngExtension);
      if (uint16_t code = render::WritePicturePng(p.machine().graphics, p.run, png_path)) {
        ShowDosErrorBox(p, int16_t(code), png_path, nullptr);
        return true;
      }
    }
    program::LeaveGraphicsMode(p);
    const std::string saved_as = "Graph saved as '" + graph_path + "'", and_info = "and '" + info_path + "'";
    if (saved_as.size() + 1 + and_info.size() <= size_t(tui::kWidestBoxLine)) ShowSaveBox(p, {saved_as + " " + and_info});
    else ShowSaveBox(p, {saved_as, and_info});
    return true;
  }
}

void RetrieveGraph(program::Program& p) {
  NewGraphicsScreen(p);
  if (p.screen.graphics_active) program::LeaveGraphicsMode(p);
  const picker::PickResult picked = PickFileBeside(p, p.run.vital.retrieve_name, "gph");
  if (picked.status != 0) return;
  RetrieveGraphFrom(p, picked.path);
}

void RetrieveGraphFrom(program::Program& p, std::string chosen_path) {
  core::VitalInfo& v = p.run.vital;
  tui::UpperCase(chosen_path);
  v.retrieve_name = WithoutExtension(std::move(chosen_path));
  int16_t format = 0;
  if (!ReadGraphFile(p, v.retrieve_name + std::string(kGraphExtension), format)) return;
  if (format == 1) ReadInfoFile(p, v.retrieve_name + std::string(kInfoExtension));
  core::ComputeWindowScale(v);
}

void DirectoryListing(program::Program& p) {
  program::LeaveGraphicsMode(p);
  tui::Form form{.title = "Directory",
                 .fields = {tui::FormField::Text("Drive and Path Name", "", 49, FileNameRejected(true, false)),
                            tui::FormField::Text("Directory mask", "*.*", 12, FileNameRejected(true, false))}};
  if (!p.forms.RunForm(form)) return;

  std::string path = form.text(0).substr(0, 25);
  const std::string mask = form.text(1).substr(0, 25);
  program::LeaveGraphicsMode(p);
  if (path.empty() || (path.back() != '\\' && path.back() != pc::kPathSeparator)) path += pc::kPathSeparator;
  pc::TextOutput& out = p.machine().text;
  const std::string heading = "Directory of " + path + mask;
  auto prompt = [&] {
    out.GotoXY(1, 24);
    out.Write(std::string(16, ' ') + kContinue);
    p.prompts.WaitKeyOrButton();
  };
  out.WriteLn(heading);
  out.WriteLn();
  pc::DirSearch search;
  pc::DirEntry entry;
  int count = 0;
  for (uint16_t code = search.FindFirst(path + mask, pc::dos_attr::kAnyFile, entry); code == 0;
       code = search.FindNext(entry)) {
    if (out.WhereY() == 23) {
      prompt();
      out.ClrScr();
      out.WriteLn(heading);
      out.WriteLn();
    }
    // Long names are cut for the listing only: three columns fill the line.
    out.Write(tui::PadLeft(entry.name.substr(0, 12), 14) + tui::PadLeft(std::to_string(entry.size), 12));
    if (++count % 3 == 0) out.WriteLn();
  }
  prompt();
}

}  // namespace commands
