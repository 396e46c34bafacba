// Taking the terminal and giving it back, from signal handlers too.
#include "modes.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace terminal {
namespace {

// Signal handlers can reach nothing else: the terminal as it was found and
// what gives it back are the one state of this host outside its objects.
struct Saved {
  bool taken = false;
  termios original{};
  char restore[256] = {};
  size_t restore_length = 0;
  int signal_pipe[2] = {-1, -1};
  volatile sig_atomic_t resized = 0, suspend = 0, continued = 0;
};
Saved saved;

// Entering: the alternate screen, no line wrap, the cursor hidden, mouse
// reports of buttons and of every motion in SGR form (1000, 1003, 1006).
// Then the questions: the cell size in pixels (CSI 16 t), whether pixel
// mouse reports are known (DECRQM 1016), the device's attributes (CSI c,
// answered by every terminal).
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1000h\x1b[?1003h\x1b[?1006h\x1b[2J";
constexpr char kQuestions[] = "\x1b[16t\x1b[?1016$p\x1b[c";
// Leaving: CAN and ST first end any sequence a picture left open, then
// every mode back to the terminal's default and the main screen again.
constexpr char kLeave[] =
    "\x18\x1b\\\x1b[?1016l\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";

void WriteAll(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= size_t(n);
  }
}

// Async-signal-safe: write, tcsetattr.
void Restore() {
  if (!saved.taken) return;
  saved.taken = false;
  WriteAll(saved.restore, saved.restore_length);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.original);
}

void Wake() {
  const int e = errno;
  char b = 1;
  [[maybe_unused]] ssize_t n = write(saved.signal_pipe[1], &b, 1);
  errno = e;
}

// The terminal goes back, then the signal does what it does by default
// (ends the process, with a core where that is the default).
void OnEnd(int signal) {
  Restore();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

void OnNews(int signal) {
  if (signal == SIGWINCH) saved.resized = 1;
  if (signal == SIGTSTP) saved.suspend = 1;
  if (signal == SIGCONT) saved.continued = 1;
  Wake();
}

constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kNewsSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void SetRestore(const std::string& extra) {
  std::string all = extra + kLeave;
  saved.restore_length = std::min(all.size(), sizeof saved.restore);
  std::memcpy(saved.restore, all.data(), saved.restore_length);
}

}  // namespace

void TerminalCells(int& columns, int& rows, int& width_px, int& height_px) {
  winsize w{};
  columns = 80;
  rows = 25;
  width_px = height_px = 0;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0 && w.ws_row > 0) {
    columns = w.ws_col;
    rows = w.ws_row;
    width_px = w.ws_xpixel;
    height_px = w.ws_ypixel;
  }
}

bool TerminalModes::Take(std::string& error) {
  if (tcgetattr(STDIN_FILENO, &saved.original) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (saved.signal_pipe[0] < 0) {
    if (pipe2(saved.signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      error = std::strerror(errno);
      return false;
    }
  }
  if (saved.restore_length == 0) SetRestore("");
  for (int s : kEndSignals) Handle(s, OnEnd);
  for (int s : kNewsSignals) Handle(s, OnNews);
  Enter();
  WriteAll(kQuestions, sizeof kQuestions - 1);
  return true;
}

void TerminalModes::Enter() {
  termios raw = saved.original;
  // Every key reaches the program: no line editing, no echo, no signals from
  // Ctrl-C or Ctrl-Z, no flow control, CR kept as CR.
  raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  WriteAll(kEnter, sizeof kEnter - 1);
  saved.taken = true;
}

void TerminalModes::GiveBack() {
  Restore();
  for (int s : kEndSignals) Handle(s, SIG_DFL);
  for (int s : kNewsSignals) Handle(s, SIG_DFL);
}

void TerminalModes::Suspend() {
  Restore();
  Handle(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Here again once continued.
  Handle(SIGTSTP, OnNews);
  tcgetattr(STDIN_FILENO, &saved.original);
  Enter();
  saved.continued = 0;
}

int TerminalModes::signal_fd() const { return saved.signal_pipe[0]; }

SignalNews TerminalModes::TakeSignals() {
  char drain[64];
  while (read(saved.signal_pipe[0], drain, sizeof drain) > 0) {
  }
  SignalNews news;
  news.resized = saved.resized != 0;
  news.suspend = saved.suspend != 0;
  news.continued = saved.continued != 0;
  saved.resized = 0;
  saved.suspend = 0;
  saved.continued = 0;
  return news;
}

void TerminalModes::set_extra_restore(const std::string& sequences) { SetRestore(sequences); }

}  // namespace terminal
