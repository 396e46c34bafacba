// Each job's --help against the program's texts: the same lines, the job's
// own only, and together nothing left out or shown twice.
#include "jobs/job_usage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(JobUsage, EachJobsHelpIsItsOwnPartOfTheProgramsUsageAndHelp) {
  // The cases stand in the order of the program's own texts, since the pieces gathered from them
  // are compared with the whole. A new job needs its case at the right place.
  struct Case {
    std::string job, first_line, last_line;
  } cases[] = {
      {"render", "Usage: zv render NAME.inf --size WxH [--threads N] [--iterations N] [--transient N] [--density] [-o OUT.png]",
       "  -o NAME.svg|NAME.pdf  a vector figure, the picture embedded pixel for pixel"},
      {"lyapunov", "Usage: zv lyapunov NAME.inf [--iterations N] [--transient N] [--threads N]",
       "                 affinity cut to its cgroup's CPU quota rounded up)"},
      {"orbits", "Usage: zv orbits NAME.inf --period N [--seeds N] [--threads N]",
       "                 affinity cut to its cgroup's CPU quota rounded up)"},
      {"dimension", "Usage: zv dimension NAME.inf [--iterations N] [--transient N] [--threads N]",
       "  --threads N      threads that share the orbits and the pairs (default as lyapunov)"},
      {"stitch", "Usage: zv stitch [--axes [--title TEXT]] OUT.png STRIP.png...",
       "                 OUT.pdf: a vector figure, as render -o writes one"},
  };
  std::string usage, help;
  for (const Case& c : cases) {
    const std::optional<std::string> text = jobs::JobHelp(c.job, "zv");
    ASSERT_TRUE(text) << c.job;
    // The newline is part of what is looked for, so a first line with more words after the
    // expected ones does not pass.
    EXPECT_TRUE(text->starts_with(c.first_line + "\n")) << *text;
    EXPECT_TRUE(text->ends_with("\n" + c.last_line + "\n")) << *text;
    // The first empty line parts the usage from the help. For "Usage: zv orbits" it is found at
    // 16, and the cut below takes 10 characters from 7 on: "zv orbits" and its newline.
    const size_t blank = text->find("\n\n");
    ASSERT_NE(blank, std::string::npos) << *text;
    // Under "Usage: " each line is the job's, as the program's usage shows it.
    const std::string lines = "       " + text->substr(7, blank + 1 - 7);
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
      EXPECT_TRUE(line.starts_with("       zv " + c.job + " ")) << line;
    usage += lines;
    help += text->substr(blank + 2);
  }
  // Equal as whole strings, so a line left out, shown twice or moved to another job fails here
  // even if each job's text looked right alone.
  EXPECT_EQ(usage, jobs::JobsUsage("zv"));
  EXPECT_EQ(help, jobs::JobsHelp());
}

TEST(JobUsage, AWordThatNamesNoJobHasNoHelp) {
  // What is tested is that there is no text at all; an empty one would fail. "Render" shows that
  // case counts.
  for (const char* word : {"", "Render", "plane", "--help", "zv"}) EXPECT_FALSE(jobs::JobHelp(word, "zv")) << word;
}

}  // namespace
