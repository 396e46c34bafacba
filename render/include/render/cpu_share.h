#pragma once
// How many threads a job starts when --threads is not given: the CPUs the
// process may run on, its affinity mask cut down to its cgroup's CPU quota.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace render {

// The CPUs a cgroup v2 `cpu.max` grants ("QUOTA PERIOD" in microseconds);
// nothing for "max PERIOD" (no quota) or a text that is no quota.
std::optional<double> CgroupV2CpuQuota(std::string_view cpu_max);

// The same from cgroup v1's `cpu.cfs_quota_us` and `cpu.cfs_period_us`
// (a quota of -1 is none).
std::optional<double> CgroupV1CpuQuota(std::string_view cfs_quota_us, std::string_view cfs_period_us);

// A file's whole text, or nothing where it cannot be read.
using ReadText = std::function<std::optional<std::string>(const std::string& path)>;

// The tightest CPU quota over the process's cgroup and every one above it, v2
// or v1, found from /proc/self/cgroup under /sys/fs/cgroup with `read`.
std::optional<double> CgroupCpuQuota(const ReadText& read);

// The default thread count: the CPUs of the affinity mask, no more than the
// quota rounded up, and at least one.
int CpuShare(int affinity_cpus, std::optional<double> quota_cpus);

// CpuShare of this process, as it runs now, no more than a render starts
// (kMaxThreads).
int DefaultThreadCount();

}  // namespace render
