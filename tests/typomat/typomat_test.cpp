// Typomat's arguments, its texts byte for byte, and what it asks the host for.
#include <gtest/gtest.h>

#include <sstream>

#include "typomat/typomat.h"

namespace {

// A host that records the requests; with `available` false it has no way
// to set the repeat, as a machine without X or a console.
struct Recording : typomat::RepeatSetter {
  bool available = true;
  // Kept in call order, so a test can check both how often Set was called and with what; empty
  // means the repeat was left alone.
  std::vector<std::pair<int, double>> requests;
  bool Available() override { return available; }
  bool Set(int delay_ms, double interval_ms) override {
    requests.push_back({delay_ms, interval_ms});
    return true;
  }
};

// The usage text, word for word: Typomat is version 1.0, whatever zorvane's is.
const std::string kUsage =
    "\nTypomat 1.0\n"
    "Changes the keyboard delay and repeat rate on extended keyboards\n"
    "\n"
    "Usage: Typomat DE RR\n"
    "DE and RR are integers representing the delay and the repeat rate, respectively\n"
    "DE ranges from 0 to 3, 0 being a 250ms delay, 3 being a 1000ms delay\n"
    "RR ranges from 0 to 31, 0 meaning 30 char/sec, 31 meaning 2 char/sec\n"
    "\n"
    "Example: Typomat 0 0\n"
    "This would set the everything to the fastest possible value (this is the way I\n"
    "always set up my computer--it makes all your word processing programs run much\n"
    "faster)\n"
    "\n"
    "Example: Typomat 3 31\n"
    "This would set the delay and repeat rate to their slowest possible value\n"
    "\n";
// Built from kUsage, which must stay defined above it: strings in one source file are initialised
// in order of definition.
const std::string kError = "\n\aTypomat ERROR: Entries out of range or non-numeric\n" + kUsage;
const std::string kNotDetected =
    "An extended keyboard is not detected.\n"
    "An extended keyboard is required in order to change the repeat rate.  Sorry.\n\n";

// Blanks may lead but not trail, and a sign comes before the $ of a hexadecimal number, so "-$3"
// gives -3. 260 is accepted here because the range is checked apart from the reading.
TEST(Typomat, ArgumentsAsTheProgramReadsThem) {
  struct {
    const char* text;
    std::optional<long> value;
  } cases[] = {
      {"3", 3},     {"  2", 2},   {"+1", 1},    {"-1", -1},      {"$1F", 31},    {"$1f", 31}, {"-$3", -3},
      {"260", 260}, {"x", {}},    {"5x", {}},   {"", {}},        {"$", {}},      {"+", {}},   {"2 ", {}},
      {"1.5", {}},  {"$G", {}},   {"0x1F", {}}, {"99999999999999", {}},
  };
  for (auto& c : cases) EXPECT_EQ(typomat::ReadArgument(c.text), c.value) << '"' << c.text << '"';
}

// The interval is (8 + low three bits) * 2^(upper two bits) * 4.17 ms: rate 11 is 1*8 + 3, giving
// 11 * 2 * 4.17 = 91.74 ms. The rows with 256 and 260 need the range tested on the full number,
// since cut to a byte they would pass as 0 and 4.
TEST(Typomat, WhatItWritesAndWhatItAsksTheHostFor) {
  struct {
    std::vector<std::string> args;
    std::string output;
    std::vector<std::pair<int, double>> requests;
  } cases[] = {
      {{}, kUsage, {}},
      {{"0", "0"}, "", {{250, 8 * 4.17}}},
      {{"3", "31"}, "", {{1000, 15 * 8 * 4.17}}},
      {{"$3", "$1F"}, "", {{1000, 15 * 8 * 4.17}}},
      {{"1", "11"}, "", {{500, 11 * 2 * 4.17}}},
      {{"2", "5", "extra"}, "", {{750, 13 * 4.17}}},
      {{"2"}, kError, {}},
      {{"4", "0"}, kError, {}},
      {{"-1", "0"}, kError, {}},
      {{"0", "32"}, kError, {}},
      {{"0", "260"}, kError, {}},
      {{"256", "0"}, kError, {}},
      {{"x", "5"}, kError, {}},
      {{"1", "5x"}, kError, {}},
      {{"x", "y"}, kError, {}},  // the first is tested first: reported once
  };
  for (auto& c : cases) {
    Recording host;
    std::ostringstream out;
    // The result is 0 even for refused arguments; only the text tells an error from success.
    EXPECT_EQ(typomat::Run(c.args, out, host), 0);
    EXPECT_EQ(out.str(), c.output) << (c.args.empty() ? "(none)" : c.args[0]);
    // ASSERT leaves the test on a mismatch, as the loop below would otherwise index past the end
    // of the recorded requests.
    ASSERT_EQ(host.requests.size(), c.requests.size());
    for (size_t i = 0; i < c.requests.size(); ++i) {
      EXPECT_EQ(host.requests[i].first, c.requests[i].first);
      EXPECT_NEAR(host.requests[i].second, c.requests[i].second, 1e-9);
    }
  }
}

// The rows fix the order of the checks: no arguments gives the usage even here, while 9 99 gives
// the not-detected lines, so availability is tested before the ranges.
TEST(Typomat, WithoutAWayToSetTheRepeatTheNotDetectedLines) {
  struct {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {{{}, kUsage}, {{"9", "99"}, kNotDetected}, {{"0", "0"}, kNotDetected}};
  for (auto& c : cases) {
    Recording host;
    host.available = false;
    std::ostringstream out;
    EXPECT_EQ(typomat::Run(c.args, out, host), 0);
    EXPECT_EQ(out.str(), c.output);
    EXPECT_TRUE(host.requests.empty());
  }
}

TEST(Typomat, TheTypematicTable) {
  // Characters per second are 1000 over the interval: 1000 / 33.36 is about 29.98, hence the
  // tolerance.
  EXPECT_NEAR(1000 / typomat::IntervalMs(0), 30, 0.1);
  EXPECT_NEAR(1000 / typomat::IntervalMs(31), 2, 0.01);
  EXPECT_NEAR(1000 / typomat::IntervalMs(11), 10.9, 0.01);
  EXPECT_EQ(typomat::DelayMs(0), 250);
  EXPECT_EQ(typomat::DelayMs(3), 1000);
}

}  // namespace
