// The hosts' shared timing loop on a made-up clock: what it presents, how
// long it waits and how many polls it allows, with no real time passing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host_pacing/paced_host.h"
#include "pc/machine.h"

namespace {

using host_pacing::Pacing;
using host_pacing::Turns;

// A host whose clock moves only when it waits, yields or presents, or when
// the test says the program computed; an event can be set to come at a time.
class FakeHost : public host_pacing::PacedHost {
 public:
  explicit FakeHost(const Pacing& pacing = {}) : PacedHost(pacing) {}

  void Begin(pc::Machine& machine) { Start(machine); }
  void Compute(double ms) { now_ms += ms; }
  void Sound(uint32_t) override {}

  double now_ms = 1000;
  std::optional<double> event_at_ms;       // an event that comes then
  std::optional<uint64_t> input_due_ms;    // a repeat or a release due then
  double present_cost_ms = 0, yield_cost_ms = 0, terminal_wait_ms = 0;
  std::vector<double> waits_ms;           // each wait asked for
  std::vector<double> presents_at_ms, yields_ended_at_ms, pumps_at_ms;
  std::vector<int> terminal_waits_ms;

 private:
  double NowMs() override { return now_ms; }
  bool Pump(pc::Machine&, double now) override {
    pumps_at_ms.push_back(now);
    if (!event_at_ms || *event_at_ms > now_ms) return false;
    event_at_ms.reset();
    return true;
  }
  bool Present(pc::Machine&, double now) override {
    presents_at_ms.push_back(now);
    now_ms += present_cost_ms;
    return true;
  }
  void WaitForEvent(pc::Machine&, double ms) override {
    waits_ms.push_back(ms);
    now_ms = event_at_ms && *event_at_ms < now_ms + ms ? std::max(now_ms, *event_at_ms) : now_ms + ms;
  }
  std::optional<uint64_t> InputDueMs() const override { return input_due_ms; }
  void Yield() override {
    now_ms += yield_cost_ms;
    yields_ended_at_ms.push_back(now_ms);
  }
  void WaitForTerminal(int, int ms) override {
    terminal_waits_ms.push_back(ms);
    now_ms += terminal_wait_ms;
  }
};

struct Fixture {
  explicit Fixture(const Pacing& pacing = {}) : host(pacing) { host.Begin(machine); }
  FakeHost host;
  pc::Machine machine{host, {}};
};

TEST(PacedHost, AWaitingProgramSleepsUntilAnEventTheIdleWakeOrTheInputThatIsDue) {
  struct Case {
    const char* what;
    std::optional<double> event_in_ms;
    std::optional<double> due_in_ms;
    std::vector<double> waits_ms;
  } cases[] = {
      {"nothing comes", std::nullopt, std::nullopt, {25}},
      {"a held key repeats sooner", std::nullopt, 5, {5}},
      {"a repeat due already", std::nullopt, -3, {0}},
      {"a release due after the idle wake", std::nullopt, 40, {25}},
      {"input waiting: no sleep", 0, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    FakeHost& h = f.host;
    if (c.event_in_ms) h.event_at_ms = h.now_ms + *c.event_in_ms;
    if (c.due_in_ms) h.input_due_ms = uint64_t(h.now_ms + *c.due_in_ms);
    h.presents_at_ms.clear();
    h.Idle(f.machine);
    EXPECT_EQ(h.waits_ms, c.waits_ms) << c.what;
    // A waiting program is shown as it is, whether or not input came.
    EXPECT_EQ(h.presents_at_ms.size(), 1u) << c.what;
  }
}

TEST(PacedHost, APauseLastsItsTimeInFrameSizedWaitsWhateverComesMeanwhile) {
  Fixture f;
  FakeHost& h = f.host;
  const double start = h.now_ms;
  h.event_at_ms = start + 10;  // a key during the pause does not end it
  h.presents_at_ms.clear();
  h.Delay(f.machine, 50);
  EXPECT_GE(h.now_ms, start + 50);
  // The key ends the first wait at 10 ms; then 16.7, 16.7 and 6.7 to the end.
  ASSERT_EQ(h.waits_ms.size(), 4u);
  for (double w : h.waits_ms) EXPECT_LE(w, host_pacing::kFrameMs);
  EXPECT_EQ(h.presents_at_ms.size(), h.waits_ms.size());
}

TEST(PacedHost, TheClockOfTheDayWrapsAtMidnight) {
  Fixture f;
  f.host.now_ms = 86400000.0 * 3 + 1234.5;
  EXPECT_EQ(f.host.ClockMs(), 1234u);
}

TEST(PacedHost, TheBudgetAimsAtThePumpIntervalWithinAFactorOfFourAStep) {
  struct Case {
    uint32_t budget;
    double computed_ms, interval_ms;
    uint32_t expected;
  } cases[] = {
      {1000, 4, 1, 250},   {1000, 0.5, 1, 2000}, {1000, 100, 1, 250}, {1000, 0, 1, 4000},
      {1000, 8, 16, 2000}, {1, 100, 1, 1},       {1u << 24, 0, 1, 1u << 24},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host_pacing::NextPollBudget(c.budget, c.computed_ms, c.interval_ms), c.expected)
        << c.budget << " " << c.computed_ms << " " << c.interval_ms;
  // The host's own figure: the program computed 4 ms on 1000 polls.
  Fixture f;
  f.host.Compute(4);
  EXPECT_EQ(f.host.PollBudgetSpent(f.machine), 250u);
}

// The program computes for `run_ms` in steps of `step_ms`, calling the host after each.
void Compute(Fixture& f, double run_ms, double step_ms) {
  const double end = f.host.now_ms + run_ms;
  while (f.host.now_ms < end) {
    f.host.Compute(step_ms);
    f.host.PollBudgetSpent(f.machine);
  }
}

TEST(PacedHost, ADesktopHostPresentsAComputingProgramAtSixtyFramesASecondWhateverAPresentCosts) {
  Fixture f;
  f.host.present_cost_ms = 5;
  f.host.presents_at_ms.clear();
  Compute(f, 1000, 1);
  EXPECT_NEAR(double(f.host.presents_at_ms.size()), 60, 1);
  EXPECT_EQ(f.host.busy_stats().frames, f.host.presents_at_ms.size());
  EXPECT_TRUE(f.host.yields_ended_at_ms.empty());
}

TEST(PacedHost, APageHostYieldsEachFrameAndCountsTheNextFramesComputingFromTheTurnsEnd) {
  Fixture f({.turns = Turns::kEachFrame});
  FakeHost& h = f.host;
  h.yield_cost_ms = 5;
  h.presents_at_ms.clear();
  Compute(f, 1000, 1);
  const std::vector<double>& turns = h.yields_ended_at_ms;
  ASSERT_EQ(turns.size(), h.presents_at_ms.size());
  ASSERT_GT(turns.size(), 30u);
  for (size_t i = 1; i < turns.size(); ++i) EXPECT_GE(h.presents_at_ms[i] - turns[i - 1], host_pacing::kFrameMs);
  // What the turn delivered reaches the program before it computes on.
  for (double t : turns) EXPECT_NE(std::find(h.pumps_at_ms.begin(), h.pumps_at_ms.end(), t), h.pumps_at_ms.end());
  // A wait is a turn too: the first frame after it is a whole frame later.
  h.Idle(f.machine);
  const double woke = h.now_ms;
  h.presents_at_ms.clear();
  h.Compute(host_pacing::kFrameMs - 1);
  h.PollBudgetSpent(f.machine);
  EXPECT_TRUE(h.presents_at_ms.empty());
  h.Compute(1);
  h.PollBudgetSpent(f.machine);
  EXPECT_EQ(h.presents_at_ms, std::vector<double>{woke + host_pacing::kFrameMs});
}

TEST(PacedHost, WhileAChildRunsTheScreenIsPresentedAtTheFrameRateHoweverOftenItWrites) {
  Fixture f;
  FakeHost& h = f.host;
  h.terminal_wait_ms = 1;  // the child writes every millisecond
  h.presents_at_ms.clear();
  for (int i = 0; i < 100; ++i) h.WaitForChild(f.machine, 7);
  EXPECT_EQ(h.presents_at_ms.size(), 6u);  // 100 ms at 60 a second
  EXPECT_EQ(h.terminal_waits_ms, std::vector<int>(100, Pacing{}.child_look_ms));
  EXPECT_EQ(h.pumps_at_ms.size(), 100u);
}

}  // namespace
