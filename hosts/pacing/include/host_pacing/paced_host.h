#pragma once
// The timing loop of a host with a display of its own: how often it takes
// input and presents while the program computes, how long it sleeps while the
// program waits, and how it keeps a pause. A host plugs in its clock, its
// input, its present and its wait; the loop is the same for every host.
#include <cstdint>
#include <optional>

#include "pc/host.h"

namespace host_pacing {

// How a host's system delivers its events.
enum class Turns {
  // On their own (a desktop's event queue): busy frames keep a steady rate.
  kNone,
  // Only while the system has a turn of its own (a browser's): each busy
  // frame hands it one, and the next frame's computing counts from the end
  // of the last turn, so that turns do not eat into it.
  kEachFrame,
};

// Frames while the program computes: 60 a second.
inline constexpr double kFrameMs = 1000.0 / 60;

struct Pacing {
  double frame_ms = kFrameMs;
  // A waiting program is woken this often without an event, so that a loop
  // that waits for the clock moves on and the cursor blinks.
  double idle_wake_ms = 25;
  // How often the host wants to be called while the program computes.
  double pump_interval_ms = 1;
  // While a child program runs, how long a look at its terminal lasts when
  // it is quiet (the host's events cannot end that wait).
  int child_look_ms = 8;
  Turns turns = Turns::kNone;
};

// For measuring a host: the frames it presented while the program computed,
// and the time between polls that the program spent computing.
struct BusyStats {
  uint64_t frames = 0;
  double busy_ms = 0;
  double max_gap_ms = 0;
};

// The polls to let the program make before the next host call, from those it
// just made in `computed_ms`: polls are not all alike, so it aims at the
// interval, within a factor of four a step.
uint32_t NextPollBudget(uint32_t budget, double computed_ms, double interval_ms);

// A host of the machine whose own part is its clock, input, picture and wait.
class PacedHost : public pc::Host {
 public:
  explicit PacedHost(const Pacing& pacing) : pacing_(pacing) {}

  uint32_t ClockMs() final;
  uint32_t PollBudgetSpent(pc::Machine& machine) final;
  void Idle(pc::Machine& machine) final;
  void Delay(pc::Machine& machine, uint32_t ms) final;
  void WaitForChild(pc::Machine& machine, int terminal_fd) final;

  const BusyStats& busy_stats() const { return busy_stats_; }

 protected:
  // Once the host can show the machine, before the program runs: the first
  // picture, and the clock the first poll counts from.
  void Start(pc::Machine& machine);

  // The machine's clock in ms, counted on past midnight (it never goes back).
  virtual double NowMs() = 0;
  // Delivers the input that has come; true when there was some.
  virtual bool Pump(pc::Machine& machine, double now_ms) = 0;
  // Shows what changed; false when nothing had.
  virtual bool Present(pc::Machine& machine, double now_ms) = 0;
  // Sleeps until an event comes or `ms` have passed, never less than asked
  // without an event. The event may be delivered at once or left for Pump.
  virtual void WaitForEvent(pc::Machine& machine, double ms) = 0;
  // When input must be looked at again without an event: a held key's next
  // repeat, a quick click's release.
  virtual std::optional<uint64_t> InputDueMs() const { return std::nullopt; }
  // Hands the system its turn and comes back (Turns::kEachFrame).
  virtual void Yield() {}
  // Waits until the child's terminal has output or `ms` have passed.
  virtual void WaitForTerminal(int terminal_fd, int ms);

 private:
  // A wait ended: the program computes again from now.
  void EndWait();

  Pacing pacing_;
  uint32_t budget_ = 1000;
  double last_call_ms_ = 0;
  double next_frame_ms_ = 0;
  BusyStats busy_stats_;
};

// The clock of a host on the desktop: set from the local time of day when it
// starts, then kept by the steady clock, as a PC's tick count is set from its
// real-time clock at start; so every time of an event, a frame or a
// keystroke is on it, and a keystroke's recorded time is exact.
class DayClock {
 public:
  DayClock();
  double NowMs() const;

 private:
  double offset_ms_;
};

}  // namespace host_pacing
