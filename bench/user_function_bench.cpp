// Function U: evaluations per second of compiled user functions (both
// coordinates of one point, as each iterate of a batch asks), beside two
// baselines measured in the same run on the same points: the same two
// expressions in muparser with the same guards (its own + and -, the guarded
// operators as functions, the guarded routines in place of its own; they call
// the program's routines where there is one), and the same map written out in
// C++ with the same guards on plain doubles. vs_muparser and vs_native are
// Function U's rate over theirs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/user_function.h"
#include "user_cases.h"

namespace {

using namespace user_cases;

// The points evaluated, over and over: a grid over -1 .. 1 in both coordinates.
constexpr int kGrid = 8;
std::vector<core::WorldPoint> Points() {
  std::vector<core::WorldPoint> points;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) points.push_back({-1 + (i + 0.5) * 2 / kGrid, -1 + (j + 0.5) * 2 / kGrid});
  return points;
}

// Out of line, each of the three, so that none depends on what the loop
// around it inlines.
[[gnu::noinline]] double RunUser(const core::UserFunction& f, const core::UserParameters& p,
                                 core::RandomGenerator& random, const std::vector<core::WorldPoint>& points,
                                 int rounds) {
  double sink = 0;
  for (int r = 0; r < rounds; ++r)
    for (const core::WorldPoint& start : points) {
      core::WorldPoint q = start;
      core::EvaluateUserFunction(f, p, random, q);
      sink += q.x + q.y;
    }
  return sink;
}
[[gnu::noinline]] double RunMuParser(MuParserMap& m, const std::vector<core::WorldPoint>& points, int rounds) {
  double sink = 0;
  for (int r = 0; r < rounds; ++r)
    for (const core::WorldPoint& start : points) {
      double x = start.x, y = start.y;
      m.Evaluate(x, y);
      sink += x + y;
    }
  return sink;
}
[[gnu::noinline]] double RunNative(NativeMap map, const Params& p, const std::vector<core::WorldPoint>& points,
                                   int rounds) {
  double sink = 0;
  for (int r = 0; r < rounds; ++r)
    for (const core::WorldPoint& start : points) {
      double x = start.x, y = start.y;
      map(p, x, y);
      sink += x + y;
    }
  return sink;
}

constexpr int kRounds = 64;  // 4096 evaluations a chunk

void BM_UserFunction(benchmark::State& state, const Case& c) {
  using Clock = std::chrono::steady_clock;
  const core::UserFunction f = Compiled(c);
  if (f.expressions[0].code_count == 0 || f.expressions[1].code_count == 0) {
    state.SkipWithError("the expressions did not compile");
    return;
  }
  const core::UserParameters up{c.params.a, c.params.b, c.params.c, c.params.d, c.params.mu};
  core::RandomGenerator random;
  MuParserMap mu_map(c, c.params);
  const std::vector<core::WorldPoint> points = Points();

  // The three compute the same map: checked on every point first (Function U
  // holds its values in the 6-byte real, the others in double).
  if (!c.random) {
    for (const core::WorldPoint& start : points) {
      core::WorldPoint q = start;
      core::EvaluateUserFunction(f, up, random, q);
      double mx = start.x, my = start.y, nx = start.x, ny = start.y;
      mu_map.Evaluate(mx, my);
      c.native(c.params, nx, ny);
      auto near = [](double u, double v) { return std::fabs(u - v) <= 1e-9 * (1 + std::fabs(v)); };
      if (!near(q.x, nx) || !near(q.y, ny) || !near(mx, nx) || !near(my, ny)) {
        state.SkipWithError("the three do not give the same values");
        return;
      }
    }
  }

  double user_s = 0, mu_s = 0, native_s = 0, sink = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sink += RunUser(f, up, random, points, kRounds);
    const auto t1 = Clock::now();
    sink += RunMuParser(mu_map, points, kRounds);
    const auto t2 = Clock::now();
    sink += RunNative(c.native, c.params, points, kRounds);
    const auto t3 = Clock::now();
    const double user = std::chrono::duration<double>(t1 - t0).count();
    user_s += user;
    mu_s += std::chrono::duration<double>(t2 - t1).count();
    native_s += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(user);
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * kRounds * int64_t(points.size()));
  state.counters["vs_muparser"] = user_s > 0 ? mu_s / user_s : 0;
  state.counters["vs_native"] = user_s > 0 ? native_s / user_s : 0;
}

const bool registered = [] {
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark((std::string("BM_UserFunction/") + c.name).c_str(), BM_UserFunction, c)
        ->UseManualTime();
  return true;
}();

}  // namespace
