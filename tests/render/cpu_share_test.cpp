// The default thread count: cgroup quotas read from their files' texts, the
// cgroups above the process's own, and the share of the affinity mask.
#include "render/cpu_share.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Both parsers answer nullopt for a text that sets no limit and for one they can't read, so a
// caller can't tell the two apart. The quotas are compared exactly, which works because each
// expected value is a quotient a double holds exactly: 150000 / 100000 is 1.5.
TEST(CpuShare, CgroupQuotaTexts) {
  struct Case {
    const char* what;
    std::string quota, period;  // an empty period: cgroup v2's cpu.max in `quota`
    std::optional<double> cpus;
  } cases[] = {
      {"v2 without a quota", "max 100000\n", "", std::nullopt},
      {"v2 one and a half CPUs", "150000 100000\n", "", 1.5},
      {"v2 half a CPU", "50000 100000", "", 0.5},
      {"v2 an empty file", "", "", std::nullopt},
      {"v2 one number only", "150000\n", "", std::nullopt},
      {"v2 a word for the period", "150000 max\n", "", std::nullopt},
      {"v2 a zero period", "150000 0\n", "", std::nullopt},
      {"v1 without a quota", "-1\n", "100000\n", std::nullopt},
      {"v1 two CPUs", "200000\n", "100000\n", 2.0},
      {"v1 a period that is no number", "200000\n", "x\n", std::nullopt},
  };
  for (const Case& c : cases) {
    // The empty period picks the parser, so a v1 row must have some text for its period, even a
    // wrong one such as "x".
    const std::optional<double> cpus =
        c.period.empty() ? render::CgroupV2CpuQuota(c.quota) : render::CgroupV1CpuQuota(c.quota, c.period);
    EXPECT_EQ(cpus, c.cpus) << c.what;
  }
}

// The lookup runs on a map in place of the file system, from the membership file to the quota
// files of the cgroup and its parents. Two rows plant a quota of 1000 / 100000 = 0.01 CPUs under
// memory and cpuset: it would win as the tightest if a controller other than cpu were read.
TEST(CpuShare, TheTightestQuotaOfTheProcesssCgroupAndThoseAboveIt) {
  using Files = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    // Paths left out stand for files that can't be read, and the walk must go on past them: the
    // row with a quota on a parent has no cpu.max at the mount's root and still gives 2.5.
    Files files;
    std::optional<double> cpus;
  } cases[] = {
      {"no membership file", {}, std::nullopt},
      {"v2 with no quota anywhere",
       {{"/proc/self/cgroup", "0::/user.slice/session-1.scope\n"},
        {"/sys/fs/cgroup/user.slice/session-1.scope/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
       std::nullopt},
      {"v2 a quota on a parent",
       {{"/proc/self/cgroup", "0::/a/b\n"},
        {"/sys/fs/cgroup/a/b/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/a/cpu.max", "250000 100000\n"}},
       2.5},
      {"v2 the child tighter than its parent",
       {{"/proc/self/cgroup", "0::/a/b/\n"},
        {"/sys/fs/cgroup/a/b/cpu.max", "100000 100000\n"},
        {"/sys/fs/cgroup/a/cpu.max", "400000 100000\n"}},
       1.0},
      {"v2 in a cgroup namespace, the quota at the mount's root",
       {{"/proc/self/cgroup", "0::/\n"}, {"/sys/fs/cgroup/cpu.max", "300000 100000\n"}},
       3.0},
      {"v1 the cpu controller beside others",
       {{"/proc/self/cgroup", "7:memory:/slurm/job1\n4:cpu,cpuacct:/slurm/job1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/slurm/job1/cpu.cfs_quota_us", "100000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/slurm/job1/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/slurm/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/slurm/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/memory/slurm/job1/cpu.cfs_quota_us", "1000\n"},
        {"/sys/fs/cgroup/memory/slurm/job1/cpu.cfs_period_us", "100000\n"}},
       1.0},
      {"v1 a controller whose name only begins with cpu",
       {{"/proc/self/cgroup", "3:cpuset:/a\n"},
        {"/sys/fs/cgroup/cpuset/a/cpu.cfs_quota_us", "1000\n"},
        {"/sys/fs/cgroup/cpuset/a/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"hybrid: the v1 quota and the v2 one, the tighter",
       {{"/proc/self/cgroup", "4:cpu:/j\n0::/j\n"},
        {"/sys/fs/cgroup/cpu/j/cpu.cfs_quota_us", "300000\n"},
        {"/sys/fs/cgroup/cpu/j/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/j/cpu.max", "150000 100000\n"}},
       1.5},
  };
  for (const Case& c : cases) {
    const render::ReadText read = [&](const std::string& path) -> std::optional<std::string> {
      const auto found = c.files.find(path);
      // A missing file is nullopt, which differs from a file that is there but empty.
      if (found == c.files.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(render::CgroupCpuQuota(read), c.cpus) << c.what;
  }
}

// The quota is rounded up, then cut to the affinity, and the result is at least 1: 1.5 of 16 gives
// 2, 0.2 of 8 gives 1, and an affinity of 0 gives 1. The quota of 1e12 is beyond an int, so it
// must be cut down before it is converted.
TEST(CpuShare, TheAffinityCutToTheQuotaRoundedUp) {
  struct Case {
    int affinity;
    std::optional<double> quota;
    int threads;
  } cases[] = {
      {4, std::nullopt, 4}, {16, 1.5, 2}, {2, 8.0, 2}, {8, 0.2, 1}, {8, 3.0, 3}, {0, std::nullopt, 1}, {1, 1e12, 1},
  };
  // In a failure's message a quota of -1 means that the row had none.
  for (const Case& c : cases)
    EXPECT_EQ(render::CpuShare(c.affinity, c.quota), c.threads)
        << c.affinity << " CPUs, quota " << (c.quota ? *c.quota : -1.0);
}

}  // namespace
