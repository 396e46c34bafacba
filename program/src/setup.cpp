// Opening the graphics system: the held drivers, the automatic choice, and
// the dialog for the rest.
#include <string>

#include "program/setup.h"

#include "pc/command_words.h"
#include "tui/number_text.h"
#include "tui/string_tools.h"

namespace program {
namespace {

// The numbers are the BGI driver numbers; -2 is what detection gives when it finds no adapter, and
// an unknown number gives an empty name.
std::string AdapterName(int16_t driver) {
  switch (driver) {
    case -2: return "No Graphics Adapter detected";
    case 0: return "Use default graphics driver and mode";
    case 1: return "CGA";
    case 2: return "MCGA";
    case 3: return "EGA";
    case 4: return "EGA64 (EGA card with 64K of memory)";
    case 5: return "EGAmono";
    case 6: return "IBM8514";
    case 7: return "HercMono (Hercules Monochrome)";
    case 8: return "AT&T400";
    case 9: return "VGA";
    case 10: return "PC3270";
    default: return "";
  }
}

// A line typed at the cursor, echoed (at most 60 characters).
std::string ReadLine(Program& p) {
  std::string line;
  pc::TextOutput& out = p.machine().text;
  for (;;) {
    uint8_t c = p.keys.ReadBiosKey();
    if (c == '\r') return line;
    if (c == '\b') {
      // Backspace on an empty line does nothing, so it cannot rub out the prompt. Otherwise the
      // echo steps back, writes a blank over the character and steps back again.
      if (!line.empty()) {
        line.pop_back();
        out.Write("\b \b");
      }
    } else if (c >= ' ' && line.size() < 60) {
      line += char(c);
      out.Write(std::string(1, char(c)));
    }
  }
}

// A decimal integer, 0 when the line is not one.
int16_t ReadInteger(std::string line) {
  tui::TrimLeft(line);
  tui::TrimRight(line);
  double v = tui::ReadNumber(line);
  // A point or an exponent makes the line no integer, so "1e2" gives 0 and not 100. The range is
  // checked before the cast, which must not receive a value that int16_t cannot hold.
  if (line.find_first_of(".eE") != std::string::npos || v < -32768 || v > 32767) return 0;
  return int16_t(v);
}

void WriteHeading(Program& p) {
  pc::TextOutput& out = p.machine().text;
  pc::Graphics& g = p.machine().graphics;
  out.TextMode();
  out.Write("Initialize Graphics Screen; Choose Driver and Mode ");
  out.WriteLn();
  out.WriteLn();
  out.WriteLn();
  if (p.graphics.detected_driver == -2) out.Write("No graphics adapter is detected.");
  else out.Write("Your computer has the " + AdapterName(p.graphics.detected_driver) + " graphics adapter.");
  out.WriteLn();
  // False on the first pass of AskDriver; AskMode comes after a successful open, so its first
  // heading shows the current driver and mode as well.
  if (p.graphics.initialised) {
    out.WriteLn();
    out.WriteLn("Current graphics driver is " + AdapterName(g.GetDriver()) + ".");
    out.WriteLn("Current graphics mode is " + g.GetModeName(g.GetGraphMode()) + ".");
  }
}

// Reads a number typed over the shown one, which starts at this column.
int16_t AskNumber(Program& p, const std::string& prompt, int16_t shown, int column) {
  // `column` must be the prompt's length plus one, so that typing starts on the first digit shown:
  // the driver prompt has 39 characters and its column is 40. Enter alone keeps the shown number.
  pc::TextOutput& out = p.machine().text;
  out.Write(prompt + std::to_string(shown));
  out.GotoXY(column, out.WhereY());
  std::string line = ReadLine(p);
  return line.empty() ? shown : ReadInteger(line);
}

void Opened(Program& p) {
  pc::Graphics& g = p.machine().graphics;
  // Runs after a mode is open, since the extent and the palette size belong to that mode.
  p.graphics.initialised = true;
  p.graphics.max_x = g.GetMaxX();
  p.graphics.max_y = g.GetMaxY();
  p.graphics.palette_size = g.GetPaletteSize();
}

void RegisterHeldDrivers(Program& p) {
  pc::Machine& m = p.machine();
  for (pc::HeldDriver held : pc::kHeldDrivers) {
    // A negative result is the failure; the drivers must be registered before SetUpGraphics
    // detects or opens anything.
    if (m.graphics.RegisterBGIdriver(held) >= 0) continue;
    m.text.WriteLn("Error registering the graphics driver:" + pc::Graphics::GraphErrorMsg(m.graphics.GraphResult()));
    m.text.WriteLn("This error should never happen; perhaps this copy of the program is corrupted.");
    m.text.WriteLn("Program halted.");
    m.Halt(1);
  }
}

// The last graphics word of the command line; nullptr when none.
const pc::CommandWord* GraphicsWord(pc::Machine& m) {
  const pc::CommandWord* word = nullptr;
  // Starts at 1 because parameter 0 is the program itself. A later graphics word replaces an
  // earlier one.
  for (int i = 1; i <= m.dos.ParamCount(); ++i) {
    std::string w = m.dos.ParamStr(i);
    tui::UpperCase(w);
    const pc::CommandWord* row = pc::CommandWordOf(w);
    if (row && row->graphics) word = row;
  }
  return word;
}

// The word that opens an adapter in its usual mode, its first; nullptr for an
// adapter that no word opens.
const pc::CommandWord* UsualWordOf(int16_t driver) {
  for (const pc::CommandWord& row : pc::kCommandWords)
    if (row.graphics && row.driver == driver && driver != pc::driver::kDetect) return &row;
  return nullptr;
}

// Opens the mode the word names (the detected adapter's usual mode for none)
// without asking; false when the user must choose.
bool OpenWithoutAsking(Program& p, const pc::CommandWord* word) {
  GraphicsSetup& s = p.graphics;
  pc::Graphics& g = p.machine().graphics;
  // Only the adapters that a word opens are opened from the words alone.
  const pc::CommandWord* usual = UsualWordOf(s.detected_driver);
  // A detected adapter that no word opens leads to the dialog even when the command line has a
  // graphics word.
  if (!usual || (word && word->driver == pc::driver::kDetect)) return false;
  if (!word) word = usual;
  s.driver = word->driver;
  s.mode = word->mode;
  s.bgi_path = "./bgi";
  g.InitGraph(s.driver, s.mode, s.bgi_path);
  if (g.GraphResult() == 0) return true;
  // On failure the graphics system is closed again, so that the dialog starts from the text screen
  // with nothing open.
  s.initialised = false;
  g.CloseGraph();
  return false;
}

void ShowLoadError(Program& p, const char* what, int16_t result) {
  pc::TextOutput& out = p.machine().text;
  p.machine().graphics.CloseGraph();
  out.TextMode();
  out.WriteLn(what);
  out.WriteLn(pc::Graphics::GraphErrorMsg(result));
  out.WriteLn();
  p.prompts.PressAnyKey();
}

void AskDriver(Program& p) {
  GraphicsSetup& s = p.graphics;
  pc::Graphics& g = p.machine().graphics;
  pc::TextOutput& out = p.machine().text;
  for (;;) {
    WriteHeading(p);
    out.WriteLn();
    out.WriteLn("These graphics adapters are supported:");
    out.WriteLn();
    for (int16_t i = 1; i <= 10; ++i) out.WriteLn("   " + std::to_string(i) + ". " + AdapterName(i));
    out.WriteLn();
    s.driver = AskNumber(p, "Type number of Graphics Driver to use: ", s.driver, 40);
    // An entry that is no number arrives here as 0 and so also falls back to the detected driver.
    if (s.driver < 1 || s.driver > 10) s.driver = s.detected_driver;
    out.WriteLn();
    out.Write("Path to .bgi files ");
    s.bgi_path.clear();
    g.InitGraph(s.driver, s.mode, s.bgi_path);
    // Kept in a variable because GraphResult clears the code it returns, and the message is shown
    // after CloseGraph.
    const int16_t result = g.GraphResult();
    if (result == 0) {
      s.initialised = true;
      return;
    }
    s.initialised = false;
    // Detects afresh, so that the next round offers the detected adapter and not the one that
    // failed.
    s.driver = s.mode = 0;
    g.DetectGraph(s.driver, s.mode);
    ShowLoadError(p, "Error loading graphics drivers", result);
  }
}

void AskMode(Program& p) {
  GraphicsSetup& s = p.graphics;
  pc::Graphics& g = p.machine().graphics;
  pc::TextOutput& out = p.machine().text;
  for (;;) {
    WriteHeading(p);
    out.WriteLn();
    out.WriteLn("These graphics modes are available:");
    out.WriteLn();
    int16_t lo = 0, hi = 0;
    g.GetModeRange(s.driver, lo, hi);
    for (int16_t i = lo; i <= hi; ++i) out.WriteLn("   " + std::to_string(i) + ". " + g.GetModeName(i));
    out.WriteLn();
    s.mode = AskNumber(p, "Type number of Graphics Mode to use: ", s.mode, 38);
    // The detected mode replaces a number outside the range of the driver.
    if (s.mode > g.GetMaxMode() || s.mode < lo) s.mode = s.detected_mode;
    // AskDriver has already opened this driver; this opens it again in the mode just chosen.
    g.InitGraph(s.driver, s.mode, s.bgi_path);
    const int16_t result = g.GraphResult();
    if (result == 0) return;
    s.initialised = false;
    ShowLoadError(p, "Error loading graphics driver", result);
  }
}

}  // namespace

// The detected pair is kept apart from the chosen one, as the dialogs fall back to it after a bad
// entry. Both ways end in Opened, which records the extent of the mode.
void SetUpGraphics(Program& p) {
  GraphicsSetup& s = p.graphics;
  RegisterHeldDrivers(p);
  p.machine().graphics.DetectGraph(s.detected_driver, s.detected_mode);
  s.driver = s.detected_driver;
  s.mode = s.detected_mode;
  if (!OpenWithoutAsking(p, GraphicsWord(p.machine()))) {
    AskDriver(p);
    AskMode(p);
  }
  Opened(p);
}

}  // namespace program
