// Child programs on the machine's terminal: a pseudo-terminal whose screen,
// emulated by the Terminal, is the text screen while the child runs.
#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/terminal.h"

namespace pc {
namespace {

// Output is read in chunks of this size, and at most kReadPerTurn of it
// before the host is called again, so that a child that writes without end
// still lets the window be presented and answer.
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kReadPerTurn = 4 * kReadChunk;
// What is typed for a child that does not read: kept up to this much, the
// rest dropped, as a full terminal line discipline drops it.
constexpr size_t kMaxPendingInput = 64 * 1024;
// A child still running this long after its hang-up is killed.
constexpr auto kHangupGrace = std::chrono::seconds(3);
// How often a hung-up child is looked at while the run ends.
constexpr int kEndPollMs = 10;

// What the terminal is, for the child's programs that ask (a terminal sets
// it for its children, whatever its own parent had).
constexpr std::string_view kTerminalType = "TERM=xterm-256color";

constexpr std::string_view kEndQuestion = " A program is running in this window. End it? (Y/N) ";
constexpr uint8_t kQuestionAttribute = 0x4F;  // white on red
constexpr int kQuestionRow0 = 12;

// The text screen of the program while its child runs.
struct SavedScreen {
  std::array<uint16_t, TextVideo::kColumns * TextVideo::kRows> cells;
  CursorState cursor;
  bool graphics_shown;
  bool pointer_shown;
};

class Session {
 public:
  explicit Session(Machine& machine) : machine_(machine) {
    TextVideo& video = machine.video;
    saved_ = {video.cells(), video.cursor(), video.graphics_shown(), machine.mouse.pointer_shown()};
    // A child started from the text screen goes on on it, as on a PC, where it writes into the same
    // video memory; over a picture it has a clear screen of its own. The graphics picture stays in
    // the framebuffer, untouched, while the text screen is the child's.
    if (!saved_.graphics_shown) terminal_.StartFrom(video);
    video.set_graphics_shown(false);
    if (saved_.pointer_shown) machine.mouse.Hide();
    machine.mouse.ReadWheel();  // clicks from before are not the child's
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ~Session() {
    // Left early (the run ended meanwhile): the child is hung up and ends with it.
    if (pid_ > 0) EndAfterHangUp();
    if (master_ >= 0) close(master_);
    TextVideo& video = machine_.video;
    if (started_ && !saved_.graphics_shown) {
      // The text screen stays as the child left it, the question of the close aside.
      terminal_.Show(video);
    } else {
      video.cells() = saved_.cells;
      video.SetCursorPosition(saved_.cursor.row, saved_.cursor.column);
    }
    video.SetCursorShape(saved_.cursor.start_line, saved_.cursor.end_line);
    video.set_graphics_shown(saved_.graphics_shown);
    if (saved_.pointer_shown) machine_.mouse.Show();
  }

  uint16_t Start(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return DosErrorFromErrno(errno);
    char slave[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, slave, sizeof slave) != 0)
      return DosErrorFromErrno(errno);
    // Always 80 x 25, however the window is sized.
    winsize size{};
    size.ws_row = TextVideo::kRows;
    size.ws_col = TextVideo::kColumns;
    ioctl(master_, TIOCSWINSZ, &size);
    termios modes;
    if (tcgetattr(master_, &modes) == 0) {
      modes.c_iflag |= IUTF8;  // the terminal's characters are UTF-8: erase takes a whole one
      tcsetattr(master_, TCSANOW, &modes);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> child_environment;
    for (const std::string& e : environment)
      if (e.rfind("TERM=", 0) != 0) child_environment.push_back(e);
    child_environment.emplace_back(kTerminalType);
    std::vector<char*> envp;
    for (const std::string& e : child_environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // A session of its own, whose controlling terminal is the new one (opened
    // after setsid), with every signal at its default and none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return DosSpawnError(error);
    pid_ = pid;
    started_ = true;
    return dos_error::kOk;
  }

  // Runs the terminal until the child has ended.
  uint16_t Run() {
    int wait_status = 0;
    for (;;) {
      ReadOutput();
      if (pid_ > 0) {
        pid_t r = waitpid(pid_, &wait_status, WNOHANG);
        if (r == pid_ || (r < 0 && errno == ECHILD)) pid_ = -1;
      }
      // Its end ends the terminal, though a job it left behind may still hold and write to it; what
      // the child wrote just before it ended is read once more.
      if (pid_ < 0) {
        ReadOutput();
        break;
      }
      ShowScreen();
      TakeKeys();
      if (int wheel = machine_.mouse.ReadWheel(); wheel != 0 && !asking_)
        terminal_.Wheel(wheel, machine_.mouse.x() / 8, machine_.mouse.y() / 8);
      WriteInput();
      if (machine_.termination_signal() != 0 && !hung_up_) {
        // The system ends the run: nobody is there to answer the question.
        asking_ = false;
        HangUp();
        ShowScreen();
      } else if (machine_.exit_requested() && !asking_ && !hung_up_) {
        asking_ = true;
        ShowScreen();
      }
      if (hung_up_ && std::chrono::steady_clock::now() - hung_up_at_ > kHangupGrace) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
      }
      // Every turn, so that a child that writes without end still lets the host present and take input.
      machine_.scheduler.WaitForChild(output_open_ ? master_ : -1);
    }
    return DosEndStatus(wait_status);
  }

 private:
  // What the child has written, up to kReadPerTurn of it.
  void ReadOutput() {
    if (master_ < 0 || !output_open_) return;
    static thread_local std::array<char, kReadChunk> buffer;
    for (size_t total = 0; total < kReadPerTurn;) {
      ssize_t n = read(master_, buffer.data(), buffer.size());
      if (n > 0) {
        terminal_.Feed(std::string_view(buffer.data(), size_t(n)));
        total += size_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // EAGAIN: nothing more now. EIO: the child holds its side no more (it may still run),
      // and the master would be readable, with nothing, at every look.
      if (n == 0 || errno != EAGAIN) output_open_ = false;
      return;
    }
  }

  void ShowScreen() {
    TextVideo& video = machine_.video;
    terminal_.Show(video);
    if (!asking_) return;
    int left = (TextVideo::kColumns - int(kEndQuestion.size())) / 2;
    for (size_t i = 0; i < kEndQuestion.size(); ++i)
      video.Put(left + int(i), kQuestionRow0, uint8_t(kEndQuestion[i]), kQuestionAttribute);
    video.SetCursorPosition(kQuestionRow0, uint8_t(left + kEndQuestion.size() - 1));
  }

  void TakeKeys() {
    Keyboard& keyboard = machine_.keyboard;
    while (keyboard.waiting_count() > 0) {
      Keystroke key = keyboard.Read();
      if (!asking_) {
        terminal_.Key(key, keyboard.last_read().flags);
        continue;
      }
      uint8_t c = key.character;
      if (c == 'y' || c == 'Y') {
        asking_ = false;
        HangUp();
      } else if (c == 'n' || c == 'N' || c == 0x1B) {
        asking_ = false;
        machine_.set_exit_requested(false);
      }
      ShowScreen();
    }
  }

  void WriteInput() {
    std::string typed = terminal_.TakeInput();
    if (master_ < 0) return;
    pending_input_.append(typed, 0, kMaxPendingInput - std::min(kMaxPendingInput, pending_input_.size()));
    while (!pending_input_.empty()) {
      ssize_t n = write(master_, pending_input_.data(), pending_input_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      pending_input_.erase(0, size_t(n));
    }
  }

  // As when a terminal's line drops: the child is told with SIGHUP, and the
  // terminal closes, which hangs up its foreground jobs too.
  void HangUp() {
    hung_up_ = true;
    hung_up_at_ = std::chrono::steady_clock::now();
    if (pid_ > 0) kill(pid_, SIGHUP);
    if (master_ >= 0) close(master_);
    master_ = -1;
    output_open_ = false;
  }

  // The hang-up of a run that ends while its child runs: the child has its grace time to end, then
  // it and its process group are killed.
  void EndAfterHangUp() {
    if (!hung_up_) HangUp();
    for (;;) {
      siginfo_t ended{};
      // Not reaped yet, so that its process group stays its own until it is killed.
      int looked = waitid(P_PID, id_t(pid_), &ended, WEXITED | WNOHANG | WNOWAIT);
      if ((looked == 0 && ended.si_pid == pid_) || (looked < 0 && errno != EINTR)) break;
      if (std::chrono::steady_clock::now() - hung_up_at_ > kHangupGrace) break;
      poll(nullptr, 0, kEndPollMs);
    }
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int ignored = 0;
    while (waitpid(pid_, &ignored, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  Machine& machine_;
  SavedScreen saved_;
  Terminal terminal_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool started_ = false;
  bool output_open_ = true;
  std::string pending_input_;
  bool asking_ = false;
  bool hung_up_ = false;
  std::chrono::steady_clock::time_point hung_up_at_;
};

}  // namespace

uint16_t RunOnTerminal(Machine& machine, const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, uint16_t& status) {
  Session session(machine);
  if (uint16_t code = session.Start(program, arguments, environment)) return code;
  status = session.Run();
  return dos_error::kOk;
}

}  // namespace pc
