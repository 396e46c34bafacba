/*
 * Builds a machine's configuration from the running process, wires the machine's devices together
 * and runs a program on it. The scheduler counts polls in budgets and asks the host for the next
 * one when a budget is spent. A program ends by the ProgramEnd that Halt throws, which RunProgram
 * turns into an exit code.
 */
#include "pc/machine.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

extern char** environ;

namespace pc {

MachineConfig MachineConfigFor(std::string_view argv0, std::vector<std::string> words) {
  MachineConfig config;
  const char* path = std::getenv("PATH");
  config.arguments.push_back(AbsoluteProgramPath(argv0, path ? path : ""));
  for (std::string& w : words) config.arguments.push_back(std::move(w));
  for (char** e = environ; *e != nullptr; ++e) config.environment.emplace_back(*e);
  char own[4096];
  ssize_t length = readlink("/proc/self/exe", own, sizeof own);
  // readlink cuts a long path silently, so a result that fills the buffer is dropped.
  if (length > 0 && size_t(length) < sizeof own) config.program_file.assign(own, size_t(length));
  return config;
}

void Host::WaitForChild(Machine&, int terminal_fd) {
  pollfd p{terminal_fd, POLLIN, 0};
  poll(&p, 1, 10);
}

void Scheduler::Spent() {
  polls_offset_ += budget_;
  budget_ = countdown_ = 1;  // the host sees every poll of its budget counted
  RestartBudget(host_.PollBudgetSpent(machine_));
}

void Scheduler::RestartBudget(uint32_t polls) {
  // Counts the used part of an unfinished budget: 100 with 40 left adds 60. After Spent it adds 1
  // - 1 = 0, so nothing counts twice.
  polls_offset_ += budget_ - countdown_;
  budget_ = countdown_ = polls == 0 ? 1 : polls;
}

void Scheduler::Idle() {
  // Brings offset + budget - countdown to zero without disturbing the countdown.
  polls_offset_ = countdown_ - budget_;
  host_.Idle(machine_);
}

void Scheduler::Delay(uint32_t ms) { host_.Delay(machine_, ms); }

void Speaker::Sound(uint32_t hz) {
  if (hz == frequency_hz_) return;
  if (frequency_hz_ == 0) ++tones_started_;
  frequency_hz_ = hz;
  scheduler_.Sound(hz);
}

Machine::Machine(Host& host, MachineConfig config)
    : scheduler(*this, host),
      graphics(video, config.adapter),
      speaker(scheduler),
      text(video, graphics, speaker, scheduler),
      keyboard(scheduler),
      mouse(scheduler, video, graphics, config.mouse_installed),
      dos(*this, {config.arguments, config.environment, config.program_file, config.child_programs}),
      printer(std::move(config.printer_command)) {
  graphics.set_damaged_driver(config.damaged_driver);
}

void Machine::Halt(int exit_code) {
  exit_code_ = exit_code;
  // An action may add to the chain or end the program again; each runs once.
  while (!exit_actions_.empty()) {
    auto action = std::move(exit_actions_.back());
    // Removed before it runs: an action that calls Halt again throws out of this loop, and that
    // inner Halt runs only those left.
    exit_actions_.pop_back();
    action();
  }
  speaker.NoSound();
  throw ProgramEnd{exit_code_};
}

void Machine::RunError(int code, uint32_t error_place) {
  error_place_ = error_place;
  Halt(code);
}

int RunProgram(Machine& machine, const std::function<void(Machine&)>& program) {
  try {
    program(machine);
    // Halt throws, so a plain return also ends in the catch.
    machine.Halt(0);
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
}

}  // namespace pc
