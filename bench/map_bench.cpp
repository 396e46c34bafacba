// The maps: iterates per second of ApplyMap for each, and the batch's kernel,
// the library's core::IterateOrbit itself (map, strictly-inside window test,
// plot into the framebuffer, the poll after every iterate), beside a baseline
// measured in the same run: the same formula plainly on doubles, without
// guards, dispatch, rounding or poll, plotting into a plain array. The
// kernel's counter vs_baseline is its rate over the baseline's, and so is the
// render's kernel's (BM_RenderKernel: render::RenderPicture on one thread).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "core/maps.h"
#include "core/orbit.h"
#include "core/window.h"
#include "program/screen_orbit.h"
#include "render/render.h"
#include "support/quiet_host.h"
#include "user_cases.h"

namespace {

struct Setup {
  char letter;
  double a, b, c, d, mu;
  double x, y;       // start point: an orbit that stays bounded
  double half_size;  // the window, -half_size .. half_size before fitting
};
constexpr Setup kSetups[] = {
    {'A', 1, 1, 1, 1, 0, 0.1, 0.1, 4},       {'B', 1, 1, 1, 1, 0, 0.1, 0.1, 12},
    {'C', 1, 1, 1, 1, 76, 0.3, 0.1, 0.4},     {'D', 1.4, -0.3, 1, 1, 0, 0.1, 0.1, 1.5},
    {'E', -0.5, 0.5, 1, 1, 0, 0.1, 0.1, 1},   {'F', -0.5, 0.5, 0.5, 0.5, 0, 0.1, 0.1, 1.5},
    {'G', 2.1, 1, 1, 1, 0, 0.1, 0.1, 1},      {'H', -1, 0, 0, 0, 1, 0.3, 0.2, 0.6},
    {'I', 3.7, 3.5, 1, 1, 0, 0.3, 0.2, 1},    {'J', 1.2, 2, 1, 1, 0, 0.5, 0.2, 35},
    {'K', 0.3, 1, 1, 1, 0, 0.5, 0.2, 20},    {'L', 1.0 / 3, 4, 1, 1, 0, 0.1, 0.2, 1.2},
    {'M', 1, 1, 1, 1, 0, 0.1, 0.2, 8},
};

// A machine in VGA 640 x 480 with the run state set up for one map.
struct Bench {
  explicit Bench(const Setup& s) : machine(host, {}) {
    for (pc::HeldDriver held : pc::kHeldDrivers) machine.graphics.RegisterBGIdriver(held);
    int16_t driver = pc::driver::kVga, mode = 2;
    machine.graphics.InitGraph(driver, mode, "");
    core::VitalInfo& v = run.vital;
    v.a = s.a;
    v.b = s.b;
    v.c = s.c;
    v.d = s.d;
    core::SetMu(v, s.mu);
    v.window = {-s.half_size, s.half_size, -s.half_size, s.half_size};
    core::SetOrientation(v, core::Horizontal::kX, program::ScreenExtentOf(machine.graphics));
    core::FitWindowToAspect(v);
    core::ComputeWindowScale(v);
    v.current = {s.x, s.y};
  }
  QuietHost host;
  pc::Machine machine;
  core::RunState run;
};

// The baseline: plain doubles, a plain array.
struct Plain {
  explicit Plain(const Bench& b, const Setup& s)
      : a(s.a), bb(s.b), c(s.c), d(s.d), mu(s.mu), cos_mu(std::cos(s.mu * std::numbers::pi / 180)),
        sin_mu(std::sin(s.mu * std::numbers::pi / 180)), x(s.x), y(s.y), xmin(b.run.vital.window.xmin),
        xmax(b.run.vital.window.xmax), ymin(b.run.vital.window.ymin), ymax(b.run.vital.window.ymax),
        sx(b.run.vital.scale_x), sy(b.run.vital.scale_y) {}

  void Plot(double px, double py) {
    if (xmin < px && px < xmax && ymin < py && py < ymax)
      pixels[size_t(int((ymax - py) * sy + 0.5)) * 640 + size_t(int((px - xmin) * sx + 0.5))] = 15;
  }
  bool Lit(double px, double py) {
    if (px < xmin || px > xmax || py < ymin || py > ymax) return false;
    return pixels[size_t(int((ymax - py) * sy + 0.5)) * 640 + size_t(int((px - xmin) * sx + 0.5))] != 0;
  }
  double Random() { return double((state = state * 6364136223846793005ull + 1442695040888963407ull) >> 11) * 0x1p-53; }

  double a, bb, c, d, mu, cos_mu, sin_mu, x, y, xmin, xmax, ymin, ymax, sx, sy;
  uint8_t* pixels = nullptr;  // 640 x 480
  uint64_t state = 1;
};

// The point and the window in locals, as plain code would have them. Out of
// line, as the kernel's loop is, so that neither depends on what the
// benchmark around them inlines.
template <class StepFn>
[[gnu::noinline]] void PlainLoop(Plain& p, int n, StepFn step, bool mirror) {
  Plain q = p;
  uint8_t* pixels = p.pixels;
  const double xmin = p.xmin, xmax = p.xmax, ymin = p.ymin, ymax = p.ymax, sx = p.sx, sy = p.sy;
  auto plot = [&](double px, double py) {
    if (xmin < px && px < xmax && ymin < py && py < ymax)
      pixels[size_t(int((ymax - py) * sy + 0.5)) * 640 + size_t(int((px - xmin) * sx + 0.5))] = 15;
  };
  for (int i = 0; i < n; ++i) {
    step(q);
    plot(q.x, q.y);
    if (mirror) plot(-q.x, -q.y);
  }
  p.x = q.x;
  p.y = q.y;
  p.state = q.state;
}

void PlainInverse(Plain& p) {
  double u = p.x - p.a, v = p.y - p.bb;
  double theta = u == 0 ? (v < 0 ? -std::numbers::pi / 4 : std::numbers::pi / 4) : std::atan(v / u) / 2;
  if (u < 0) theta += std::numbers::pi / 2;
  double s = std::sqrt(std::sqrt(u * u + v * v));
  double x1 = std::cos(theta) * s, y1 = std::sin(theta) * s;
  if (p.Random() < p.c) {
    bool first = y1 != 0 ? ((-p.x * x1) / y1 < p.y ? y1 > 0 : y1 < 0) : (x1 > 0) == (p.x > 0);
    p.x = first ? x1 : -x1;
    p.y = first ? y1 : -y1;
    if (p.Lit(p.x, p.y)) p.x = -p.x, p.y = -p.y;
    if (p.Lit(p.x, p.y) && p.Random() < 0.5) p.x = -p.x, p.y = -p.y;
  } else if (p.Random() < p.d) {
    bool first = p.Random() < 0.5;
    double cx = first ? x1 : -x1, cy = first ? y1 : -y1;
    bool dark = !p.Lit(cx, cy) && cx >= p.xmin && cx <= p.xmax && cy >= p.ymin && cy <= p.ymax;
    p.x = dark ? cx : -cx;
    p.y = dark ? cy : -cy;
  } else {
    double k = p.Random() < 0.5 ? -1 : 1;
    p.x = x1 * k;
    p.y = y1 * k;
  }
}

void RunPlain(Plain& p, char letter, int n) {
  switch (letter) {
    case 'A': return PlainLoop(p, n, [](Plain& q) { q.x = q.c * q.x + std::cos(q.y) * q.a; q.y = q.d * q.y + std::sin(q.x) * q.bb; }, false);
    case 'B': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = q.c * x + std::cos(q.y) * q.a; q.y = q.d * q.y + std::sin(x) * q.bb; }, false);
    case 'C': return PlainLoop(p, n, [](Plain& q) { double t = q.y - q.x * q.x; double x = q.x; q.x = q.cos_mu * x - t * q.sin_mu; q.y = x * q.sin_mu + t * q.cos_mu; }, false);
    case 'D': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = q.a - q.bb * q.y - x * x; q.y = x; }, false);
    case 'E': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = x * x - q.y * q.y + q.a; q.y = 2 * x * q.y + q.bb; }, false);
    case 'F': return PlainLoop(p, n, PlainInverse, true);
    case 'G': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = q.y; q.y = q.a * q.y * (1 - q.bb * x - (1 - q.bb) * q.y); }, false);
    case 'H': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = q.y; q.y = q.a * x + q.bb * q.y + x * x * q.c + q.d * x * q.y + q.y * q.y * q.mu; }, false);
    case 'I': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = q.a * x * (1 - x - q.y); q.y = q.bb * x * q.y; }, false);
    case 'J': return PlainLoop(p, n, [](Plain& q) { double x = q.x; double y = q.y < -1 ? -1 : q.y; q.x = q.a * x * std::exp((1 - std::sqrt(1 + y)) / q.bb); q.y = q.a * x - q.x; }, false);
    case 'K': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = q.y; q.y = 2 * q.a * q.y - x + (1 - q.a) * 4 * q.y * q.y / (q.y * q.y + 1); }, false);
    case 'L': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = q.a * x * (1 - 2 * q.y) + q.y; q.y = q.bb * q.y * (1 - q.y); }, false);
    case 'M': return PlainLoop(p, n, [](Plain& q) { double x = q.x; q.x = 1 - q.y + std::fabs(x); q.y = x; }, false);
    default: return;
  }
}

constexpr int kChunk = 4096;

void BM_ApplyMap(benchmark::State& state, const Setup& s) {
  Bench b(s);
  const int16_t id = core::FunctionIdOf(s.letter);
  for (auto _ : state) {
    core::ApplyMap(b.run, id);
    benchmark::DoNotOptimize(b.run.vital.current);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BatchKernel(benchmark::State& state, const Setup& s) {
  using Clock = std::chrono::steady_clock;
  Bench b(s);
  const int16_t id = core::FunctionIdOf(s.letter);
  Plain plain(b, s);
  std::vector<uint8_t> frame(640 * 480);
  plain.pixels = frame.data();
  double kernel_s = 0, baseline_s = 0;
  // The batch's own poll, which never finds input here.
  program::MachinePoll poll(b.machine,
                            [&b] { return b.machine.keyboard.KeyWaiting() || (b.machine.mouse.Buttons() & 7) != 0; });
  const core::Canvas screen = program::ScreenCanvas(b.machine.graphics);
  for (auto _ : state) {
    auto t0 = Clock::now();
    core::IterateOrbit(b.run, screen, poll, id, kChunk);
    auto t1 = Clock::now();
    RunPlain(plain, s.letter, kChunk);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(frame.data());
    benchmark::DoNotOptimize(b.machine.graphics.pixels().data());
    double k = std::chrono::duration<double>(t1 - t0).count();
    kernel_s += k;
    baseline_s += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(k);
  }
  state.SetItemsProcessed(state.iterations() * kChunk);
  state.counters["vs_baseline"] = kernel_s > 0 ? baseline_s / kernel_s : 0;
}

// The render's kernel on one thread: kRenderPoints start points near the
// map's own (two orbits at a time where the render pairs them), each
// kRenderIterations iterates, on a 640 x 480 canvas, beside the same
// baseline running as many iterates. vs_baseline is the render's rate over
// the baseline's.
constexpr int kRenderPoints = 4;
constexpr int32_t kRenderIterations = 1 << 18;

render::RenderJob KernelJob(const Bench& b, const Setup& s, int16_t function_id) {
  render::RenderJob job;
  job.vital = b.run.vital;
  job.vital.function_id = function_id;
  job.vital.iteration_count = kRenderIterations;
  for (int k = 0; k < kRenderPoints; ++k) job.vital.stack.entry(k + 1).start = {s.x + k * 1e-3, s.y - k * 1e-3};
  job.vital.stack.point_count = kRenderPoints;
  job.size = {640, 480};
  return job;
}

// The seconds one render of the job takes.
double RenderSeconds(const render::RenderJob& job) {
  const auto t = std::chrono::steady_clock::now();
  render::RenderProgress progress;
  benchmark::DoNotOptimize(render::RenderPicture(job, progress).lit.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_RenderKernel(benchmark::State& state, const Setup& s) {
  using Clock = std::chrono::steady_clock;
  Bench b(s);
  Plain plain(b, s);
  std::vector<uint8_t> frame(640 * 480);
  plain.pixels = frame.data();
  const render::RenderJob job = KernelJob(b, s, core::FunctionIdOf(s.letter));
  double render_s = 0, baseline_s = 0;
  for (auto _ : state) {
    const double r = RenderSeconds(job);
    render_s += r;
    auto t = Clock::now();
    RunPlain(plain, s.letter, kRenderPoints * kRenderIterations);
    baseline_s += std::chrono::duration<double>(Clock::now() - t).count();
    benchmark::DoNotOptimize(frame.data());
    state.SetIterationTime(r);
  }
  state.SetItemsProcessed(state.iterations() * kRenderPoints * kRenderIterations);
  state.counters["vs_baseline"] = render_s > 0 ? baseline_s / render_s : 0;
}

// Function U written as D (user_cases.h's Henon, D's parameters, window and
// points) in the render's kernel, beside D's own render in the same run:
// vs_D is U's rate over D's.
void BM_RenderKernelUserAsD(benchmark::State& state) {
  const Setup& s = kSetups[3];
  Bench b(s);
  const render::RenderJob d_job = KernelJob(b, s, core::FunctionIdOf('D'));
  render::RenderJob u_job = KernelJob(b, s, core::kUserFunction);
  for (const user_cases::Case& c : user_cases::kCases)
    if (std::string_view(c.name) == "Henon") u_job.user_function = user_cases::Compiled(c);
  if (core::MachineCodeAvailable() && u_job.user_function.machine_code.lanes_steps == nullptr) {
    state.SkipWithError("no lanes code was made");
    return;
  }
  double u_s = 0, d_s = 0;
  for (auto _ : state) {
    const double u = RenderSeconds(u_job);
    u_s += u;
    d_s += RenderSeconds(d_job);
    state.SetIterationTime(u);
  }
  state.SetItemsProcessed(state.iterations() * kRenderPoints * kRenderIterations);
  state.counters["vs_D"] = u_s > 0 ? d_s / u_s : 0;
}

const bool registered = [] {
  for (const Setup& s : kSetups) {
    benchmark::RegisterBenchmark((std::string("BM_ApplyMap/") + s.letter).c_str(), BM_ApplyMap, s);
    benchmark::RegisterBenchmark((std::string("BM_BatchKernel/") + s.letter).c_str(), BM_BatchKernel, s)
        ->UseManualTime();
    benchmark::RegisterBenchmark((std::string("BM_RenderKernel/") + s.letter).c_str(), BM_RenderKernel, s)
        ->UseManualTime();
  }
  static_assert(kSetups[3].letter == 'D');
  benchmark::RegisterBenchmark("BM_RenderKernel/U_as_D", BM_RenderKernelUserAsD)->UseManualTime();
  return true;
}();

}  // namespace
