// The processor and the kernels it gets, in the benchmark context.
#include "bench_context.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "render/parameter_render.h"

namespace bench {

namespace {

// The first "model name" line of /proc/cpuinfo, without its key.
std::string ProcessorModel() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);)
    if (line.starts_with("model name")) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
  return "unknown";
}

}  // namespace

void AddMachineContext() {
  benchmark::AddCustomContext("processor", ProcessorModel());
  benchmark::AddCustomContext("plane_kernels", render::RunningPlaneKernels());
  benchmark::AddCustomContext("plane_kernel_chosen", render::PlanePathName(render::PlanePath::kFastest));
}

}  // namespace bench
