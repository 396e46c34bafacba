#pragma once
// The terminal's modes as the host sets them and as it found them: raw
// input, the alternate screen, the cursor, mouse reports. They are given back
// at every end: a normal one, a hang-up, a termination signal, a crash, and
// for as long as the program is suspended.
#include <string>

namespace terminal {

// What the signals the host watches ask for, taken once each.
struct SignalNews {
  bool resized = false;    // SIGWINCH
  bool suspend = false;    // SIGTSTP
  bool continued = false;  // SIGCONT
};

class TerminalModes {
 public:
  // Takes the terminal of standard input and output: false (and `error`)
  // when it cannot.
  bool Take(std::string& error);
  // Gives it back as it was found; again at once does nothing.
  void GiveBack();
  // Stops the process as the shell's Ctrl-Z does, with the terminal given
  // back meanwhile; returns once the process continues, the host's modes set again.
  void Suspend();

  // A descriptor that becomes readable when a watched signal arrived.
  int signal_fd() const;
  SignalNews TakeSignals();

  // Sequences written first when the terminal is given back (what takes
  // the pictures away).
  void set_extra_restore(const std::string& sequences);

 private:
  void Enter();
};

// The terminal's size in cells (TIOCGWINSZ), 80 x 25 where it cannot say,
// and in pixels where the terminal fills that in (else 0).
void TerminalCells(int& columns, int& rows, int& width_px, int& height_px);

}  // namespace terminal
