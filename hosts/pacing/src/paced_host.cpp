// The timing loop that the hosts with a display share, and the desktop's clock.
#include "host_pacing/paced_host.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace host_pacing {
namespace {

constexpr uint64_t kMsPerDay = 86400000;

// The steady clock's starting point is arbitrary, so this value means something only as a
// difference or with an offset added.
double SteadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds since the local midnight.
double LocalMsOfDay() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Taken from the same reading as the seconds, so that the two parts cannot fall on either side
  // of a second's change.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return double(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

}  // namespace

// A budget of 1000 polls that took 0.5 ms against an interval of 1 ms becomes 2000. The floor of
// 0.001 avoids dividing by zero, and the result stays at least 1, since a budget of 0 could never
// grow again by scaling.
uint32_t NextPollBudget(uint32_t budget, double computed_ms, double interval_ms) {
  const double scale = std::clamp(interval_ms / std::max(computed_ms, 0.001), 0.25, 4.0);
  return uint32_t(std::clamp(budget * scale, 1.0, double(1u << 24)));
}

uint32_t PacedHost::ClockMs() { return uint32_t(uint64_t(NowMs()) % kMsPerDay); }

void PacedHost::Start(pc::Machine& machine) {
  // Comes first because it sets the time that Present is given.
  EndWait();
  Present(machine, last_call_ms_);
}

void PacedHost::EndWait() {
  // Leaves the time slept out of the next `computed`, which would otherwise cut the budget and
  // raise the largest gap.
  last_call_ms_ = NowMs();
  // The system had its turn during the wait.
  if (pacing_.turns == Turns::kEachFrame) next_frame_ms_ = last_call_ms_ + pacing_.frame_ms;
}

uint32_t PacedHost::PollBudgetSpent(pc::Machine& machine) {
  const double now = NowMs();
  const double computed = now - last_call_ms_;  // by the program since the host last returned
  busy_stats_.max_gap_ms = std::max(busy_stats_.max_gap_ms, computed);
  Pump(machine, now);
  if (now >= next_frame_ms_) {
    if (Present(machine, now)) ++busy_stats_.frames;
    if (pacing_.turns == Turns::kEachFrame) {
      Yield();
      const double back = NowMs();
      // Takes in what the system delivered during its turn.
      Pump(machine, back);
      next_frame_ms_ = back + pacing_.frame_ms;
    } else {
      // A frame due at 100 and shown at 105 leaves the next due at about 116.7, so small delays do
      // not add up. One shown at 150 makes the next due at 150, so missed frames are not made up
      // in a burst.
      next_frame_ms_ = std::max(next_frame_ms_ + pacing_.frame_ms, now);
    }
  }
  budget_ = NextPollBudget(budget_, computed, pacing_.pump_interval_ms);
  last_call_ms_ = NowMs();
  busy_stats_.busy_ms += last_call_ms_ - now + computed;
  return budget_;
}

void PacedHost::Idle(pc::Machine& machine) {
  const double now = NowMs();
  const bool input = Pump(machine, now);
  Present(machine, now);
  if (!input) {
    double wake = now + pacing_.idle_wake_ms;
    // A due time already past would make the wait negative, hence the floor of 0 below.
    if (std::optional<uint64_t> due = InputDueMs()) wake = std::min(wake, double(*due));
    WaitForEvent(machine, std::max(0.0, wake - now));
    Pump(machine, NowMs());
  }
  EndWait();
}

void PacedHost::Delay(pc::Machine& machine, uint32_t ms) {
  const double end = NowMs() + ms;
  for (double now = NowMs(); now < end; now = NowMs()) {
    Pump(machine, now);
    Present(machine, now);
    // An event may end the wait early, so the loop goes by the clock. A pause of 40 ms at the
    // default frame time sleeps about 16.7, 16.7 and 6.7 ms.
    WaitForEvent(machine, std::min(end - now, pacing_.frame_ms));
  }
  EndWait();
}

void PacedHost::WaitForChild(pc::Machine& machine, int terminal_fd) {
  const double now = NowMs();
  Pump(machine, now);
  // However fast the child writes, the screen is presented at the frame rate.
  if (now >= next_frame_ms_) {
    Present(machine, now);
    next_frame_ms_ = now + pacing_.frame_ms;
  }
  WaitForTerminal(terminal_fd, pacing_.child_look_ms);
  // EndWait would also move the next frame on under Turns::kEachFrame; with looks shorter than a
  // frame, the picture would then never come due.
  last_call_ms_ = NowMs();
}

void PacedHost::WaitForTerminal(int terminal_fd, int ms) {
  pollfd p{terminal_fd, POLLIN, 0};
  poll(&p, 1, ms);
}

DayClock::DayClock() : offset_ms_(LocalMsOfDay() - SteadyMs()) {}

double DayClock::NowMs() const { return SteadyMs() + offset_ms_; }

}  // namespace host_pacing
