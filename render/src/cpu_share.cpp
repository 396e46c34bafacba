/*
 * Works out a thread count from the CPUs the process may run on, cut to the CPU quota of its
 * cgroups and to kMaxThreads. The quota search reads files through a function it is handed, starts
 * from /proc/self/cgroup, and looks for limits in a cgroup and in those above it, in the v2 or the
 * v1 layout. A value that cannot be read or parsed becomes an empty optional, which counts as no
 * limit, so the smallest limit found wins.
 */
#include "render/cpu_share.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "render/render.h"

namespace render {
namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole text has to be one number: "max", "12x" and a value past int64_t all give nothing,
// while "-1" parses and is left for Ratio to turn away.
std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> Ratio(std::optional<int64_t> quota_us, std::optional<int64_t> period_us) {
  if (!quota_us || !period_us || *quota_us <= 0 || *period_us <= 0) return std::nullopt;
  return double(*quota_us) / double(*period_us);
}

std::optional<double> Tighter(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// A cgroup's path and those above it, up to the hierarchy's root ("" for "/").
std::vector<std::string> PathAndParents(std::string path) {
  std::vector<std::string> paths;
  while (!path.empty() && path.back() == '/') path.pop_back();
  // "/a/b" yields "/a/b", "/a" and "". The empty root is pushed before the loop ends, so the list
  // has at least one entry.
  for (;;) {
    paths.push_back(path);
    if (path.empty()) break;
    const size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash);
  }
  return paths;
}

// Compares whole names between commas: "cpu,cpuacct" matches, "cpuset" does not.
bool NamesCpuController(std::string_view controllers) {
  while (!controllers.empty()) {
    const size_t comma = controllers.find(',');
    if (controllers.substr(0, comma) == "cpu") return true;
    if (comma == std::string_view::npos) break;
    controllers.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::optional<double> CgroupV2CpuQuota(std::string_view cpu_max) {
  const std::string_view text = Trimmed(cpu_max);
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  // "150000 100000" gives 1.5; "max 100000" gives nothing, since its first word is no number.
  return Ratio(WholeNumber(text.substr(0, blank)), WholeNumber(Trimmed(text.substr(blank + 1))));
}

std::optional<double> CgroupV1CpuQuota(std::string_view cfs_quota_us, std::string_view cfs_period_us) {
  return Ratio(WholeNumber(Trimmed(cfs_quota_us)), WholeNumber(Trimmed(cfs_period_us)));
}

std::optional<double> CgroupCpuQuota(const ReadText& read) {
  const std::optional<std::string> membership = read("/proc/self/cgroup");
  if (!membership) return std::nullopt;
  std::optional<double> quota;
  std::istringstream lines(*membership);
  // Each line is "ID:CONTROLLERS:PATH"; cgroup v2's has no controllers.
  for (std::string line; std::getline(lines, line);) {
    // Just the first two colons split the line, so a path may hold colons of its own.
    const size_t first = line.find(':'), second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1), path = line.substr(second + 1);
    if (controllers.empty()) {
      // A parent's limit binds its children too, so the whole chain is read and the tightest kept.
      for (const std::string& dir : PathAndParents(path))
        if (std::optional<std::string> text = read("/sys/fs/cgroup" + dir + "/cpu.max"))
          quota = Tighter(quota, CgroupV2CpuQuota(*text));
    } else if (NamesCpuController(controllers)) {
      for (const std::string& dir : PathAndParents(path)) {
        const std::string folder = "/sys/fs/cgroup/" + controllers + dir;
        const std::optional<std::string> q = read(folder + "/cpu.cfs_quota_us"), p = read(folder + "/cpu.cfs_period_us");
        if (q && p) quota = Tighter(quota, CgroupV1CpuQuota(*q, *p));
      }
    }
  }
  return quota;
}

// 8 CPUs and a quota of 1.5 give 2, and a quota of 0.2 gives 1. The cap of 1e6 comes before the
// conversion to int, which a huge quota would overflow.
int CpuShare(int affinity_cpus, std::optional<double> quota_cpus) {
  int share = std::max(1, affinity_cpus);
  // A quota is a rate, not CPUs: 1.5 CPUs' worth keeps two threads busy part of the time.
  if (quota_cpus) share = std::min(share, int(std::min(std::ceil(*quota_cpus), 1e6)));
  return std::max(1, share);
}

int DefaultThreadCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // If the call fails, the hardware's count serves; that may be 0 when unknown, hence the floor of
  // 1.
  const int affinity = sched_getaffinity(0, sizeof set, &set) == 0
                           ? CPU_COUNT(&set)
                           : int(std::max(1u, std::thread::hardware_concurrency()));
  const ReadText read = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  return std::min(CpuShare(affinity, CgroupCpuQuota(read)), kMaxThreads);
}

}  // namespace render
