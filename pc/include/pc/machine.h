#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/speaker.h"
#include "pc/text.h"
#include "pc/video.h"

namespace pc {

struct MachineConfig {
  std::vector<std::string> arguments;    // the program's path, then its words
  std::vector<std::string> environment;  // NAME=value
  // The program's own file, every link resolved; empty when not known.
  std::string program_file;
  bool mouse_installed = true;
  int16_t adapter = driver::kVga;
  std::optional<HeldDriver> damaged_driver;
  std::vector<std::string> printer_command = {"lpr"};
  // False where the host cannot start programs (a web page): Exec gives DOS error 1.
  bool child_programs = true;
};

// The configuration of a program started on Linux by `argv0` with these
// words: its absolute path, its words, the process's environment and its own
// file (/proc/self/exe).
MachineConfig MachineConfigFor(std::string_view argv0, std::vector<std::string> words);

// The virtual PC the program runs on. Its parts are public: the program calls
// them as it would call the BIOS, the mouse driver, DOS and the kernels.
class Machine {
 public:
  Machine(Host& host, MachineConfig config);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Scheduler scheduler;
  TextVideo video;
  Graphics graphics;
  Speaker speaker;
  TextOutput text;
  Keyboard keyboard;
  MouseDriver mouse;
  Dos dos;
  Printer printer;

  // Polls of the keyboard and the mouse buttons (a key peek and a button
  // read) that would find nothing: while no key waits and no button is down,
  // the polls before the host is due, as only the host changes what they find
  // (the program's own keyboard and mouse calls aside). A loop that polls so
  // after every step can make that many steps and count them at once.
  uint32_t QuietPolls() const {
    return keyboard.waiting_count() == 0 && mouse.buttons() == 0 ? scheduler.polls_before_host() : 0;
  }
  // Counts polls as key peeks, at most QuietPolls() of them.
  void CountQuietPolls(uint32_t polls) { scheduler.CountPolls(polls); }

  // The program waits for the user (one pass of a waiting loop).
  void Idle() { scheduler.Idle(); }
  void Delay(uint32_t ms) { scheduler.Delay(ms); }

  // The exit chain: actions run last-added first at every end of the program.
  void AddExitAction(std::function<void()> action) { exit_actions_.push_back(std::move(action)); }
  // Ends the program with an exit code after running the exit chain.
  [[noreturn]] void Halt(int exit_code);
  // A run-time error: the exit chain sees its code and place.
  [[noreturn]] void RunError(int code, uint32_t error_place);
  int exit_code() const { return exit_code_; }
  std::optional<uint32_t> error_place() const { return error_place_; }

  // Set by a host when the user asks to end (the window's close button). A
  // termination (below) is such a request too, and stays one.
  bool exit_requested() const { return exit_requested_ || termination_signal() != 0; }
  void set_exit_requested(bool requested) { exit_requested_ = requested; }

  // The system ends the run with a signal (SIGTERM; SIGHUP: the terminal
  // closed, the connection dropped, the user logged out): the program ends as
  // soon as it can, as Q ends it but asking nothing, since nobody may be there
  // to answer. Safe in a signal handler, on any thread.
  void RequestTermination(int signal) { termination_signal_.store(signal, std::memory_order_relaxed); }
  // The signal that asked, or 0.
  int termination_signal() const { return termination_signal_.load(std::memory_order_relaxed); }

 private:
  std::vector<std::function<void()>> exit_actions_;
  int exit_code_ = 0;
  std::optional<uint32_t> error_place_;
  bool exit_requested_ = false;
  std::atomic<int> termination_signal_{0};
  static_assert(std::atomic<int>::is_always_lock_free, "a signal handler stores it");
};

// Runs a program on the machine to its end and gives its exit code. A program
// that returns ends as with Halt(0).
int RunProgram(Machine& machine, const std::function<void(Machine&)>& program);

}  // namespace pc
