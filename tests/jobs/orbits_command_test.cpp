// `zorvane orbits` as a user meets it: its table, the same for any thread
// count, Ctrl-C, and bad input refused with one line and status 2.
#include "jobs/orbits_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/maps.h"
#include "support/info_text.h"
#include "support/temp_folder.h"

namespace {

// The function can be chosen so that one builder serves both files: the map that the job can solve
// and Function F with the same parameters, which it refuses.
core::VitalInfo Henon(int16_t function_id = core::FunctionIdOf('D')) {
  core::VitalInfo v;
  v.function_id = function_id;
  v.a = 1.4;
  v.b = -0.3;
  v.window = {-2, 2, -2, 2};
  return v;
}

// Holds the job's inputs and what it printed in its latest run. Only a reference to the folder is
// kept, so the TempFolder must be declared before it in a test.
struct Orbits {
  explicit Orbits(const TempFolder& folder) : folder(folder) {
    folder.Write("henon.inf", InfoFileText(Henon()));
    folder.Write("f.inf", InfoFileText(Henon(core::kFunctionF)));
  }
  int Run(std::vector<std::string> words) {
    out.str(""), errors.str("");
    return jobs::RunOrbits(words, folder.File("zorvane"), interrupt, out, errors, false);
  }
  const TempFolder& folder;
  std::atomic<bool> interrupt{false};
  std::ostringstream out, errors;
};

TEST(OrbitsCommand, EachPointOfEachOrbitATabbedLineTheSameForAnyThreadCount) {
  TempFolder folder;
  Orbits run(folder);
  ASSERT_EQ(run.Run({folder.File("henon.inf"), "--period", "4", "--threads", "1"}), 0) << run.errors.str();
  EXPECT_EQ(run.errors.str(), "");
  // Copied because the next run empties out; it is what the runs with more threads are compared
  // with.
  const std::string one_thread = run.out.str();
  std::istringstream lines(one_thread);
  std::string header, line;
  std::getline(lines, header);
  EXPECT_EQ(header, "# orbit\tperiod\tpoint\tx\ty\tlambda1\tlambda2\tkind");
  // A row is a point, not an orbit: 1 + 1 + 2 + 4 = 8 rows for four orbits.
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  // Two fixed points, the orbit of period 2 and that of period 4.
  ASSERT_EQ(rows.size(), 8u) << one_thread;
  // The fixed points solve x^2 + 0.7x - 1.4 = 0, whose roots are -1.58389626 and 0.88389626.
  // Divided by a = 1.4 they are the textbook's -1.1314 and 0.6314, for Henon's map written with 1
  // - 1.4x^2.
  EXPECT_TRUE(rows[0].starts_with("1\t1\t1\t-1.58389626")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("2\t1\t1\t0.88389626")) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("3\t2\t1\t")) << rows[2];
  // The last row closes the table: orbit 4, of period 4, at its fourth point.
  EXPECT_TRUE(rows[7].starts_with("4\t4\t4\t")) << rows[7];
  for (const std::string& row : rows) {
    // Seven tabs part the eight columns of the header, so a row with an empty or extra column is
    // noticed.
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 7) << row;
    EXPECT_TRUE(row.ends_with("\tsaddle")) << row;
  }
  for (const char* threads : {"3", "8"}) {
    ASSERT_EQ(run.Run({folder.File("henon.inf"), "--period", "4", "--threads", threads}), 0);
    // Equal as text, so the orbits' numbering and each one's first point must not depend on which
    // thread got there first.
    EXPECT_EQ(run.out.str(), one_thread) << threads;
  }
  // The seeds are the job's: one seed finds only some of them.
  ASSERT_EQ(run.Run({folder.File("henon.inf"), "--period", "4", "--seeds", "1"}), 0);
  EXPECT_NE(run.out.str(), one_thread);
}

TEST(OrbitsCommand, CtrlCPrintsTheOrbitsOfTheSeedsDoneAndBadInputIsRefused) {
  TempFolder folder;
  Orbits run(folder);
  run.interrupt = true;
  EXPECT_EQ(run.Run({folder.File("henon.inf"), "--period", "2", "--seeds", "10"}), 130);
  EXPECT_EQ(run.out.str(), "# orbit\tperiod\tpoint\tx\ty\tlambda1\tlambda2\tkind\n");
  // --seeds 10 is told as 100 seeds: the number is that of a side, and 10 x 10 start points are
  // tried.
  EXPECT_EQ(run.errors.str(), "zorvane orbits: stopped after 0 of 100 seeds\n");
  run.interrupt = false;

  const std::string g = folder.File("henon.inf");
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"--period", "2"}, "no information file"},
      {{g}, "no --period N given"},
      {{folder.File("missing.inf"), "--period", "2"}, "cannot read"},
      {{g, "--period"}, "--period needs a value"},
      {{g, "--period", "0"}, "bad period '0' (1 to 30)"},
      {{g, "--period", "31"}, "bad period '31' (1 to 30)"},
      {{g, "--period", "2", "--seeds", "0"}, "bad seeds '0' (1 to 1000)"},
      {{g, "--period", "2", "--threads", "x"}, "bad threads 'x'"},
      {{g, "--period", "2", "--size", "10x10"}, "unknown word '--size'"},
      {{g, g, "--period", "2"}, "one information file only"},
      {{folder.File("f.inf"), "--period", "2"}, "Function F takes one of two square roots at random"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run.Run(c.words), 2) << c.message;
    // Not even the header may be printed for refused words, whereas the interrupted run above
    // still has it.
    EXPECT_EQ(run.out.str(), "") << c.message;
    const std::string said = run.errors.str();
    EXPECT_EQ(said.rfind("zorvane orbits: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

}  // namespace
