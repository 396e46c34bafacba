#pragma once
#include <cstdint>

namespace pc {

class Machine;

// What a host (the window, the script runner) provides to the machine. The
// machine calls it from the program's own thread: the program never sees it.
class Host {
 public:
  virtual ~Host() = default;

  // Milliseconds since midnight of the machine's day.
  virtual uint32_t ClockMs() = 0;

  // The program has made its budget of polls (key peeks, mouse reads, clock
  // reads) without waiting. Deliver input and present if due; return the next
  // budget, at least 1.
  virtual uint32_t PollBudgetSpent(Machine& machine) = 0;

  // The program waits for the user: deliver input, or block until there is
  // some or the next frame is due.
  virtual void Idle(Machine& machine) = 0;

  // The program pauses for this long (its clock must advance by it).
  virtual void Delay(Machine& machine, uint32_t ms) = 0;

  // The speaker's tone changed: a square wave of this frequency, 0 for silence.
  virtual void Sound(uint32_t hz) = 0;

  // A child program runs on the machine's terminal and shows its screen in
  // the text video memory; its output arrives on `terminal_fd`. Deliver input,
  // present if due, then return once the descriptor is readable, input has
  // come, or a short while has passed (the caller looks for the child's end
  // on each return). The default only waits for the descriptor.
  virtual void WaitForChild(Machine& machine, int terminal_fd);
};

// Ends the program's run from anywhere inside it: thrown by `Machine::Halt`
// (after the exit actions ran) and by a host that stops the run at once.
struct ProgramEnd {
  int exit_code;
};

// The machine's side of polling and waiting. Polls are counted down so that
// the host is called only every so many of them, which keeps a poll a few
// instructions long.
class Scheduler {
 public:
  Scheduler(Machine& machine, Host& host) : machine_(machine), host_(host) {}

  // One poll of the program: a key peek or a clock read (inline: the batch
  // loop makes one per iterate).
  void Tick() {
    if (--countdown_ == 0) [[unlikely]] Spent();
  }
  // The polls the program can make before the host is due (the last of a
  // budget calls it), and that many or fewer counted at once, for a loop
  // that knows what they find.
  uint32_t polls_before_host() const { return countdown_ - 1; }
  void CountPolls(uint32_t polls) { countdown_ -= polls; }  // at most polls_before_host()
  // Polls since the program last waited.
  uint32_t polls_since_wait() const { return polls_offset_ + (budget_ - countdown_); }
  // A host that wants to be called back sooner sets the polls left.
  void RestartBudget(uint32_t polls);

  void Idle();
  void Delay(uint32_t ms);
  void WaitForChild(int terminal_fd) { host_.WaitForChild(machine_, terminal_fd); }
  uint32_t ClockMs() { return host_.ClockMs(); }
  void Sound(uint32_t hz) { host_.Sound(hz); }

 private:
  void Spent();

  Machine& machine_;
  Host& host_;
  uint32_t countdown_ = 1;
  uint32_t budget_ = 1;
  // Polls since the last wait that earlier budgets account for (wrapping).
  uint32_t polls_offset_ = 0;
};

}  // namespace pc
