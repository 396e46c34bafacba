/*
 * Turns the state of a machine into text and files: the text screen as UTF-8, the rendered display
 * as a PNG, and the mode, palette, cursor and input devices as JSON. Each writer builds its whole
 * content in memory and hands it to one shared helper, whose error text it passes back. The
 * machine is only read. The screen search goes over the same cells as the text dump but compares
 * their raw code page 437 bytes, without conversion.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include "pc/cp437.h"
#include "pc/display.h"
#include "pc/png.h"
#include "script/script.h"

namespace script {
namespace {

std::string WriteFile(const std::string& path, const std::string& content) {
  // Binary mode keeps the PNG's bytes and the line ends as they are on every platform.
  std::ofstream out(path, std::ios::binary);
  out << content;
  // Closing flushes what is still buffered, so the check after it also catches a late write error.
  // A failed open shows there too, as the stream stays in its failed state.
  out.close();
  if (!out) return "cannot write " + path;
  return {};
}

std::string Hex(pc::Rgb c) {
  // Room for '#', six hex digits and the ending null, as in "#ff8000".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
  return buf;
}

}  // namespace

std::string TextDump(const pc::Machine& machine) {
  std::string out;
  for (int row = 0; row < pc::TextVideo::kRows; ++row) {
    for (int col = 0; col < pc::TextVideo::kColumns; ++col)
      pc::AppendUtf8(out, pc::Cp437ToUnicode(machine.video.character(col, row)));
    out += '\n';
  }
  return out;
}

bool TextOnScreen(const pc::Machine& machine, std::string_view text) {
  for (int row = 0; row < pc::TextVideo::kRows; ++row) {
    // Starts afresh for each row, so text that runs over from one row to the next is not found.
    std::string line;
    for (int col = 0; col < pc::TextVideo::kColumns; ++col) line += char(machine.video.character(col, row));
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string WriteTextDump(const pc::Machine& machine, const std::string& path) {
  return WriteFile(path, TextDump(machine));
}

std::string WritePngDump(const pc::Machine& machine, const std::string& path) {
  pc::Frame frame = pc::RenderDisplay(machine);
  pc::PngPicture picture;
  picture.width_px = frame.width_px;
  picture.height_px = frame.height_px;
  picture.colours = frame.pixels;
  const std::vector<uint8_t> bytes = pc::EncodePng(picture);
  // Returns before the file is opened, so a picture that cannot be encoded leaves an existing file
  // untouched.
  if (bytes.empty()) return "cannot write " + path;
  return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string WriteStateDump(const pc::Machine& machine, const std::string& path) {
  const pc::Graphics& g = machine.graphics;
  std::ostringstream j;
  j << "{\n";
  if (g.shown())
    j << "  \"mode\": \"graphics\", \"driver\": " << g.GetDriver() << ", \"graphics_mode\": " << g.GetGraphMode() << ",\n";
  else
    j << "  \"mode\": \"text\",\n";
  // Asked separately from shown(), so the limits depend on initialisation and not on the mode
  // reported above. The keys stay in the dump with null when there are no limits.
  if (g.initialised())
    j << "  \"maxX\": " << g.GetMaxX() << ", \"maxY\": " << g.GetMaxY() << ",\n";
  else
    j << "  \"maxX\": null, \"maxY\": null,\n";
  j << "  \"palette\": [";
  // Text mode has a fixed 16 colours, and the loop below picks its colour source by the same test.
  int colours = g.shown() ? g.GetPaletteSize() : 16;
  for (int i = 0; i < colours; ++i)
    j << (i ? ", " : "") << '"' << Hex(g.shown() ? g.ColourRgb(uint8_t(i)) : pc::TextModeColour(uint8_t(i))) << '"';
  j << "],\n";
  const pc::CursorState& c = machine.video.cursor();
  // The machine counts cells from 0 and the dump from 1: the top left cell is column 1, row 1.
  j << "  \"cursor\": {\"column\": " << c.column + 1 << ", \"row\": " << c.row + 1
    << ", \"start\": " << int(c.start_line) << ", \"end\": " << int(c.end_line)
    << ", \"visible\": " << (machine.video.cursor_hidden() ? "false" : "true") << "},\n";
  j << "  \"mouse\": {\"x\": " << machine.mouse.x() << ", \"y\": " << machine.mouse.y()
    << ", \"buttons\": " << machine.mouse.buttons() << ", \"shown\": " << (machine.mouse.pointer_shown() ? "true" : "false")
    << "},\n";
  // The flags are a byte, which the stream would write as a character without int(): 65 would come
  // out as A.
  j << "  \"keyboard\": {\"waiting\": " << machine.keyboard.waiting_count() << ", \"flags\": " << int(machine.keyboard.flags())
    << ", \"delay_ms\": " << machine.keyboard.typematic_delay_ms()
    << ", \"rate_code\": " << int(machine.keyboard.typematic_rate_code()) << "},\n";
  j << "  \"beeps\": " << machine.speaker.tones_started() << ",\n";
  j << "  \"exit_requested\": " << (machine.exit_requested() ? "true" : "false") << "\n";
  j << "}\n";
  return WriteFile(path, j.str());
}

}  // namespace script
