/*
 * Turns error codes and exit statuses into words and shows one-line messages in a box. Both text
 * functions answer for every value: one they do not know comes back as its number, so callers can
 * put the result straight into a box or a report. Neither touches the program's state; only the
 * message box needs the running program.
 */
#include "commands/errors.h"

#include <utility>

namespace commands {

// Searches the table from the top. A code without an entry, such as 7, gives "Error result #7"; -1
// and -3 have entries with empty text. Callers narrow wider codes to int16_t, so a value above
// 32767 would arrive here as a negative one.
std::string ErrorCodeText(int16_t code) {
  static const std::pair<int16_t, const char*> kTexts[] = {
      {-1, ""},
      {-2, "Error reading data File"},
      {-3, ""},
      {-4, "equal current data File name"},
      {1, "Invalid Dos Function code"},
      {2, "File not found or invalid filename"},
      {3, "Path not found"},
      {4, "too many open Files"},
      {5, "File access denied"},
      {6, "Invalid File handle"},
      {8, "not enough memory"},
      {12, "Invalid File access code"},
      {15, "Invalid drive number"},
      {16, "Cannot remove current directory"},
      {17, "Cannot rename across drives"},
      {100, "Disk read error"},
      {101, "Disk Write error"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open For input"},
      {105, "File not open For output"},
      {106, "Invalid numeric Format"},
      {150, "Disk is Write protected"},
      {152, "Drive is not ready"},
      {156, "Disk seek error"},
      {158, "Sector not found"},
      {159, "Out of Paper"},
      {160, "Error writing to Printer"},
      {200, "division by zero"},
      {201, "Range check error"},
      {202, "Stack overflow error"},
      {203, "Heap overflow error"},
      {204, "Invalid Pointer operation"},
      {205, "Floating point overflow"},
      {206, "Floating point underflow"},
      {207, "Invalid floating point operation"},
      {208, "Overlay manager not installed"},
      {209, "Overlay file read error"},
      {210, "Object not initialized"},
      {211, "Call to abstract method"},
      {212, "Stream registration error"},
      {213, "Collection index out of range"},
      {214, "Collection overflow error"},
      {215, "Arithmetic overflow error"},
      {216, "General Protection fault"},
      {1000, "Record too large"},
      {1001, "Record too small"},
      {1002, "Key too large"},
      {1003, "Record size mismatch"},
      {1004, "Key size mismatch"},
      {1005, "Memory overflow"},
  };
  for (auto [c, text] : kTexts)
    if (c == code) return text;
  return "Error result #" + std::to_string(code);
}

// Looks at the high byte alone: 0x0100 gives "Ctrl-C" and 0x0500 gives "Error result #5", while
// 0x0003 gives "Normal", since the low byte is ignored.
std::string ChildEndText(uint16_t status) {
  switch (status >> 8) {
    case 0: return "Normal";
    case 1: return "Ctrl-C";
    case 2: return "Device error";
    case 3: return "Keep procedure (program retained in memory)";
    default: return "Error result #" + std::to_string(status >> 8);
  }
}

void ShowMessageBox(program::Program& p, const std::string& title, const std::string& line) {
  p.boxes.ShowTextBox({.title = title, .lines = {line}, .help_line = "Press any key or mouse button to continue . . ."});
}

}  // namespace commands
